/*
 * Builds fonts by family name with a system-font fallback; fixedFont and dialogFont call fontOr
 * with fixed family names, sizes and kinds.
 */
#include "ui_fonts.h"

#include <QFontInfo>

namespace tarvo {

QFont fontOr(const QString& family, qreal pointSize, QFontDatabase::SystemFont fallback)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    // QFontInfo gives the family actually matched, so a different name means the requested family
    // is absent.
    if (QFontInfo(font).family() == font.family())
        return font;
    QFont other = QFontDatabase::systemFont(fallback);
    other.setPointSizeF(pointSize);
    return other;
}

QFont fixedFont(qreal pointSize)
{
    return fontOr(QStringLiteral("Courier New"), pointSize, QFontDatabase::FixedFont);
}

QFont dialogFont()
{
    return fontOr(QStringLiteral("MS Sans Serif"), 9.75, QFontDatabase::GeneralFont);
}

} // namespace tarvo

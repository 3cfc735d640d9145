/*
 * Gives value labels and captions text a screen reader can tell apart. When the value is empty,
 * the label is named by `what` alone, with no dangling colon.
 */
#include "accessible_text.h"

#include <QLabel>

namespace tarvo {

void showValue(QLabel& label, const QString& what, const QString& value)
{
    label.setText(value);
    label.setAccessibleName(value.isEmpty() ? what : what + QStringLiteral(": ") + value);
}

QString withoutColon(const QString& caption)
{
    QString text = caption.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace tarvo

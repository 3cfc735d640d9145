/*
 * Builds sample texts and pixel widths for sizing fields to their contents. The string helpers
 * make the widest sample a field must hold, either by filling digit places with the digit the font
 * draws widest or by picking the widest of several texts. The width helpers then measure such text
 * the way a given label or line edit would, frame and margins included.
 */
#include "content_width.h"

#include "charge_codec.h"
#include "charge_numbers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace tarvo {

namespace {

// QLineEdit keeps this much room between its frame and the text.
constexpr int kLineEditTextMargin = 2;

QChar widestDigit(const QFontMetrics& metrics)
{
    QChar widest = QLatin1Char('0');
    // Only a strictly wider advance replaces the choice, so ties keep the lower digit and a font
    // with equal digits gives '0'.
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    return widest;
}

} // namespace

QString widestDigits(const QFontMetrics& metrics, int count)
{
    return QString(count, widestDigit(metrics));
}

QString widestDigitsLike(const QFontMetrics& metrics, const QString& pattern)
{
    QString text = pattern;
    return text.replace(QLatin1Char('0'), widestDigit(metrics));
}

QString widestCallCost(QChar decimalPoint, int minIntegerDigits)
{
    // Negating the largest cost lets the minus sign count among the characters that are measured.
    return (Currency() - kMaxCostFactor * kCounterMax).format(2, decimalPoint, minIntegerDigits);
}

QString widestText(const QFontMetrics& metrics, const QStringList& texts)
{
    QString widest;
    for (const QString& text : texts) {
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    }
    return widest;
}

int labelWidthFor(const QLabel& label, const QStringList& texts)
{
    // A label of the same make measures as the label itself would.
    QLabel probe;
    probe.setFont(label.font());
    probe.setFrameStyle(label.frameStyle());
    probe.setLineWidth(label.lineWidth());
    probe.setMargin(label.margin());
    probe.setIndent(label.indent());
    probe.setAlignment(label.alignment());
    probe.setContentsMargins(label.contentsMargins());
    int width = 0;
    for (const QString& text : texts) {
        probe.setText(text);
        // The widest size hint over all texts wins. An empty list gives 0.
        width = std::max(width, probe.sizeHint().width());
    }
    return width;
}

int lineEditWidthFor(const QLineEdit& box, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    // A frameless box gets a frame width of 0, so the style adds no frame room.
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    const QMargins textMargins = box.textMargins();
    const QMargins contents = box.contentsMargins();
    // One pixel more for the cursor after the last character.
    const int inner = box.fontMetrics().horizontalAdvance(text) + 2 * kLineEditTextMargin + 1 + textMargins.left()
        + textMargins.right() + contents.left() + contents.right();
    // The style adds its own frame and padding around the inner size. The height is taken from the
    // box's size hint, so only the width is computed here.
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box.sizeHint().height()), &box)
        .width();
}

} // namespace tarvo

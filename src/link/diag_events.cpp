/*
 * Turns diagnostic messages into text through the kDiagEvents table. diagArgs picks each param's
 * byte out of the message in the row's order. diagEventLine fills the row's plain-text line with
 * those values, writing dialled digits bare and other numbers after a blank.
 */
#include "diag_events.h"

namespace tarvo {

DiagArgs diagArgs(const DiagEventRow& row, const Bytes8& message)
{
    DiagArgs args{};
    // Slots past paramCount stay 0.
    for (int i = 0; i < row.paramCount; ++i)
        args[static_cast<std::size_t>(i)] = message[row.params[static_cast<std::size_t>(i)].byte];
    return args;
}

QString numberWithBlank(int value)
{
    return QLatin1Char(' ') + QString::number(value);
}

QString pulseDigit(int code)
{
    // Code 16 is the flash key; other codes go through toneDigit, so 10 gives "0" and 3 gives "3".
    return code == 16 ? QStringLiteral("R") : toneDigit(code);
}

QString toneDigit(int code)
{
    return code == 10 ? QStringLiteral("0") : QString::number(code);
}

QString diagEventLine(DiagEvent event, const DiagArgs& args)
{
    const DiagEventRow* row = findDiagEvent(static_cast<std::uint8_t>(event));
    // Unknown codes and events without a plain-text line, such as charges, give an empty line.
    if (row == nullptr || row->line == nullptr)
        return {};
    QString line = QString::fromUtf8(row->line);
    for (int i = 0; i < row->paramCount; ++i) {
        const int value = args[static_cast<std::size_t>(i)];
        switch (row->params[static_cast<std::size_t>(i)].kind) {
        case DiagParamKind::PulseDigit:
            line = line.arg(pulseDigit(value));
            break;
        case DiagParamKind::ToneDigit:
            line = line.arg(toneDigit(value));
            break;
        default:
            line = line.arg(numberWithBlank(value));
            break;
        }
    }
    return line;
}

} // namespace tarvo

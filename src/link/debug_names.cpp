/*
 * Finds the debug log's name of a received message. debugLogName looks the message type up by
 * bytes 1 to 3 and hands diagnostic messages to diagLogName. diagLogName fills the event row's
 * logText placeholders from the message bytes the row names, writing each according to its param
 * kind.
 */
#include "debug_names.h"

#include "diag_events.h"
#include "message_types.h"

namespace tarvo {

namespace {

QString diagLogName(const Bytes8& b)
{
    const DiagEventRow* row = findDiagEvent(b[2]);
    if (row == nullptr)
        return {};
    QString name = QString::fromUtf8(row->logText);
    const DiagArgs args = diagArgs(*row, b);
    // QString::arg fills the lowest-numbered placeholder left, so params go in row order. For
    // Matrix, "%2%1 Wert%3" gets the terminal in %1, the column text in %2 and the value in %3.
    for (int i = 0; i < row->paramCount; ++i) {
        const int value = args[static_cast<std::size_t>(i)];
        switch (row->params[static_cast<std::size_t>(i)].kind) {
        case DiagParamKind::Terminal:
            // Terminal indexes 0..7 are written as 21..28; index 2 gives " 23".
            name = name.arg(numberWithBlank(value + 21));
            break;
        case DiagParamKind::Column:
            // A column byte beyond the eight table columns leaves the whole message unnamed rather
            // than half-filled.
            if (value >= static_cast<int>(kMatrixColumns.size()))
                return {}; // no such column, no name
            name = name.arg(QString::fromUtf8(kMatrixColumns[static_cast<std::size_t>(value)].logText));
            break;
        default:
            name = name.arg(numberWithBlank(value));
            break;
        }
    }
    return name;
}

} // namespace

QString debugLogName(const Bytes8& b)
{
    const MessageType* row = findMessageType(b[1], b[2], b[3]);
    if (row == nullptr)
        return {};
    if (row->handling == Handling::Diagnostic)
        return diagLogName(b);
    if (row->logText == nullptr)
        return {};
    const QString text = QString::fromUtf8(row->logText);
    switch (row->logParam) {
    case LogParam::None:
        return text;
    case LogParam::Byte2:
        return text + numberWithBlank(b[2]);
    case LogParam::Terminal:
        // The same shift as for diagnostic terminals: a byte 2 of 0 is written " 21".
        return text + numberWithBlank(b[2] + 21);
    }
    // Reached only for a logParam value no case lists; the text then goes out without a number.
    return text;
}

} // namespace tarvo

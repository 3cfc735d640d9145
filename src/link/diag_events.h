#pragma once

#include "packet.h"

#include <QString>
#include <array>
#include <cstdint>

namespace tarvo {

// Event codes of the diagnostic message (byte 2).
enum class DiagEvent : std::uint8_t {
    DiagnoseEin = 0, DiagnoseAus = 1, Matrix = 2, Ruf = 3, Schleife = 4, Impulswahl = 5, Tonwahl = 6,
    Led = 7, Charges = 8, Tfe = 9, Tueroeffner = 10, Schalter = 13
};

// What a byte of a diagnostic message means; it decides how the event line
// and the debug log write it.
enum class DiagParamKind {
    Terminal,   // index 0..7; the log writes its number 21..28
    Column,     // matrix column; the log writes the column's name
    Path,       // internal path number
    Line,       // exchange line
    Value,
    PulseDigit, // digit code; 10 is "0", 16 the flash key "R"
    ToneDigit,  // digit code; 10 is "0"
};

struct DiagParam {
    std::uint8_t byte; // 0..7 of the message
    DiagParamKind kind;
};

constexpr int kMaxDiagParams = 3;

struct DiagEventRow {
    DiagEvent code;
    const char* name; // clear text, for the debug views
    // True when a handler registered for the code takes the event; the
    // others are unknown messages, though the debug log names them.
    bool handled;
    int paramCount;
    std::array<DiagParam, kMaxDiagParams> params; // in the handler's argument order
    // The event line of the plain-text debug view, %1.. standing for the
    // params with a leading blank (digits without); null for none.
    const char* line;
    // The debug log's name, %1.. standing for the params as the log writes them.
    const char* logText;
};

inline constexpr std::array kDiagEvents{
    DiagEventRow{DiagEvent::DiagnoseEin, "Diagnosemodus ein", false, 0, {}, nullptr, "Diagnosemodus einschalten"},
    DiagEventRow{DiagEvent::DiagnoseAus, "Diagnosemodus aus", false, 0, {}, nullptr, "Diagnosemodus ausschalten"},
    DiagEventRow{DiagEvent::Matrix, "Matrix", true, 3,
                 {{{5, DiagParamKind::Terminal}, {3, DiagParamKind::Column}, {6, DiagParamKind::Value}}},
                 "Matrix EG %1, Spalte %2: %3", "%2%1 Wert%3"},
    DiagEventRow{DiagEvent::Ruf, "Ruf", true, 2, {{{3, DiagParamKind::Terminal}, {6, DiagParamKind::Value}}},
                 "Ruf an EG %1 %2", "Ruf          Geraet%1 Wert%2"},
    DiagEventRow{DiagEvent::Schleife, "Schleife", true, 2,
                 {{{3, DiagParamKind::Terminal}, {6, DiagParamKind::Value}}}, "Schleife EG %1 %2",
                 "Schleife     Geraet%1 Wert%2"},
    DiagEventRow{DiagEvent::Impulswahl, "Impulswahl", true, 2,
                 {{{3, DiagParamKind::Terminal}, {6, DiagParamKind::PulseDigit}}}, "Impulswahl an Gerät %1: %2",
                 "Impulswahl   Geraet%1 Wert%2"},
    DiagEventRow{DiagEvent::Tonwahl, "Tonwahl", true, 2, {{{3, DiagParamKind::Path}, {6, DiagParamKind::ToneDigit}}},
                 "Tonwahl auf IVB %1: %2", "Tonwahl IVB%1 Wert%2"},
    DiagEventRow{DiagEvent::Led, "LED", true, 1, {{{6, DiagParamKind::Value}}}, "LED: %1", "LED Wert%1"},
    DiagEventRow{DiagEvent::Charges, "Gebühren", false, 2, {{{3, DiagParamKind::Line}, {6, DiagParamKind::Value}}},
                 nullptr, "Gebuehren Leitung%1 Wert%2"},
    DiagEventRow{DiagEvent::Tfe, "TFE-Verstärker", true, 1, {{{6, DiagParamKind::Value}}}, "TFE: %1",
                 "TFE-Verstaerker Wert%1"},
    DiagEventRow{DiagEvent::Tueroeffner, "Türöffner", true, 1, {{{6, DiagParamKind::Value}}}, "Türöffner: %1",
                 "Tueroeffner Wert%1"},
    DiagEventRow{DiagEvent::Schalter, "Schalter", true, 1, {{{6, DiagParamKind::Value}}}, "Schalter:%1",
                 "Schalter Wert%1"},
};

// The row of an event code; null for a code the PBX does not send.
constexpr const DiagEventRow* findDiagEvent(std::uint8_t code)
{
    for (const DiagEventRow& row : kDiagEvents) {
        if (static_cast<std::uint8_t>(row.code) == code)
            return &row;
    }
    return nullptr;
}

struct MatrixColumn {
    const char* name;    // as the windows name it
    const char* logText; // the debug log's name of a matrix event on it
};

// The switching matrix's columns: exchange lines, internal paths, tones, door intercom.
inline constexpr std::array kMatrixColumns{
    MatrixColumn{"Amt 1", "Matrix: Amt0 Geraet"},   MatrixColumn{"Amt 2", "Matrix: Amt1 Geraet"},
    MatrixColumn{"Kanal 1", "Matrix: IVB1 Geraet"}, MatrixColumn{"Kanal 2", "Matrix: IVB2 Geraet"},
    MatrixColumn{"Kanal 3", "Matrix: IVB3 Geraet"}, MatrixColumn{"FTon", "Matrix: FTon Geraet"},
    MatrixColumn{"ITon", "Matrix: ITon Geraet"},    MatrixColumn{"TFE", "Matrix: TFE  Geraet"},
};

// A handler's arguments: the row's params taken from the message, in order.
using DiagArgs = std::array<int, kMaxDiagParams>;

DiagArgs diagArgs(const DiagEventRow& row, const Bytes8& message);

// Numbers in event lines and log names stand where a sign would be: one
// blank in front.
QString numberWithBlank(int value);

// The digit a dialling event stands for.
QString pulseDigit(int code);
QString toneDigit(int code);

// The plain-text line of a handled event, from its handler's arguments.
QString diagEventLine(DiagEvent event, const DiagArgs& args);

} // namespace tarvo

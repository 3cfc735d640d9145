#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarvo {

// Answers that take continuation packets or belong to a higher layer; their
// handlers are registered with the receiver at start-up.
enum class Answer { Charges, TerminalRecord, BaseRecord, ConfigAck, DayNight };

// How many packets a message has.
enum class MessageKind {
    OnePacket,
    Continued,  // the handler reads the continuation packets
    Diagnostic, // two packets; byte 2 is a diagnostic event code
};

// What the receiver does with a message.
enum class Handling {
    Ignore,     // read, shown and logged, nothing else
    Readiness,  // msg_bereitschaft, the receiver's own
    Answer,     // the handler registered for the row's answer
    Diagnostic, // read the second packet, then dispatch by event code
};

// How the debug log adds byte 2 to a message's log text.
enum class LogParam { None, Byte2, Terminal /* byte 2 + 21 */ };

struct MessageType {
    std::uint8_t type; // byte 1
    // Further condition on bytes 2 and 3; the first matching row wins.
    std::optional<std::uint8_t> byte2;
    std::optional<std::uint8_t> byte3;
    MessageKind kind;
    const char* name; // clear text, for the debug views
    Handling handling;
    Answer answer; // when handling is Answer
    const char* logText; // the debug log's name for it; null for none
    LogParam logParam;
};

inline constexpr std::array kMessageTypes{
    MessageType{17, {}, {}, MessageKind::OnePacket, "Quittung Gebührenzähler schreiben", Handling::Ignore,
                {}, "Quittung Schreiben Gebuehrenzaehler", LogParam::None},
    MessageType{18, {}, {}, MessageKind::OnePacket, "Quittung Bereitschaft", Handling::Readiness, {},
                "Quittung Bereitschaft", LogParam::None},
    MessageType{19, {}, {}, MessageKind::OnePacket, "Fehler", Handling::Ignore, {}, "Fehler", LogParam::Byte2},
    MessageType{21, {}, {}, MessageKind::Continued, "Antwort Gebührenzähler", Handling::Answer, Answer::Charges,
                "Antwort Abfrage Gebuehrenzaehler", LogParam::None},
    MessageType{22, {}, {}, MessageKind::Continued, "Antwort Endgerätekonfiguration", Handling::Answer,
                Answer::TerminalRecord, "Antwort Abfrage Endgeraetekonfiguration Nr.", LogParam::Terminal},
    MessageType{23, {}, {}, MessageKind::Continued, "Antwort Grundkonfiguration", Handling::Answer,
                Answer::BaseRecord, "Antwort Abfrage Grundkonfiguration", LogParam::None},
    MessageType{24, {}, {}, MessageKind::OnePacket, "Quittung Endgerätekonfiguration schreiben", Handling::Answer,
                Answer::ConfigAck, "Quittung Schreiben Endgeraetekonfiguration Nr.", LogParam::Terminal},
    MessageType{25, {}, {}, MessageKind::OnePacket, "Meldung 25", Handling::Ignore, {}, nullptr, LogParam::None},
    MessageType{204, 8, 7, MessageKind::Continued, "Antwort Tag/Nacht", Handling::Answer, Answer::DayNight,
                nullptr, LogParam::None},
    MessageType{204, {}, {}, MessageKind::OnePacket, "Tag/Nacht", Handling::Ignore, {}, nullptr, LogParam::None},
    MessageType{221, {}, {}, MessageKind::Diagnostic, "Diagnosemeldung", Handling::Diagnostic, {}, nullptr,
                LogParam::None},
};

// The row for a message's first packet; null for an unknown type.
constexpr const MessageType* findMessageType(std::uint8_t type, std::uint8_t byte2, std::uint8_t byte3)
{
    for (const MessageType& row : kMessageTypes) {
        if (row.type == type && (!row.byte2 || *row.byte2 == byte2) && (!row.byte3 || *row.byte3 == byte3))
            return &row;
    }
    return nullptr;
}

} // namespace tarvo

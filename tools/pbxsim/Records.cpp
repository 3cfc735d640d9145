/*
 * Builds the simulator's default PBX configuration: a base record and one record per terminal,
 * filled from the constant tables here, with phone numbers and PINs packed by putDigits.
 * defaultBaseRecord first fills every byte with a per-index pattern. It then overwrites the bytes
 * whose meaning is known, so only the bytes set explicitly differ from the pattern.
 */
#include "pbxsim/Records.h"

namespace pbxsim {

namespace {

quint8 unknownBytePattern(int index)
{
    // Indices 0 to 115 give 0x80 to 0xF3, for example 5 gives 0x85; the set top bit keeps every
    // value off 0.
    return static_cast<quint8>(0x80 | (index & 0x7F));
}

struct MsnDefault
{
    const char* number;
    quint8 ringing; // bit k: terminal 21 + k
};

const MsnDefault kMsns[base::kMsnCount] = {
    {"4711", 0x03},
    {"4712", 0x04},
    {"12345", 0x38},
    {"0301234567", 0x80},
    {"98", 0x40},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
};

struct TerminalDefault
{
    quint8 restriction;
    quint8 service;
    quint8 forwardTarget; // 0 none, 1 external, 21..28 internal
    bool chargePulses;
    const char* pin;
    const char* forwardNumber; // only for an external target
    quint8 spa;
    quint8 callWaitingTerminals;
    quint8 callWaitingMsns;
    quint8 msn89AndDoor;
    quint8 forwardOnBusy; // terminal index + 1, 0 none
    quint8 forwardAfterRings;
    quint8 rings;
};

const TerminalDefault kTerminals[kTerminalCount] = {
    {0, 1, 0, true, "1234", "", 0, 0x02, 0x01, 0x04, 0, 0, 5},
    {1, 1, 0, true, "2345", "", 0, 0x01, 0x01, 0x00, 3, 0, 5},
    {2, 2, 1, false, "0000", "01701234567", 1, 0x00, 0x02, 0x00, 0, 0, 6},
    {0, 3, 25, true, "9876", "", 0, 0x00, 0x04, 0x01, 0, 1, 4},
    {3, 4, 0, false, "5555", "", 0, 0x20, 0x00, 0x02, 0, 0, 3},
    {4, 5, 0, true, "1357", "", 1, 0x10, 0x10, 0x00, 0, 4, 10},
    {0, 0, 0, false, "2468", "", 0, 0x00, 0x00, 0x00, 0, 0, 7},
    {1, 1, 0, true, "8080", "", 0, 0xC0, 0x08, 0x03, 7, 0, 8},
};

} // namespace

Firmware firmwareOf(const BaseRecord& record)
{
    return {record[base::kFirmwareMajor], record[base::kFirmwareMinor]};
}

void setFirmwareOf(BaseRecord& record, Firmware firmware)
{
    record[base::kFirmwareMajor] = static_cast<quint8>(firmware.major);
    record[base::kFirmwareMinor] = static_cast<quint8>(firmware.minor);
}

void putDigits(quint8* out, int size, const QString& digits)
{
    for (int i = 0; i < size; ++i) {
        // Past the end of digits the nibble is F; a character without a digit value gives -1,
        // which the mask also turns into F.
        const auto nibble = [&](int d) { return d < digits.size() ? digits.at(d).digitValue() & 0x0F : 0x0F; };
        // Low nibble first: "4711" into 5 bytes gives 0x74, 0x11 and then three 0xFF.
        out[i] = static_cast<quint8>(nibble(2 * i) | nibble(2 * i + 1) << 4);
    }
}

BaseRecord defaultBaseRecord(Firmware firmware)
{
    BaseRecord r {};
    for (int i = 0; i < kBaseRecordSize; ++i)
        r[i] = unknownBytePattern(i);
    r[0] = 1; // point-to-point access
    r[2] = 1; // Euro DSS1
    setFirmwareOf(r, firmware);
    r[5] = 21; // door intercom answered at terminal 21
    // The MSN block spans bytes 6 to 55 (ten MSNs of five bytes). The ringing byte for MSN m sits
    // at 83 + m, so bytes 83 to 92 are used.
    for (int m = 0; m < base::kMsnCount; ++m) {
        putDigits(&r[base::kMsnFirst + m * base::kMsnBytes], base::kMsnBytes, QString::fromLatin1(kMsns[m].number));
        r[83 + m] = kMsns[m].ringing;
    }
    r[56] = 1; // music on hold from inside
    r[93] = 3; // music-on-hold port
    return r;
}

TerminalRecords defaultTerminalRecords()
{
    TerminalRecords records {};
    for (int t = 0; t < kTerminalCount; ++t) {
        const TerminalDefault& d = kTerminals[t];
        TerminalRecord& r = records[t];
        const QString number = QString::fromLatin1(d.forwardNumber);
        r[0] = d.restriction;
        r[1] = d.service;
        r[2] = d.forwardTarget;
        r[3] = d.chargePulses ? 1 : 0;
        putDigits(&r[4], 2, QString::fromLatin1(d.pin));
        // Ten bytes hold up to 20 digits; the forward number's digit count goes separately into
        // byte 21.
        putDigits(&r[6], 10, number);
        r[16] = d.spa;
        r[17] = d.callWaitingTerminals;
        r[18] = 255;
        r[19] = d.callWaitingMsns;
        r[20] = d.msn89AndDoor;
        r[21] = static_cast<quint8>(number.size());
        r[22] = d.forwardOnBusy;
        r[23] = d.forwardAfterRings;
        r[24] = d.rings;
    }
    return records;
}

} // namespace pbxsim

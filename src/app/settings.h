#pragma once

#include <QString>
#include <QSysInfo>
#include <cstdint>

namespace tarvo {

// The user's settings in memory; aliases and cost factors live in the
// terminal objects. Loaded once at start-up, saved once at shutdown.
struct Settings {
    std::uint8_t com_port = 0;
    QString com_device; // device for users whose adapter is not COM 1..8
    bool diag_reaktivierung = false;
    bool protokoll = false;
    QString protokolldatei;
    std::int16_t mindestdauer = 0;
    bool isdn_karte = false;
    bool isdn_xp_warnung_done = false;
    bool start_konf_anlage = false;
    bool start_konf_eg = false;
    bool start_kosten = false;
    bool start_info = false;
    bool start_minimiert = false;
    bool screening = false;
    bool zus_preset = false;
    bool anrufmeldung = true; // the tray announces incoming line calls
    // The call history.
    QString standort = QSysInfo::machineHostName(); // which PBX, where several share a store
    QString anrufdatenbank;                 // a PostgreSQL address; empty: the local SQLite file
    std::uint8_t rufnummernkuerzung = 0;    // last digits of dialled numbers kept as "x", 0..4
    std::int16_t aufbewahrung = 0;          // months calls are kept; 0 keeps them all
    // The site's place in the telephone network, for reading numbers.
    std::int16_t landesvorwahl = 49;        // country calling code, 1..999
    QString ortsvorwahl;                    // area code without the leading 0 ("30"); empty: none
    // The web interface.
    QString webzugang;     // "127.0.0.1:8642", "0.0.0.0:8642"; empty: off
    QString webzertifikat; // PEM certificate and key: only HTTPS when both are set
    QString webschluessel;
    std::int16_t webverbindungen = 64; // connections at most at once
};

} // namespace tarvo

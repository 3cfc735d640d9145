/*
 * Converts between the schedule table's text rows and appointments. The date and action cells take
 * their values from fixed lists built by datumTexts and aktionTexts, each headed by the default
 * AppointmentRow's text. canShow tells whether a row fits these lists, and rowProblem gives a
 * German message for a row that cannot be carried out. appointmentOf turns a row into a
 * cla_ttermin, but only for the two actions in kAktionen.
 */
#include "appointment_rows.h"

#include <QRegularExpression>

namespace tarvo {

namespace {

const QString kUhrzeitHint = QStringLiteral("Bitte die Uhrzeit als hh:mm oder hh:mm:ss eingeben.");

// The actions the program can carry out, by their entry in the action list.
struct AktionEntry {
    const char* text;
    TerminAktion aktion;
};
const std::array kAktionen = {AktionEntry{"Tagkonfiguration", TerminAktion::Tagkonfiguration},
                              AktionEntry{"Nachtkonfiguration", TerminAktion::Nachtkonfiguration}};

QString disabledText()
{
    // The default row's action text marks a row as disabled, so the marker stays the same as
    // AppointmentRow's default.
    return AppointmentRow{}.aktion;
}

// Ringing a terminal: the list offers it, but the PBX has no command for it.
bool isCallEntry(const QString& aktion)
{
    return aktion.startsWith(QStringLiteral("Ruf an Gerät "));
}

} // namespace

const QStringList& datumTexts()
{
    // The default date text comes first, so it gets index 0 and Montag to Sonntag get 1 to 7.
    static const QStringList texts{AppointmentRow{}.datum,    QStringLiteral("Montag"),
                                   QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                                   QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                                   QStringLiteral("Samstag"),  QStringLiteral("Sonntag")};
    return texts;
}

const QStringList& aktionTexts()
{
    // Built once on first use, in this order: the disabled text, the two actions, then the eight
    // call entries for terminals 21..28.
    static const QStringList texts = [] {
        QStringList list{disabledText()};
        for (const AktionEntry& entry : kAktionen)
            list << QString::fromLatin1(entry.text);
        for (int terminal = 21; terminal <= 28; ++terminal)
            list << QStringLiteral("Ruf an Gerät %1").arg(terminal);
        return list;
    }();
    return texts;
}

QString aktionText(TerminAktion aktion)
{
    for (const AktionEntry& entry : kAktionen) {
        if (entry.aktion == aktion)
            return QString::fromLatin1(entry.text);
    }
    // Empty for any action not in kAktionen.
    return {};
}

std::optional<QTime> readUhrzeit(const QString& text)
{
    // Accepts "7:05" or "07:05:30": hours of one or two digits, minutes of two, and optional
    // seconds.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d\\d)(?::(\\d\\d))?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Without seconds the capture is empty and toInt gives 0; "25:00" fits the pattern, but QTime
    // rejects it.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool canShow(const AppointmentRow& row)
{
    // A row with an empty time can still be shown; a time that is not empty has to parse.
    return datumTexts().contains(row.datum) && aktionTexts().contains(row.aktion)
        && (row.uhrzeit.trimmed().isEmpty() || readUhrzeit(row.uhrzeit));
}

QString rowProblem(const AppointmentRow& row, int index)
{
    const int number = shownRowNumber(index);
    // Call entries are reported before anything else, whatever their time.
    if (isCallEntry(row.aktion))
        return QStringLiteral("Zeile %1: \"%2\" kann Tarvo nicht ausführen, die TK-Anlage hat dafür keinen Befehl. "
                              "Bitte eine andere Aktion wählen.")
            .arg(QString::number(number), row.aktion);
    if (row.uhrzeit.trimmed().isEmpty()) {
        // A disabled row needs no time, so an empty time there is no problem.
        if (row.aktion == disabledText())
            return {};
        return QStringLiteral("Zeile %1: Für \"%2\" fehlt die Uhrzeit. ").arg(QString::number(number), row.aktion) + kUhrzeitHint;
    }
    if (!readUhrzeit(row.uhrzeit))
        return QStringLiteral("Zeile %1: \"%2\" ist keine Uhrzeit. ").arg(QString::number(number), row.uhrzeit) + kUhrzeitHint;
    return {};
}

std::optional<cla_ttermin> appointmentOf(const AppointmentRow& row)
{
    const std::optional<QTime> zeit = readUhrzeit(row.uhrzeit);
    const qsizetype day = datumTexts().indexOf(row.datum);
    // The disabled row and the call entries match no entry in the loop below and give empty.
    if (!zeit || day < 0)
        return std::nullopt;
    for (const AktionEntry& entry : kAktionen) {
        if (row.aktion == QLatin1String(entry.text)) {
            cla_ttermin termin;
            termin.zeit = *zeit;
            // "Datum" is entry 0 (every day), Montag entry 1 as in QDate::dayOfWeek.
            termin.wochentag = static_cast<int>(day);
            termin.aktion = entry.aktion;
            return termin;
        }
    }
    return std::nullopt;
}

} // namespace tarvo

#include "cla_tivb.h"

#include "clock.h"
#include "text_routines.h"

namespace tarvo {

namespace {

QString gridDate(const QDate& d)
{
    return zwei_ziffern(static_cast<std::int16_t>(d.day())) + QLatin1Char('.')
        + zwei_ziffern(static_cast<std::int16_t>(d.month())) + QLatin1Char('.') + QString::number(d.year());
}

QString hms(qint64 hours, qint64 minutes, qint64 seconds)
{
    return zwei_ziffern(static_cast<std::int16_t>(hours)) + QLatin1Char(':')
        + zwei_ziffern(static_cast<std::int16_t>(minutes)) + QLatin1Char(':')
        + zwei_ziffern(static_cast<std::int16_t>(seconds));
}

QString gridTime(const QTime& t)
{
    return hms(t.hour(), t.minute(), t.second());
}

// A span shown as a time of day: whole days drop out of the hours.
QString gridSpan(qint64 secs)
{
    return hms((secs / 3600) % 24, (secs / 60) % 60, secs % 60);
}

} // namespace

cla_tivb::cla_tivb(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void cla_tivb::setText(TivbRow row, const QString& text)
{
    QString& slot = m_texts[static_cast<int>(row)];
    if (slot == text)
        return;
    slot = text;
    emit textsChanged();
}

void cla_tivb::reset()
{
    status = Frei;
    eg = 8;
    wahl.clear();
    richtung = 2;
    startzeit = QDateTime();
    endzeit = QDateTime();
    dauer = 0;
    if (nummer < 0 || nummer > 4)
        return; // a path outside the grid has no column to clear
    for (int row = 0; row < kTivbRows; ++row)
        setText(static_cast<TivbRow>(row), QString());
}

} // namespace tarvo

namespace tarvo {

void cla_tivb::start(std::uint8_t geraet)
{
    if (status == Laeuft)
        return; // a running record is neither restarted nor handed over
    status = Laeuft;
    eg = geraet;
    wahl.clear();
    startzeit = m_clock.now();
    m_startMs = m_clock.monotonicMs();
    endzeit = QDateTime();
    dauer = 0;
    // The blank stands where a number's sign would be.
    setText(TivbRow::Geraet, QLatin1Char(' ') + QString::number(int(geraet) + 21));
    setText(TivbRow::Wahl, QString());
    setText(TivbRow::Datum, gridDate(startzeit.date()));
    setText(TivbRow::Beginn, gridTime(startzeit.time()));
    setText(TivbRow::Ende, QString());
    setText(TivbRow::Dauer, QString());
}

void cla_tivb::halt()
{
    if (wahl == QLatin1String("R")) {
        reset(); // only the flash key was pressed: nothing to keep
        return;
    }
    status = Beendet;
    endzeit = m_clock.now();
    // A path never started counts its duration from the zero time, which
    // shows the time of day. A started one is timed on the monotonic clock,
    // so a step of the wall clock during the call does not count.
    dauer = startzeit.isValid() ? (m_clock.monotonicMs() - m_startMs) / 1000
                                : QTime(0, 0).secsTo(endzeit.time());
    setText(TivbRow::Ende, gridTime(endzeit.time()));
    setText(TivbRow::Dauer, gridSpan(dauer));
}

void cla_tivb::transferto(int destination, const std::array<cla_tivb*, 5>& byColumn)
{
    if (destination < 0 || destination > 4)
        return;
    cla_tivb& d = *byColumn[static_cast<std::size_t>(destination)];
    d.status = Uebernommen;
    d.eg = eg;
    d.wahl = wahl;
    if (!wahl.isEmpty()) {
        d.setText(TivbRow::Richtung, QStringLiteral("Out"));
        d.richtung = 1;
    }
    d.startzeit = startzeit;
    d.m_startMs = m_startMs;
    d.endzeit = endzeit;
    d.dauer = dauer;
    for (TivbRow row : {TivbRow::Geraet, TivbRow::Wahl, TivbRow::Datum, TivbRow::Beginn, TivbRow::Ende,
                        TivbRow::Dauer})
        d.setText(row, text(row));
    reset();
}

} // namespace tarvo

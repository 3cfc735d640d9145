#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace tarvo {

class Clock;

// The seven texts of one column of the "Verbindungswege" grid, in row order.
enum class TivbRow { Geraet, Richtung, Wahl, Datum, Beginn, Ende, Dauer };
constexpr int kTivbRows = 7;

// One connection path (internal path or exchange line) and the call on it.
class cla_tivb : public QObject {
    Q_OBJECT
public:
    enum Status { Frei = 0, Laeuft = 1, Beendet = 2, Uebernommen = 3 };

    explicit cla_tivb(const Clock& clock, QObject* parent = nullptr);

    int nummer = 0;          // 0..2 internal paths I0..I2, 3..4 lines A0, A1
    int status = Frei;
    std::int16_t eg = 8;     // terminal index, 8 = none
    QString wahl;
    int richtung = 2;        // 0 in, 1 out, 2 none
    QDateTime startzeit;     // null = none
    QDateTime endzeit;       // null = none
    qint64 dauer = 0;        // seconds, end minus start

    QString text(TivbRow row) const { return m_texts[static_cast<int>(row)]; }
    void setText(TivbRow row, const QString& text);

    void reset();
    void start(std::uint8_t geraet);
    void halt();
    // Moves this path's call to the path with matrix column `destination`
    // (0 = A0, 1 = A1, 2..4 = I0..I2); byColumn lists the paths in that order.
    void transferto(int destination, const std::array<cla_tivb*, 5>& byColumn);

signals:
    void textsChanged();

private:
    const Clock& m_clock;
    qint64 m_startMs = 0; // the clock's monotonic reading at startzeit
    std::array<QString, kTivbRows> m_texts;
};

} // namespace tarvo

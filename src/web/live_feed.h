#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarvo {

// What the "Live" page shows, as the main window shows it: the five
// connection paths with the seven texts of their grid column, the lamps,
// and the newest lines of the event list.
struct LiveSnapshot {
    struct Path {
        QString caption;     // "Kanal 1" ... "Amt 2"
        QStringList texts;   // Gerät, Richtung, Wahl, Datum, Beginn, Ende, Dauer
    };
    enum class Light { Green, Red, Blinking };
    struct Lamp {
        QString name;        // "i_bereit", "i_a0", ...
        QString caption;     // "Bereitschaft:", "Amt 1:", ...
        Light light = Light::Red;
    };

    QStringList rowCaptions; // "Gerät:" ... "Dauer:"
    QList<Path> paths;
    QList<Lamp> lamps;
    QStringList events;      // oldest first, the newest kEvents at most

    static constexpr int kEvents = 20;
};

// The program's live state as the web interface reads it. changed() may
// come in bursts; the reader decides how often it looks.
class LiveFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual LiveSnapshot snapshot() const = 0;

signals:
    void changed();
};

} // namespace tarvo

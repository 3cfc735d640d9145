#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvo {

// The callers the ISDN card announced, each kept with its call until the
// PBX puts that call on a line, the call stops ringing, or the card reports
// its end. The card does not say which line or terminal a call reaches, so
// an incoming line call takes the caller that waits longest. A call that
// rang and ended at the card stays until the ringing stops, which the PBX
// may report after the card: it was abandoned then, unless a terminal lifted.
class CardCallers {
public:
    // plci names the call until ended(); ringingNow: a terminal rings as
    // the card reports it, so this call's ringing may already have begun.
    void offered(std::uint32_t plci, const QString& caller, bool ringingNow);
    void ended(std::uint32_t plci);

    // The caller of the incoming call a line was just switched to; an empty
    // text when none waits (or the card knew no number).
    QString take();

    // Every waiting call has now rung.
    void ringingStarted();
    // Ringing stopped everywhere. When nobody lifted, the calls that rang
    // were abandoned: their callers, oldest first. When a terminal lifted,
    // the calls that ended meanwhile were another's and are dropped.
    QStringList ringingStopped(bool lifted);

    bool isEmpty() const { return m_waiting.isEmpty(); }

private:
    struct Waiting {
        std::uint32_t plci = 0;
        QString caller;
        bool rang = false;
        bool ended = false; // the card reported its end while it rang
    };
    QList<Waiting> m_waiting; // oldest first
};

} // namespace tarvo

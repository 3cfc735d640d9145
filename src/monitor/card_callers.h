#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvo {

// The callers the ISDN card announced, each kept with its call until the
// PBX puts that call on a line, the call stops ringing unanswered, or the
// card reports its end. The card does not say which line or terminal a call
// reaches, so an incoming line call takes the caller that waits longest.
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
    // Ringing stopped everywhere and nobody lifted: the calls that rang
    // were abandoned. Their callers, oldest first.
    QStringList ringingStoppedUnanswered();

    bool isEmpty() const { return m_waiting.isEmpty(); }

private:
    struct Waiting {
        std::uint32_t plci = 0;
        QString caller;
        bool rang = false;
    };
    QList<Waiting> m_waiting; // oldest first
};

} // namespace tarvo

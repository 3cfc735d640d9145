/*
 * Turns a script text into timed entries. Each non-blank line, with any '#' comment cut off, is
 * split on whitespace into a time in seconds, an action word and that action's arguments. The
 * action word selects a parser from a fixed table; the parser reads its words through Words (and,
 * for calls, Options) and yields either a DiagnosticEvent or a Call. Helpers report bad input by
 * throwing Failure with a German message. parseScript catches it, drops every entry read so far
 * and returns the failing line's number with the message.
 */
#include "pbxsim/Script.h"

#include "pbxsim/PbxState.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>

namespace pbxsim {

namespace {

// A day is far beyond any call; the limit keeps milliseconds in an int.
constexpr double kMaxSeconds = 86400;

// The only exception used here; it never leaves this file, because every parse runs inside
// parseScript's try block.
struct Failure
{
    QString message;
};

QString quoted(const QString& word)
{
    return QStringLiteral("„%1“").arg(word);
}

// The words of one line, read front to back.
class Words
{
public:
    // A cursor over one line's words; every parse step reads through it, so the next word is
    // always the one after the last consumed.
    explicit Words(QStringList words)
        : m_words(std::move(words))
    {
    }

    bool atEnd() const { return m_next >= m_words.size(); }
    QString peek() const { return atEnd() ? QString() : m_words[m_next]; }

    // what names the missing word in the error message.
    QString next(const QString& what)
    {
        if (atEnd())
            throw Failure {QStringLiteral("%1 fehlt").arg(what)};
        return m_words[m_next++];
    }

    void expectEnd() const
    {
        if (!atEnd())
            throw Failure {QStringLiteral("unerwartetes %1 am Zeilenende").arg(quoted(peek()))};
    }

private:
    QStringList m_words;
    qsizetype m_next = 0;
};

int integer(const QString& word, int min, int max, const QString& what)
{
    // The pattern allows at most four digits, so toInt can't overflow, and it rejects signs and
    // spaces. A non-matching word becomes -1, which is below every min used here, so it gets the
    // same range message. Leading zeros pass: "0021" reads as 21.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    const int value = digits.match(word).hasMatch() ? word.toInt() : -1;
    if (value < min || value > max)
        throw Failure {QStringLiteral("%1 %2 ungültig (erlaubt: %3 bis %4)").arg(what, quoted(word)).arg(min).arg(max)};
    return value;
}

qint64 milliseconds(const QString& word, const QString& what)
{
    // Seconds with an optional fraction and no sign, exponent or leading dot: "2.5" gives 2500 and
    // ".5" is rejected. The 86400 s bound keeps the result, at most 86,400,000 ms, inside an int
    // for the casts to talkMs and ringMs.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const double seconds = number.match(word).hasMatch() ? word.toDouble() : -1;
    if (seconds < 0 || seconds > kMaxSeconds)
        throw Failure {QStringLiteral("%1 %2 ungültig (Sekunden, z. B. 2.5)").arg(what, quoted(word))};
    return qRound64(seconds * 1000);
}

int terminal(const QString& word)
{
    // Scripts name terminals 21 to 28; the result is the 0-based index, so 23 becomes 2.
    return integer(word, 21, 20 + kTerminalCount, QStringLiteral("Teilnehmer")) - 21;
}

int line(const QString& word)
{
    return integer(word, 1, kLineCount, QStringLiteral("Amtsleitung")) - 1;
}

bool onOff(const QString& word)
{
    if (word == QLatin1String("on") || word == QLatin1String("off"))
        return word == QLatin1String("on");
    throw Failure {QStringLiteral("„on“ oder „off“ erwartet statt %1").arg(quoted(word))};
}

QByteArray digits(const QString& word, const QString& what)
{
    // Any count of digits from one up, returned as Latin-1 bytes unchanged, leading zeros kept.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+$"));
    if (!pattern.match(word).hasMatch())
        throw Failure {QStringLiteral("%1 %2 ungültig (nur Ziffern 0 bis 9)").arg(what, quoted(word))};
    return word.toLatin1();
}

char digit(const QString& word)
{
    // The length check comes first so a longer word gets the one-digit message rather than the
    // generic one.
    if (word.size() != 1)
        throw Failure {QStringLiteral("Ziffer %1 ungültig (eine Ziffer 0 bis 9)").arg(quoted(word))};
    return digits(word, QStringLiteral("Ziffer")).at(0);
}

Caller caller(const QString& word)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,20}$"));
    // The two keywords are tested before the digit pattern, so they never count as numbers.
    if (word == QLatin1String("hidden"))
        return Caller::hidden();
    if (word == QLatin1String("unknown"))
        return Caller::unknown();
    if (!number.match(word).hasMatch())
        throw Failure {
            QStringLiteral("Anrufer %1 ungültig (1 bis 20 Ziffern, „hidden“ oder „unknown“)").arg(quoted(word))};
    return Caller::withNumber(word.toLatin1());
}

QList<int> terminalList(const QString& word)
{
    QList<int> list;
    // Comma-separated without spaces, e.g. "21,23" gives 0 and 2. An empty part, as in "21,",
    // fails the range check, and a repeated terminal is rejected.
    for (const QString& part : word.split(QLatin1Char(','))) {
        const int t = terminal(part);
        if (list.contains(t))
            throw Failure {QStringLiteral("Teilnehmer %1 doppelt genannt").arg(quoted(part))};
        list.append(t);
    }
    return list;
}

// The optional words after a call's head, each at most once.
class Options
{
public:
    // Reads the key words after a call's head until the line ends. Each key may appear once, and a
    // key that takes a value reads it through value() right after.
    explicit Options(Words& words)
        : m_words(words)
    {
    }

    bool next(QString* key)
    {
        if (m_words.atEnd())
            return false;
        *key = m_words.next(QString());
        // pulse and tone are one choice.
        const QString slot = *key == QLatin1String("tone") ? QStringLiteral("pulse") : *key;
        // m_seen gets both the key and its slot. For "pulse tone", the second key tone has slot
        // pulse, already seen, so the exclusion message is thrown.
        if (m_seen.contains(*key))
            throw Failure {QStringLiteral("%1 steht doppelt").arg(quoted(*key))};
        if (m_seen.contains(slot))
            throw Failure {QStringLiteral("„pulse“ und „tone“ schließen sich aus")};
        m_seen.insert(slot);
        m_seen.insert(*key);
        return true;
    }

    QString value(const QString& key) { return m_words.next(QStringLiteral("Wert nach %1").arg(quoted(key))); }

    bool seen(const QString& key) const { return m_seen.contains(key); }

    void require(const QString& key) const
    {
        if (!seen(key))
            throw Failure {QStringLiteral("%1 fehlt").arg(quoted(key))};
    }

private:
    Words& m_words;
    QSet<QString> m_seen;
};

Failure unexpected(const QString& word)
{
    return Failure {QStringLiteral("unerwartetes %1").arg(quoted(word))};
}

Call outgoing(Words& w)
{
    OutgoingCall c;
    c.terminal = terminal(w.next(QStringLiteral("Teilnehmer")));
    Options o(w);
    // Keys may come in any order; an unknown key, or one that belongs to another call kind, is
    // rejected.
    for (QString key; o.next(&key);) {
        if (key == QLatin1String("via"))
            c.line = line(o.value(key));
        else if (key == QLatin1String("dial"))
            c.digits = digits(o.value(key), QStringLiteral("Rufnummer"));
        else if (key == QLatin1String("pulse") || key == QLatin1String("tone"))
            c.dialling = key == QLatin1String("tone") ? Dialling::Tone : Dialling::Pulse;
        else if (key == QLatin1String("talk"))
            c.talkMs = static_cast<int>(milliseconds(o.value(key), QStringLiteral("Gesprächsdauer")));
        else
            throw unexpected(key);
    }
    // Only the terminal, dial and talk are mandatory; via and the dialling method may be left out.
    o.require(QStringLiteral("dial"));
    o.require(QStringLiteral("talk"));
    return c;
}

Call incoming(Words& w)
{
    IncomingCall c;
    // An optional line comes first: any word other than "ring" in that place is read as a line
    // number, as in "in 2 ring 21,22 after 5 answer 22 talk 30".
    if (!w.atEnd() && w.peek() != QLatin1String("ring"))
        c.line = line(w.next(QStringLiteral("Amtsleitung")));
    Options o(w);
    for (QString key; o.next(&key);) {
        if (key == QLatin1String("ring"))
            c.ringing = terminalList(o.value(key));
        else if (key == QLatin1String("after"))
            c.ringMs = static_cast<int>(milliseconds(o.value(key), QStringLiteral("Klingeldauer")));
        else if (key == QLatin1String("answer"))
            c.answeredBy = terminal(o.value(key));
        else if (key == QLatin1String("from"))
            c.caller = caller(o.value(key));
        else if (key == QLatin1String("talk"))
            c.talkMs = static_cast<int>(milliseconds(o.value(key), QStringLiteral("Gesprächsdauer")));
        else
            throw unexpected(key);
    }
    o.require(QStringLiteral("ring"));
    // An answered call needs a talk time, and a talk time needs someone to answer, so both or
    // neither are given.
    if (o.seen(QStringLiteral("answer")) != o.seen(QStringLiteral("talk")))
        throw Failure {QStringLiteral("„answer“ und „talk“ gehören zusammen")};
    // The answering terminal must be one of the ringing ones.
    if (c.answeredBy != kNobody && !c.ringing.contains(c.answeredBy))
        throw Failure {QStringLiteral("der annehmende Teilnehmer klingelt nicht")};
    return c;
}

Call internal(Words& w)
{
    InternalCall c;
    c.from = terminal(w.next(QStringLiteral("Teilnehmer")));
    // The fixed word "to" separates caller and callee, as in "internal 21 to 23 talk 10".
    if (const QString to = w.next(QStringLiteral("„to“")); to != QLatin1String("to"))
        throw Failure {QStringLiteral("„to“ erwartet statt %1").arg(quoted(to))};
    c.to = terminal(w.next(QStringLiteral("angerufener Teilnehmer")));
    if (c.to == c.from)
        throw Failure {QStringLiteral("ein Teilnehmer kann sich nicht selbst anrufen")};
    Options o(w);
    for (QString key; o.next(&key);) {
        if (key == QLatin1String("pulse") || key == QLatin1String("tone"))
            c.dialling = key == QLatin1String("tone") ? Dialling::Tone : Dialling::Pulse;
        else if (key == QLatin1String("after"))
            c.ringMs = static_cast<int>(milliseconds(o.value(key), QStringLiteral("Klingeldauer")));
        else if (key == QLatin1String("talk"))
            c.talkMs = static_cast<int>(milliseconds(o.value(key), QStringLiteral("Gesprächsdauer")));
        else
            throw unexpected(key);
    }
    o.require(QStringLiteral("talk"));
    return c;
}

DiagnosticEvent valueEvent(EventCode code, Words& w)
{
    return DiagnosticEvent::value(code, integer(w.next(QStringLiteral("Wert")), 0, 255, QStringLiteral("Wert")));
}

using Parser = std::function<std::variant<DiagnosticEvent, Call>(Words&)>;

// Built on first use and shared afterwards; keys are the action words in a line's second place.
// The call parsers return a Call and the lambdas a DiagnosticEvent, each converted into the
// Parser's variant. The actions pulse and tone are separate from the option keys of the same
// names, since this table is only consulted for the second word.
const std::map<QString, Parser>& parsers()
{
    static const std::map<QString, Parser> table {
        {QStringLiteral("out"), outgoing},
        {QStringLiteral("in"), incoming},
        {QStringLiteral("internal"), internal},
        {QStringLiteral("matrix"),
            [](Words& w) {
                const int column = integer(w.next(QStringLiteral("Matrixspalte")), 0, kColumnCount - 1,
                    QStringLiteral("Matrixspalte"));
                const int t = terminal(w.next(QStringLiteral("Teilnehmer")));
                return DiagnosticEvent::matrix(column, t, onOff(w.next(QStringLiteral("„on“ oder „off“"))));
            }},
        {QStringLiteral("ring"),
            [](Words& w) {
                const int t = terminal(w.next(QStringLiteral("Teilnehmer")));
                return DiagnosticEvent::ringing(t, onOff(w.next(QStringLiteral("„on“ oder „off“"))));
            }},
        {QStringLiteral("loop"),
            [](Words& w) {
                const int t = terminal(w.next(QStringLiteral("Teilnehmer")));
                return DiagnosticEvent::loop(t, onOff(w.next(QStringLiteral("„on“ oder „off“"))));
            }},
        {QStringLiteral("pulse"),
            [](Words& w) {
                const int t = terminal(w.next(QStringLiteral("Teilnehmer")));
                return DiagnosticEvent::pulseDigit(t, digit(w.next(QStringLiteral("Ziffer"))));
            }},
        {QStringLiteral("tone"),
            [](Words& w) {
                const int path = integer(w.next(QStringLiteral("Kanal")), 0, kPathCount - 1, QStringLiteral("Kanal"));
                return DiagnosticEvent::toneDigit(path, digit(w.next(QStringLiteral("Ziffer"))));
            }},
        {QStringLiteral("led"), [](Words& w) { return valueEvent(EventCode::Led, w); }},
        {QStringLiteral("door"), [](Words& w) { return valueEvent(EventCode::DoorAmplifier, w); }},
        {QStringLiteral("opener"), [](Words& w) { return valueEvent(EventCode::DoorOpener, w); }},
        {QStringLiteral("switch"), [](Words& w) { return valueEvent(EventCode::Switch, w); }},
        {QStringLiteral("event"),
            [](Words& w) {
                // A raw event with four bytes in the order of names: the event code, then bytes 3,
                // 5 and 6, each 0 to 255.
                int b[4];
                const char* names[] = {"Ereigniscode", "Byte 3", "Byte 5", "Byte 6"};
                for (int i = 0; i < 4; ++i) {
                    const QString what = QString::fromLatin1(names[i]);
                    b[i] = integer(w.next(what), 0, 255, what);
                }
                return DiagnosticEvent {static_cast<quint8>(b[0]), static_cast<quint8>(b[1]),
                    static_cast<quint8>(b[2]), static_cast<quint8>(b[3])};
            }},
    };
    return table;
}

ScriptEntry parseLine(const QStringList& wordList, qint64 previousMs)
{
    Words w(wordList);
    ScriptEntry entry;
    entry.atMs = milliseconds(w.next(QStringLiteral("Zeit")), QStringLiteral("Zeit"));
    // Equal times are allowed, so several actions can share a moment; the message quotes the time
    // as written and gives the previous one in seconds.
    if (entry.atMs < previousMs)
        throw Failure {QStringLiteral("Zeit %1 liegt vor der Zeit der vorigen Zeile (%2)")
                           .arg(quoted(wordList.first()), QString::number(previousMs / 1000.0))};
    const QString action = w.next(QStringLiteral("Aktion"));
    const auto parser = parsers().find(action);
    if (parser == parsers().end())
        throw Failure {QStringLiteral("unbekannte Aktion %1").arg(quoted(action))};
    // The parser consumes the action's arguments; expectEnd then rejects any word left over.
    entry.action = parser->second(w);
    w.expectEnd();
    return entry;
}

} // namespace

ParsedScript parseScript(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    ParsedScript result;
    qint64 previousMs = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Everything from the first '#' on is a comment, and trimming also drops a trailing
        // carriage return from CRLF text, so comment-only and blank lines are skipped.
        const QString content = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (content.isEmpty())
            continue;
        // Line numbers count every line of the text, blank and comment lines included, starting at
        // 1.
        const int lineNumber = static_cast<int>(i + 1);
        try {
            // Since the content is trimmed, splitting on runs of whitespace yields no empty words.
            ScriptEntry entry = parseLine(content.split(blanks), previousMs);
            entry.lineNumber = lineNumber;
            previousMs = entry.atMs;
            result.entries.append(entry);
        } catch (const Failure& failure) {
            // All or nothing: on the first bad line the entries read so far are dropped and
            // parsing stops.
            result.entries.clear();
            result.error = ScriptError {lineNumber, failure.message};
            break;
        }
    }
    return result;
}

} // namespace pbxsim

// Call scripts as people write them: what is accepted and how mistakes
// are reported.

#include "pbxsim/Script.h"

#include <QTest>

using namespace pbxsim;

Q_DECLARE_METATYPE(pbxsim::ScriptEntry)

namespace {

// Each call struct passed here is converted to Call, and atMs is in milliseconds.
ScriptEntry entry(qint64 atMs, int lineNumber, const Call& call)
{
    return ScriptEntry {atMs, lineNumber, call};
}

bool sameEntry(const ScriptEntry& a, const ScriptEntry& b)
{
    // The comparison covers only these three fields, and action relies on Call's own ==.
    return a.atMs == b.atMs && a.lineNumber == b.lineNumber && a.action == b.action;
}

} // namespace

class TestScript : public QObject
{
    Q_OBJECT

private slots:
    void callsAreRead_data();
    void callsAreRead();
    void mistakesNameTheirLine_data();
    void mistakesNameTheirLine();
};

void TestScript::callsAreRead_data()
{
    // Each row holds one script text and the single entry it must produce.
    QTest::addColumn<QString>("text");
    QTest::addColumn<ScriptEntry>("expected");

    OutgoingCall out;
    out.terminal = 1;
    out.line = 1;
    out.digits = "0301234";
    out.dialling = Dialling::Tone;
    out.talkMs = 20000;
    QTest::newRow("outgoing, every word") << "2.5 out 22 via 2 dial 0301234 tone talk 20" << entry(2500, 1, out);

    OutgoingCall outDefaults;
    outDefaults.terminal = 7;
    outDefaults.digits = "0";
    outDefaults.talkMs = 1500;
    QTest::newRow("outgoing, words in any order, defaults")
        << "# header\n\n  1\tout 28   talk 1.5 dial 0   # pulse, any line" << entry(1000, 3, outDefaults);

    IncomingCall in;
    in.line = 0;
    // ring 21,22 becomes terminals {0, 1}, and answer 22 becomes 1.
    in.ringing = {0, 1};
    in.answeredBy = 1;
    in.talkMs = 15000;
    QTest::newRow("incoming, answered") << "0 in 1 ring 21,22 answer 22 talk 15" << entry(0, 1, in);

    IncomingCall missed;
    missed.ringing = {4};
    missed.ringMs = 10000;
    // An unanswered call takes after as its ringing time and has no line.
    QTest::newRow("incoming, any line, unanswered") << "3 in ring 25 after 10" << entry(3000, 1, missed);

    IncomingCall fromNumber = missed;
    // from can sit before or after the other words.
    fromNumber.caller = Caller::withNumber("0301234567");
    QTest::newRow("incoming, caller's number") << "3 in ring 25 from 0301234567 after 10"
                                               << entry(3000, 1, fromNumber);
    IncomingCall hidden = in;
    hidden.caller = Caller::hidden();
    QTest::newRow("incoming, hidden caller") << "0 in 1 ring 21,22 answer 22 talk 15 from hidden" << entry(0, 1, hidden);
    IncomingCall unknown = missed;
    unknown.caller = Caller::unknown();
    QTest::newRow("incoming, unknown caller") << "3 in ring 25 after 10 from unknown" << entry(3000, 1, unknown);

    InternalCall internal;
    internal.from = 0;
    internal.to = 3;
    internal.ringMs = 2000;
    internal.talkMs = 10000;
    QTest::newRow("internal") << "0 internal 21 to 24 after 2 talk 10" << entry(0, 1, internal);

    InternalCall internalTone;
    internalTone.from = 7;
    internalTone.to = 0;
    internalTone.dialling = Dialling::Tone;
    // A talk of 0 is accepted.
    internalTone.talkMs = 0;
    QTest::newRow("internal, tone") << "0 internal 28 to 21 tone talk 0" << entry(0, 1, internalTone);
}

void TestScript::callsAreRead()
{
    QFETCH(QString, text);
    QFETCH(ScriptEntry, expected);

    const ParsedScript parsed = parseScript(text);
    // The error message is printed only when there is an error.
    QVERIFY2(!parsed.error, parsed.error ? qPrintable(parsed.error->message) : "");
    QCOMPARE(parsed.entries.size(), 1);
    QVERIFY(sameEntry(parsed.entries.first(), expected));
}

void TestScript::mistakesNameTheirLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("mentions");

    const QString good = QStringLiteral("# calls\n0 led 1\n\n");
    QTest::newRow("unknown action") << good + "1 dance 22" << 4 << "„dance“";
    QTest::newRow("no time") << "out 22 dial 1 talk 1" << 1 << "„out“";
    QTest::newRow("time with a comma") << "1,5 led 1" << 1 << "„1,5“";
    // Times must not go backwards; the error names the later line.
    QTest::newRow("time going back") << "2 led 1\n1 led 0" << 2 << "vorigen";
    QTest::newRow("time alone") << good + "5" << 4 << "Aktion";
    QTest::newRow("terminal 29") << good + "1 loop 29 on" << 4 << "„29“";
    // Terminals run from 21 to 28, so 20 and 29 are refused.
    QTest::newRow("terminal 20") << "0 out 20 dial 1 talk 1" << 1 << "„20“";
    QTest::newRow("line 3") << "0 out 22 via 3 dial 1 talk 1" << 1 << "„3“";
    QTest::newRow("letters in the number") << "0 out 22 dial 030x talk 1" << 1 << "„030x“";
    QTest::newRow("outgoing without number") << "0 out 22 talk 1" << 1 << "„dial“";
    QTest::newRow("outgoing without talk") << "0 out 22 dial 1" << 1 << "talk";
    QTest::newRow("pulse and tone") << "0 out 22 dial 1 pulse tone talk 1" << 1 << "schließen sich aus";
    QTest::newRow("word given twice") << "0 out 22 dial 1 talk 1 talk 2" << 1 << "„talk“ steht doppelt";
    QTest::newRow("value missing at the end") << "0 out 22 dial 1 talk" << 1 << "talk";
    QTest::newRow("unknown word in a call") << "0 out 22 dial 1 talk 1 loud" << 1 << "„loud“";
    QTest::newRow("negative talk") << "0 out 22 dial 1 talk -1" << 1 << "„-1“";
    QTest::newRow("answerer does not ring") << "0 in 1 ring 21 answer 22 talk 1" << 1 << "klingelt";
    QTest::newRow("answer without talk") << "0 in 1 ring 21 answer 21" << 1 << "talk";
    // An empty element of the ring list is quoted as an empty word.
    QTest::newRow("ring list with a gap") << "0 in 1 ring 21,,22 answer 21 talk 1" << 1 << "„“";
    QTest::newRow("caller with a dash") << "0 in ring 21 from 030-1234" << 1 << "„030-1234“";
    // A caller of 21 digits is refused, and the message names the limit of 20.
    QTest::newRow("caller of 21 digits") << "0 in ring 21 from 012345678901234567890" << 1 << "20 Ziffern";
    QTest::newRow("caller as a word") << "0 in ring 21 from anonymous" << 1 << "„anonymous“";
    QTest::newRow("caller missing") << "0 in ring 21 from" << 1 << "„from“";
    QTest::newRow("terminal rings twice") << "0 in ring 21,21" << 1 << "doppelt";
    QTest::newRow("internal to itself") << "0 internal 22 to 22 talk 1" << 1 << "selbst";
    QTest::newRow("internal without to") << "0 internal 22 24 talk 1" << 1 << "„24“";
    QTest::newRow("matrix column 8") << "0 matrix 8 22 on" << 1 << "„8“";
    QTest::newRow("on misspelt") << "0 ring 22 an" << 1 << "„an“";
    QTest::newRow("two digits for one") << "0 pulse 22 12" << 1 << "„12“";
    QTest::newRow("Kanal 3 is path 2") << "0 tone 3 5" << 1 << "Kanal „3“";
    QTest::newRow("value 256") << "0 led 256" << 1 << "„256“";
    QTest::newRow("event short of a byte") << "0 event 2 1 1" << 1 << "Byte 6";
    QTest::newRow("extra word after an event") << "0 loop 22 on now" << 1 << "„now“";
    QTest::newRow("first of several errors") << good + "1 loop 22 x\n2 bogus" << 4 << "„x“";
}

void TestScript::mistakesNameTheirLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, mentions);

    const ParsedScript parsed = parseScript(text);
    QVERIFY(parsed.error.has_value());
    QCOMPARE(parsed.error->lineNumber, line);
    QVERIFY2(parsed.error->message.contains(mentions), qPrintable(parsed.error->message));
    // An error leaves no entries, not even the valid lines before it.
    QVERIFY(parsed.entries.isEmpty());
}

QTEST_GUILESS_MAIN(TestScript)
#include "test_pbxsim_script.moc"

#include "headless.h"

#include "event_list.h"
#include "program_identity.h"
#include "serial_device.h"

namespace tarvo {

void StreamPrompts::message(const QString& text, PromptIcon icon)
{
    // Error and warning lines are marked; every other icon prints the text bare.
    const char* prefix = icon == PromptIcon::Error ? "Fehler: " : icon == PromptIcon::Warning ? "Warnung: " : "";
    m_err << prefix << text << Qt::endl;
}

bool StreamPrompts::ask(const QString& text, PromptIcon)
{
    // The assumed answer is printed after the question, so the log shows what was decided.
    m_err << text << QStringLiteral(" -> Nein") << Qt::endl;
    return false;
}

void printEventLines(EventList& events, QTextStream& out)
{
    // events is the connection's context, so the connection ends with the list. out is captured by
    // reference and must outlive it.
    QObject::connect(&events, &EventList::changed, &events, [&events, &out] {
        if (events.lines().isEmpty())
            return; // the clear below
        // Every line the list holds is printed, not only the newest, since the list is emptied
        // after each round.
        for (const QString& line : events.lines())
            out << line << Qt::endl;
        // Emptying the list makes each line print once only.
        events.clear();
    });
}

void printBanner(QTextStream& err)
{
    // One line, so a log that collects standard error starts with the program name and version.
    err << identity::programName() << QStringLiteral(" Version ") << identity::version() << QStringLiteral(" – ")
        << identity::description() << Qt::endl;
}

void HeadlessUi::showInformation()
{
    // The banner printed at start already says what the information window would.
}

void HeadlessUi::showWelcome()
{
    m_err << QStringLiteral("Tarvo wird zum ersten Mal gestartet: es gibt noch keine Einstellungen.") << Qt::endl;
}

bool HeadlessUi::showOptions(OptionsPage)
{
    m_err << QStringLiteral("Keine gültige serielle Schnittstelle eingestellt. Bitte in den Einstellungen "
                            "\"ComPort\" (1 bis 8) setzen, für einen anderen Anschluss zusätzlich \"ComDevice\" "
                            "(z. B. /dev/ttyUSB0), oder Tarvo einmal mit Fenstern starten und unter "
                            "Tarvo > Optionen > COM wählen.")
          << Qt::endl;
    return false;
}

// The message depends on whether the port opened, so a service log shows whether it is monitoring
// or still waiting.
void HeadlessUi::showMainWindow(bool)
{
    // Without its port the monitor says so when the port opens.
    if (m_port.isOpen())
        m_err << QStringLiteral("Tarvo überwacht die TK-Anlage. Beenden mit Strg+C.") << Qt::endl;
    else
        m_err << QStringLiteral("Tarvo wartet auf die serielle Schnittstelle. Beenden mit Strg+C.") << Qt::endl;
}

} // namespace tarvo

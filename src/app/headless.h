#pragma once

#include "prompts.h"
#include "startup_ui.h"

#include <QTextStream>

namespace tarvo {

class EventList;
class SerialDevice;

// Messages go to standard error; every question takes the answer that sends
// nothing to the PBX (No), since nobody is there to answer.
class StreamPrompts final : public Prompts {
public:
    explicit StreamPrompts(QTextStream& err) : m_err(err) {}
    void message(const QString& text, PromptIcon icon) override;
    bool ask(const QString& text, PromptIcon icon) override;
    void notice(const QString& text, PromptIcon icon) override { message(text, icon); }

private:
    QTextStream& m_err;
};

// Prints each line the event list gets on out, then empties the list:
// without windows nothing else reads it, and a monitor that runs for months
// must not keep every call it has printed.
void printEventLines(EventList& events, QTextStream& out);

// One line on standard error when the monitor starts: name, version and
// description. Standard output stays for the call lines.
void printBanner(QTextStream& err);

// The start-up's windows for a program without any: what would be a dialog
// becomes a line on standard error.
class HeadlessUi final : public StartupUi {
public:
    // port: says whether the monitor has its port when start-up is done.
    HeadlessUi(QTextStream& err, const SerialDevice& port) : m_err(err), m_port(port) {}
    void showInformation() override;
    void showWelcome() override;
    // There is nobody to choose a port: says what to set and declines.
    bool showOptions(OptionsPage page) override;
    // So a service whose adapter comes late at boot, or whose group is
    // mended later, waits for its device instead of giving up.
    bool isAttended() const override { return false; }
    void showMainWindow(bool minimised) override;

private:
    QTextStream& m_err;
    const SerialDevice& m_port;
};

} // namespace tarvo

#pragma once

#include "serial_device.h"
#include "startup_ui.h"

#include <QStringList>
#include <functional>

namespace tarvo::test {

// Stands in for the windows during start-up: records what was shown and
// whether the port was open at that moment.
struct RecordingStartupUi : StartupUi {
    explicit RecordingStartupUi(SerialDevice& d) : device(d) {}
    void showInformation() override { record(QStringLiteral("info")); }
    void showWelcome() override { record(QStringLiteral("welcome")); }
    bool showOptions(OptionsPage page) override
    {
        record(page == OptionsPage::Port ? QStringLiteral("options:port") : QStringLiteral("options"));
        if (onOptions)
            onOptions();
        return !cancelOptions;
    }
    bool isAttended() const override { return attended; }
    void showMainWindow(bool minimised) override
    {
        log << (minimised ? QStringLiteral("main minimised") : QStringLiteral("main"));
    }

    SerialDevice& device;
    std::function<void()> onOptions;
    bool cancelOptions = false;
    bool attended = true;
    QStringList log;

private:
    void record(const QString& what) { log << (device.isOpen() ? what + QStringLiteral("+open") : what); }
};

} // namespace tarvo::test

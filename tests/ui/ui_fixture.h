#pragma once

// A main window over a real Program on a fake port, with a clock that only
// moves when a test moves it.
#include "clock.h"
#include "fake_serial_device.h"
#include "frm_main.h"
#include "line_list.h"
#include "program.h"
#include "prompts.h"
#include "settings_backend.h"
#include "test_timings.h"

#include <QTemporaryDir>

namespace tarvo::test {

// The lines a LineList shows, oldest first.
inline QStringList rows(const LineList& list)
{
    QStringList out;
    const LineListModel& model = list.lines();
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.data(model.index(r), Qt::DisplayRole).toString();
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    ManualClock clock;
    ScriptedPrompts prompts;
    QSettingsBackend store{dir.filePath(QStringLiteral("tarvo.ini"))};
    FakeSerialDevice device;
    Program program{clock, prompts, store, device, fastTimings()};
    frm_main window{program};

    Fixture()
    {
        device.open(QStringLiteral("fake"));
        // Numbered as the start-up numbers them; it is not run here.
        for (int i = 0; i < Monitor::kTerminals; ++i)
            program.monitor().teg()[static_cast<std::size_t>(i)].nr = static_cast<std::uint8_t>(i);
    }

    // A window of the main window's registry, opened as its menu entry opens it.
    template <typename W> W* open(const char* name) { return window.windows().open<W>(QString::fromLatin1(name)); }

    template <typename T> T* child(const QString& name)
    {
        T* found = window.findChild<T*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
};

} // namespace tarvo::test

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

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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

// Whether a label shows its whole text: as wide as it asks to be for it,
// and the room inside its frame no narrower than the text.
inline bool showsWholeText(const QLabel& label)
{
    return label.width() >= label.sizeHint().width()
        && label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(label.text());
}

// Whether a line edit shows its whole text at once: the cursor moves from
// before the first character to after the last by the text's full width, so
// the box did not scroll on the way. (The box places the cursor when it
// draws, so it is drawn at each end.)
inline bool showsWholeText(QLineEdit& box)
{
    const int cursor = box.cursorPosition();
    box.setCursorPosition(0);
    box.grab();
    const QRect start = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    box.setCursorPosition(static_cast<int>(box.text().size()));
    box.grab();
    const QRect end = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    box.setCursorPosition(cursor);
    const int advance = box.fontMetrics().horizontalAdvance(box.text());
    return end.center().x() - start.center().x() >= advance - 1;
}

// The windows made while it lives get the application's font scaled by
// `factor`, as a screen scaled to 200 % gives them a font twice as large.
class ScaledFont {
public:
    explicit ScaledFont(qreal factor)
        : m_saved(QApplication::font())
    {
        QFont scaled = m_saved;
        scaled.setPointSizeF(m_saved.pointSizeF() * factor);
        QApplication::setFont(scaled);
    }
    ~ScaledFont() { QApplication::setFont(m_saved); }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

private:
    QFont m_saved;
};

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

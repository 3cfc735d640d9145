#pragma once

#include "event_list.h"
#include "startup_ui.h"
#include "window_registry.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QMenu;

namespace tarvo {

class LineList;

class LampPair;
class MainLamps;
class Program;
class TivbGrid;
class TrayIcon;
class WaitingProgress;

// The main window: the connection paths, the lamps, the event list and the
// menus. It shows the program's state and hands every action to it.
class frm_main : public QMainWindow, public StartupUi {
    Q_OBJECT
public:
    explicit frm_main(Program& program, QWidget* parent = nullptr);
    ~frm_main() override;

    Program& program() { return m_program; }
    // Every window the main window opens, by name ("frm_eg").
    WindowRegistry& windows() { return m_windows; }

    // A lamp of either frame by its name ("i_bereit", "i_a0"); null when unknown.
    LampPair* lamp(const QString& name) const;
    QMenu* sysTrayMenu() const { return m_sysTray; }
    TrayIcon& trayIcon() { return *m_trayIcon; }

    void restoreFromTray();

    // StartupUi
    void showInformation() override;
    void showWelcome() override;
    bool showOptions(OptionsPage page) override;
    void showMainWindow(bool minimised) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildButtons(QWidget* parent);
    void refreshLamps();
    // Brings lis_event in line with the model's event list.
    void showEvents();
    // Entries that need a firmware feature follow each base configuration.
    void enableNewerFirmwareEntries(int firmwareVersion);
    // Dialogs opened before the main window shows are centred on the screen.
    QWidget* dialogOwner();
    // A start-up dialog of the registry, run until it is closed.
    // Shows the window `name` and waits until it is closed; true when it
    // was accepted. `prepare` sets it up before it is shown.
    bool runModal(const QString& name, const std::function<void(QWidget&)>& prepare = {});

    Program& m_program;
    WindowRegistry m_windows;
    EventListFollower m_eventsShown;
    TivbGrid* m_grid = nullptr;
    std::unique_ptr<MainLamps> m_lamps;
    LineList* m_events = nullptr;
    QMenu* m_sysTray = nullptr;
    TrayIcon* m_trayIcon = nullptr;
    std::unique_ptr<WaitingProgress> m_progress;
    bool m_shutDown = false;
    bool m_placed = false;
};

} // namespace tarvo

#pragma once

#include "event_list.h"
#include "startup_ui.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QListWidget;
class QMenu;

namespace tarvo {

class FrmEg;
class FrmEgStatus;
class FrmInformation;
class FrmKonfigTagNacht;
class FrmKosten;
class FrmOptionen;
class FrmProtokoll;
class LampFrame;
class LampPair;
class Programm;
class TivbGrid;
class WartenProgress;

// The main window: the connection paths, the lamps, the event list and the
// menus. It shows the program's state and hands every action to it.
class FrmMain : public QMainWindow, public StartupUi {
    Q_OBJECT
public:
    explicit FrmMain(Programm& programm, QWidget* parent = nullptr);
    ~FrmMain() override;

    Programm& programm() { return m_programm; }

    // A lamp of either frame by its name ("i_bereit", "i_a0"); null when unknown.
    LampPair* lamp(const QString& name) const;
    QMenu* sysTrayMenu() const { return m_sysTray; }

    // Modeless and only once: a second call brings the open one forward.
    void openOptions();
    void openInformation();
    FrmProtokoll* openProtokoll();
    FrmEg* openEndgeraete();
    FrmEgStatus* openEgStatus();
    FrmKosten* openKosten();
    FrmKonfigTagNacht* openTagNacht();
    void restoreFromTray();

    // StartupUi
    void showInformation() override;
    void showWelcome() override;
    bool showOptions() override;
    void showMainWindow(bool minimised) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildButtons(QWidget* parent);
    void refreshLamps();
    // Brings lis_event in line with the model's event list.
    void showEvents();
    void refreshLineLamps();
    // Call waiting and day/night exist from firmware 2.00 on.
    void enableNewerFirmwareEntries(int firmwareVersion);
    // Dialogs opened before the main window shows are centred on the screen.
    QWidget* dialogOwner();

    Programm& m_programm;
    EventListFollower m_eventsShown;
    TivbGrid* m_grid = nullptr;
    LampFrame* m_statusLamps = nullptr;
    LampFrame* m_lineLamps = nullptr;
    QListWidget* m_events = nullptr;
    QMenu* m_sysTray = nullptr;
    QPointer<FrmOptionen> m_options;
    QPointer<FrmInformation> m_information;
    QPointer<FrmProtokoll> m_protokoll;
    QPointer<FrmEg> m_eg;
    QPointer<FrmEgStatus> m_egStatus;
    QPointer<FrmKosten> m_kosten;
    QPointer<FrmKonfigTagNacht> m_tagNacht;
    std::unique_ptr<WartenProgress> m_progress;
    bool m_shutDown = false;
    bool m_placed = false;
};

} // namespace tarvo

/*
 * Builds the main window and wires the program's signals to it. The path grid runs across the top,
 * with the status and line lamp frames and a button column below, and the event list runs down the
 * right side. Lamp signals from the program and from the line lamps both run refreshLamps. Each
 * event-list change runs showEvents, which brings the view in line through an EventListFollower.
 * As the StartupUi, the window runs start-up dialogs from its registry with runModal and decides
 * how it first appears. Minimising hides it into the tray where one exists, and the first close
 * shuts the program down.
 */
#include "frm_main.h"

#include "frm_optionen.h"
#include "window_placement.h"
#include "lamp_frame.h"
#include "line_list.h"
#include "main_lamps.h"
#include "main_menu.h"
#include "menu_entries.h"
#include "pixmaps.h"
#include "program_windows.h"
#include "program.h"
#include "tivb_grid.h"
#include "tray_icon.h"
#include "ui_fonts.h"
#include "waiting_progress.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

constexpr int kEventListWidth = 300;

constexpr qreal kEventPointSize = 8.25;

} // namespace

// The follower starts from the program's event list; showEvents later replays that list's changes
// into lis_event.
frm_main::frm_main(Program& program, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_program(program)
    , m_windows(*this)
    , m_eventsShown(program.monitor().events())
{
    // Hiding from the task bar while in the tray is a Windows matter; on
    // Linux the window stays an ordinary one for now.
    setWindowTitle(QStringLiteral("Tarvo"));
    setWindowIcon(tarvoIcon());

    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    // Row 0, columns 0 to 2, hold the path grid. Row 1 has the status lamps, the line lamps and
    // the buttons. Column 3 spans both rows with the event list.
    m_grid = new TivbGrid(shownPaths(m_program), central);
    grid->addWidget(m_grid, 0, 0, 1, 3);
    m_lamps = std::make_unique<MainLamps>(lampSources(m_program), central);
    grid->addWidget(m_lamps->statusFrame(), 1, 0);
    grid->addWidget(m_lamps->lineFrame(), 1, 1);
    grid->addWidget(buildButtons(central), 1, 2);

    // Capped at the model's own limit, so the view never holds more lines than the event list.
    m_events = new LineList(central, EventList::kMaxLines);
    m_events->setObjectName(QStringLiteral("lis_event"));
    m_events->setAccessibleName(QStringLiteral("Ereignisliste"));
    m_events->setFont(fixedFont(kEventPointSize));
    m_events->setFixedWidth(kEventListWidth);
    grid->addWidget(m_events, 0, 3, 2, 1);
    setCentralWidget(central);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    addProgramWindows(m_windows, m_program);
    m_sysTray = buildMainMenu(*this);
    m_trayIcon = new TrayIcon(windowIcon(), m_sysTray, m_program.settings.anrufmeldung, this);
    connect(m_trayIcon, &TrayIcon::restoreRequested, this, &frm_main::restoreFromTray);
    // Call announcements go to the tray icon, which was given the anrufmeldung setting when it was
    // created; shutdownDone removes the icon again.
    connect(&m_program.monitor(), &Monitor::anrufmeldung, m_trayIcon, &TrayIcon::announce);
    connect(&m_program, &Program::shutdownDone, m_trayIcon, &TrayIcon::remove);

    connect(&m_program, &Program::lampsChanged, this, &frm_main::refreshLamps);
    connect(&m_program.monitor().lineLamps(), &LineLamps::changed, this, &frm_main::refreshLamps);
    connect(&m_program.monitor().events(), &EventList::changed, this, &frm_main::showEvents);
    connect(&m_program.config().baseConfig, &BaseConfig::baseConfigReceived, this,
            &frm_main::enableNewerFirmwareEntries);
    // The program keeps a pointer to this progress window, and the destructor clears that pointer
    // before m_progress is destroyed.
    m_progress = std::make_unique<WaitingProgress>(this);
    m_program.setProgress(m_progress.get());
}

// The destructor body runs before the members are destroyed, so the program's pointer is reset
// while the WaitingProgress still exists.
frm_main::~frm_main()
{
    m_program.setProgress(nullptr);
}

// Entries without a firmware requirement are skipped and stay as they are. The others are found by
// object name and enabled or disabled anew for each version received, so a lower version greys
// them out again. An entry with no matching action is ignored.
void frm_main::enableNewerFirmwareEntries(int firmwareVersion)
{
    const FirmwareRange& stand = firmwareRange(firmwareVersion);
    for (const MenuEntry& entry : menuEntries()) {
        if (!entry.firmware)
            continue;
        if (auto* action = findChild<QAction*>(QString::fromLatin1(entry.name)))
            action->setEnabled(stand.has(entry.firmware));
    }
}

QWidget* frm_main::buildButtons(QWidget* parent)
{
    // Captureless lambdas convert to the plain function pointer run, which lets the table be a
    // static constant.
    struct ButtonEntry {
        const char* name;
        const char* text;
        void (*run)(frm_main&);
    };
    static const std::array kButtons = {
        ButtonEntry{"but_konf_anl", "Konfiguration Anlage",
                    [](frm_main& m) {
                        // The program is told first, and only then is the window opened.
                        m.m_program.butKonfAnlClicked();
                        m.m_windows.open(QStringLiteral("frm_konfiganl"));
                    }},
        ButtonEntry{"but_konf_eg", "Konfiguration Endgeräte",
                    [](frm_main& m) {
                        m.m_program.butKonfEgClicked();
                        m.m_windows.open(QStringLiteral("frm_konfigeg"));
                    }},
        ButtonEntry{"but_anrufliste", "Anrufliste",
                    [](frm_main& m) { m.m_windows.open(QStringLiteral("frm_anrufliste")); }},
        ButtonEntry{"but_event_clear", "Protokoll leeren", [](frm_main& m) { m.m_program.monitor().events().clear(); }},
    };
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), box);
        button->setObjectName(QString::fromLatin1(entry.name));
        column->addWidget(button);
        // run is copied into the slot, so the slot does not refer back to the table entry.
        connect(button, &QPushButton::clicked, this, [this, run = entry.run] { run(*this); });
    }
    return box;
}

void frm_main::showEvents()
{
    // The window's list keeps as many lines as the model.
    m_eventsShown.follow([this] { m_events->clear(); }, [this](const QString& line) { m_events->append(line); });
}

LampPair* frm_main::lamp(const QString& name) const
{
    return m_lamps->lamp(name);
}

void frm_main::refreshLamps()
{
    m_lamps->refresh();
}

// While the main window is hidden this gives null, so start-up dialogs become top-level windows of
// their own.
QWidget* frm_main::dialogOwner()
{
    return isVisible() ? this : nullptr;
}

// The window is owned by the unique_ptr and destroyed when runModal returns. prepare runs before
// exec. A window that is not a QDialog is never shown and gives false.
bool frm_main::runModal(const QString& name, const std::function<void(QWidget&)>& prepare)
{
    const std::unique_ptr<QWidget> window = m_windows.make(name, dialogOwner());
    if (prepare)
        prepare(*window);
    auto* dialog = qobject_cast<QDialog*>(window.get());
    return dialog && dialog->exec() == QDialog::Accepted;
}

void frm_main::restoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
}

void frm_main::showInformation()
{
    runModal(QStringLiteral("frm_information"));
}

void frm_main::showWelcome()
{
    runModal(QStringLiteral("frm_welcome"));
}

bool frm_main::showOptions(OptionsPage page)
{
    // For OptionsPage::Port, the registry's "frm_optionen" window must be a frm_optionen, as the
    // static_cast assumes.
    return runModal(QStringLiteral("frm_optionen"), [page](QWidget& window) {
        if (page == OptionsPage::Port)
            static_cast<frm_optionen&>(window).showPortPage();
    });
}

void frm_main::showMainWindow(bool minimised)
{
    // A minimised start lives in the tray and is never shown; without a tray
    // it is an ordinary minimised window, or it could not be reached at all.
    if (minimised && m_trayIcon->isAvailable())
        setWindowState(Qt::WindowMinimized);
    else if (minimised)
        showMinimized();
    else
        show();
    // The tray icon is added in all three cases, after the window state has been set.
    repaint();
    m_trayIcon->add();
}

void frm_main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising puts the window into the tray, where there is one. Hidden
    // after the state change has run its course, not in the middle of it.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon
        && m_trayIcon->isAvailable())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the queued call runs: if the window was restored in the
                // meantime, it stays visible.
                if (isMinimized())
                    hide();
            },
            Qt::QueuedConnection);
}

void frm_main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void frm_main::closeEvent(QCloseEvent* event)
{
    // A second close (menu, tray, window manager) must not save or close twice.
    if (!m_shutDown) {
        m_shutDown = true;
        m_program.shutdown();
    }
    // The event is accepted on every call, so a second close still closes the window without
    // shutting down again.
    event->accept();
    // Start-up's dialogs have no owner while the main window is hidden;
    // they end with it too, or a signal during start-up would leave one open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Every other visible top-level window is closed; the main window is excluded because it
        // is already closing.
        if (window != this && window->isVisible())
            window->close();
    }
}

} // namespace tarvo

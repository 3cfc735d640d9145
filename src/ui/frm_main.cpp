#include "frm_main.h"

#include "window_placement.h"
#include "frm_eg.h"
#include "frm_egstatus.h"
#include "frm_information.h"
#include "frm_konfigtagnacht.h"
#include "frm_kosten.h"
#include "frm_optionen.h"
#include "frm_protokoll.h"
#include "frm_welcome.h"
#include "firmware_staende.h"
#include "lamp_frame.h"
#include "main_lamps.h"
#include "main_menu.h"
#include "menu_commands.h"
#include "pixmaps.h"
#include "programm.h"
#include "tivb_grid.h"
#include "ui_fonts.h"
#include "warten_progress.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

constexpr int kEventListWidth = 300;

constexpr qreal kEventPointSize = 8.25;

// Modeless windows exist once: the open one comes forward instead of a second.
template <typename Window, typename Make> Window* bringForward(QPointer<Window>& open, Make make)
{
    if (!open) {
        open = make();
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace

FrmMain::FrmMain(Programm& programm, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_programm(programm)
{
    // Hiding from the task bar while in the tray is a Windows matter; on
    // Linux the window stays an ordinary one for now.
    setWindowTitle(QStringLiteral("Tarvo"));
    setWindowIcon(tarvoIcon());

    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    m_grid = new TivbGrid(m_programm, central);
    grid->addWidget(m_grid, 0, 0, 1, 3);
    m_statusLamps = new LampFrame(QStringLiteral("Status:"), statusLampRows(), central);
    grid->addWidget(m_statusLamps, 1, 0);
    m_lineLamps = new LampFrame(QStringLiteral("Amtsleitungen:"), lineLampRows(), central);
    grid->addWidget(m_lineLamps, 1, 1);
    grid->addWidget(buildButtons(central), 1, 2);

    m_events = new QListWidget(central);
    m_events->setObjectName(QStringLiteral("lis_event"));
    m_events->setFont(fixedFont(kEventPointSize));
    m_events->setFixedWidth(kEventListWidth);
    grid->addWidget(m_events, 0, 3, 2, 1);
    setCentralWidget(central);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const MainMenu menu = buildMainMenu(*this);
    m_sysTray = menu.sysTray;
    for (QAction* action : menu.actions) {
        const QString name = action->objectName();
        connect(action, &QAction::triggered, this, [this, name] { runMenuCommand(*this, name); });
    }

    connect(&m_programm, &Programm::lampsChanged, this, &FrmMain::refreshLamps);
    refreshLamps();
    nameLineLampTimers(*m_lineLamps);
    connect(&m_programm.lineLamps(), &LineLamps::changed, this, &FrmMain::refreshLineLamps);
    refreshLineLamps();
    connect(&m_programm.callLog(), &CallLog::eventLine, this, &FrmMain::addEventLine);
    connect(&m_programm.config().anlage, &AnlagenKonfig::basisKonfigurationEmpfangen, this,
            &FrmMain::enableNewerFirmwareEntries);
    m_progress = std::make_unique<WartenProgress>(this);
    m_programm.setProgress(m_progress.get());
}

FrmMain::~FrmMain()
{
    m_programm.setProgress(nullptr);
}

void FrmMain::enableNewerFirmwareEntries(int firmwareVersion)
{
    const struct {
        const char* name;
        Merkmal merkmal;
    } entries[] = {{"mnue_konfig_anklopfen", Merkmal::Anklopfen}, {"mnue_konfig_tagnacht", Merkmal::TagNacht}};
    const FirmwareStand& stand = firmware_stand(firmwareVersion);
    for (const auto& entry : entries) {
        if (auto* action = findChild<QAction*>(QString::fromLatin1(entry.name)))
            action->setEnabled(stand.hat(entry.merkmal));
    }
}

QWidget* FrmMain::buildButtons(QWidget* parent)
{
    struct ButtonEntry {
        const char* name;
        const char* text;
        void (*run)(FrmMain&);
    };
    // The configuration windows the first two open come later; for now the read is all.
    static const std::array kButtons = {
        ButtonEntry{"but_konf_anl", "Konfiguration Anlage", [](FrmMain& m) { m.m_programm.button_konf_anlage(); }},
        ButtonEntry{"but_konf_eg", "Konfiguration Endgeräte", [](FrmMain& m) { m.m_programm.button_konf_eg(); }},
        ButtonEntry{"but_event_clear", "Protokoll leeren", [](FrmMain& m) { m.m_events->clear(); }},
    };
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), box);
        button->setObjectName(QString::fromLatin1(entry.name));
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, run = entry.run] { run(*this); });
    }
    return box;
}

void FrmMain::addEventLine(const QString& line)
{
    m_events->addItem(line);
    m_events->scrollToBottom();
}

LampPair* FrmMain::lamp(const QString& name) const
{
    if (LampPair* status = m_statusLamps->lamp(name))
        return status;
    return m_lineLamps->lamp(name);
}

void FrmMain::refreshLamps()
{
    refreshStatusLamps(*m_statusLamps, m_programm);
}

void FrmMain::refreshLineLamps()
{
    tarvo::refreshLineLamps(*m_lineLamps, m_programm.lineLamps());
}

QWidget* FrmMain::dialogOwner()
{
    return isVisible() ? this : nullptr;
}

void FrmMain::openOptions()
{
    bringForward(m_options, [this] { return new FrmOptionen(m_programm.settings, m_programm.prompts(), this); });
}

void FrmMain::openInformation()
{
    bringForward(m_information, [this] { return new FrmInformation(m_programm.prompts(), this); });
}

FrmProtokoll* FrmMain::openProtokoll()
{
    return bringForward(m_protokoll, [this] { return new FrmProtokoll(m_programm.callLog(), this); });
}

FrmEg* FrmMain::openEndgeraete()
{
    return bringForward(m_eg, [this] { return new FrmEg(m_programm, this); });
}

FrmKosten* FrmMain::openKosten()
{
    return bringForward(m_kosten, [this] {
        return new FrmKosten(m_programm.teg(), m_programm.prompts(),
                             [this](std::array<int, kZaehler> units) {
                                 KostenZaehler zaehler{};
                                 std::copy(units.begin(), units.end(), zaehler.begin());
                                 m_programm.gebuehren().schreibe_kosten(zaehler);
                             },
                             this);
    });
}

FrmKonfigTagNacht* FrmMain::openTagNacht()
{
    TagNacht& tagnacht = m_programm.config().tagnacht;
    return bringForward(m_tagNacht, [this, &tagnacht] {
        return new FrmKonfigTagNacht([&tagnacht] { return tagnacht.open(); },
                                     [&tagnacht](bool nacht) { tagnacht.apply(nacht); }, this);
    });
}

FrmEgStatus* FrmMain::openEgStatus()
{
    return bringForward(m_egStatus, [this] { return new FrmEgStatus(m_programm, this); });
}

void FrmMain::restoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
}

void FrmMain::showInformation()
{
    FrmInformation information(m_programm.prompts(), dialogOwner());
    information.exec();
}

void FrmMain::showWelcome()
{
    FrmWelcome welcome(dialogOwner());
    welcome.exec();
}

bool FrmMain::showOptions()
{
    FrmOptionen options(m_programm.settings, m_programm.prompts(), dialogOwner());
    options.exec();
    return true;
}

void FrmMain::showMainWindow(bool minimised)
{
    // Minimised start goes to the tray once there is one; until then it is
    // an ordinary minimised window.
    if (minimised)
        showMinimized();
    else
        show();
    repaint();
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    // A second close (menu, tray, window manager) must not save or close twice.
    if (!m_shutDown) {
        m_shutDown = true;
        m_programm.shutdown();
    }
    event->accept();
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child != this && child->isWindow() && child->isVisible())
            child->close();
    }
}

} // namespace tarvo

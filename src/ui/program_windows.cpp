/*
 * Registers every window the program opens by name with a WindowRegistry, each as a factory that
 * takes a parent widget and builds the window around model objects taken from Program. Most
 * windows come from the kWindows table. The call list, the Auswertung and the service window have
 * their own builders because they link to other windows or open them through the registry. The
 * factories hold Program and the registry by reference, so both must outlive every factory and
 * every window those factories build. shownPaths and lampSources hand the main window references
 * into the same Program.
 */
#include "program_windows.h"

#include "frm_anrufliste.h"
#include "frm_auswertung.h"
#include "frm_debugklar.h"
#include "frm_debugraw.h"
#include "frm_eg.h"
#include "frm_egstatus.h"
#include "frm_information.h"
#include "frm_konfiganl.h"
#include "frm_konfigankl.h"
#include "frm_konfigeg.h"
#include "frm_konfigtagnacht.h"
#include "frm_konfiguml.h"
#include "frm_kosten.h"
#include "frm_optionen.h"
#include "frm_protokoll.h"
#include "frm_telefonbuch.h"
#include "frm_termin_sel.h"
#include "frm_service.h"
#include "frm_welcome.h"
#include "phonebook_access.h"
#include "phonebook_directory.h"
#include "program.h"
#include "window_registry.h"

#include <array>

namespace tarvo {

namespace {

// The three terminal dialogs edit the records in memory and hand them to
// the one writer.
std::function<void()> terminalWriter(Program& p)
{
    // The lambda holds a reference into the Program's config rather than a copy, so each dialog
    // writes the very record it edited, and that config must outlive the dialog.
    TerminalConfig& terminals = p.config().terminalConfig;
    return [&terminals] { terminals.schreibe_konf_eg(); };
}

// make is a plain function pointer, so each table entry must be a lambda without captures; that is
// why Program arrives as an argument instead of being captured.
struct WindowRow {
    const char* name;
    QWidget* (*make)(Program&, QWidget* parent);
};

// The element type and count of the array are deduced from the WindowRow entries, so adding a
// window needs only a new entry here.
const std::array kWindows = {
    WindowRow{"frm_welcome", [](Program&, QWidget* parent) -> QWidget* { return new frm_welcome(parent); }},
    WindowRow{"frm_information",
              [](Program& p, QWidget* parent) -> QWidget* { return new frm_information(p.prompts(), parent); }},
    WindowRow{"frm_optionen",
              [](Program& p, QWidget* parent) -> QWidget* {
                  auto* options = new frm_optionen(p.settings, p.prompts(), parent);
                  // Saving goes back through Program, so the dialog writes the settings the whole
                  // program shares.
                  options->setSave([&p] { p.saveSettings(); });
                  return options;
              }},
    WindowRow{"frm_protokoll",
              [](Program& p, QWidget* parent) -> QWidget* { return new frm_protokoll(p.monitor().callLog(), parent); }},
    WindowRow{"frm_telefonbuch",
              [](Program& p, QWidget* parent) -> QWidget* {
                  return new frm_telefonbuch(p.settings, &p.phonebookChanges(), p.prompts(), parent);
              }},
    WindowRow{"frm_eg",
              [](Program& p, QWidget* parent) -> QWidget* {
                  // The callback lets the window clear old terminal calls in the monitor without
                  // holding the monitor itself.
                  return new frm_eg(p.monitor().teg(), [&p] { p.monitor().clearOldTerminalCalls(); }, parent);
              }},
    WindowRow{"frm_egstatus", [](Program& p, QWidget* parent) -> QWidget* { return new frm_egstatus(p.monitor().teg(), parent); }},
    WindowRow{"frm_kosten",
              [](Program& p, QWidget* parent) -> QWidget* {
                  auto* charges = new frm_kosten(p.monitor().teg(), p.prompts(),
                                                 [&p](std::array<int, kCounterCount> units) {
                                                     // Empty braces zero every counter before the copy,
                                                     // so any counters beyond the kCounterCount copied
                                                     // ones start at zero.
                                                     UnitCounters zaehler{};
                                                     // This writes kCounterCount elements into zaehler,
                                                     // so UnitCounters must hold at least that many.
                                                     std::copy(units.begin(), units.end(), zaehler.begin());
                                                     p.charges().schreibe_kosten(zaehler);
                                                 },
                                                 parent);
                  charges->setSave([&p] { p.saveSettings(); });
                  return charges;
              }},
    WindowRow{"frm_konfigeg",
              [](Program& p, QWidget* parent) -> QWidget* {
                  return new frm_konfigeg(p.config().terminalConfig.konfig_eg, p.prompts(), terminalWriter(p), parent);
              }},
    WindowRow{"frm_konfigankl",
              [](Program& p, QWidget* parent) -> QWidget* {
                  return new frm_konfigankl(p.config().terminalConfig.konfig_eg, p.prompts(), terminalWriter(p), parent);
              }},
    WindowRow{"frm_konfigtagnacht",
              [](Program& p, QWidget* parent) -> QWidget* {
                  DayNight& dayNight = p.config().dayNight;
                  // The dialog only gets two callbacks: one reads the day/night state and one
                  // applies the chosen mode, and both act on the DayNight in Program's config.
                  return new frm_konfigtagnacht([&dayNight] { return dayNight.open(); },
                                               [&dayNight](bool nacht) { dayNight.apply(nacht); }, parent);
              }},
    WindowRow{"frm_konfiganl",
              [](Program& p, QWidget* parent) -> QWidget* {
                  return new frm_konfiganl(p.config().baseConfig, p.monitor().teg(), p.prompts(), parent);
              }},
    WindowRow{"frm_konfiguml",
              [](Program& p, QWidget* parent) -> QWidget* {
                  return new frm_konfiguml(p.config().terminalConfig.konfig_eg, p.prompts(), terminalWriter(p), parent);
              }},
    WindowRow{"frm_termin_sel",
              [](Program& p, QWidget* parent) -> QWidget* {
                  // New appointment rows are stored through Program, not by the dialog itself.
                  return new frm_termin_sel(p.termine().rows(), p.prompts(),
                                            [&p](const AppointmentRows& rows) { p.storeAppointments(rows); }, parent);
              }},
    WindowRow{"frm_debugraw", [](Program& p, QWidget* parent) -> QWidget* { return new frm_debugraw(p.receiver(), parent); }},
    WindowRow{"frm_debugklar",
              [](Program& p, QWidget* parent) -> QWidget* { return new frm_debugklar(p.monitor().diagnose(), parent); }},
};

// The Auswertung counts what the call list shows, whichever of the two
// opens first.
void followCallList(frm_anrufliste* list, frm_auswertung* report)
{
    // Either window may be missing because the other has not been opened yet; then nothing
    // happens, and the window that opens second makes the link.
    if (!list || !report)
        return;
    // The report takes the list's current filter first and then follows each later change.
    report->setFilter(list->currentFilter());
    QObject::connect(list, &frm_anrufliste::filterChanged, report, &frm_auswertung::setFilter);
}

// The call list's names come from a phone book of its own, read on the
// window's thread and again whenever the book changed; its "Ins
// Telefonbuch aufnehmen…" opens the phone book window, so it needs the
// registry too.
QWidget* makeCallList(Program& p, WindowRegistry& windows, QWidget* parent)
{
    // No directory is passed yet: the PhonebookAccess below needs the list as its parent, so the
    // directory can only be set once the list exists.
    auto* list = new frm_anrufliste(p.settings.anrufdatenbank, p.clock(), nullptr, parent);
    // Parented to the list, the access object is deleted along with it.
    auto* names = new PhonebookAccess(p.settings, &p.phonebookChanges(), list);
    list->setDirectory(names->directory());
    QObject::connect(names, &PhonebookAccess::namesChanged, list, &frm_anrufliste::directoryChanged);
    // The writer stores each call shortly after the monitor reports it.
    QObject::connect(&p.monitor(), &Monitor::callFinished, list, &frm_anrufliste::expectNewCalls);
    QObject::connect(&p.monitor(), &Monitor::callMissed, list, &frm_anrufliste::expectNewCalls);
    // Only an Auswertung that is a direct child of the same parent is linked.
    if (parent)
        followCallList(list, parent->findChild<frm_auswertung*>(QString(), Qt::FindDirectChildrenOnly));
    // With the list as context object, this connection ends when the list is deleted.
    QObject::connect(list, &frm_anrufliste::addToPhoneBookRequested, list, [&windows](const QString& number) {
        // If open does not return a frm_telefonbuch, qobject_cast gives null and the number is
        // dropped.
        if (auto* book = qobject_cast<frm_telefonbuch*>(windows.open(QStringLiteral("frm_telefonbuch"))))
            book->addEntryWithNumber(number);
    });
    return list;
}

QWidget* makeReports(Program& p, QWidget* parent)
{
    // Its tables name the numbers anew each time they show figures.
    auto* names = new PhonebookAccess(p.settings, &p.phonebookChanges());
    auto* report = new frm_auswertung({p.settings.anrufdatenbank, p.settings.standort, names->directory()}, parent);
    // Once reparented to the report, the access object is deleted along with it, which keeps the
    // directory pointer handed to the report valid for the report's whole life.
    names->setParent(report);
    if (parent)
        followCallList(parent->findChild<frm_anrufliste*>(QString(), Qt::FindDirectChildrenOnly), report);
    return report;
}

// The service window opens the options dialog, so it needs the registry too.
QWidget* makeService(Program& p, WindowRegistry& windows, QWidget* parent)
{
    auto* service = new frm_service(frm_service::Parts{p.receiver(), p.monitor().diagnose(), p.link(), p.befehle(),
                                                       p.state.unbekannt,
                                                       [&windows] { windows.open(QStringLiteral("frm_optionen")); }},
                                    parent);
    // Newly recorded unknown messages reach an open service window through this signal.
    QObject::connect(&p, &Program::unknownMessagesChanged, service, &frm_service::unknownMessageAdded);
    return service;
}

// The grid has exactly one column per monitor path, so shownPaths fills every column from a path
// the monitor has.
static_assert(TivbGrid::kColumns == Monitor::kPaths);

} // namespace

// The plain table windows are added first, then the three with builders of their own.
void addProgramWindows(WindowRegistry& windows, Program& program)
{
    for (const WindowRow& row : kWindows)
        windows.add(QString::fromLatin1(row.name), [&program, make = row.make](QWidget* parent) {
            return make(program, parent);
        });
    windows.add(QStringLiteral("frm_auswertung"), [&program](QWidget* parent) { return makeReports(program, parent); });
    windows.add(QStringLiteral("frm_anrufliste"),
                [&program, &windows](QWidget* parent) { return makeCallList(program, windows, parent); });
    windows.add(QStringLiteral("frm_service"),
                [&program, &windows](QWidget* parent) { return makeService(program, windows, parent); });
}

TivbGrid::Paths shownPaths(Program& program)
{
    // The paths start as nulls, and the loop then fills every column.
    TivbGrid::Paths paths{};
    for (int n = 0; n < TivbGrid::kColumns; ++n)
        paths[static_cast<std::size_t>(n)] = &program.monitor().tivb(n);
    return paths;
}

LampSources lampSources(Program& program)
{
    // All five sources are taken from the same Program, so the lamps show that program's current
    // state.
    return LampSources{program.state.readiness, program.config().baseConfig, program.config().terminalConfig,
                       program.monitor().lineLamps(), program.capi()};
}

} // namespace tarvo

#include "program_windows.h"

#include "frm_eg.h"
#include "frm_egstatus.h"
#include "frm_information.h"
#include "frm_konfigtagnacht.h"
#include "frm_kosten.h"
#include "frm_optionen.h"
#include "frm_protokoll.h"
#include "frm_welcome.h"
#include "programm.h"
#include "window_registry.h"

#include <array>

namespace tarvo {

namespace {

struct WindowRow {
    const char* name;
    QWidget* (*make)(Programm&, QWidget* parent);
};

const std::array kWindows = {
    WindowRow{"frm_welcome", [](Programm&, QWidget* parent) -> QWidget* { return new FrmWelcome(parent); }},
    WindowRow{"frm_information",
              [](Programm& p, QWidget* parent) -> QWidget* { return new FrmInformation(p.prompts(), parent); }},
    WindowRow{"frm_optionen",
              [](Programm& p, QWidget* parent) -> QWidget* {
                  return new FrmOptionen(p.settings, p.prompts(), parent);
              }},
    WindowRow{"frm_protokoll",
              [](Programm& p, QWidget* parent) -> QWidget* { return new FrmProtokoll(p.monitor().callLog(), parent); }},
    WindowRow{"frm_eg",
              [](Programm& p, QWidget* parent) -> QWidget* {
                  return new FrmEg(p.monitor().teg(), [&p] { p.monitor().clear_old_terminal_calls(); }, parent);
              }},
    WindowRow{"frm_egstatus", [](Programm& p, QWidget* parent) -> QWidget* { return new FrmEgStatus(p.monitor().teg(), parent); }},
    WindowRow{"frm_kosten",
              [](Programm& p, QWidget* parent) -> QWidget* {
                  return new FrmKosten(p.monitor().teg(), p.prompts(),
                                       [&p](std::array<int, kZaehler> units) {
                                           KostenZaehler zaehler{};
                                           std::copy(units.begin(), units.end(), zaehler.begin());
                                           p.gebuehren().schreibe_kosten(zaehler);
                                       },
                                       parent);
              }},
    WindowRow{"frm_konfigtagnacht",
              [](Programm& p, QWidget* parent) -> QWidget* {
                  TagNacht& tagnacht = p.config().tagnacht;
                  return new FrmKonfigTagNacht([&tagnacht] { return tagnacht.open(); },
                                               [&tagnacht](bool nacht) { tagnacht.apply(nacht); }, parent);
              }},
};

static_assert(TivbGrid::kColumns == Monitor::kPaths);

} // namespace

void addProgramWindows(WindowRegistry& windows, Programm& programm)
{
    for (const WindowRow& row : kWindows)
        windows.add(QString::fromLatin1(row.name), [&programm, make = row.make](QWidget* parent) {
            return make(programm, parent);
        });
}

TivbGrid::Paths shownPaths(Programm& programm)
{
    TivbGrid::Paths paths{};
    for (int n = 0; n < TivbGrid::kColumns; ++n)
        paths[static_cast<std::size_t>(n)] = &programm.monitor().tivb(n);
    return paths;
}

LampSources lampSources(Programm& programm)
{
    return LampSources{programm.state.readiness, programm.config().anlage, programm.config().endgeraete,
                       programm.monitor().lineLamps()};
}

} // namespace tarvo

/*
 * Builds the charge-counter dialog. Each counter gets one grid row with its terminal number,
 * alias, editable units and cost factor, and a computed amount, followed by a totals row and three
 * buttons. The boxes are filled from the referenced cla_teg array. Every edit of a units or factor
 * box reruns recalc, which passes all box texts and the current total label texts to kosten_summen
 * and shows the results. Nothing reaches m_teg before OK: ok() may check and store the factors,
 * then checks the units, copies them into m_teg, closes the dialog and hands the counters to the
 * writer.
 */
#include "frm_kosten.h"

#include "accessible_text.h"
#include "window_placement.h"
#include "cost_calculation.h"
#include "charge_numbers.h"
#include "prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvo {

namespace {

// Grid column indexes in left-to-right order. The header entry at Nummer spans two columns and so
// covers Name too, which is why Name has no heading of its own.
enum Column { Nummer, Name, Einheiten, Mal, Faktor, Gleich, Summe };

struct HeaderEntry {
    const char* text;
    Column column;
    int span;
};

// "Endgerät:" stands over the number and the name.
const std::array kHeader = {
    HeaderEntry{"Endgerät:", Nummer, 2}, HeaderEntry{"Einheiten", Einheiten, 1}, HeaderEntry{"x", Mal, 1},
    HeaderEntry{"Kostenfaktor", Faktor, 1}, HeaderEntry{"=", Gleich, 1}, HeaderEntry{"Summe", Summe, 1},
};

// One button: its object name, its caption and the member slot its clicked signal is connected to.
struct ButtonEntry {
    const char* name;
    const char* text;
    void (frm_kosten::*action)();
};

constexpr int kEditWidth = 70;
constexpr int kNameWidth = 110;
// Number shown in the first row. Row k shows kFirstTerminal + k, so the first row reads "21:" and
// the second "22:". Object names use k itself, so terminal 21's units box is named "e_0".
constexpr int kFirstTerminal = 21;

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* namedEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(kEditWidth);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Collects the box texts in row order, the form that kosten_summen, checkFactors and checkUnits
// take.
ChargeTexts texts(const std::array<QLineEdit*, kCounterCount>& boxes)
{
    ChargeTexts out;
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = boxes[k]->text();
    return out;
}

} // namespace

frm_kosten::frm_kosten(std::array<cla_teg, kCounterCount>& teg, Prompts& prompts, Writer writer, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_teg(teg)
    , m_prompts(prompts)
    , m_writer(std::move(writer))
    , m_separator(chargeDecimalSeparator(QLocale()))
{
    setObjectName(QStringLiteral("frm_kosten"));
    setWindowTitle(QStringLiteral("Gebührenzähler"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (const HeaderEntry& entry : kHeader)
        grid->addWidget(new QLabel(QString::fromUtf8(entry.text), this), 0, entry.column, 1, entry.span);

    // Row 0 holds the headings, so counter k sits in grid row k + 1.
    for (int k = 0; k < kCounterCount; ++k) {
        const int row = k + 1;
        const QString n = QString::number(k);
        grid->addWidget(new QLabel(QStringLiteral("%1:").arg(kFirstTerminal + k), this), row, Nummer);
        m_alias[k] = namedLabel(QStringLiteral("a_") + n, QString(), this);
        m_alias[k]->setMinimumWidth(kNameWidth);
        grid->addWidget(m_alias[k], row, Name);
        m_units[k] = namedEdit(QStringLiteral("e_") + n, this);
        m_units[k]->setAccessibleName(QStringLiteral("Einheiten Endgerät %1").arg(kFirstTerminal + k));
        grid->addWidget(m_units[k], row, Einheiten);
        m_factor[k] = namedEdit(QStringLiteral("f_") + n, this);
        m_factor[k]->setAccessibleName(QStringLiteral("Kostenfaktor Endgerät %1").arg(kFirstTerminal + k));
        grid->addWidget(m_factor[k], row, Faktor);
        m_total[k] = namedLabel(QStringLiteral("s_") + n, QString(), this);
        m_total[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(m_total[k], row, Summe);
    }
    // The totals row lies directly below the last counter row.
    const int last = kCounterCount + 1;
    grid->addWidget(new QLabel(QStringLiteral("Gesamt:"), this), last, Nummer);
    // "8888" stays until the units first add up within 16 bits.
    m_eGes = namedLabel(QStringLiteral("e_ges"), QStringLiteral("8888"), this);
    m_sGes = namedLabel(QStringLiteral("s_ges"), QString(), this);
    for (QLabel* total : {m_eGes, m_sGes})
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_eGes, last, Einheiten);
    grid->addWidget(m_sGes, last, Summe);
    layout->addLayout(grid);

    static const std::array kButtons = {
        ButtonEntry{"but_cancel", "Abbrechen", &frm_kosten::reject},
        ButtonEntry{"but_reset", "Reset", &frm_kosten::reset},
        ButtonEntry{"but_ok", "OK", &frm_kosten::ok},
    };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.text), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        // Enter in a box must not send counters by accident.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, entry.action);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The boxes are filled before the textChanged connections at the end, so filling does not run
    // recalc once per box. The single recalc call below shows the amounts for the loaded values.
    for (std::size_t k = 0; k < m_teg.size(); ++k) {
        showValue(*m_alias[k], QStringLiteral("Alias Endgerät %1").arg(kFirstTerminal + static_cast<int>(k)),
                  m_teg[k].alias);
        m_units[k]->setText(unitsText(m_teg[k].kosten));
        m_factor[k]->setText(factorText(m_teg[k].kfaktor, m_separator));
    }
    recalc();
    for (std::size_t k = 0; k < m_teg.size(); ++k) {
        connect(m_units[k], &QLineEdit::textChanged, this, &frm_kosten::recalc);
        connect(m_factor[k], &QLineEdit::textChanged, this, &frm_kosten::recalc);
    }
}

void frm_kosten::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

// Recomputes every amount and both totals from the box texts on each call, passing the current
// total label texts along as well. It runs after every keystroke in any units or factor box.
void frm_kosten::recalc()
{
    const CostTotals sums =
        kosten_summen(texts(m_units), texts(m_factor), m_eGes->text(), m_sGes->text(), m_separator);
    for (std::size_t k = 0; k < m_total.size(); ++k)
        showValue(*m_total[k], QStringLiteral("Summe Endgerät %1").arg(kFirstTerminal + static_cast<int>(k)),
                  sums.betraege[k]);
    showValue(*m_eGes, QStringLiteral("Einheiten gesamt"), sums.e_ges);
    showValue(*m_sGes, QStringLiteral("Summe gesamt"), sums.s_ges);
}

// Only the units boxes are set to "0"; the factors stay. Each setText fires textChanged, so the
// amounts and totals follow. m_teg is untouched until OK.
void frm_kosten::reset()
{
    if (!m_prompts.ask(QStringLiteral("Einheiten auf 0 zurücksetzen?"), PromptIcon::Question))
        return;
    for (QLineEdit* box : m_units)
        box->setText(QStringLiteral("0"));
}

// Asks two independent questions. Declining the first skips the factors. A bad factor shows a
// warning and leaves the dialog open with nothing stored. Declining the second closes the dialog
// but keeps any factors stored by the first. A bad units text also keeps the dialog open, and
// factors stored just before stay stored.
void frm_kosten::ok()
{
    if (m_prompts.ask(QStringLiteral("Faktoren speichern?"), PromptIcon::Question)) {
        const FactorCheck factors = checkFactors(texts(m_factor));
        if (!factors.valid()) {
            m_prompts.message(factorErrorMessage(factors.badRow), PromptIcon::Warning);
            return;
        }
        // Factors are written into m_teg only after every row has passed checkFactors, so a bad
        // row never leaves some factors changed. m_save then persists them.
        for (std::size_t k = 0; k < m_teg.size(); ++k)
            m_teg[k].kfaktor = factors.factors[k];
        if (m_save)
            m_save();
    }
    if (!m_prompts.ask(QStringLiteral("Daten zur Anlage übertragen?"), PromptIcon::Question)) {
        accept();
        return;
    }
    const UnitCheck pruefung = checkUnits(texts(m_units));
    if (!pruefung.gueltig()) {
        m_prompts.message(unitErrorMessage(pruefung.fehlerZeile), PromptIcon::Warning);
        return;
    }
    // The counters go into m_teg before the dialog closes, although the transfer itself runs only
    // afterwards.
    for (std::size_t k = 0; k < m_teg.size(); ++k)
        m_teg[k].kosten = pruefung.zaehler[k];
    // The checked counters are copied into the int array that the Writer takes.
    std::array<int, kCounterCount> counters{};
    std::copy(pruefung.zaehler.begin(), pruefung.zaehler.end(), counters.begin());
    // Closed first: the transfer shows its own progress window.
    accept();
    if (m_writer)
        m_writer(counters);
}

} // namespace tarvo

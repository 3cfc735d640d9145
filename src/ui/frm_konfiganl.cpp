/*
 * Builds the base-configuration dialog from m_config.konfig_anl. It has a frame of MSN edits, a
 * grid of MSN-by-terminal check boxes with read-only alias names beside it, two yes/no option
 * frames, two list boxes and the firmware text. Each build method stores the controls it creates
 * in pointer members, and takeOver later reads those members, so the constructor has to run every
 * build method before ok can work. ok checks all MSNs with msnsFit, writes the controls back into
 * the record, closes the dialog, and calls schreibe_konf_anlage only if the user agrees.
 */
#include "frm_konfiganl.h"

#include "abbreviation_tips.h"
#include "accessible_text.h"
#include "base_config.h"
#include "base_config_lists.h"
#include "content_width.h"
#include "dialog_buttons.h"
#include "prompts.h"
#include "record_numbers.h"
#include "window_placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

namespace tarvo {

namespace {

// Terminal index 0 is shown as 21, so the eight terminals read 21 to 28.
constexpr int kFirstTerminal = 21;
constexpr int kMsnDigits = 10; // what the record holds of one MSN
// An alias box shows at least this many characters, so short names line up.
constexpr int kAliasMinChars = 15;

// The header over the check boxes: "MSN:" over the row labels, each digit
// over its column.
constexpr char kAssignmentHeader[] = "MSN:     0     1     2     3     4    5     6     7     8     9";

// One option button: its object name, its text, and the field value it stands for when it is
// checked.
struct Option {
    const char* name;
    const char* text;
    bool value;
};

// Two option buttons for one yes/no field, top to bottom.
struct OptionFrame {
    const char* title;
    std::array<Option, 2> options;
    bool BaseRecord::*field;
    // Member that receives the button whose value is true; takeOver reads the field back from that
    // button alone, which works because the two options of a frame carry opposite values.
    QRadioButton* frm_konfiganl::*trueOption;
};

// For example, index 0 gives "21" and index 7 gives "28".
QString terminalText(int index)
{
    return QString::number(kFirstTerminal + index);
}

QString msnText(int j)
{
    return QStringLiteral("MSN %1").arg(j);
}

// Returns the same pointer typed as W, so creating, naming and storing a widget fit in one
// expression.
template <typename W> W* named(W* widget, const QString& name, const QString& accessibleName)
{
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

frm_konfiganl::frm_konfiganl(BaseConfig& config, const Terminals& teg, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("frm_konfiganl"));
    setWindowTitle(QStringLiteral("Anlagenkonfiguration"));
    // The record is read only while building; every control starts from these values.
    const BaseRecord& record = m_config.konfig_anl;

    // Built in reading order, which is the tab order.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildMsnFrame(record), 0, Qt::AlignTop);
    layout->addWidget(buildAssignmentFrame(record, teg), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addLayout(buildSettings(record));
    // The stretch pushes the button row to the bottom of the right column when the settings are
    // shorter than the frames beside it.
    right->addStretch(1);
    right->addLayout(buildButtons());
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_konfiganl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_placed is passed by reference, so the placement helper can remember across shows whether
    // it has already placed the window.
    centreOnScreenOnce(*this, m_placed);
}

QWidget* frm_konfiganl::buildMsnFrame(const BaseRecord& record)
{
    auto* frame = new QGroupBox(QStringLiteral("MSN"), this);
    auto* grid = new QGridLayout(frame);
    // Row j holds the label and edit of MSN j, and m_msn[j] keeps the edit for msnsFit and
    // takeOver.
    for (int j = 0; j < kMsnAnzahl; ++j) {
        auto* label = new QLabel(QStringLiteral("%1:").arg(j), frame);
        QLineEdit*& box = m_msn[static_cast<std::size_t>(j)];
        box = named(new QLineEdit(record.msn[static_cast<std::size_t>(j)], frame), QStringLiteral("tbx_msn%1").arg(j),
                    msnText(j));
        // The width fits kMsnDigits copies of the widest digit in the edit's font, so a full
        // 10-digit MSN stays visible.
        box->setFixedWidth(lineEditWidthFor(*box, widestDigits(box->fontMetrics(), kMsnDigits)));
        label->setBuddy(box);
        grid->addWidget(label, j, 0);
        grid->addWidget(box, j, 1);
    }
    return frame;
}

QWidget* frm_konfiganl::buildAssignmentFrame(const BaseRecord& record, const Terminals& teg)
{
    auto* frame = new QGroupBox(QStringLiteral("Zuordnungen"), this);
    auto* grid = new QGridLayout(frame);
    const int aliasColumn = kMsnAnzahl + 1;
    // Skipping empty parts turns the padded header into "MSN:" followed by the digits, so digit j
    // lands in column j + 1, the same column as the check boxes of MSN j.
    const QStringList header = QString::fromLatin1(kAssignmentHeader).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int column = 0; column < header.size(); ++column)
        grid->addWidget(new QLabel(header[column], frame), 0, column, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Endgerät:"), frame), 0, aliasColumn);
    std::vector<QLineEdit*> aliasBoxes;

    // Row 0 holds the header, so terminal k goes in row k + 1.
    for (int k = 0; k < kTerminals; ++k) {
        const int row = k + 1;
        const QString terminal = QStringLiteral("Endgerät %1").arg(terminalText(k));
        grid->addWidget(new QLabel(terminalText(k) + QLatin1Char(':'), frame), row, 0);
        for (int j = 0; j < kMsnAnzahl; ++j) {
            // The object name combines MSN and terminal index; for example, "m3e5" is MSN 3 and
            // terminal index 5.
            auto* box = named(new QCheckBox(frame), QStringLiteral("m%1e%2").arg(j).arg(k),
                              msnText(j) + QStringLiteral(", ") + terminal);
            // Bit k of msn_eg[j] means terminal k rings for MSN j. For example, msn_eg[2] = 5
            // (binary 101) checks terminals 21 and 23 in the MSN 2 column.
            const int bit = 1 << k;
            box->setChecked((record.msn_eg[static_cast<std::size_t>(j)] & bit) == bit);
            m_rings[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = box;
            grid->addWidget(box, row, j + 1, Qt::AlignCenter);
        }
        // Shown only: the names belong to the options, not to the PBX.
        auto* alias = named(new QLineEdit(teg[static_cast<std::size_t>(k)].alias, frame),
                            QStringLiteral("tbx_alias%1").arg(k), QStringLiteral("Alias, ") + terminal);
        alias->setReadOnly(true);
        alias->setCursorPosition(0); // a name too long for the box shows its start
        aliasBoxes.push_back(alias);
        grid->addWidget(alias, row, aliasColumn);
    }
    // All as wide as the longest name.
    QStringList aliases{QString(kAliasMinChars, QLatin1Char('x'))};
    // The placeholder of kAliasMinChars x characters sets a floor, so empty or short names still
    // get 15-character boxes.
    for (const QLineEdit* alias : aliasBoxes)
        aliases << alias->text();
    // front() is valid because the loop above added kTerminals boxes; all the boxes share one
    // font, so the first box's metrics serve for all of them.
    const QLineEdit& first = *aliasBoxes.front();
    const int aliasWidth = lineEditWidthFor(first, widestText(first.fontMetrics(), aliases));
    for (QLineEdit* alias : aliasBoxes)
        alias->setFixedWidth(aliasWidth);
    return frame;
}

QLayout* frm_konfiganl::buildSettings(const BaseRecord& record)
{
    // In each frame, the button whose value equals the record field starts checked.
    // Anlagenanschluss and Euro DSS1 are the true-valued buttons that takeOver reads.
    static const std::array kOptionFrames = {
        OptionFrame{"Anschlussart",
                    {Option{"opt_anschlan", "Anlagenanschluss", true},
                     Option{"opt_anschlmg", "Mehrgeräteanschluss", false}},
                    &BaseRecord::anschluss, &frm_konfiganl::m_anlagenanschluss},
        OptionFrame{"Protokoll",
                    {Option{"opt_prot1TR6", "1TR6 nat.", false}, Option{"opt_protDSS1", "Euro DSS1", true}},
                    &BaseRecord::protokoll_dss1, &frm_konfiganl::m_dss1},
    };
    auto* column = new QVBoxLayout;
    for (const OptionFrame& entry : kOptionFrames) {
        const QString title = QString::fromUtf8(entry.title);
        auto* frame = new QGroupBox(title, this);
        auto* options = new QVBoxLayout(frame);
        for (const Option& option : entry.options) {
            const QString text = QString::fromUtf8(option.text);
            auto* button = named(new QRadioButton(text, frame), QString::fromLatin1(option.name),
                                 title + QStringLiteral(": ") + text);
            button->setToolTip(abbreviationTip(text));
            // The two values of a pair differ, so exactly one button of each frame starts checked.
            button->setChecked(record.*entry.field == option.value);
            if (option.value)
                this->*entry.trueOption = button;
            options->addWidget(button);
        }
        column->addWidget(frame);
    }

    // tfeChoice and mohChoice turn record values into list entries and a start position; takeOver
    // maps the chosen index back with tfeAt and takeMohAt.
    struct ListRow {
        const char* name;
        const char* caption;
        QComboBox* frm_konfiganl::*box;
        ListChoice choice;
    };
    const std::array kLists = {
        ListRow{"cbx_tfestelle", "TFE-Abfragestelle:", &frm_konfiganl::m_tfe, tfeChoice(record.tfe_eg)},
        ListRow{"cbx_mohport", "Music on Hold:", &frm_konfiganl::m_moh,
                mohChoice(record.moh_intern, record.moh_port)},
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const ListRow& entry : kLists) {
        const QString caption = QString::fromUtf8(entry.caption);
        auto* label = new QLabel(caption, this);
        // The accessible name is the caption without its trailing colon.
        auto* box = named(new QComboBox(this), QString::fromLatin1(entry.name), withoutColon(caption));
        box->addItems(entry.choice.entries);
        box->setCurrentIndex(entry.choice.position);
        label->setBuddy(box);
        label->setToolTip(abbreviationTip(caption));
        // The box shares the label's tooltip, so hovering either one explains the abbreviations.
        box->setToolTip(label->toolTip());
        this->*entry.box = box;
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Firmware:"), this), row, 0);
    auto* firmware = new QLabel(this);
    firmware->setObjectName(QStringLiteral("lab_firmware"));
    // The firmware text comes from the configuration and is only shown; takeOver does not write it
    // back.
    showValue(*firmware, QStringLiteral("Firmware"), m_config.firmware_text());
    grid->addWidget(firmware, row, 1);
    column->addLayout(grid);
    return column;
}

QLayout* frm_konfiganl::buildButtons()
{
    // Enter outside a button means Abbrechen, so it never sends by accident;
    // QDialog turns Escape into reject(), which is what Abbrechen does.
    static const std::array kButtons = {
        DialogButton<frm_konfiganl>{"btn_ok", "Ok", &frm_konfiganl::ok, false},
        DialogButton<frm_konfiganl>{"btn_close", "Abbrechen", &frm_konfiganl::reject, true},
    };
    // Buttons sit on the left, with Abbrechen as the default button.
    return buttonRow(*this, kButtons, ButtonRowAlignment::Left);
}

// MSNs are checked in order 0 upward. The first non-empty problem text is shown, and that edit
// gets focus with its text selected so the user can retype it. The return value is true only when
// every MSN passes.
bool frm_konfiganl::msnsFit()
{
    for (int j = 0; j < kMsnAnzahl; ++j) {
        QLineEdit* box = m_msn[static_cast<std::size_t>(j)];
        const QString problem = numberProblem(msnText(j), box->text(), kMsnDigits);
        if (!problem.isEmpty()) {
            m_prompts.message(problem, PromptIcon::Warning);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

void frm_konfiganl::takeOver(BaseRecord& record) const
{
    // The MSN texts are copied unchanged; msnsFit has already vetted them in ok.
    for (std::size_t j = 0; j < m_msn.size(); ++j)
        record.msn[j] = m_msn[j]->text();
    // Only the true-valued button is read: anschluss is true exactly when Anlagenanschluss is
    // checked, and protokoll_dss1 exactly when Euro DSS1 is.
    record.anschluss = m_anlagenanschluss->isChecked();
    record.protokoll_dss1 = m_dss1->isChecked();
    record.tfe_eg = tfeAt(m_tfe->currentIndex(), record.tfe_eg);
    takeMohAt(m_moh->currentIndex(), record);
    // Each byte of msn_eg is rebuilt from zero, so it holds exactly the checked boxes. For
    // example, terminal indexes 0 and 2 checked under MSN 1 give rings = 5 in msn_eg[1].
    for (std::size_t j = 0; j < m_rings.size(); ++j) {
        std::uint8_t rings = 0;
        for (std::size_t k = 0; k < m_rings[j].size(); ++k) {
            if (m_rings[j][k]->isChecked())
                rings = static_cast<std::uint8_t>(rings | (1u << k));
        }
        record.msn_eg[j] = rings;
    }
}

void frm_konfiganl::ok()
{
    // On a bad MSN the dialog stays open, and nothing is taken over.
    if (!msnsFit())
        return;
    // The record changes before the question below, so answering No keeps the new values in memory
    // without sending them.
    takeOver(m_config.konfig_anl);
    // Closing may discard this window; what follows needs only these.
    BaseConfig& config = m_config;
    Prompts& prompts = m_prompts;
    accept();
    // The references copied above are used here, after accept().
    if (prompts.ask(QStringLiteral("Anlagendaten zur TK-Anlage übertragen?"), PromptIcon::Question))
        config.schreibe_konf_anlage();
}

} // namespace tarvo

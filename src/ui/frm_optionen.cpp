/*
 * Builds the options dialog as five tabs from tables. The check boxes come from kChecks; each is
 * placed on its tab and, where it has a Settings field, bound to that field through a member
 * pointer kept in m_bound. fill copies Settings into the widgets at construction. store validates
 * the minimum duration, writes back every bound box, the log file, the port number and the device
 * path, then calls m_save and accepts. Cancel leaves Settings as they were, except for what
 * isdnToggled writes at once when the ISDN card is switched on and m_isWindowsXp returns true.
 */
#include "frm_optionen.h"

#include "port_list_model.h"
#include "prompts.h"
#include "settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <limits>

namespace tarvo {

namespace {

// Indexes both kTabTitles and the pages array, so the enum order must match the titles.
enum Tab { Allgemein, Com, Isdn, Logdatei, Start };

const std::array kTabTitles = {"Allgemein", "COM", "ISDN", "Logdatei", "Start"};

// enabled false greys the box out. A disabled bound box is still filled and stored, so its field
// passes through unchanged.
struct CheckEntry {
    const char* name;
    const char* text;
    Tab tab;
    bool Settings::*field; // null: shown but not bound yet
    bool enabled;
};

// Also the order in which OK stores them.
const std::array kChecks = {
    CheckEntry{"chb_diagreakt", "Diagnosemodus reaktivieren", Allgemein, &Settings::diag_reaktivierung, true},
    CheckEntry{"chb_protokoll", "Protokolldatei führen", Allgemein, &Settings::protokoll, true},
    CheckEntry{"chb_screening", "Konfigurations-Screening", Allgemein, &Settings::screening, false},
    CheckEntry{"chb_zuspreset", "Zusammenfassungs-Preset", Allgemein, &Settings::zus_preset, false},
    CheckEntry{"chb_anrufmeldung", "Anrufmeldung", Allgemein, &Settings::anrufmeldung, true},
    CheckEntry{"chb_isdnkarte", "ISDN-Karte verwenden", Isdn, &Settings::isdn_karte, true},
    CheckEntry{"chb_isdnmsn", "Adressierte MSN protokollieren", Isdn, nullptr, false},
    CheckEntry{"chb_start_anl", "Anlagenkonfiguration lesen", Start, &Settings::start_konf_anlage, true},
    CheckEntry{"chb_start_eg", "Endgerätekonfiguration lesen", Start, &Settings::start_konf_eg, true},
    CheckEntry{"chb_start_kosten", "Gebührenzähler lesen", Start, &Settings::start_kosten, true},
    CheckEntry{"chb_start_info", "Programminformationen anzeigen", Start, &Settings::start_info, true},
    CheckEntry{"chb_start_mini", "Minimiert starten", Start, &Settings::start_minimiert, true},
};

// "COM4" without the blank is how the option has always read.
const std::array kPortCaptions = {"COM 1", "COM 2", "COM 3", "COM4", "COM 5", "COM 6", "COM 7", "COM 8"};
constexpr int kPortsPerColumn = 4;

QLineEdit* namedEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The caption above a box is its buddy, which also names the box for a
// screen reader.
void addLabelled(QVBoxLayout& layout, const QString& caption, QWidget* edit)
{
    auto* label = new QLabel(caption, edit->parentWidget());
    label->setBuddy(edit);
    layout.addWidget(label);
    layout.addWidget(edit);
}

} // namespace

frm_optionen::frm_optionen(Settings& settings, Prompts& prompts, QWidget* parent,
                         std::function<bool()> isWindowsXp, const SerialPortLister& listPorts)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_isWindowsXp(std::move(isWindowsXp))
{
    setWindowTitle(QStringLiteral("Optionen"));
    auto* layout = new QVBoxLayout(this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sstab"));
    // All five tabs in sight: the dialog is small and has room for them.
    m_tabs->setUsesScrollButtons(false);
    std::array<QWidget*, kTabTitles.size()> pages{};
    for (std::size_t t = 0; t < kTabTitles.size(); ++t) {
        // The COM and Logdatei pages are built with their own layouts. The others are plain
        // widgets that get a QVBoxLayout here, so every page ends up with a vertical layout.
        if (t == Com)
            pages[t] = buildComPage(listPorts);
        else if (t == Logdatei)
            pages[t] = buildLogPage();
        else
            pages[t] = new QWidget(m_tabs);
        if (!pages[t]->layout())
            new QVBoxLayout(pages[t]);
        m_tabs->addTab(pages[t], QString::fromLatin1(kTabTitles[t]));
    }
    // Check boxes come after the contents a page was built with. m_isdn must be found in this
    // loop, because the connect below uses it.
    for (const CheckEntry& entry : kChecks) {
        QWidget* page = pages[entry.tab];
        auto* box = new QCheckBox(QString::fromUtf8(entry.text), page);
        box->setObjectName(QString::fromLatin1(entry.name));
        box->setEnabled(entry.enabled);
        page->layout()->addWidget(box);
        if (entry.field)
            m_bound.emplace_back(box, entry.field);
        if (entry.field == &Settings::isdn_karte)
            m_isdn = box;
    }
    // The static_cast holds because every page's layout is a QVBoxLayout. The stretch keeps the
    // boxes at the top of the page.
    for (QWidget* page : pages)
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancelbutton"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okbutton"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // QDialog turns Escape into reject(), which is what Abbrechen does.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &frm_optionen::store);
    // Connected before filling so that opening with the card on warns too.
    connect(m_isdn, &QCheckBox::toggled, this, &frm_optionen::isdnToggled);
    fill();
}

QWidget* frm_optionen::buildComPage(const SerialPortLister& listPorts)
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Anschluß der TK-Anlage:"), page));

    auto* grid = new QGridLayout;
    // Buttons get ids 1 to 8, the port number itself, so com_port maps straight to a button and
    // checkedId maps back to a port.
    m_ports = new QButtonGroup(page);
    for (int i = 0; i < static_cast<int>(kPortCaptions.size()); ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(kPortCaptions[i]), page);
        button->setObjectName(QStringLiteral("opb_com%1").arg(i + 1));
        m_ports->addButton(button, i + 1);
        // Ports fill columns of four: caption index i goes to row i % 4 and column i / 4. For
        // example, "COM 6" (i = 5) lands in row 1 of the second column.
        grid->addWidget(button, i % kPortsPerColumn, i / kPortsPerColumn);
    }
    layout->addLayout(grid);

    // Any path may be typed; the list offers the ports the system has.
    m_comDevice = new QComboBox(page);
    m_comDevice->setObjectName(QStringLiteral("tbx_comdevice"));
    m_comDevice->setEditable(true);
    // NoInsert keeps typed paths out of the list of system ports.
    m_comDevice->setInsertPolicy(QComboBox::NoInsert);
    m_comDevice->setModel(new PortListModel(listPorts(), m_comDevice));
    addLabelled(*layout, QStringLiteral("Gerätedatei (ersetzt COM n, z. B. /dev/ttyUSB0):"), m_comDevice);
    return page;
}

QWidget* frm_optionen::buildLogPage()
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    m_protokolldatei = namedEdit("tbx_protokolldatei", page);
    addLabelled(*layout, QStringLiteral("Protokolldatei:"), m_protokolldatei);
    m_mindauer = namedEdit("tbx_mindauer", page);
    addLabelled(*layout, QStringLiteral("Minimale protokollierte Gesprächsdauer (Sek.):"), m_mindauer);
    return page;
}

void frm_optionen::showPortPage()
{
    m_tabs->setCurrentIndex(Com);
}

void frm_optionen::fill()
{
    for (const auto& [box, field] : m_bound)
        box->setChecked(m_settings.*field);
    m_protokolldatei->setText(m_settings.protokolldatei);
    m_mindauer->setText(QString::number(m_settings.mindestdauer));
    // With no list entry selected, the text shown is exactly the stored path, even when it matches
    // none of the listed ports.
    m_comDevice->setCurrentIndex(-1);
    m_comDevice->setEditText(m_settings.com_device);
    clearPorts();
    // A stored port outside 1 to 8 finds no button, so the dialog opens with no port checked.
    if (QAbstractButton* port = m_ports->button(m_settings.com_port))
        port->setChecked(true);
}

void frm_optionen::clearPorts()
{
    // An exclusive group keeps one button checked; only a loose one can be emptied.
    m_ports->setExclusive(false);
    for (QAbstractButton* button : m_ports->buttons())
        button->setChecked(false);
    m_ports->setExclusive(true);
}

void frm_optionen::store()
{
    bool isNumber = false;
    // Examples: " 30 " gives 30, while "40000" and "abc" are rejected. The check comes before any
    // field is written, so a bad value stores nothing and the dialog stays open.
    const int mindauer = m_mindauer->text().trimmed().toInt(&isNumber);
    if (!isNumber || mindauer < std::numeric_limits<std::int16_t>::min()
        || mindauer > std::numeric_limits<std::int16_t>::max()) {
        m_prompts.message(QStringLiteral("Die minimale Gesprächsdauer muss eine ganze Zahl von -32768 bis 32767 sein."),
                          PromptIcon::Warning);
        return;
    }

#ifdef Q_OS_WIN
    // Windows file names ignore case; the upper-case form is how it was always stored.
    m_settings.protokolldatei = m_protokolldatei->text().toUpper();
#else
    m_settings.protokolldatei = m_protokolldatei->text();
#endif
    m_settings.mindestdauer = static_cast<std::int16_t>(mindauer);
    // Boxes are written in kChecks order. The rule below must follow this loop, or the loop would
    // overwrite start_konf_anlage again.
    for (const auto& [box, field] : m_bound)
        m_settings.*field = box->isChecked();
    // The charges are read right after the base configuration at start-up.
    if (m_settings.start_kosten)
        m_settings.start_konf_anlage = true;
    // checkedId gives -1 when no button is checked, and the stored port is then kept.
    if (const int port = m_ports->checkedId(); port > 0)
        m_settings.com_port = static_cast<std::uint8_t>(port);
    m_settings.com_device = m_comDevice->currentText().trimmed();
    // m_save runs before accept, on the values just written.
    if (m_save)
        m_save();
    accept();
}

// Only switching the card on while m_isWindowsXp returns true asks the question. Answering yes
// clears the card and the warning flag and unchecks the box; that uncheck calls this slot again
// with on false, which returns at once. Answering no marks the warning as done and leaves the box
// checked.
void frm_optionen::isdnToggled(bool on)
{
    if (!on || !m_isWindowsXp())
        return;
    if (m_prompts.ask(isdnWindowsXpQuestion(), PromptIcon::None)) {
        // Stored at once: the warning holds even if the dialog is then cancelled.
        m_settings.isdn_karte = false;
        m_settings.isdn_xp_warnung_done = false;
        m_isdn->setChecked(false);
    } else {
        m_settings.isdn_xp_warnung_done = true;
    }
}

} // namespace tarvo

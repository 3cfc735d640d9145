/*
 * Builds the service window: a packet list, a list of the link's notes and a list of unknown
 * messages, with a column of command buttons beside them. Signals from the receiver, the
 * diagnostic handlers and the link feed the first two lists, but only while the window is visible,
 * so nothing piles up while it is hidden. The unknown messages live outside the window in
 * Parts::unbekannt. The window shows them once when built, appends each new one when
 * unknownMessageAdded is called, and resets the collection on clear and on close. A button may
 * first write its note to List2, then calls its action.
 */
#include "frm_service.h"

#include "befehle.h"
#include "debug_lines.h"
#include "diagnostic_handlers.h"
#include "line_list.h"
#include "link.h"
#include "program_state.h"
#include "receiver.h"
#include "serial_device.h"
#include "ui_fonts.h"
#include "window_placement.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

constexpr QSize kWindowSize(760, 560);
constexpr qreal kPacketPointSize = 9.75;
// The unknown messages kept are few; the list shows no more than that.
constexpr int kUnknownShown = static_cast<int>(UnknownMessages::kRecentKept) + 1;

// Headings over the packet list, kept from the window's first design.
constexpr std::array kHeadings = {"Datum", "Wahl", "Gerät", "Kanal 1", "Kanal 2", "Kanal 3"};

// One entry of the button column: object name, caption, an optional note and the member function a
// click calls.
struct ServiceButton {
    const char* name;
    const char* caption;
    const char* note; // added to List2 before the action; null for none
    void (frm_service::*action)();
};

// Each list gets its List1–List3 object name and a spoken accessible name; bound goes to LineList
// unchanged.
LineList* makeList(QWidget* parent, const char* name, const char* accessibleName, int bound)
{
    auto* list = new LineList(parent, bound);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(QString::fromUtf8(accessibleName));
    return list;
}

// The window writes these fields; the user only reads them.
QLineEdit* makeField(QWidget* parent, const char* name, const char* accessibleName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(QString::fromUtf8(accessibleName));
    field->setReadOnly(true);
    return field;
}

} // namespace

// The lists and fields are built in the initializer list because the layout and the connections
// below need them; WA_DeleteOnClose destroys the window when it is closed.
frm_service::frm_service(Parts parts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_parts(std::move(parts))
    , m_packets(makeList(this, "List1", "Pakete", LineListModel::kDefaultBound))
    , m_notes(makeList(this, "List2", "Meldungen der Verbindung", LineListModel::kDefaultBound))
    , m_unknown(makeList(this, "List3", "Unbekannte Meldungen", kUnknownShown))
    , m_portState(makeField(this, "Text1", "Portstatus"))
    , m_bufferCount(makeField(this, "Text2", "Bytes im Eingangspuffer"))
{
    setObjectName(QStringLiteral("frm_service"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Servicemode"));
    setFixedSize(kWindowSize);

    QFont packetFont = fixedFont(kPacketPointSize);
    packetFont.setBold(true);
    m_packets->setFont(packetFont);

    // The grid must be this widget's layout before buildMenu runs, because buildMenu hands its bar
    // to layout(). Headings and packets span columns 0–1 in rows 0 and 1, the buttons fill column
    // 2 over all three rows, and notes and unknown messages share row 2 side by side.
    auto* grid = new QGridLayout(this);
    buildMenu();
    auto* headings = new QHBoxLayout;
    for (const char* heading : kHeadings)
        headings->addWidget(new QLabel(QString::fromUtf8(heading), this));
    grid->addLayout(headings, 0, 0, 1, 2);
    grid->addWidget(m_packets, 1, 0, 1, 2);
    grid->addWidget(buildButtons(), 0, 2, 3, 1);
    grid->addWidget(m_notes, 2, 0);
    grid->addWidget(m_unknown, 2, 1);
    // The packet row gets three parts of the spare height to the lower row's two.
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 2);

    // Raw packets are turned into text lines here; the diagnostic handlers already deliver text,
    // so they connect straight to addPacketLine.
    connect(&m_parts.receiver, &Receiver::packetRead, this,
            [this](const Bytes8& bytes) { addPacketLine(debugRawLine(bytes)); });
    connect(&m_parts.diagnose, &DiagnosticHandlers::debug_klar, this, &frm_service::addPacketLine);
    connect(&m_parts.link, &Link::note, this, &frm_service::addNote);
    // A state change while the window is hidden is not remembered; the field shows the first
    // change that comes after the window becomes visible.
    connect(&m_parts.link, &Link::portStateChanged, this, [this](const QString& state) {
        if (isVisible())
            m_portState->setText(state);
    });
    // Fills List3 with whatever was collected before this window existed.
    showUnknownMessages();
}

void frm_service::buildMenu()
{
    auto* bar = new QMenuBar(this);
    auto* menu = bar->addMenu(QStringLiteral("Tarvo"));
    menu->setObjectName(QStringLiteral("mnu_service_tarvo"));
    QAction* options = menu->addAction(QStringLiteral("Optionen"));
    options->setObjectName(QStringLiteral("mnue_service_optionen"));
    // The same slot as the "Optionen" button.
    connect(options, &QAction::triggered, this, &frm_service::openOptions);
    // The entry has never done anything; closing is the button's job.
    menu->addAction(QStringLiteral("Ende"))->setObjectName(QStringLiteral("mnue_service_ende"));
    // Puts the bar above the grid's cells rather than in one of them.
    layout()->setMenuBar(bar);
}

QWidget* frm_service::buildButtons()
{
    // Static, so each entry outlives the buttons whose lambdas hold a reference to it.
    static const std::array kButtons = {
        ServiceButton{"clear", "Clear", nullptr, &frm_service::clearLists},
        ServiceButton{"bereitschaft", "Bereitschaft", "Bereitschaft wird geprüft.", &frm_service::checkReadiness},
        ServiceButton{"diagon", "Diag ein", "Diagnosemodus wird eingeschaltet.", &frm_service::diagnosticModeOn},
        ServiceButton{"diagoff", "Diag aus", "Diagnosemodus wird ausgeschaltet.", &frm_service::diagnosticModeOff},
        ServiceButton{"ledan", "LED an", "LED wird eingeschaltet.", &frm_service::ledOn},
        ServiceButton{"ledaus", "LED aus", "LED wird ausgeschaltet.", &frm_service::ledOff},
        ServiceButton{"readonebyte", "Read one Byte", nullptr, &frm_service::readOneByte},
        ServiceButton{"showbufcount", "BuffCount", nullptr, &frm_service::showBufferCount},
        ServiceButton{"optionen", "Optionen", nullptr, &frm_service::openOptions},
        ServiceButton{"ende", "&Ende", nullptr, &frm_service::end},
    };
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    for (const ServiceButton& entry : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.caption), box);
        button->setObjectName(QString::fromLatin1(entry.name));
        // The note goes in first, so List2 shows what is being tried before anything the action
        // brings back.
        connect(button, &QPushButton::clicked, this, [this, &entry] {
            if (entry.note)
                addNote(QString::fromUtf8(entry.note));
            (this->*entry.action)();
        });
        column->addWidget(button);
    }
    // The two status fields sit under the buttons; the stretch pushes everything to the top.
    column->addWidget(m_portState);
    column->addWidget(m_bufferCount);
    column->addStretch(1);
    return box;
}

void frm_service::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_placed is passed so the helper can tell the first showing from later ones.
    centreOnScreenOnce(*this, m_placed);
}

// The lists themselves go with the window, which WA_DeleteOnClose destroys after this close.
void frm_service::closeEvent(QCloseEvent* event)
{
    // What came in until now is seen; the next opening shows only what follows.
    m_parts.unbekannt = UnknownMessages{};
    QWidget::closeEvent(event);
}

void frm_service::addPacketLine(const QString& line)
{
    // Lines that arrive while the window is hidden are dropped, not queued.
    if (isVisible())
        m_packets->append(line);
}

void frm_service::addNote(const QString& note)
{
    if (isVisible())
        m_notes->append(note);
}

// Shows only the newest message, since the rest are already in the list; an empty collection adds
// nothing. There is no visibility check, so List3 follows the collection even while the window is
// hidden.
void frm_service::unknownMessageAdded()
{
    if (!m_parts.unbekannt.recent.isEmpty())
        m_unknown->append(m_parts.unbekannt.recent.back());
}

void frm_service::showUnknownMessages()
{
    const UnknownMessages& collected = m_parts.unbekannt;
    // Cleared first so that a second call does not show entries twice.
    m_unknown->clear();
    // Counts the messages that were counted but are no longer kept. For example, a total of 12
    // with 5 kept gives "(7 ältere nicht mehr gespeichert)" above the five. When all counted
    // messages are still kept, older is 0 and no such line appears.
    const auto older = collected.total - static_cast<std::uint64_t>(collected.recent.size());
    if (older > 0)
        m_unknown->append(QStringLiteral("(%1 ältere nicht mehr gespeichert)").arg(older));
    for (const QString& entry : collected.recent)
        m_unknown->append(entry);
}

void frm_service::showBufferCount()
{
    // Shows the device's bytesAvailable after a leading space; it is refreshed only by the button
    // and by readOneByte, not continuously.
    m_bufferCount->setText(QLatin1Char(' ') + QString::number(m_parts.link.device().bytesAvailable()));
}

void frm_service::clearLists()
{
    m_packets->clear();
    m_notes->clear();
    m_unknown->clear();
    // The shared collection is reset too, so a later showUnknownMessages does not bring back what
    // was cleared.
    m_parts.unbekannt = UnknownMessages{};
}

void frm_service::checkReadiness()
{
    // Both answers count for whichever query bereit_abfrage_alt names now.
    m_parts.befehle.frage_bereitschaft(false);
    m_parts.befehle.frage_bereitschaft(true);
}

void frm_service::diagnosticModeOn()
{
    m_parts.befehle.diag_modus(true);
}

void frm_service::diagnosticModeOff()
{
    m_parts.befehle.diag_modus(false);
}

void frm_service::ledOn()
{
    m_parts.befehle.led(true);
}

void frm_service::ledOff()
{
    m_parts.befehle.led(false);
}

// The byte read is thrown away.
void frm_service::readOneByte()
{
    // Shifts the framing of everything after it by one byte: that is what
    // the button is for. An empty buffer gives nothing to read.
    m_parts.link.device().read(1);
    // Refreshes the count so the byte just taken shows at once.
    showBufferCount();
}

void frm_service::end()
{
    // Goes through the normal close, so closeEvent resets the unknown messages as for the
    // title-bar button.
    close();
}

void frm_service::openOptions()
{
    // openOptions may be an empty function; then the button and the menu entry do nothing.
    if (m_parts.openOptions)
        m_parts.openOptions();
}

} // namespace tarvo

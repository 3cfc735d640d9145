/*
 * The call-list window holds a filter row, a table over a CallListModel, a totals line, and a
 * status line with export and close buttons. Every filter change ends in applyFilter, which builds
 * a CallFilter from the widgets, clears the totals, hands the filter to the model and emits
 * filterChanged. Typing in the search waits for a single-shot timer first. The model answers
 * through signals for totals, problems and sites, and the header's sort indicator sets the model's
 * order. Exports run through CallListExport, which reports through finished into the status line.
 */
#include "frm_anrufliste.h"

#include "call_list_export.h"
#include "call_list_model.h"
#include "call_list_texts.h"
#include "clock.h"
#include "date_choices.h"
#include "keep_rows_in_view.h"
#include "number_directory.h"
#include "window_placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

// The terminal box offers every number from the first to the last inclusive, each stored as its
// item data.
constexpr int kFirstTerminal = 21;
constexpr int kLastTerminal = 28;

// The date range's entries: all calls, the quick choices, the user's own days.
enum class Range { All, Quick, Own };
// One entry of the date-range box. choice is read only for Quick rows.
struct RangeRow {
    const char* caption;
    Range range;
    DateChoice choice;
};
// An entry's index in the combo box is its index here. The own range must stay last because
// kOwnRange is derived from the array's size.
const std::array kRanges = {
    RangeRow{"Gesamter Zeitraum", Range::All, DateChoice::Today},
    RangeRow{"Heute", Range::Quick, DateChoice::Today},
    RangeRow{"Gestern", Range::Quick, DateChoice::Yesterday},
    RangeRow{"Diese Woche", Range::Quick, DateChoice::ThisWeek},
    RangeRow{"Dieser Monat", Range::Quick, DateChoice::ThisMonth},
    RangeRow{"Letzter Monat", Range::Quick, DateChoice::LastMonth},
    RangeRow{"Dieses Jahr", Range::Quick, DateChoice::ThisYear},
    RangeRow{"Eigener Zeitraum", Range::Own, DateChoice::Today},
};
constexpr int kOwnRange = int(kRanges.size()) - 1;

// What each column must have room for, in CallListModel::Column order.
// Name takes what room is left.
const std::array<const char*, CallListModel::kColumns> kWidest = {
    "00.00.0000", "00:00:00", "00:00:00", "28 (Werkstatt)", "ankommend", "+49 30 12345678",
    "", "Mobilfunk", "Einheiten", "000,00 €", "Zweigstelle",
};

// A caption whose & mnemonic moves the focus to buddy.
QLabel* caption(const char* text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

QComboBox* comboBox(const char* name, const char* accessibleName, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromUtf8(accessibleName));
    return box;
}

// Date fields with a calendar popup and a fixed day.month.year display, whatever the locale.
QDateEdit* dateEdit(const char* name, const char* accessibleName, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString::fromUtf8(accessibleName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

} // namespace

// m_status only exists once buildButtons has run, so the signal connections below must come after
// all the builders.
frm_anrufliste::frm_anrufliste(const QString& historyAddress, const Clock& clock, const NumberDirectory* directory,
                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_address(historyAddress)
    , m_clock(clock)
    , m_directory(directory)
    , m_model(new CallListModel(historyAddress, this))
    , m_export(new CallListExport(this))
{
    setObjectName(QStringLiteral("frm_anrufliste"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anrufliste"));
    m_model->setDirectory(directory);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilters());
    buildTable();
    layout->addWidget(m_table, 1);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lbl_summen"));
    m_totals->setAccessibleName(QStringLiteral("Summen"));
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_totals);
    layout->addWidget(buildButtons());
    buildContextMenu();

    // Each keystroke restarts this timer, and only its timeout applies the search. A burst of
    // typing therefore causes one query.
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(kSearchDelayMs);
    connect(&m_searchDelay, &QTimer::timeout, this, &frm_anrufliste::applyFilter);
    // Totals appear only when the model reports them; applyFilter clears the old ones in the
    // meantime.
    connect(m_model, &CallListModel::totalsChanged, m_totals,
            [this](const CallTotals& totals) { m_totals->setText(totalsText(totals)); });
    connect(m_model, &CallListModel::problemChanged, m_status, &QLabel::setText);
    connect(m_model, &CallListModel::sitesChanged, this, &frm_anrufliste::showSites);
    // An empty problem means success and shows the row count and path. Otherwise the problem text
    // replaces the status.
    connect(m_export, &CallListExport::finished, this, [this](qint64 rows, const QString& path, const QString& problem) {
        m_status->setText(problem.isEmpty() ? QStringLiteral("%1 Anrufe nach %2 exportiert.").arg(rows).arg(path)
                                            : problem);
    });
    resize(1100, 620);
}

frm_anrufliste::~frm_anrufliste() = default;

QWidget* frm_anrufliste::buildFilters()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    m_dateChoice = comboBox("cbo_zeitraum", "Zeitraum", box);
    for (const RangeRow& range : kRanges)
        m_dateChoice->addItem(QString::fromUtf8(range.caption));
    m_from = dateEdit("dat_von", "Von", box);
    m_until = dateEdit("dat_bis", "Bis", box);
    // Both dates start at today from the injected clock. They stay disabled because the first
    // entry (all calls) is the one selected.
    const QDate today = m_clock.now().date();
    m_from->setDate(today);
    m_until->setDate(today);
    m_from->setEnabled(false);
    m_until->setEnabled(false);
    row->addWidget(caption("&Zeitraum:", m_dateChoice, box));
    row->addWidget(m_dateChoice);
    row->addWidget(caption("&von", m_from, box));
    row->addWidget(m_from);
    row->addWidget(caption("b&is", m_until, box));
    row->addWidget(m_until);

    m_terminal = comboBox("cbo_endgeraet", "Endgerät", box);
    m_terminal->addItem(QStringLiteral("Alle"));
    // Each terminal item carries its number as data. Alle carries none, which currentFilter reads
    // as no terminal limit.
    for (int terminal = kFirstTerminal; terminal <= kLastTerminal; ++terminal)
        m_terminal->addItem(QString::number(terminal), terminal);
    row->addWidget(caption("&Endgerät:", m_terminal, box));
    row->addWidget(m_terminal);

    m_kind = comboBox("cbo_art", "Art", box);
    m_kind->addItem(QStringLiteral("Alle"));
    // Each kind is stored as its int value and cast back in currentFilter.
    for (CallKind kind : {CallKind::Outgoing, CallKind::Incoming, CallKind::Internal, CallKind::Missed})
        m_kind->addItem(callKindName(kind), int(kind));
    row->addWidget(caption("&Art:", m_kind, box));
    row->addWidget(m_kind);

    // Shown once the store has calls of several sites.
    m_site = comboBox("cbo_standort", "Standort", box);
    m_site->addItem(QStringLiteral("Alle"));
    m_siteCaption = caption("S&tandort:", m_site, box);
    m_siteCaption->hide();
    m_site->hide();
    row->addWidget(m_siteCaption);
    row->addWidget(m_site);

    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("txt_suche"));
    m_search->setAccessibleName(QStringLiteral("Suche"));
    m_search->setPlaceholderText(QStringLiteral("Nummer, Name oder Alias"));
    m_search->setClearButtonEnabled(true);
    // Wide enough for the placeholder plus about four average characters, so the hint is not cut
    // off.
    m_search->setMinimumWidth(m_search->fontMetrics().horizontalAdvance(m_search->placeholderText())
                              + 4 * m_search->fontMetrics().averageCharWidth());
    row->addWidget(caption("&Suche:", m_search, box));
    row->addWidget(m_search, 1);

    // These are connected only after the initial dates are set, so building the row triggers no
    // applyFilter before the table and totals label exist.
    connect(m_dateChoice, &QComboBox::currentIndexChanged, this, &frm_anrufliste::dateChoiceChosen);
    for (QDateEdit* edit : {m_from, m_until})
        connect(edit, &QDateEdit::dateChanged, this, &frm_anrufliste::datesEdited);
    // Terminal, kind and site changes apply at once. Only the search waits for the timer.
    for (QComboBox* box : {m_terminal, m_kind, m_site})
        connect(box, &QComboBox::currentIndexChanged, this, &frm_anrufliste::applyFilter);
    // textChanged restarts the delay. Return applies the search at once, and applyFilter stops the
    // timer that is still pending.
    connect(m_search, &QLineEdit::textChanged, &m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::returnPressed, this, &frm_anrufliste::applyFilter);
    return box;
}

void frm_anrufliste::buildTable()
{
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("lis_anrufe"));
    m_table->setAccessibleName(QStringLiteral("Anrufe"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    const QFontMetrics metrics = m_table->fontMetrics();
    // A column with an empty sample stretches to take the remaining width. Every other column gets
    // its sample's width plus three average characters of room.
    for (int column = 0; column < CallListModel::kColumns; ++column) {
        const QString widest = QString::fromUtf8(kWidest[column]);
        if (widest.isEmpty())
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        else
            header->resizeSection(column, metrics.horizontalAdvance(widest) + 3 * metrics.averageCharWidth());
    }
    // The site column stays hidden until showSites reports more than one site.
    m_table->setColumnHidden(CallListModel::Standort, true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(CallListModel::Datum, Qt::DescendingOrder);
    // A sortable column updates m_sortSection and the model's order. Any other column snaps the
    // indicator back to the last valid section in the model's current direction.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this, header](int section, Qt::SortOrder order) {
        const std::optional<CallSortColumn> column = CallListModel::sortColumn(section);
        if (!column) {
            // Names and places are not in the store; it cannot order by them.
            const QSignalBlocker quiet(header);
            header->setSortIndicator(m_sortSection, m_model->order().descending ? Qt::DescendingOrder
                                                                                 : Qt::AscendingOrder);
            return;
        }
        m_sortSection = section;
        m_model->setOrder({*column, order == Qt::DescendingOrder});
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, &frm_anrufliste::showContextMenu);
    keepRowsInViewOnInsertAtTop(*m_table);
}

QWidget* frm_anrufliste::buildButtons()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("lbl_status"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    row->addWidget(m_status, 1);
    // A row with no slot closes the window instead.
    struct ButtonRow {
        const char* name;
        const char* text;
        void (frm_anrufliste::*run)();
    };
    static const std::array kButtons = {
        ButtonRow{"but_export", "E&xportieren…", &frm_anrufliste::chooseExportFile},
        ButtonRow{"but_close", "Schließen", nullptr},
    };
    for (const ButtonRow& entry : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), box);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setAutoDefault(false);
        row->addWidget(button);
        if (entry.run)
            connect(button, &QPushButton::clicked, this, entry.run);
        else
            connect(button, &QPushButton::clicked, this, &QWidget::close);
    }
    return box;
}

void frm_anrufliste::buildContextMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnu_anruf"));
    // Copies the current row's number. The action is disabled when that number is empty.
    m_copyNumber = m_menu->addAction(QStringLiteral("Nummer kopieren"), this, [this] {
        QApplication::clipboard()->setText(currentNumber());
    });
    m_copyNumber->setObjectName(QStringLiteral("mnu_nummer_kopieren"));
    m_addToPhoneBook = m_menu->addAction(QStringLiteral("Ins Telefonbuch aufnehmen…"), this,
                                         [this] { emit addToPhoneBookRequested(currentNumber()); });
    m_addToPhoneBook->setObjectName(QStringLiteral("mnu_telefonbuch"));
    m_menu->addSeparator();
    QAction* exportCalls = m_menu->addAction(QStringLiteral("Exportieren…"), this, &frm_anrufliste::chooseExportFile);
    exportCalls->setObjectName(QStringLiteral("mnu_exportieren"));
}

void frm_anrufliste::showContextMenu(const QPoint& position)
{
    // Both number actions need a current row with a number. Adding to the phone book also needs a
    // receiver connected to addToPhoneBookRequested; without one, the request would go nowhere.
    const bool hasNumber = !currentNumber().isEmpty();
    m_copyNumber->setEnabled(hasNumber);
    m_addToPhoneBook->setEnabled(
        hasNumber && isSignalConnected(QMetaMethod::fromSignal(&frm_anrufliste::addToPhoneBookRequested)));
    // From the keyboard's menu key the position is the view's own corner; the current row is nearer.
    QPoint at = position;
    if (const QModelIndex current = m_table->currentIndex(); current.isValid()
        && !m_table->viewport()->rect().contains(position))
        at = m_table->visualRect(current).center();
    m_menu->popup(m_table->viewport()->mapToGlobal(at));
}

QString frm_anrufliste::currentNumber() const
{
    const QModelIndex current = m_table->currentIndex();
    // The view shows the model directly, so the view's row is the model's row. With no current row
    // the result is empty.
    return current.isValid() ? m_model->call(current.row()).record.number : QString();
}

// A search text is also looked up as a name in the directory, so a non-empty search is reapplied
// to use the new directory. An empty search needs nothing.
void frm_anrufliste::setDirectory(const NumberDirectory* directory)
{
    m_directory = directory;
    m_model->setDirectory(directory);
    if (!m_search->text().trimmed().isEmpty())
        applyFilter();
}

// Reapplies the same directory, so changed contents reach the model and any running search.
void frm_anrufliste::directoryChanged()
{
    setDirectory(m_directory);
}

void frm_anrufliste::dateChoiceChosen()
{
    // The combo's index doubles as an index into kRanges, which holds because its items come only
    // from that table.
    const RangeRow& row = kRanges[static_cast<std::size_t>(m_dateChoice->currentIndex())];
    m_from->setEnabled(row.range != Range::All);
    m_until->setEnabled(row.range != Range::All);
    // A quick choice fills both dates from dayRange around today. The blockers stop datesEdited,
    // which would otherwise switch the box to the own range.
    if (row.range == Range::Quick) {
        const DayRange days = dayRange(row.choice, m_clock.now().date());
        const QSignalBlocker quietFrom(m_from);
        const QSignalBlocker quietUntil(m_until);
        m_from->setDate(days.first);
        m_until->setDate(days.last);
    }
    // All and own ranges leave the dates unchanged. Every choice reapplies the filter.
    applyFilter();
}

void frm_anrufliste::datesEdited()
{
    // Days the user set are no quick choice any more; a start after the end moves the end.
    if (m_until->date() < m_from->date()) {
        // Blocked so the correction does not run datesEdited again. For example, a start of 10.05
        // with an end of 03.05 moves the end to 10.05.
        const QSignalBlocker quiet(m_until);
        m_until->setDate(m_from->date());
    }
    // Blocked so switching to the own range does not run dateChoiceChosen, which would apply the
    // filter a second time.
    if (m_dateChoice->currentIndex() != kOwnRange) {
        const QSignalBlocker quiet(m_dateChoice);
        m_dateChoice->setCurrentIndex(kOwnRange);
    }
    applyFilter();
}

CallFilter frm_anrufliste::currentFilter() const
{
    CallFilter filter;
    // The dates count only when the range is not All. The disabled fields still hold dates, which
    // are ignored then.
    if (kRanges[static_cast<std::size_t>(m_dateChoice->currentIndex())].range != Range::All)
        limitToDays(filter, {m_from->date(), m_until->date()});
    // Alle items carry no data, so an invalid variant means no limit on terminal or kind.
    if (const QVariant terminal = m_terminal->currentData(); terminal.isValid())
        filter.terminal = terminal.toInt();
    if (const QVariant kind = m_kind->currentData(); kind.isValid())
        filter.kind = static_cast<CallKind>(kind.toInt());
    filter.site = m_site->currentData().toString();
    filter.text = m_search->text().trimmed();
    // With a directory present, the search text is also matched as a name, giving number endings
    // the filter can match as well.
    if (!filter.text.isEmpty() && m_directory)
        filter.numberEndings = m_directory->numberEndingsForName(filter.text);
    return filter;
}

void frm_anrufliste::applyFilter()
{
    // Stopping a pending delay keeps the same search from being applied twice when Return or
    // another widget triggered this.
    m_searchDelay.stop();
    const CallFilter filter = currentFilter();
    // Totals from the previous filter vanish at once, and new ones arrive through totalsChanged.
    m_totals->clear();
    m_model->setFilter(filter);
    emit filterChanged(filter);
}

void frm_anrufliste::showSites(const QStringList& sites)
{
    const bool several = sites.size() > 1;
    {
        // Alle stays as the first item and the rest is replaced by the reported sites. The earlier
        // choice is kept if it still exists; otherwise findData gives -1, which is raised to 0
        // (Alle). The blocker keeps the rebuild from applying the filter.
        const QSignalBlocker quiet(m_site);
        const QString chosen = m_site->currentData().toString();
        while (m_site->count() > 1)
            m_site->removeItem(1);
        for (const QString& site : sites)
            m_site->addItem(site, site);
        m_site->setCurrentIndex(qMax(0, m_site->findData(chosen)));
    }
    // The box, its caption and the site column show only for two or more sites.
    m_siteCaption->setVisible(several);
    m_site->setVisible(several);
    m_table->setColumnHidden(CallListModel::Standort, !several);
}

void frm_anrufliste::expectNewCalls()
{
    m_model->expectNewCalls();
}

void frm_anrufliste::chooseExportFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Anrufe exportieren"),
                                                      QStringLiteral("anrufe.csv"),
                                                      QStringLiteral("CSV-Dateien (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        exportTo(path);
}

void frm_anrufliste::exportTo(const QString& path)
{
    // start returns false while an earlier export is still running. A started export reports its
    // result later through finished.
    if (m_export->start(m_address, currentFilter(), path))
        m_status->setText(QStringLiteral("Die Anrufe werden nach %1 exportiert …").arg(path));
    else
        m_status->setText(QStringLiteral("Ein Export läuft noch."));
}

void frm_anrufliste::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void frm_anrufliste::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape empties the search first, then closes the window.
        if (m_search->hasFocus() && !m_search->text().isEmpty())
            m_search->clear();
        else
            close();
        return;
    }
    // Any other key gets the default handling.
    QWidget::keyPressEvent(event);
}

} // namespace tarvo

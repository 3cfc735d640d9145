#pragma once

#include "call_filter.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

namespace tarvo {

class CallListExport;
class CallListModel;
class Clock;
class NumberDirectory;
struct CallTotals;

// "Anrufliste": the call history, newest first, read a page at a time as
// the user scrolls, with filters by date, terminal, kind, site and a
// search over number, name and alias, the filter's totals below, and the
// calls stored while it is open coming in at the top.
class frm_anrufliste : public QWidget {
    Q_OBJECT
public:
    // historyAddress: the setting Anrufdatenbank; clock: what "Heute" is;
    // directory: names and places of numbers, may be null. Not owned.
    frm_anrufliste(const QString& historyAddress, const Clock& clock, const NumberDirectory* directory = nullptr,
                   QWidget* parent = nullptr);
    ~frm_anrufliste() override;

    // The search waits this long after a key for the next before it asks
    // the history: a word typed at once is one question, and the list
    // still follows a keystroke within a fifth of a second.
    static constexpr int kSearchDelayMs = 120;

    void setDirectory(const NumberDirectory* directory);
    CallFilter currentFilter() const;
    // Writes the current filter's calls to the file, in the background;
    // the status line tells how it went.
    void exportTo(const QString& path);

public slots:
    // A call was finished or missed: it shows at the top once it is stored.
    void expectNewCalls();
    // The directory's names changed (the phone book was edited): the cells
    // and a search by name follow.
    void directoryChanged();

signals:
    void filterChanged(const tarvo::CallFilter& filter);
    void addToPhoneBookRequested(const QString& number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilters();
    QWidget* buildButtons();
    void buildTable();
    void buildContextMenu();
    void dateChoiceChosen();
    void datesEdited();
    void applyFilter();
    void showSites(const QStringList& sites);
    void showContextMenu(const QPoint& position);
    // The number of the current row; empty without one.
    QString currentNumber() const;
    void chooseExportFile();

    QString m_address;
    const Clock& m_clock;
    const NumberDirectory* m_directory;
    CallListModel* m_model;
    CallListExport* m_export;
    QComboBox* m_dateChoice = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_until = nullptr;
    QComboBox* m_terminal = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_siteCaption = nullptr;
    QComboBox* m_site = nullptr;
    QLineEdit* m_search = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_status = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_copyNumber = nullptr;
    QAction* m_addToPhoneBook = nullptr;
    QTimer m_searchDelay;
    int m_sortSection = 0;
    bool m_placed = false;
};

} // namespace tarvo

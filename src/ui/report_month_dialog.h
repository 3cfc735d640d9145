#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace tarvo {

// Asks for the month of the cost report ("Bericht drucken…").
class ReportMonthDialog : public QDialog {
    Q_OBJECT
public:
    ReportMonthDialog(QDate initial, QWidget* parent = nullptr);
    // The first day of the chosen month.
    QDate month() const;

private:
    QDateEdit* m_month;
};

} // namespace tarvo

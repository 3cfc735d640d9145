/*
 * A small modal dialog that asks for a month and year through a date edit, with OK and Cancel
 * buttons. The caller reads month() after the dialog is accepted.
 */
#include "report_month_dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace tarvo {

ReportMonthDialog::ReportMonthDialog(QDate initial, QWidget* parent)
    : QDialog(parent)
    , m_month(new QDateEdit(initial, this))
{
    setObjectName(QStringLiteral("frm_bericht_monat"));
    setWindowTitle(QStringLiteral("Kostenbericht"));
    m_month->setObjectName(QStringLiteral("dat_monat"));
    m_month->setAccessibleName(QStringLiteral("Monat des Berichts"));
    // Only month and year are shown. The day of the initial date is kept, but month() discards it.
    m_month->setDisplayFormat(QStringLiteral("MM.yyyy"));
    m_month->setCalendarPopup(false);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Monat:"), m_month);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("btn_bericht_monat"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Weiter…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // OK accepts the dialog and Cancel rejects it, so the result of exec tells the caller whether
    // to go on.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QDate ReportMonthDialog::month() const
{
    const QDate date = m_month->date();
    // Any day of a month becomes day 1 of that month.
    return QDate(date.year(), date.month(), 1);
}

} // namespace tarvo

/*
 * Builds one terminal's forwarding frame as a three-row grid, fills it from a TerminalRecord in
 * load, checks its two number boxes in firstNumberProblem and writes the controls back in store.
 * The kOptions table ties each radio button to its uml_art code and grid row. load and store both
 * walk that table in the same order to map between buttons and codes. The target entries carry the
 * terminal index as item data rather than the shown number, and store reads that data back.
 */
#include "uml_frame.h"

#include "abbreviation_tips.h"
#include "content_width.h"
#include "record_numbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tarvo {

namespace {

// Terminal index 0 shows as 21, and index 3 as 24.
constexpr int kFirstTerminal = 21;
constexpr int kModusCount = 10; // uml_modus 1..10
constexpr int kPinWidthChars = 6;

// Intern: [target]   Modus: [condition]
// Extern: [number                     ]
// Aus                PIN:   [pin]
enum Row { InternRow, ExternRow, AusRow };
// Nummer starts in ZielColumn and also spans the next two columns.
enum Column { OptionColumn, ZielColumn, CaptionColumn, ValueColumn };

// prefix plus the terminal index forms the object name, such as oi_2; what begins the accessible
// name.
struct OptionEntry {
    const char* prefix;
    const char* text;
    const char* what;
    std::uint8_t art;
    Row row;
};

const std::array kOptions = {
    OptionEntry{"oi_", "Intern:", "Rufumleitung intern", kUmlIntern, InternRow},
    OptionEntry{"oe_", "Extern:", "Rufumleitung extern", kUmlExtern, ExternRow},
    OptionEntry{"oa_", "Aus", "Rufumleitung aus", kUmlAus, AusRow},
};

// The condition list's entry for uml_modus m.
QString modusText(int m)
{
    if (m == kUmlSofort)
        return QStringLiteral("sofort");
    if (m == kUmlBesetzt)
        return QStringLiteral("Besetzt");
    return QStringLiteral("%1 Rufz.").arg(m);
}

QString terminalNumber(int index)
{
    return QString::number(kFirstTerminal + index);
}

int charWidth(const QWidget& w, int chars)
{
    return w.fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars;
}

} // namespace

UmlFrame::UmlFrame(int k, QWidget* parent)
    : QGroupBox(QStringLiteral("Gerät %1:").arg(terminalNumber(k)), parent)
    , m_k(k)
{
    const QString suffix = QString::number(k);
    // For k = 2 and prefix ci_, this gives the object name ci_2 and the accessible name
    // "Rufumleitung Ziel, Endgerät 23".
    const auto name = [&](QWidget& w, const char* prefix, const char* what) {
        w.setObjectName(QString::fromLatin1(prefix) + suffix);
        w.setAccessibleName(QStringLiteral("%1, Endgerät %2").arg(QString::fromUtf8(what), terminalNumber(k)));
    };
    auto* grid = new QGridLayout(this);

    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const OptionEntry& entry = kOptions[i];
        m_options[i] = new QRadioButton(QString::fromUtf8(entry.text), this);
        name(*m_options[i], entry.prefix, entry.what);
        grid->addWidget(m_options[i], entry.row, OptionColumn);
    }

    m_ziel = new QComboBox(this);
    name(*m_ziel, "ci_", "Rufumleitung Ziel");
    // The item data is the index t, so store writes the index and not the shown number.
    for (int t = 0; t < kTerminals; ++t)
        m_ziel->addItem(terminalNumber(t), t);
    grid->addWidget(m_ziel, InternRow, ZielColumn);

    m_modus = new QComboBox(this);
    name(*m_modus, "cm_", "Rufumleitung Modus");
    // Entry m sits at index m - 1, which load and store rely on.
    for (int m = 1; m <= kModusCount; ++m) {
        const QString text = modusText(m);
        m_modus->addItem(text);
        m_modus->setItemData(m_modus->count() - 1, abbreviationTip(text), Qt::ToolTipRole);
    }
    m_modus->setToolTip(abbreviationTip(modusText(kModusCount)));

    m_nummer = new QLineEdit(this);
    name(*m_nummer, "te_", "Rufumleitung Nummer");
    m_nummer->setMinimumWidth(lineEditWidthFor(*m_nummer, widestDigits(m_nummer->fontMetrics(), kLongestNumber)));
    grid->addWidget(m_nummer, ExternRow, ZielColumn, 1, 3);

    m_pin = new QLineEdit(this);
    name(*m_pin, "tp_", "PIN");
    // Fixed to six widths of the digit 0, as charWidth computes it.
    m_pin->setFixedWidth(charWidth(*m_pin, kPinWidthChars));

    const struct {
        const char* text;
        QWidget* value;
        Row row;
    } captioned[] = {{"Modus:", m_modus, InternRow}, {"PIN:", m_pin, AusRow}};
    for (const auto& c : captioned) {
        auto* caption = new QLabel(QString::fromLatin1(c.text), this);
        caption->setBuddy(c.value);
        grid->addWidget(caption, c.row, CaptionColumn, Qt::AlignRight);
        grid->addWidget(c.value, c.row, ValueColumn, Qt::AlignLeft);
    }

    // Chains each control to the next, so Tab follows readingOrder.
    const QList<QWidget*> order = readingOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QList<QWidget*> UmlFrame::readingOrder() const
{
    return {m_options[0], m_ziel, m_modus, m_options[1], m_nummer, m_options[2], m_pin};
}

void UmlFrame::load(const TerminalRecord& record)
{
    // Each button whose art equals the record's uml_art is checked; a uml_art outside the table
    // matches no button.
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        m_options[i]->setChecked(kOptions[i].art == record.uml_art);

    m_nummer->setText(record.uml_nummer);
    m_pin->setText(record.pin);

    // A target no terminal has (read from a busy or after-rings byte) gets
    // an entry of its own, so it is shown and stays as it is unless a
    // terminal is chosen.
    int ziel = m_ziel->findData(int(record.uml_ziel));
    if (ziel < 0) {
        // For example, a target of 200 with no matching entry would be shown as "221 (ungültig)".
        m_ziel->addItem(QStringLiteral("%1 (ungültig)").arg(terminalNumber(record.uml_ziel)), int(record.uml_ziel));
        ziel = m_ziel->count() - 1;
    }
    m_ziel->setCurrentIndex(ziel);

    const int modus = record.uml_modus;
    // uml_modus 1..10 selects index 0..9; any other value leaves no entry selected.
    m_modus->setCurrentIndex(modus >= 1 && modus <= kModusCount ? modus - 1 : -1);
}

QString UmlFrame::firstNumberProblem()
{
    const struct {
        QLineEdit* box;
        const char* field;
        int maxCharacters;
        DigitField digits;
    } numbers[] = {{m_nummer, "Umleitungsnummer", kForwardingNumberDigits, DigitField::Number},
                   {m_pin, "PIN", kPinDigits, DigitField::Pin}};
    // The forwarding number is checked before the PIN, so when both are wrong only the number is
    // reported and focused.
    for (const auto& n : numbers) {
        const QString what = QStringLiteral("%1 von Gerät %2").arg(QString::fromLatin1(n.field), terminalNumber(m_k));
        const QString problem = tarvo::numberProblem(what, n.box->text(), n.maxCharacters, n.digits);
        if (!problem.isEmpty()) {
            n.box->setFocus();
            n.box->selectAll();
            return problem;
        }
    }
    return {};
}

void UmlFrame::store(TerminalRecord& record) const
{
    // When no button is checked, uml_art keeps the value the record already had.
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (m_options[i]->isChecked())
            record.uml_art = kOptions[i].art;
    }
    record.uml_nummer = m_nummer->text();
    record.pin = m_pin->text();
    // Reads the item data, so an "(ungültig)" entry added by load writes its original target back
    // unchanged.
    record.uml_ziel = static_cast<std::uint8_t>(m_ziel->currentData().toInt());
    // Index 0 stores 1; an empty selection (index -1) stores 0.
    record.uml_modus = static_cast<std::uint8_t>(m_modus->currentIndex() + 1);
}

} // namespace tarvo

// The phone book window: it shows the book of the history the settings
// name, adds, changes and deletes entries, and imports address book files,
// a broken one with its line named and nothing taken.
#include "frm_telefonbuch.h"
#include "phonebook_entry_dialog.h"
#include "ui_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace tarvo;

namespace {

QStringList names(const QTableWidget& table)
{
    QStringList out;
    for (int r = 0; r < table.rowCount(); ++r)
        out << table.item(r, 0)->text() + QLatin1String(" | ") + table.item(r, 1)->text();
    return out;
}

} // namespace

class TestUiTelefonbuch : public QObject {
    Q_OBJECT

    struct Book {
        test::Fixture f;
        frm_telefonbuch* window = nullptr;
        QTableWidget* table = nullptr;

        Book()
        {
            f.program.settings.anrufdatenbank = f.dir.filePath(QStringLiteral("anrufe.sqlite"));
            f.program.settings.ortsvorwahl = QStringLiteral("30");
            window = f.open<frm_telefonbuch>("frm_telefonbuch");
            table = window ? window->findChild<QTableWidget*>(QStringLiteral("lst_telefonbuch")) : nullptr;
        }
        void click(const char* button)
        {
            QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        }
        void importBytes(const QByteArray& bytes)
        {
            const QString path = f.dir.filePath(QStringLiteral("kontakte.vcf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            window->setFileChooser([path](QWidget*) { return path; });
            click("but_importieren");
        }
    };

private slots:
    void entriesAreAddedChangedAndDeleted()
    {
        Book b;
        QVERIFY(b.window && b.table);
        QCOMPARE(b.table->rowCount(), 0);
        b.window->setEntryEditor([](const PhonebookEntry& e, QWidget*) -> std::optional<PhonebookEntry> {
            PhonebookEntry edited = e;
            edited.name = QStringLiteral("Anna Bär");
            edited.numbers = {QStringLiteral("030 1234567")};
            return edited;
        });
        b.click("but_neu");
        QCOMPARE(names(*b.table), QStringList{"Anna Bär | 030 1234567"});

        b.table->selectRow(0);
        b.window->setEntryEditor([](const PhonebookEntry& e, QWidget*) -> std::optional<PhonebookEntry> {
            PhonebookEntry edited = e;
            edited.numbers << QStringLiteral("0176 1234567");
            return edited;
        });
        b.click("but_bearbeiten");
        QCOMPARE(names(*b.table), QStringList{"Anna Bär | 030 1234567, 0176 1234567"});

        // Cancelled: nothing changes.
        b.table->selectRow(0);
        b.window->setEntryEditor([](const PhonebookEntry&, QWidget*) { return std::optional<PhonebookEntry>(); });
        b.click("but_bearbeiten");
        QCOMPARE(b.table->rowCount(), 1);

        b.table->selectRow(0);
        b.f.prompts.answers = {false};
        b.click("but_loeschen");
        QCOMPARE(b.table->rowCount(), 1);
        b.f.prompts.answers = {true};
        b.click("but_loeschen");
        QCOMPARE(b.f.prompts.questions.last(), QStringLiteral("„Anna Bär“ aus dem Telefonbuch löschen?"));
        QCOMPARE(b.table->rowCount(), 0);
        QCOMPARE(b.f.prompts.messages, QStringList());
    }

    void importTakesAFileOrNothing()
    {
        Book b;
        QVERIFY(b.window && b.table);
        b.importBytes("BEGIN:VCARD\nVERSION:3.0\nFN:Anna\nTEL:030 1234567\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nFN:Bert\nTEL:040 7654321\nEND:VCARD\n");
        QCOMPARE(names(*b.table), (QStringList{"Anna | 030 1234567", "Bert | 040 7654321"}));
        QCOMPARE(b.f.prompts.messages.last(), QStringLiteral("2 Einträge übernommen."));

        b.importBytes("BEGIN:VCARD\nVERSION:3.0\nFN:Carl\nTEL:089 1234567\nEND:VCARD\nBEGIN:VCARD\nFN:Dora\n");
        QVERIFY2(b.f.prompts.messages.last().contains(QStringLiteral("Zeile 6:")), qPrintable(b.f.prompts.messages.last()));
        QCOMPARE(b.table->rowCount(), 2);
        QCOMPARE(b.window->findChild<QLabel*>(QStringLiteral("lbl_status"))->text(), QStringLiteral("2 Einträge"));
    }

    void entryDialogTakesOneNumberALine()
    {
        PhonebookEntryDialog dialog({7, QStringLiteral("Anna"), {}, {}});
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("but_ok"));
        QVERIFY(ok);
        QVERIFY(!ok->isEnabled()); // no number yet
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("txt_nummern"))->setPlainText(
            QStringLiteral(" 030 1234567 \n\n0176 1234567\n"));
        QVERIFY(ok->isEnabled());
        dialog.findChild<QLineEdit*>(QStringLiteral("txt_name"))->clear();
        QVERIFY(!ok->isEnabled());
        dialog.findChild<QLineEdit*>(QStringLiteral("txt_name"))->setText(QStringLiteral(" Anna Bär "));
        const PhonebookEntry entry = dialog.entry();
        QCOMPARE(entry.id, 7);
        QCOMPARE(entry.name, QStringLiteral("Anna Bär"));
        QCOMPARE(entry.numbers, (QStringList{"030 1234567", "0176 1234567"}));
    }

    void aHistoryThatCannotBeOpenedIsNamed()
    {
        test::Fixture f;
        f.program.settings.anrufdatenbank = QStringLiteral("postgresql://tarvo:geheim@server/anrufe");
        auto* window = f.open<frm_telefonbuch>("frm_telefonbuch");
        QVERIFY(window);
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("but_neu"))->isEnabled());
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("lbl_status"))->text().isEmpty());
    }
};

QTEST_MAIN(TestUiTelefonbuch)
#include "test_ui_telefonbuch.moc"

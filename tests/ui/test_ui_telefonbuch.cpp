// The phone book window: it shows the book of the history the settings
// name, adds, changes and deletes entries, and imports address book files,
// a broken one with its line named and nothing taken, on a thread of its
// own while the window says so.
#include "frm_telefonbuch.h"
#include "phonebook_entry_dialog.h"
#include "ui_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <future>
#include <sys/stat.h>
#include <thread>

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
        QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QLatin1String(name)); }
        QString status() const { return window->findChild<QLabel*>(QStringLiteral("lbl_status"))->text(); }
        void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
        // Imports the bytes as a file and waits until the import is through.
        void importBytes(const QByteArray& bytes)
        {
            const QString path = f.dir.filePath(QStringLiteral("kontakte.vcf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            window->setFileChooser([path](QWidget*) { return path; });
            const qsizetype said = f.prompts.messages.size();
            click("but_importieren");
            QTRY_COMPARE_WITH_TIMEOUT(f.prompts.messages.size(), said + 1, 20000);
        }
    };

    // A named pipe that a thread of its own fills once released: whoever
    // reads it waits until then. A reader that holds up the test itself
    // would wait for ever, so the writer stops waiting after a long while,
    // fills the pipe anyway and tells that it had to.
    class HeldBackFile {
    public:
        HeldBackFile(const QString& path, QByteArray bytes)
        {
            if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                qFatal("no pipe at %s", qPrintable(path));
            m_writer = std::thread([this, path, bytes = std::move(bytes)] {
                m_gaveUp = m_released.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready;
                QFile pipe(path);
                if (pipe.open(QIODevice::WriteOnly))
                    pipe.write(bytes);
            });
        }
        ~HeldBackFile() { release(); }
        HeldBackFile(const HeldBackFile&) = delete;
        HeldBackFile& operator=(const HeldBackFile&) = delete;

        // Lets the writer fill the pipe and waits until a reader took it;
        // true when the writer had stopped waiting before.
        bool release()
        {
            if (m_writer.joinable()) {
                m_released.set_value();
                m_writer.join();
            }
            return m_gaveUp;
        }

    private:
        std::promise<void> m_released;
        bool m_gaveUp = false; // written by the writer before it ends
        std::thread m_writer;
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
        QCOMPARE(b.status(), QStringLiteral("2 Einträge"));

        b.importBytes("BEGIN:VCARD\nVERSION:3.0\nFN:Emil\nTEL:0221 555\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nFN:Frieda\nEND:VCARD\n");
        QCOMPARE(b.f.prompts.messages.last(),
                 QStringLiteral("1 Eintrag übernommen. 1 Kontakt ohne Rufnummer blieb draußen."));
        QCOMPARE(b.table->rowCount(), 3);
    }

    // The click returns while the file is still unreadable, so the import
    // runs beside the window; meanwhile the window says what it does and
    // takes no change, afterwards it shows the entries and takes them again.
    void importRunsBesideTheWindow()
    {
        Book b;
        QVERIFY(b.window && b.table);
        const QString path = b.f.dir.filePath(QStringLiteral("kontakte.vcf"));
        HeldBackFile file(path, "BEGIN:VCARD\nVERSION:3.0\nFN:Anna\nTEL:030 1234567\nEND:VCARD\n"
                                "BEGIN:VCARD\nVERSION:3.0\nFN:Bert\nTEL:040 7654321\nEND:VCARD\n");
        b.window->setFileChooser([path](QWidget*) { return path; });
        b.click("but_importieren");

        QCOMPARE(b.status(), QStringLiteral("„kontakte.vcf“ wird importiert …"));
        const auto buttons = {"but_neu", "but_bearbeiten", "but_loeschen", "but_importieren"};
        for (const char* name : buttons)
            QVERIFY2(!b.button(name)->isEnabled(), name);
        QVERIFY2(!file.release(), "the click waited for the file");
        QTRY_COMPARE_WITH_TIMEOUT(b.f.prompts.messages, QStringList{QStringLiteral("2 Einträge übernommen.")}, 20000);
        QCOMPARE(names(*b.table), (QStringList{"Anna | 030 1234567", "Bert | 040 7654321"}));
        QCOMPARE(b.status(), QStringLiteral("2 Einträge"));
        for (const char* name : buttons)
            QVERIFY2(b.button(name)->isEnabled(), name);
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

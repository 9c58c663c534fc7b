// The service update dialog opened from the main screen on fixture files:
// the choices it offers, the questions of OK, the bytes it writes into the
// item file and the maintenance log, and the reloaded main screen.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "status/main_screen.h"
#include "status/service_update.h"
#include "status/service_update_logic.h"
#include "status_fixtures.h"
#include "store/input_checks.h"
#include "store/record_file.h"
#include "store/vehicle_files.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;
using ui::MsgAnswer;

namespace {

const QString kItemFile = QStringLiteral("Blueedan");
const QString kLogFile = QStringLiteral("Blueedan.log");

// A description longer than the 60 characters the dialog keeps.
const QString kLongOil =
    QStringLiteral("Change oil and filter, check every fluid level and top them up");

// Returns the first row whose text contains the description, or -1 when no row does. A substring
// match is needed because a row holds more than the description; for example, the reloaded mileage
// row for "Rotate tires" is mileage_row(35499, "Rotate tires"). It also lets a caller pass only
// the first 30 characters of a long description.
int row_of(QListWidget* list, const QString& description) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().contains(description)) {
            return i;
        }
    }
    return -1;
}

// Reads the text of the label with this object name anywhere under the form; used for both the
// dialog's labels and the main screen's notice labels.
QString text_of(QWidget* form, const char* name) {
    return child<QLabel>(form, QLatin1String(name))->text();
}

// The bytes of the item file with item k replaced.
QByteArray with_item(QByteArray file, const ServiceItem& item) {
    // The item file is a row of fixed slots of kSlotSize bytes, and item k sits at slot k-1. For
    // example, item 5 starts at 4 * kSlotSize. The file comes by value, so the caller's copy of
    // the bytes it read stays untouched.
    const QByteArray record = encode_record(item);
    file.replace(qsizetype(item.item_number - 1) * kSlotSize, record.size(), record);
    return file;
}

}  // namespace

// Each row of each slot below runs between init() and cleanup(). The private ScreenFixture base
// supplies the work folder (work), the screen registry, the scripted message answerer, the ending
// counter and state().
class TestServiceUpdate : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase() { init_gui_test_environment(); }

    // start() must come first so that state() exists. Default thresholds are set on every row so
    // that no test's due and overdue limits carry over into the next; the status pictures are
    // written afresh into the work folder.
    void init() {
        start();
        state().set_thresholds(Thresholds{});
        write_status_pictures(*work);
    }

    void cleanup() {
        // finish() hands back a description of whatever went wrong while the row ran; an empty
        // text means the row ends clean, and anything else fails the row with that text.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Each row opens item 14, item 12 or item 5 from one of the two lists. It states which waiting
    // choices the dialog enables, the interval label pair ("every") and the due label ("due") in
    // the list's own measure.
    void offers_choices_by_item_and_list_data() {
        QTest::addColumn<bool>("by_mileage");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("wait_mileage");
        QTest::addColumn<bool>("wait_date");
        QTest::addColumn<QString>("every");
        QTest::addColumn<QString>("due");

        // Item 14 was last done at 26000 miles with a 5000-mile interval, so the due label reads
        // 26000 + 5000 = 31000.
        QTest::newRow("item 14 from the mileage list")
            << true << "Inspect brakes" << false << false << "5000 Miles"
            << "31000";
        // Item 12 was last done on 7/4/22 every 24 months, so it falls due on 7/4/24.
        QTest::newRow("item 12 from the date list")
            << false << "Flush cooling system" << false << false << "24 Month(s)"
            << "7/4/24";
        // Item 5 from the fixture was last done at 15000 every 7500 miles, so it is due at 22500.
        // Unlike items 14 and 12, it enables the waiting choice of the other measure, here the
        // date.
        QTest::newRow("item 5 from the mileage list")
            << true << "Rotate tires" << false << true << "7500 Miles"
            << "22500";
        // The same item 5 read by date: last 10/1/23 plus 6 months gives 4/1/24; here the mileage
        // waiting choice is the one enabled.
        QTest::newRow("item 5 from the date list")
            << false << "Rotate tires" << true << false << "6 Month(s)"
            << "4/1/24";
    }

    void offers_choices_by_item_and_list() {
        QFETCH(bool, by_mileage);
        QFETCH(QString, description);
        QFETCH(bool, wait_mileage);
        QFETCH(bool, wait_date);
        QFETCH(QString, every);
        QFETCH(QString, due);
        // The vehicle and its files are written first; the schedule written below then replaces
        // the fixture's item file under the same name.
        write_fixture_vehicle(*work);
        QList<ServiceItem> items = fixture_schedule();
        // The list is zero-based, so index 13 holds item 14 and index 11 holds item 12. The
        // arguments map to the expected labels: 5000 miles every, 12 months, last at 26000 on
        // 9/1/23.
        items[13] = item(14, QStringLiteral("Inspect brakes"), 5000, 12, 26000, QDate(2023, 9, 1));
        // A 9999999-mile interval leaves the mileage side out of reach, so the item is opened from
        // the date list.
        items[11] =
            item(12, QStringLiteral("Flush cooling system"), 9999999, 24, 0, QDate(2022, 7, 4));
        write_records(*work, kItemFile, items);

        auto* dialog = open_dialog(by_mileage, description);
        QVERIFY(dialog);
        // Performing the service and resetting are offered for every item; only the two waiting
        // choices depend on the row.
        QVERIFY(child<QRadioButton>(dialog, "optservice")->isEnabled());
        QVERIFY(child<QRadioButton>(dialog, "opti")->isEnabled());
        QCOMPARE(child<QRadioButton>(dialog, "optmi")->isEnabled(), wait_mileage);
        QCOMPARE(child<QRadioButton>(dialog, "optdt")->isEnabled(), wait_date);
        // The interval is shown in two labels, the count and the unit, joined here with a space to
        // compare against one text.
        QCOMPARE(text_of(dialog, "lblinc") + QLatin1Char(' ') + text_of(dialog, "lblm"), every);
        QCOMPARE(text_of(dialog, "lbldtmi"), due);
    }

    // The column is the vehicle's maintenance-log setting, which car() takes as its fifth
    // argument.
    void proposes_the_item_text_mileage_and_today_data() {
        QTest::addColumn<QString>("maint");
        QTest::newRow("maintenance log on") << "YES";
        QTest::newRow("maintenance log off") << "NO";
    }

    void proposes_the_item_text_mileage_and_today() {
        QFETCH(QString, maint);
        // "27999" is the current mileage the dialog proposes in txtmi.
        write_fixture_vehicle(*work, car("Blue Sedan", kItemFile, "27999", "YES", maint));
        QList<ServiceItem> items = fixture_schedule();
        // The long description is stored through fixed_text, as a record field would hold it, so
        // the dialog has to cut it to the 60 characters it keeps.
        items[0].description = fixed_text(kLongOil);
        write_records(*work, kItemFile, items);

        // Only the first 30 characters are passed, which row_of matches as a substring of the
        // row's text.
        auto* dialog = open_dialog(true, kLongOil.left(30));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Mantivo 1.0"));
        auto* txtsvc = child<QPlainTextEdit>(dialog, "txtsvc");
        QCOMPARE(txtsvc->toPlainText(), kLongOil.left(60));
        QCOMPARE(child<QLineEdit>(dialog, "txtmi")->text(), QStringLiteral("27999"));
        // 6/15/24 is the date the fixture treats as today; the same day is the one later encoded
        // into the expected log entry.
        QCOMPARE(child<QLineEdit>(dialog, "txtdt")->text(), QStringLiteral("6/15/24"));
        auto* optservice = child<QRadioButton>(dialog, "optservice");
        QVERIFY(optservice->isChecked());
        // Focus on optservice is what lets a bare Enter record the service, as
        // enter_at_once_records_the_service relies on.
        QVERIFY(optservice->hasFocus());
        const bool log_on = maint == QLatin1String("YES");
        // The text box and its Label5 caption are both tied to the log setting: editable and
        // captioned only when a log is kept.
        QCOMPARE(txtsvc->isEnabled(), log_on);
        QCOMPARE(text_of(dialog, "Label5").isEmpty(), !log_on);

        if (log_on) {
            // Typing cannot make the text longer than 60 characters.
            txtsvc->setFocus();
            // The cursor goes to the end so that the typed characters would append past the 60th
            // if the limit did not hold.
            txtsvc->moveCursor(QTextCursor::End);
            QTest::keyClicks(txtsvc, QStringLiteral("xyz"));
            QCOMPARE(txtsvc->toPlainText(), kLongOil.left(60));
        }

        // OK posts the 60 characters kept, filled with blanks to 70, when
        // the vehicle keeps a log; without one the log stays as it was.
        const QByteArray log_before = work->read_data(kLogFile);
        // Command1 is OK. No message may appear, and the dialog must close.
        click(child<QPushButton>(dialog, "Command1"));
        QVERIFY(answerer->shown().isEmpty());
        QVERIFY(!registry->find<ServiceUpdateDialog>());
        if (log_on) {
            // The expected entry holds today as an OLE date value, the proposed mileage and the 60
            // kept characters, padded by fixed_text.
            const MaintEntry entry{date_to_ole(QDate(2024, 6, 15)), 27999,
                                   fixed_text(kLongOil.left(60))};
            // The log is expected to end at the end of its first slot and to gain the new record
            // in the second. The zero bytes cover any gap between the fixture log's length and
            // kSlotSize; if the log already fills a whole slot, the padding is empty.
            QCOMPARE(work->read_data(kLogFile),
                     log_before + QByteArray(kSlotSize - log_before.size(), '\0') +
                         encode_record(entry));
        } else {
            QCOMPARE(work->read_data(kLogFile), log_before);
        }
    }

    // Every row starts from a current mileage of 27999 and today 6/15/24. It lists the answers
    // queued for the questions, the exact texts shown in order, the box that regains focus when
    // the save is refused, and the values item 5 and the log then keep.
    void performed_service_asks_then_saves_data() {
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("refocused");  // empty: saved
        QTest::addColumn<int>("saved_mileage");
        QTest::addColumn<QDate>("saved_date");

        // The question texts come from the same functions the dialog uses, so the rows compare
        // exact wording.
        const QString greater = mileage_greater_question();
        const QString far_less = mileage_far_less_question();
        const QString ahead = date_ahead_question();
        const QString old = date_over_two_months_question();
        using Answers = QList<MsgAnswer>;
        const QDate today(2024, 6, 15);

        // The current mileage is 27999.
        QTest::newRow("as proposed")
            << "27999"
            << "6/15/24" << Answers{} << QStringList{} << "" << 27999 << today;
        // 1000 below the current mileage asks nothing, while 26998, 1001 below, asks the far-less
        // question.
        QTest::newRow("1000 below, today")
            << "26999"
            << "6/15/24" << Answers{} << QStringList{} << "" << 26999 << today;
        // Exactly two months back, 4/15/24, passes; 4/14/24, one day further back, asks the
        // over-two-months question.
        QTest::newRow("two months back")
            << "27999"
            << "4/15/24" << Answers{} << QStringList{} << "" << 27999 << QDate(2024, 4, 15);
        QTest::newRow("greater, Yes")
            << "28000"
            << "6/15/24" << Answers{MsgAnswer::Yes} << QStringList{greater} << "" << 28000 << today;
        QTest::newRow("greater, No") << "28000"
                                     << "6/15/24" << Answers{MsgAnswer::No} << QStringList{greater}
                                     << "txtmi" << 0 << QDate();
        QTest::newRow("far less, No") << "26998"
                                      << "6/15/24" << Answers{MsgAnswer::No}
                                      << QStringList{far_less} << "txtmi" << 0 << QDate();
        // An empty mileage takes the far-less question, and Yes saves the item and the log entry
        // with mileage 0.
        QTest::newRow("empty mileage, Yes stores 0")
            << ""
            << "6/15/24" << Answers{MsgAnswer::Yes} << QStringList{far_less} << "" << 0 << today;
        QTest::newRow("tomorrow, Yes") << "27999"
                                       << "6/16/24" << Answers{MsgAnswer::Yes} << QStringList{ahead}
                                       << "" << 27999 << QDate(2024, 6, 16);
        QTest::newRow("tomorrow, No")
            << "27999"
            << "6/16/24" << Answers{MsgAnswer::No} << QStringList{ahead} << "txtdt" << 0 << QDate();
        QTest::newRow("a day over two months, No")
            << "27999"
            << "4/14/24" << Answers{MsgAnswer::No} << QStringList{old} << "txtdt" << 0 << QDate();
        // The mileage question is asked before the date question. A No to the second one refuses
        // the save, even after a Yes to the first.
        QTest::newRow("greater Yes, then ahead No")
            << "28000"
            << "6/16/24" << Answers{MsgAnswer::Yes, MsgAnswer::No} << QStringList{greater, ahead}
            << "txtdt" << 0 << QDate();
        QTest::newRow("both Yes") << "28000"
                                  << "6/16/24" << Answers{MsgAnswer::Yes, MsgAnswer::Yes}
                                  << QStringList{greater, ahead} << "" << 28000
                                  << QDate(2024, 6, 16);
        // A comma is not a digit: the message is shown without asking a question (no answer is
        // queued), and the focus goes back to txtmi.
        QTest::newRow("comma in the mileage")
            << "27,999"
            << "6/15/24" << Answers{} << QStringList{mileage_not_digits_message()} << "txtmi" << 0
            << QDate();
    }

    void performed_service_asks_then_saves() {
        QFETCH(QString, mileage);
        QFETCH(QString, date);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, refocused);
        QFETCH(int, saved_mileage);
        QFETCH(QDate, saved_date);
        write_fixture_vehicle(*work);
        const QByteArray items_before = work->read_data(kItemFile);
        const QByteArray log_before = work->read_data(kLogFile);
        // The main screen is opened here so that its pointer can later tell a reload (a new
        // object) from an untouched screen.
        auto* main_before = open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);

        // Set the boxes while a waiting choice is selected, so that leaving
        // the date box does not check it; OK reads both as they stand.
        child<QRadioButton>(dialog, "opti")->setChecked(true);
        // The date box is filled before the mileage box, so that leaving it by moving to txtmi
        // happens while opti is still selected. Each box is cleared first so the typed text
        // replaces the proposed value.
        for (auto [name, text] : {std::pair{"txtdt", date}, std::pair{"txtmi", mileage}}) {
            auto* box = child<QLineEdit>(dialog, QLatin1String(name));
            box->clear();
            type_into(box, text);
        }
        // Performing the service is selected again after typing, so OK takes the path under test.
        child<QRadioButton>(dialog, "optservice")->setChecked(true);
        // Answers are queued in order, and each question the dialog shows takes the next one.
        for (MsgAnswer a : answers) {
            answerer->script(a);
        }
        click(child<QPushButton>(dialog, "Command1"));
        // texts() lists every message shown, in order, so this checks both which questions were
        // asked and that nothing else was shown.
        QCOMPARE(answerer->texts(), messages);

        // A refused save keeps the same dialog open, with the offending box focused and its whole
        // text selected. Neither file nor the main screen changes.
        if (!refocused.isEmpty()) {
            QCOMPARE(registry->find<ServiceUpdateDialog>(), dialog);
            auto* box = child<QLineEdit>(dialog, refocused);
            QVERIFY(box->hasFocus());
            QCOMPARE(box->selectedText(), box->text());
            QCOMPARE(work->read_data(kItemFile), items_before);
            QCOMPARE(work->read_data(kLogFile), log_before);
            QCOMPARE(registry->find<MainScreen>(), main_before);
            return;
        }

        // Item 5 takes the service; its record alone changes.
        ServiceItem expected = fixture_schedule()[4];
        expected.last_mileage = saved_mileage;
        expected.last_date = date_to_ole(saved_date);
        // Only item 5's slot may differ from the bytes read before the dialog opened.
        QCOMPARE(work->read_data(kItemFile), with_item(items_before, expected));
        // The log gains one record after its last one.
        const MaintEntry entry{date_to_ole(saved_date), saved_mileage,
                               fixed_text(QStringLiteral("Rotate tires"))};
        // The same slot arithmetic as above: padding up to kSlotSize, then exactly one encoded
        // record.
        QCOMPARE(
            work->read_data(kLogFile),
            log_before + QByteArray(kSlotSize - log_before.size(), '\0') + encode_record(entry));

        // The dialog is gone and the main screen was loaded afresh.
        QVERIFY(!registry->find<ServiceUpdateDialog>());
        // A successful save replaces the main screen with a freshly loaded object.
        auto* reloaded = registry->find<MainScreen>();
        QVERIFY(reloaded);
        QVERIFY(reloaded != main_before);
        // After the reload the selected row reads 999, unlike the 2 that a cancelled dialog leaves
        // (see cancel_and_deactivate_change_nothing).
        QCOMPARE(state().sel_row, 999);
        // state().svc_items is indexed by item number, so index 5 holds item 5, while
        // fixture_schedule() is zero-based.
        QCOMPARE(state().svc_items[5], expected);
    }

    void reloaded_screen_shows_the_new_status() {
        write_fixture_vehicle(*work);
        open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        click(child<QPushButton>(dialog, "Command1"));
        QVERIFY(answerer->shown().isEmpty());

        auto* form = registry->find<MainScreen>();
        QVERIFY(form);
        auto* lstmi = child<QListWidget>(form, "lstmi");
        // Recorded at 27999 with a 7500-mile interval, Rotate tires is next due at 27999 + 7500 =
        // 35499, shown in the third row of the mileage list.
        QCOMPARE(lstmi->item(2)->text(), mileage_row(35499, "Rotate tires"));
        QCOMPARE(text_of(form, "lblsvcnotice"), QStringLiteral(" 2 service item(s) are DUE!"));
        QCOMPARE(text_of(form, "lbldumi"), QStringLiteral("1"));
        QCOMPARE(text_of(form, "lbldudt"), QStringLiteral("1"));
    }

    void edited_text_is_posted() {
        write_fixture_vehicle(*work);
        const QByteArray log_before = work->read_data(kLogFile);
        open_main_screen();
        // Opened from the date list this time; the text box still edits the line posted to the
        // log.
        auto* dialog = open_dialog(false, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        auto* txtsvc = child<QPlainTextEdit>(dialog, "txtsvc");
        txtsvc->setFocus();
        // selectAll makes the typed text replace the item description instead of adding to it.
        txtsvc->selectAll();
        QTest::keyClicks(txtsvc, QStringLiteral("Tires rotated at the dealer"));
        // Enter in the text presses OK.
        QTest::keyClick(txtsvc, Qt::Key_Return);
        QVERIFY(!registry->find<ServiceUpdateDialog>());
        const MaintEntry entry{date_to_ole(QDate(2024, 6, 15)), 27999,
                               fixed_text(QStringLiteral("Tires rotated at the dealer"))};
        // Everything after the first slot must be exactly the one new record carrying the edited
        // text, with today's date and mileage 27999.
        QCOMPARE(work->read_data(kLogFile).mid(kSlotSize), encode_record(entry));
    }

    // Each row opens item 5 from one list and picks a waiting or reset choice. It gives the last
    // mileage and last date the item must then hold, and the notice the reloaded main screen
    // shows.
    void waiting_and_reset_move_the_item_data() {
        QTest::addColumn<bool>("by_mileage");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("last_mileage");
        QTest::addColumn<QDate>("last_date");
        QTest::addColumn<QString>("notice");

        // Item 5: every 7500 miles and 6 months, last at 15000 on 10/1/23.
        QTest::newRow("wait until due by date")
            << true << "optdt" << 22500 << QDate(2023, 10, 1) << " 1 service item(s) are OVERDUE!";
        QTest::newRow("wait until due by mileage")
            << false << "optmi" << 15000 << QDate(2024, 4, 1) << " 1 service item(s) are OVERDUE!";
        QTest::newRow("reset from the mileage list")
            << true << "opti" << 22500 << QDate(2024, 4, 1) << " 2 service item(s) are DUE!";
        QTest::newRow("reset from the date list")
            << false << "opti" << 22500 << QDate(2024, 4, 1) << " 2 service item(s) are DUE!";
    }

    void waiting_and_reset_move_the_item() {
        QFETCH(bool, by_mileage);
        QFETCH(QString, option);
        QFETCH(int, last_mileage);
        QFETCH(QDate, last_date);
        QFETCH(QString, notice);
        write_fixture_vehicle(*work);
        const QByteArray items_before = work->read_data(kItemFile);
        const QByteArray log_before = work->read_data(kLogFile);
        open_main_screen();
        auto* dialog = open_dialog(by_mileage, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        click(child<QRadioButton>(dialog, option));
        // The date box is not looked at unless a service was performed.
        type_into(child<QLineEdit>(dialog, "txtdt"), QStringLiteral("no date"));
        click(child<QPushButton>(dialog, "Command1"));
        QVERIFY(answerer->shown().isEmpty());

        ServiceItem expected = fixture_schedule()[4];
        expected.last_mileage = last_mileage;
        expected.last_date = date_to_ole(last_date);
        QCOMPARE(work->read_data(kItemFile), with_item(items_before, expected));
        // Waiting and resetting post nothing: the log stays byte-for-byte as it was.
        QCOMPARE(work->read_data(kLogFile), log_before);
        auto* form = registry->find<MainScreen>();
        QVERIFY(form);
        QCOMPARE(text_of(form, "lblsvcnotice"), notice);
    }

    // Each row gives the choice selected, the text typed into the date box, whether leaving the
    // box is refused, and the text the box shows afterwards.
    void date_box_checked_for_a_performed_service_only_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        // Six bare digits are read as month, day and two-digit year, so "061624" is shown as
        // 6/16/24.
        QTest::newRow("performed, digits") << "optservice"
                                           << "061624" << false << "6/16/24";
        // A four-digit year is shortened to two digits when the box is rewritten.
        QTest::newRow("performed, four-digit year") << "optservice"
                                                    << "6/1/2024" << false << "6/1/24";
        QTest::newRow("performed, no date") << "optservice"
                                            << "13/45/24" << true << "13/45/24";
        // With reset selected, the same unreadable text is left as typed and no warning appears.
        QTest::newRow("reset, no date") << "opti"
                                        << "13/45/24" << false << "13/45/24";
    }

    void date_box_checked_for_a_performed_service_only() {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        write_fixture_vehicle(*work);
        open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        click(child<QRadioButton>(dialog, option));
        auto* txtdt = child<QLineEdit>(dialog, "txtdt");
        type_into(txtdt, typed);
        // Clicking the mileage box takes the focus out of the date box, which is the moment the
        // date is checked.
        click(child<QLineEdit>(dialog, "txtmi"));
        QCOMPARE(answerer->texts(), refused ? QStringList{invalid_date_message()} : QStringList{});
        QCOMPARE(txtdt->text(), shown);
        QCOMPARE(txtdt->hasFocus(), refused);
        if (refused) {
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
            // A refused date also stops Cancel while the focus is in the box.
            click(child<QPushButton>(dialog, "Command2"));
            QCOMPARE(registry->find<ServiceUpdateDialog>(), dialog);
            QCOMPARE(answerer->shown().size(), 2);
        }
    }

    // Two ways the log cannot take the new entry: it already holds kMaxLogEntries records, or its
    // path names a folder.
    void full_or_unwritable_log_saves_nothing_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("message");
        QTest::newRow("full log") << "full" << log_capacity_message();
        QTest::newRow("log cannot be written")
            << "folder" << maintenance_log_write_failure_message();
    }

    void full_or_unwritable_log_saves_nothing() {
        QFETCH(QString, log);
        QFETCH(QString, message);
        write_fixture_vehicle(*work);
        // The fixture log is removed so that each row builds its own log from nothing.
        QFile::remove(work->data_path(kLogFile));
        if (log == QLatin1String("full")) {
            // kMaxLogEntries - 1 zeroed slots plus one encoded record make the log exactly
            // kMaxLogEntries slots long.
            const QByteArray record =
                encode_record(MaintEntry{45000.0, 100, fixed_text(QStringLiteral("Old"))});
            work->write_data(kLogFile,
                             QByteArray(qsizetype(kMaxLogEntries - 1) * kSlotSize, '\0') + record);
        } else {
            // A folder with the log's name is made where the log would be, so the log cannot be
            // opened as a file.
            QVERIFY(QDir(work->path() + QStringLiteral("/MNVDATA")).mkdir(kLogFile));
        }
        const QByteArray items_before = work->read_data(kItemFile);
        const QByteArray log_before = work->read_data(kLogFile);
        auto* main_before = open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        // OK with everything as proposed; the log problem alone has to stop the save.
        click(child<QPushButton>(dialog, "Command1"));

        QCOMPARE(answerer->texts(), QStringList{message});
        // Both failures are shown with the error icon, and nothing at all is saved: the item file,
        // the log and the loaded item 5 are unchanged. The dialog stays open, and the main screen
        // is not reloaded.
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        QCOMPARE(work->read_data(kItemFile), items_before);
        QCOMPARE(work->read_data(kLogFile), log_before);
        QCOMPARE(registry->find<ServiceUpdateDialog>(), dialog);
        QCOMPARE(registry->find<MainScreen>(), main_before);
        QCOMPARE(state().svc_items[5], fixture_schedule()[4]);
    }

    void without_maintenance_log_nothing_is_posted() {
        // The fifth argument "NO" turns the maintenance log off for this vehicle.
        write_fixture_vehicle(*work, car("Blue Sedan", kItemFile, "27999", "YES", "NO"));
        QFile::remove(work->data_path(kLogFile));
        open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        click(child<QPushButton>(dialog, "Command1"));
        QVERIFY(answerer->shown().isEmpty());
        // Without a log nothing is created, yet item 5 is still recorded at the proposed mileage.
        QVERIFY(!work->data_exists(kLogFile));
        QCOMPARE(state().svc_items[5].last_mileage, 27999);
    }

    void enter_at_once_records_the_service() {
        write_fixture_vehicle(*work);
        const QByteArray log_before = work->read_data(kLogFile);
        open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        auto* optservice = child<QRadioButton>(dialog, "optservice");
        QVERIFY(optservice->hasFocus());
        // Enter on the focused choice presses OK, with nothing typed.
        QTest::keyClick(optservice, Qt::Key_Return);
        QVERIFY(answerer->shown().isEmpty());
        QVERIFY(!registry->find<ServiceUpdateDialog>());
        QCOMPARE(state().svc_items[5].last_mileage, 27999);
        // Only growth is checked here; the exact bytes are covered by
        // performed_service_asks_then_saves.
        QVERIFY(work->read_data(kLogFile).size() > log_before.size());
    }

    void cancel_and_deactivate_change_nothing_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("main screen activated") << "deactivate";
    }

    void cancel_and_deactivate_change_nothing() {
        QFETCH(QString, way);
        write_fixture_vehicle(*work);
        const QByteArray items_before = work->read_data(kItemFile);
        const QByteArray log_before = work->read_data(kLogFile);
        auto* main_before = open_main_screen();
        // A different item is opened here; every way of leaving must leave all state as it stood.
        auto* dialog = open_dialog(true, QStringLiteral("Replace air filter"));
        QVERIFY(dialog);
        if (way == QLatin1String("cancel")) {
            click(child<QPushButton>(dialog, "Command2"));
        } else if (way == QLatin1String("escape")) {
            QTest::keyClick(child<QRadioButton>(dialog, "optservice"), Qt::Key_Escape);
        } else {
            // Activating the main screen while the dialog is open has to close the dialog, just as
            // Cancel does.
            QVERIFY(activate(main_before));
        }
        QVERIFY(!registry->find<ServiceUpdateDialog>());
        QCOMPARE(registry->find<MainScreen>(), main_before);
        // The main screen is the same object and keeps its selected row at 2, so no reload
        // happened.
        QCOMPARE(state().sel_row, 2);
        QCOMPARE(work->read_data(kItemFile), items_before);
        QCOMPARE(work->read_data(kLogFile), log_before);
        QVERIFY(answerer->shown().isEmpty());
    }

    void item_file_write_failure_is_told_and_the_screen_reloads() {
        write_fixture_vehicle(*work);
        open_main_screen();
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        // The log is read after the dialog opens, which is the state the undone log line must
        // return to.
        const QByteArray log_before = work->read_data(kLogFile);
        // The cause is logged before the user's message.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Service update: writing item 5 failed: .*Blueedan")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Main screen: service items: ")));
        // The item file turns into a folder: it can be neither written nor read.
        QVERIFY(QFile::remove(work->data_path(kItemFile)));
        QVERIFY(QDir(work->path() + QStringLiteral("/MNVDATA")).mkdir(kItemFile));
        click(child<QPushButton>(dialog, "Command1"));
        // The service's log line was taken back: the log is as it was.
        QCOMPARE(work->read_data(kLogFile), log_before);
        // The write failure is told, the dialog goes on and reloads the main
        // screen, whose load cannot read the items and ends the program.
        QCOMPARE(answerer->texts(), (QStringList{service_items_write_failure_message(),
                                                 service_items_read_failure_message()}));
        // The reloaded main screen cannot read the items and ends the program exactly once; the
        // dialog is closed by then.
        QCOMPARE(ending->count(), 1);
        QVERIFY(!registry->find<ServiceUpdateDialog>());
    }

    // The cost of a performed service, typed as the user's locale writes
    // money and reached by Tab, is kept on the log entry the service posts.
    void keeps_the_cost_on_the_log_entry_data() {
        // The kept amount is in hundredths of the currency: 1,200.50 and 1.200,50 both give
        // 120050, and 85 EUR gives 8500. -1 stands for no cost, which must leave no cost entry at
        // all.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("kept");  // -1: no cost
        QTest::newRow("decimal point") << "en_US"
                                       << "1,200.50" << qint64(120050);
        QTest::newRow("decimal comma") << "de_DE"
                                       << "1.200,50" << qint64(120050);
        QTest::newRow("whole euros") << "de_DE"
                                     << "85 EUR" << qint64(8500);
        QTest::newRow("nothing typed") << "en_US"
                                       << "" << qint64(-1);
    }

    void keeps_the_cost_on_the_log_entry() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(qint64, kept);
        // The default locale decides how the typed money is read. The scope guard puts the C
        // locale back even when a QCOMPARE returns early, so later rows and tests start unchanged.
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        write_fixture_vehicle(*work);
        // EUR is the currency for every row, also for en_US, so only the separators differ between
        // the rows.
        QVERIFY_OK(save_folder_currency(work->data_dir(), QStringLiteral("EUR")));
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "lblcost")->text(), QStringLiteral("Cost (EUR):"));
        // optservice, the date, the mileage, the cost.
        for (int i = 0; i < 3; ++i) {
            // Tab is sent to whichever widget holds the focus at that moment, three times, from
            // optservice to txtcost.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        auto* txtcost = child<QLineEdit>(dialog, "txtcost");
        QVERIFY(txtcost->hasFocus());
        QTest::keyClicks(txtcost, text);
        // Enter in the cost box presses OK.
        QTest::keyClick(txtcost, Qt::Key_Return);

        QCOMPARE(answerer->texts(), QStringList());
        QVERIFY(!registry->find<ServiceUpdateDialog>());
        const QList<MaintEntry> log = maint_log_now();
        // The fixture's one entry plus the entry this service posts.
        QCOMPARE(log.size(), 2);
        // The costs are read back through the same reader the program uses, which matches each
        // stored cost to a log entry.
        const Result<VehicleCosts> costs =
            read_vehicle_costs(work->data_dir(), car("Blue Sedan", kItemFile), fuel_log_now(), log);
        QVERIFY_OK(costs);
        const QList<EntryCost> expected =
            kept < 0 ? QList<EntryCost>{}
                     : QList<EntryCost>{{CostLog::Maint, 2, entry_fingerprint(log[1]), kept}};
        QCOMPARE(costs->matched, expected);
    }

    void refuses_an_amount_and_saves_nothing() {
        write_fixture_vehicle(*work);
        QVERIFY_OK(save_folder_currency(work->data_dir(), QStringLiteral("USD")));
        const QByteArray items_before = work->read_data(kItemFile);
        const QByteArray log_before = work->read_data(kLogFile);
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        auto* txtcost = child<QLineEdit>(dialog, "txtcost");
        // Three decimals are more than USD allows, so OK has to refuse the amount before writing
        // anything.
        type_into(txtcost, QStringLiteral("12.345"));
        click(child<QPushButton>(dialog, "Command1"));
        QCOMPARE(answerer->texts(),
                 QStringList{QStringLiteral("USD has 2 decimals; 12.345 has more.")});
        // The refusal puts the focus back in the cost box and keeps the dialog open, with both
        // files untouched.
        QVERIFY(txtcost->hasFocus());
        QCOMPARE(registry->find<ServiceUpdateDialog>(), dialog);
        QCOMPARE(work->read_data(kItemFile), items_before);
        QCOMPARE(work->read_data(kLogFile), log_before);
    }

    // The cost is kept on the log entry: none without the log, none while
    // the item only waits or is reset.
    void takes_a_cost_for_a_posted_service_only_data() {
        // A cost can be entered only when the service is performed and the vehicle keeps a log;
        // without a log the box also carries a tooltip.
        QTest::addColumn<QString>("maint");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("performed, log on") << "YES"
                                           << "optservice" << true;
        QTest::newRow("performed, log off") << "NO"
                                            << "optservice" << false;
        QTest::newRow("reset, log on") << "YES"
                                       << "opti" << false;
        QTest::newRow("wait by date, log on") << "YES"
                                              << "optdt" << false;
    }

    void takes_a_cost_for_a_posted_service_only() {
        QFETCH(QString, maint);
        QFETCH(QString, option);
        QFETCH(bool, enabled);
        write_fixture_vehicle(*work, car("Blue Sedan", kItemFile, "27999", "YES", maint));
        QVERIFY_OK(save_folder_currency(work->data_dir(), QStringLiteral("USD")));
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "lblcost")->text(), QStringLiteral("Cost (USD):"));
        // The choice is clicked, not set, so the dialog reacts as it would to the user.
        click(child<QRadioButton>(dialog, option));
        auto* txtcost = child<QLineEdit>(dialog, "txtcost");
        QCOMPARE(txtcost->isEnabled(), enabled);
        QCOMPARE(txtcost->toolTip(), maint == "NO" ? no_maint_log_cost_tip() : QString());
        // The window grows to the right by the cost frame only: the service's
        // frame keeps the place and the size it is drawn with.
        const QSize drawn = ui::twips_size(6600, 4200);
        // Only the width grows, by 15 * (108 + 6) = 1710 twips, giving 8310 by 4200 twips.
        QCOMPARE(dialog->size(), ui::twips_size(6600 + 15 * (108 + 6), 4200));
        // Frame1 sits at (6, 4) and is 12 pixels narrower and 10 pixels shorter than the drawn
        // size, so it does not stretch with the added width.
        QCOMPARE(child<QWidget>(dialog, "Frame1")->geometry(),
                 QRect(6, 4, drawn.width() - 12, drawn.height() - 10));
    }

    void keeps_an_unreadable_costs_file_as_it_is() {
        write_fixture_vehicle(*work);
        const QString costs_name = cost_file_name(kItemFile);
        // The maint line's second field is not a number, so the reader cannot use the file.
        const QByteArray damaged("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nmaint=1;zz;5\r\n");
        work->write_data(costs_name, damaged);
        auto* dialog = open_dialog(true, QStringLiteral("Rotate tires"));
        QVERIFY(dialog);
        type_into(child<QLineEdit>(dialog, "txtcost"), QStringLiteral("20"));
        click(child<QPushButton>(dialog, "Command1"));
        // The service itself is saved: the log gains its entry and item 5 its mileage. The one
        // message only reports that the cost was dropped. The unreadable costs file is left
        // byte-for-byte as it was.
        QCOMPARE(answerer->texts().size(), 1);
        QVERIFY(answerer->texts().constFirst().startsWith(
            QStringLiteral("The entry was saved, but its cost was not kept: ")));
        QCOMPARE(maint_log_now().size(), 2);
        QCOMPARE(state().svc_items[5].last_mileage, 27999);
        QCOMPARE(work->read_data(costs_name), damaged);
    }

private:
    // Reads up to kMaxLogEntries records. A failed read gives an empty list, so size checks fail
    // instead of dereferencing an empty result.
    QList<MaintEntry> maint_log_now() const {
        const auto log =
            record_file::read_all<MaintEntry>(work->data_path(kLogFile), kMaxLogEntries);
        return log ? *log : QList<MaintEntry>{};
    }
    // The fuel log is the item file's name plus ".gas", needed here only because the cost reader
    // takes both logs.
    QList<GasEntry> fuel_log_now() const {
        const auto log = record_file::read_all<GasEntry>(
            work->data_path(kItemFile + QStringLiteral(".gas")), kMaxLogEntries);
        return log ? *log : QList<GasEntry>{};
    }

    MainScreen* open_main_screen() {
        // The car name must be set before the screen is shown, because the screen loads the
        // vehicle that state() names.
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        // A screen that does not become active only earns a warning; the form is still returned,
        // and may be null if show failed.
        if (form && !activate(form)) {
            qWarning("The main screen did not become active");
        }
        return form;
    }

    // Clicks the row of the item in one list of the main screen and that
    // list's "Update" button; the dialog that opens, active.
    ServiceUpdateDialog* open_dialog(bool by_mileage, const QString& description) {
        // A main screen already open is reused, so a test that opened one itself can later compare
        // pointers against it.
        auto* form = registry->find<MainScreen>();
        if (!form) {
            form = open_main_screen();
        }
        auto* list = child<QListWidget>(form, by_mileage ? "lstmi" : "lstdt");
        const int row = row_of(list, description);
        // A missing row returns null, which the callers' QVERIFY(dialog) turns into a failure; the
        // warning names the description sought.
        if (row < 0) {
            qWarning("No row for %s", qPrintable(description));
            return nullptr;
        }
        // The click lands at the centre of the row inside the viewport, which selects the row the
        // way a user would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        // Each list has its own Update button, and the dialog serves the item selected in that
        // list.
        click(child<QPushButton>(form, by_mileage ? "btnDueByMi" : "btnDueByDate"));
        auto* dialog = registry->find<ServiceUpdateDialog>();
        // Waiting for activation keeps focus checks such as optservice->hasFocus() from racing the
        // window system.
        if (dialog && !QTest::qWaitForWindowActive(dialog)) {
            qWarning("The dialog did not become active");
        }
        return dialog;
    }
};

// QTEST_MAIN supplies main(), creating the application object the widgets need. The .moc include
// is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestServiceUpdate)
#include "tst_service_update.moc"

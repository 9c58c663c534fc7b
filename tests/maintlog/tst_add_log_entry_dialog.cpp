// The add-entry dialog opened from the maintenance log viewer: its boxes and
// their checks, the questions of "Add to Maintenance Log", the bytes it
// appends to the ".log" file, and the viewer it brings back on every close.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../store/file_size_limit.h"
#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "maint_fixtures.h"
#include "maintlog/add_log_entry_dialog.h"
#include "maintlog/maint_log_logic.h"
#include "maintlog/maintenance_log_window.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "store/input_checks.h"
#include "ui/grid.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;
using ui::MsgAnswer;
using ui::MsgIcon;

namespace {

const QString kCar = QStringLiteral("Blueedan");
// The log fixtures write this file and the dialog appends to it; tests compare its bytes against
// log_bytes.
const QString kLogFile = QStringLiteral("Blueedan.log");
// The fixture's today. "6/16/24" is tomorrow and "4/15/24" is exactly two months back from it.
const QDate kToday(2024, 6, 15);
// The log's first entry sits below the current mileage of 5000, so each test starts with a valid
// log.
const MaintEntry kStarted = started(QDate(2024, 3, 1), 4800);
// Set as car_list[1] in init. Its mileage text matches cur_mi, and the cost tests pass it as the
// vehicle that costs are filed under.
const CarInfo kBlue{QStringLiteral("1999"),
                    QStringLiteral("Blue Sedan"),
                    QStringLiteral("5000"),
                    QStringLiteral("NO"),
                    QStringLiteral("YES"),
                    kCar,
                    0};

QLineEdit* box(QWidget* dialog, const char* name) {
    return child<QLineEdit>(dialog, name);
}

// The viewer's data rows as "date|mileage|text", the text without its blanks.
QStringList viewer_rows(MaintenanceLogWindow* viewer) {
    // Row 0 is the heading, so data rows start at 1. The text column is trimmed because
    // descriptions are stored padded with blanks.
    auto* grid = child<ui::Grid>(viewer, "grdmaint");
    QStringList rows;
    for (int r = 1; r < grid->rows(); ++r) {
        rows.append(grid->text(r, 0) + QLatin1Char('|') + grid->text(r, 1) + QLatin1Char('|') +
                    grid->text(r, 2).trimmed());
    }
    return rows;
}

// Another window of the program, which stays open when it loses the focus.
class OtherWindow : public ui::Form {
public:
    // The form is named "other" and is shown through show_unlisted, so it has no ScreenId of its
    // own. The size just gives it a window that can take activation.
    OtherWindow(AppContext& context, ui::FormRegistry& registry)
        : Form(context, registry, QStringLiteral("other")) {
        resize(200, 100);
    }
};

}  // namespace

// ScreenFixture supplies start/finish, state(), the working folder, the form registry, the
// scripted message answerer and the input helpers used below.
class TestAddLogEntryDialog : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Every test starts on 6/15/24 at 5000 miles with the log switched on and vehicle 1 chosen.
    // The mileage box defaults to 5000 and refuses anything higher.
    void init() {
        start(kToday);
        state().car_file = kCar;
        state().cur_mi = 5000;
        state().setup_cur_mi = 5000;
        state().maint_log_on = true;
        state().car_list[1] = kBlue;
        state().car_index = 1;
    }

    void cleanup() {
        // finish reports as text whatever the fixture found still wrong after the test; an empty
        // text means nothing was found.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Enter at once: today, the current mileage and an empty text.
    void adds_today_at_the_current_mileage() {
        // The log holds only its first entry, so the new entry will be the second record.
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Mantivo"));
        // The window grows to the right by the cost frame only: the entry's
        // frame keeps the width it is drawn with (the window's less its margins).
        QCOMPARE(dialog->size(), ui::twips_size(6996 + 15 * (108 + 6), 2304));
        // Frame1 keeps the pixel width of the 6996-twip window less 12, so it does not grow with
        // the window.
        QCOMPARE(child<QGroupBox>(dialog, "Frame1")->width(),
                 ui::twips_size(6996, 2304).width() - 12);
        QCOMPARE(child<QGroupBox>(dialog, "Frame1")->title(),
                 QStringLiteral("Add Entry to Maintenance Log"));
        QCOMPARE(child<QLabel>(dialog, "Label3")->text(), QStringLiteral("DESCRIPTION"));
        QVERIFY(child<QLabel>(dialog, "Label1")->font().bold());
        QCOMPARE(child<QPushButton>(dialog, "cmdok")->text(),
                 QStringLiteral("Add to Maintenance Log"));
        // The defaults are today's date in m/d/yy form, the current mileage and no text. The
        // limits hold 8 characters of date, 7 digits of mileage and 60 characters of description.
        QCOMPARE(box(dialog, "txtmaintdt")->text(), QStringLiteral("6/15/24"));
        QCOMPARE(box(dialog, "txtmaintmi")->text(), QStringLiteral("5000"));
        QCOMPARE(box(dialog, "txtmaintdesc")->text(), QString());
        QCOMPARE(box(dialog, "txtmaintdt")->maxLength(), 8);
        QCOMPARE(box(dialog, "txtmaintmi")->maxLength(), 7);
        QCOMPARE(box(dialog, "txtmaintdesc")->maxLength(), 60);
        QCOMPARE(dialog->focusWidget(), box(dialog, "txtmaintdt"));
        // Opening the dialog sets range_widen and closes the viewer; the viewer only returns when
        // the dialog closes.
        QVERIFY(state().range_widen);
        QVERIFY(!registry->find(ui::ScreenId::MaintenanceLog));  // the viewer gave way

        // Return in the date box adds the entry. No question is asked because the date is today
        // and the mileage is the current one.
        QTest::keyClick(box(dialog, "txtmaintdt"), Qt::Key_Return);
        const MaintEntry added = entry(kToday, 5000, QString());
        // An empty description is stored as 70 blanks, the full text width of a record.
        QCOMPARE(added.text, QString(70, QLatin1Char(' ')));
        // The new record is appended after the existing one, so the file equals a log written with
        // both entries.
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, added}));
        QVERIFY(!registry->find(ui::ScreenId::AddLogEntry));

        // After the add, the dialog is gone and the viewer is back, listing the new entry with
        // empty text.
        auto* viewer = registry->find<MaintenanceLogWindow>(ui::ScreenId::MaintenanceLog);
        QVERIFY(viewer);
        QCOMPARE(viewer_rows(viewer),
                 (QStringList{"3/1/24|4800|Maintenance Log Started", "6/15/24|5000|"}));
        // Its first paint refilled the table.
        QVERIFY(!state().add_from_viewer);
        // After the refill, the viewer's last column is 87 wide, not the 107 it has when first
        // shown.
        QCOMPARE(child<ui::Grid>(viewer, "grdmaint")->format().split('|').last().size(), 87);
        // The answerer records every message box, so an empty list means none was shown.
        QCOMPARE(answerer->texts(), QStringList{});
    }

    void checks_the_date_box_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        // A date after today and an impossible day are refused, each with its own message, and
        // stay shown as typed. Six digits with no slashes are accepted and shown as 6/14/24.
        QTest::newRow("tomorrow") << "6/16/24"
                                  << "Invalid Date! Can't be greater than current date!"
                                  << "6/16/24";
        QTest::newRow("no date") << "2/30/24" << invalid_date_message() << "2/30/24";
        QTest::newRow("yesterday as digits") << "61424" << QString() << "6/14/24";
    }

    void checks_the_date_box() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        QLineEdit* date = box(dialog, "txtmaintdt");
        type_into(date, typed);
        QTest::keyClick(date, Qt::Key_Tab);
        // Tab leaves the box and runs its check; only refused rows expect a message.
        QCOMPARE(answerer->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(date->text(), shown);
        // When accepted, focus moves on to the mileage box. When refused, the warning leaves focus
        // in the date box with the whole text selected for retyping.
        if (message.isEmpty()) {
            QCOMPARE(dialog->focusWidget(), box(dialog, "txtmaintmi"));
        } else {
            QCOMPARE(answerer->shown().first().icon, MsgIcon::Warning);
            QCOMPARE(dialog->focusWidget(), date);
            QCOMPARE(date->selectedText(), shown);
        }
    }

    // Leaving a date that is no date for Cancel by the keyboard skips the
    // box check; the box is then read as it is left, and refuses.
    void reads_the_date_when_it_is_left() {
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        QLineEdit* date = box(dialog, "txtmaintdt");
        type_into(date, QStringLiteral("2/30/24"));
        // Shift+Tab from the date box lands on Cancel, which skips the box's own check.
        QTest::keyClick(date, Qt::Key_Backtab);
        QCOMPARE(dialog->focusWidget(), child<QPushButton>(dialog, "cmdcancel"));
        // Reading the left box runs only from the event loop, so the message appears after the
        // events are processed, not during the key press.
        QCoreApplication::processEvents();
        QCOMPARE(answerer->texts(),
                 QStringList{"Error. You entered the date in an invalid format. Use mm-dd-yy."});
        // The refusal brings focus back to the date box, and the dialog stays open.
        QCOMPARE(dialog->focusWidget(), date);
        QVERIFY(registry->find(ui::ScreenId::AddLogEntry));
    }

    // A click on Cancel from a date box whose text is no date: the date is
    // read as the box is left, before Cancel acts, and its failure stops the
    // click; the dialog stays open with the date box to put right.
    void cancel_reads_the_date_before_it_acts_data() {
        QTest::addColumn<QString>("typed");
        // One text looks like a date but is no day; the other is not a date at all. Both are
        // refused the same way.
        QTest::newRow("no such day") << "2/30/24";
        QTest::newRow("words") << "soon";
    }

    void cancel_reads_the_date_before_it_acts() {
        QFETCH(QString, typed);
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        QLineEdit* date = box(dialog, "txtmaintdt");
        type_into(date, typed);
        // Cancel is clicked while the date box still has focus, so the date is read before Cancel
        // can close the dialog.
        click(child<QPushButton>(dialog, "cmdcancel"));
        QCoreApplication::processEvents();
        QCOMPARE(answerer->texts(),
                 QStringList{"Error. You entered the date in an invalid format. Use mm-dd-yy."});
        QCOMPARE(answerer->shown().first().icon, MsgIcon::Warning);
        // The same dialog is still registered, so Cancel did not act.
        QCOMPARE(registry->find(ui::ScreenId::AddLogEntry), dialog);
        QCOMPARE(dialog->focusWidget(), date);
        QCOMPARE(date->selectedText(), typed);
        // The log is untouched by the refused Cancel.
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted}));

        // Put right, the date lets Cancel close the dialog.
        type_into(date, QStringLiteral("6/1/24"));
        // With a valid date, Cancel closes the dialog. No second message appears (one text in
        // all), and the log stays unchanged.
        click(child<QPushButton>(dialog, "cmdcancel"));
        QVERIFY(!registry->find(ui::ScreenId::AddLogEntry));
        QCOMPARE(answerer->texts().size(), 1);
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted}));
    }

    void asks_about_an_old_date_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("written");

        // From 6/15/24, 4/15/24 is exactly two months back and passes without a question; 4/14/24
        // is one day further and asks. Answering No writes nothing and keeps the dialog open.
        QTest::newRow("exactly two months back") << "4/15/24" << false << MsgAnswer::Yes << true;
        QTest::newRow("one day more, yes") << "4/14/24" << true << MsgAnswer::Yes << true;
        QTest::newRow("one day more, no") << "4/14/24" << true << MsgAnswer::No << false;
    }

    void asks_about_an_old_date() {
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, written);
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        type_into(box(dialog, "txtmaintdt"), typed);
        if (asks) {
            // An answer is scripted only for rows where the question comes.
            answerer->script(answer);
        }
        click(child<QPushButton>(dialog, "cmdok"));
        QCOMPARE(answerer->texts(),
                 asks ? QStringList{"You entered an old date. Are you sure this is correct?"}
                      : QStringList{});
        // read_box_date gives the date the dialog stores for the typed text, measured against
        // today.
        const MaintEntry added = entry(read_box_date(typed, kToday), 5000, QString());
        QCOMPARE(work->read_data(kLogFile),
                 written ? log_bytes({kStarted, added}) : log_bytes({kStarted}));
        if (!written) {
            // After No, the dialog stays with focus back on the date box.
            QCOMPARE(registry->find(ui::ScreenId::AddLogEntry), dialog);
            QCOMPARE(dialog->focusWidget(), box(dialog, "txtmaintdt"));
        }
    }

    void checks_the_mileage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("written");

        const QString far =
            QStringLiteral("You entered a substantially higher or lower mileage. Is this correct?");
        // Against the current 5000 miles: 5000 and 4000 pass quietly, and 5001 is refused by the
        // box. 3999 asks, since 5000 − 3999 = 1001 is more than the 1000 that 4000 is below.
        // Commas are refused outright.
        QTest::newRow("5000") << "5000" << QStringList{} << MsgAnswer::Ok << true;
        QTest::newRow("4000") << "4000" << QStringList{} << MsgAnswer::Ok << true;
        QTest::newRow("5001 refused by the box")
            << "5001" << QStringList{"Invalid mileage. Cannot be greater than current mileage."}
            << MsgAnswer::Ok << false;
        QTest::newRow("comma refused by the box")
            << "4,000"
            << QStringList{"Invalid Input. No commas, periods, or non-numeric data allowed."}
            << MsgAnswer::Ok << false;
        QTest::newRow("3999, no") << "3999" << QStringList{far} << MsgAnswer::No << false;
        QTest::newRow("3999, yes") << "3999" << QStringList{far} << MsgAnswer::Yes << true;
    }

    void checks_the_mileage() {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, written);
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        QLineEdit* mileage = box(dialog, "txtmaintmi");
        type_into(mileage, typed);
        // Ok marks rows that need no scripted answer.
        if (answer != MsgAnswer::Ok) {
            answerer->script(answer);
        }
        click(child<QPushButton>(dialog, "cmdok"));
        QCOMPARE(answerer->texts(), messages);
        // The entry is built from the typed mileage. For rows where nothing is written, the file
        // is compared with the first entry alone, so this value is not used.
        const MaintEntry added = entry(kToday, qint32(typed.toInt()), QString());
        QCOMPARE(work->read_data(kLogFile),
                 written ? log_bytes({kStarted, added}) : log_bytes({kStarted}));
        if (!written) {
            // Refused or declined, focus returns to the mileage box with its text selected.
            QCOMPARE(dialog->focusWidget(), mileage);
            QCOMPARE(mileage->selectedText(), typed);
        }
    }

    void stores_sixty_characters_and_ten_blanks() {
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        const QString sixty = QStringLiteral(
            "Timing belt, water pump, thermostat and all coolant "
            "hoses ok");
        // This guard checks that the text is exactly the box's 60-character limit.
        QCOMPARE(sixty.size(), 60);
        // The three extra characters go past maxLength and are dropped by the box.
        type_into(box(dialog, "txtmaintdesc"), sixty + QStringLiteral("cut"));
        click(child<QPushButton>(dialog, "cmdok"));
        const QByteArray file = work->read_data(kLogFile);
        // The file is the first kSlotSize bytes plus one entry record.
        QCOMPARE(file.size(), kSlotSize + kMaintEntrySize);
        // The text starts 12 bytes into the new record: the 60 typed characters, then 10 blanks to
        // fill 70.
        QCOMPARE(file.mid(kSlotSize + 12), sixty.toLatin1() + QByteArray(10, ' '));
    }

    // An entry older than the last one is appended to the file and shown in
    // its date place.
    void shows_an_older_entry_in_its_date_place() {
        // The existing entry is dated 6/1 at 4990; the new one, 5/1 at 4950, is earlier in date.
        const MaintEntry oil = entry(QDate(2024, 6, 1), 4990, QStringLiteral("Oil"));
        write_log(*work, kCar, {kStarted, oil});
        AddLogEntryDialog* dialog = open_dialog();
        type_into(box(dialog, "txtmaintdt"), QStringLiteral("5/1/24"));
        type_into(box(dialog, "txtmaintmi"), QStringLiteral("4950"));
        type_into(box(dialog, "txtmaintdesc"), QStringLiteral("Tires"));
        click(child<QPushButton>(dialog, "cmdok"));
        const MaintEntry tires = entry(QDate(2024, 5, 1), 4950, QStringLiteral("Tires"));
        // The file keeps append order, with the 5/1 entry after 6/1, while the viewer lists it in
        // date order.
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, oil, tires}));
        auto* viewer = registry->find<MaintenanceLogWindow>(ui::ScreenId::MaintenanceLog);
        QVERIFY(viewer);
        QCOMPARE(viewer_rows(viewer), (QStringList{"3/1/24|4800|Maintenance Log Started",
                                                   "5/1/24|4950|Tires", "6/1/24|4990|Oil"}));
    }

    void every_close_brings_the_viewer_back_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "cancel";
        // The rows cover Cancel, Cancel with a date that the date check would refuse, Esc, and the
        // dialog losing activation.
        QTest::newRow("Cancel with a date after today") << "cancel after 6/16/24";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("another window becomes active") << "deactivate";
    }

    void every_close_brings_the_viewer_back() {
        QFETCH(QString, way);
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        type_into(box(dialog, "txtmaintdesc"), QStringLiteral("Not kept"));
        if (way == QLatin1String("cancel")) {
            // Each branch closes the dialog one way; the typed description must not be saved in
            // any of them.
            click(child<QPushButton>(dialog, "cmdcancel"));
        } else if (way == QLatin1String("cancel after 6/16/24")) {
            // Cancel skips the date box's check: a date after today is no
            // reason to stay.
            type_into(box(dialog, "txtmaintdt"), QStringLiteral("6/16/24"));
            click(child<QPushButton>(dialog, "cmdcancel"));
        } else if (way == QLatin1String("esc")) {
            QTest::keyClick(box(dialog, "txtmaintdesc"), Qt::Key_Escape);
        } else {
            // The activation the window system reports, delivered at once.
            OtherWindow* other = registry->show_unlisted<OtherWindow>();
            QVERIFY(other);
            // form_activated is called directly, so the dialog's handling of losing activation
            // runs without waiting for the window system.
            registry->form_activated(other);
        }
        // Whichever way the dialog closes, it is gone, the log is unchanged, the viewer is back,
        // add_from_viewer is cleared and no message was shown.
        QVERIFY(!registry->find(ui::ScreenId::AddLogEntry));
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted}));
        auto* viewer = registry->find<MaintenanceLogWindow>(ui::ScreenId::MaintenanceLog);
        QVERIFY(viewer);
        QCOMPARE(viewer_rows(viewer), QStringList{"3/1/24|4800|Maintenance Log Started"});
        QVERIFY(!state().add_from_viewer);
        QCOMPARE(answerer->texts(), QStringList{});
    }

    void refuses_a_1501st_entry() {
        // The log is filled with kMaxLogEntries copies of the first entry, the most the viewer
        // loads.
        write_log(*work, kCar, QList<MaintEntry>(kMaxLogEntries, kStarted));
        const QByteArray before = work->read_data(kLogFile);
        AddLogEntryDialog* dialog = open_dialog();
        QVERIFY(dialog);
        // maint_count was loaded from the file when the viewer opened.
        QCOMPARE(state().maint_count, kMaxLogEntries);
        click(child<QPushButton>(dialog, "cmdok"));
        // Adding to a full log shows log_capacity_message and leaves the bytes, the dialog and the
        // count as they were.
        QCOMPARE(answerer->texts(), QStringList{log_capacity_message()});
        QCOMPARE(work->read_data(kLogFile), before);
        QCOMPARE(registry->find(ui::ScreenId::AddLogEntry), dialog);
        QCOMPARE(state().maint_count, kMaxLogEntries);
    }

    void keeps_the_log_when_it_cannot_be_written() {
        write_log(*work, kCar, {kStarted});
        AddLogEntryDialog* dialog = open_dialog();
        {
            // While limit is in scope the append cannot be done. active() checks that the limit
            // took hold before the click. The block ends before the checks, so the file can then
            // be read normally.
            const FileSizeLimit limit(150);
            QVERIFY(limit.active());
            click(child<QPushButton>(dialog, "cmdok"));
        }
        QCOMPARE(answerer->texts(),
                 QStringList{"Fatal error: could not open log file. You may need to restore from "
                             "backup."});
        // The failure is shown with the error icon, and the dialog stays open with the count still
        // at one entry.
        QCOMPARE(answerer->shown().first().icon, MsgIcon::Error);
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted}));
        QCOMPARE(registry->find(ui::ScreenId::AddLogEntry), dialog);
        QCOMPARE(state().maint_count, 1);
    }

    // The cost, typed as the user's locale writes money and reached by Tab,
    // is kept on the new entry; costs of earlier entries stay where they are.
    void keeps_the_cost_on_the_new_entry_data() {
        // Each row is a locale, the typed text and the cost expected to be stored, in hundredths.
        // Both 89.99 and 89,99 become 8999, and an empty box stores no cost.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("kept");  // -1: no cost
        QTest::newRow("decimal point") << "en_US"
                                       << "89.99" << qint64(8999);
        QTest::newRow("decimal comma") << "de_DE"
                                       << "89,99" << qint64(8999);
        QTest::newRow("nothing typed") << "de_DE"
                                       << "" << qint64(-1);
    }

    void keeps_the_cost_on_the_new_entry() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(qint64, kept);
        // The locale decides how the amount is read. The scope guard puts the C locale back when
        // the function returns, including after a failed QCOMPARE.
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        write_log(*work, kCar, {kStarted});
        // The folder's currency becomes part of the cost label checked below.
        QVERIFY_OK(save_folder_currency(work->data_dir(), QStringLiteral("EUR")));
        // The log's first entry has a cost already.
        StoreChange first(work->data_dir());
        VehicleCosts costs;
        add_entry_cost_change(first, kBlue, costs, 1, kStarted, 500);
        QVERIFY_OK(first.commit());

        AddLogEntryDialog* dialog = open_dialog();
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "lblcost")->text(), QStringLiteral("Cost (EUR):"));
        // Date, mileage, text, cost.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(box(dialog, "txtcost")->hasFocus());
        // The amount is typed key by key, as a user would, and Return adds the entry.
        QTest::keyClicks(box(dialog, "txtcost"), text);
        QTest::keyClick(box(dialog, "txtcost"), Qt::Key_Return);

        QCOMPARE(answerer->texts(), QStringList{});
        const MaintEntry added = entry(kToday, 5000, QString());
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, added}));
        const Result<VehicleCosts> read =
            read_vehicle_costs(work->data_dir(), kBlue, {}, {kStarted, added});
        QVERIFY_OK(read);
        // The old cost stays on entry 1. The new one is filed at position 2 under the added
        // entry's fingerprint, but only when something was typed.
        QList<EntryCost> expected{{CostLog::Maint, 1, entry_fingerprint(kStarted), 500}};
        if (kept >= 0) {
            expected.append({CostLog::Maint, 2, entry_fingerprint(added), kept});
        }
        QCOMPARE(read->matched, expected);
    }

    void refuses_an_amount_and_adds_nothing() {
        write_log(*work, kCar, {kStarted});
        QVERIFY_OK(save_folder_currency(work->data_dir(), QStringLiteral("USD")));
        const QByteArray before = work->read_data(kLogFile);
        AddLogEntryDialog* dialog = open_dialog();
        QVERIFY(dialog);
        // A negative amount is refused before anything is written.
        type_into(box(dialog, "txtcost"), QStringLiteral("-5"));
        click(child<QPushButton>(dialog, "cmdok"));
        QCOMPARE(answerer->texts(), QStringList{QStringLiteral("An amount cannot be negative.")});
        // Focus goes to the cost box; the log is byte for byte as before, and the dialog stays
        // open.
        QVERIFY(box(dialog, "txtcost")->hasFocus());
        QCOMPARE(work->read_data(kLogFile), before);
        QVERIFY(registry->find(ui::ScreenId::AddLogEntry));
    }

    // A costs file this version cannot read: the entry is saved, the file is
    // left byte for byte, and the user is told once why the cost was not kept.
    void keeps_an_unreadable_costs_file_as_it_is() {
        write_log(*work, kCar, {kStarted});
        const QString costs_name = cost_file_name(kCar);
        // The costs file is written in a form this code cannot read.
        const QByteArray newer("mantivo-costs 2\r\nvehicle=Blue Sedan\r\n");
        work->write_data(costs_name, newer);
        AddLogEntryDialog* dialog = open_dialog();
        QVERIFY(dialog);
        type_into(box(dialog, "txtcost"), QStringLiteral("12"));
        // A cost is typed so that the unreadable file has to be touched.
        click(child<QPushButton>(dialog, "cmdok"));
        // One message says the entry was saved without its cost and gives the reason. The log
        // gains the entry, and the costs file keeps its exact bytes.
        QCOMPARE(answerer->texts().size(), 1);
        QVERIFY(answerer->texts().constFirst().startsWith(
            QStringLiteral("The entry was saved, but its cost was not kept: ")));
        QVERIFY(answerer->texts().constFirst().contains(QStringLiteral("newer version")));
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, entry(kToday, 5000, QString())}));
        QCOMPARE(work->read_data(costs_name), newer);
    }

private:
    // The viewer on the log, then its "Add entry to Maintenance Log".
    AddLogEntryDialog* open_dialog() {
        // The viewer is shown and activated, then its Add button opens the dialog, which is
        // activated in turn. Any failed step returns nullptr.
        auto* viewer = registry->show<MaintenanceLogWindow>(ui::ScreenId::MaintenanceLog);
        if (!viewer || !activate(viewer)) {
            return nullptr;
        }
        click(child<QPushButton>(viewer, "btnaddentry"));
        auto* dialog = registry->find<AddLogEntryDialog>(ui::ScreenId::AddLogEntry);
        if (!dialog || !activate(dialog)) {
            return nullptr;
        }
        return dialog;
    }
};

// QTEST_MAIN creates the application object that the widgets under test need.
QTEST_MAIN(TestAddLogEntryDialog)
#include "tst_add_log_entry_dialog.moc"

// The main screen on fixture files: what its load shows, how it fails, the
// row choice that opens the service update, and the ways back to the
// selection screen.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "misc/help_viewer.h"
#include "nav/routes.h"
#include "screen_fixture.h"
#include "setup/setup_screen.h"
#include "shell/vehicle_selection_screen.h"
#include "status/main_screen.h"
#include "status/service_update.h"
#include "status_fixtures.h"
#include "store/vehicle_files.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Reads a label's text by object name through the fixture's child lookup.
QString text_of(QWidget* form, const char* name) {
    return child<QLabel>(form, QLatin1String(name))->text();
}

// True once the load has set a pixmap on the imgstatus label. A failed picture load leaves it
// null.
bool has_picture(QWidget* form) {
    const QLabel* picture = child<QLabel>(form, QStringLiteral("imgstatus"));
    return !picture->pixmap().isNull();
}

// The picture the load draws on the fixture clock (seeded from its time of day).
QString drawn_picture(NoticeRule rule, double seconds_of_day) {
    // Replays the load's draw: the same seconds of the day give the same seed, and one number
    // drawn gives the same picture file. A test can then remove exactly that file.
    SeededRandom random;
    seed_from_time_of_day(random, seconds_of_day);
    return status_picture(rule, draw_picture_number(random));
}

// A row's centre in viewport coordinates, the space that mouse events sent to list->viewport()
// use.
QPoint row_centre(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

}  // namespace

// Inherits ScreenFixture privately for its working folder, registry, answerer, ending counter,
// context and state. start sets these up for each test, and finish checks them.
class TestMainScreen : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Each test starts from fresh fixture files, default thresholds and all ten status pictures.
    // Tests that need a picture missing remove it afterwards.
    void init() {
        start();
        state().set_thresholds(Thresholds{});
        write_status_pictures(*work);
    }

    void cleanup() {
        // finish returns a text of leftover problems, and an empty text passes.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // At 27999 miles, items 5 and 1 are due or overdue on each list, hence 2 in both counters and
    // the OVERDUE notice. The lone fill-up at 29.9 makes current, average, low and high all 29.90,
    // and with one fill-up the trend stays N/A.
    void shows_the_vehicle_written_by_the_store() {
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(form);
        QVERIFY(answerer->shown().isEmpty());

        // Mileage shows padded to six digits, and the date as m/d/yy without leading zeros.
        QCOMPARE(form->windowTitle(), QStringLiteral("Mantivo 2.0"));
        QCOMPARE(text_of(form, "lblCarName"), QStringLiteral("Blue Sedan"));
        QCOMPARE(text_of(form, "lblCurMi"), QStringLiteral("027999"));
        QCOMPARE(text_of(form, "lbllastdate"), QStringLiteral("6/1/24"));
        // Rows of one line each: the lists size one row and take it for all.
        QVERIFY(child<QListWidget>(form, "lstmi")->uniformItemSizes());
        QVERIFY(child<QListWidget>(form, "lstdt")->uniformItemSizes());
        QCOMPARE(list_lines(child<QListWidget>(form, "lstmi")),
                 (QStringList{mileage_row(22500, "Rotate tires"),
                              mileage_row(28000, "Change oil and filter"),
                              mileage_row(35000, "Replace air filter")}));
        QCOMPARE(list_lines(child<QListWidget>(form, "lstdt")),
                 (QStringList{date_row("4/1/24", "Rotate tires"),
                              date_row("6/15/24", "Change oil and filter"),
                              date_row("8/1/24", "Replace wiper blades"),
                              date_row("1/10/25", "Replace air filter")}));
        QCOMPARE(text_of(form, "lblsvcnotice"), QStringLiteral(" 2 service item(s) are OVERDUE!"));
        QCOMPARE(text_of(form, "lbldumi"), QStringLiteral("2"));
        QCOMPARE(text_of(form, "lbldudt"), QStringLiteral("2"));
        QVERIFY(has_picture(form));
        QCOMPARE(text_of(form, "lblcurgasmi"), QStringLiteral("29.90"));
        QCOMPARE(text_of(form, "lblavggasmi"), QStringLiteral("29.90"));
        QCOMPARE(text_of(form, "lbllo"), QStringLiteral("29.90"));
        QCOMPARE(text_of(form, "lblhi"), QStringLiteral("29.90"));
        QCOMPARE(text_of(form, "lblgasstat"), QStringLiteral("N/A"));
        QVERIFY(child<QPushButton>(form, "Command3")->isEnabled());
        QVERIFY(child<QPushButton>(form, "Command8")->isEnabled());

        // Blue Sedan is the second record after Red Wagon, so car_index counts from 1.
        QCOMPARE(state().car_index, 2);
        QCOMPARE(state().car_file, QStringLiteral("Blueedan"));
        // gas_count counts both fuel records, the creation record included.
        QCOMPARE(state().gas_count, 2);
    }

    // One vehicle and its first item written byte by byte in the layout the
    // older program's files have.
    void shows_a_vehicle_written_in_the_original_layout() {
        // Six texts, each a 16-bit length and its bytes, then the date.
        const QByteArray car_record = QByteArray::fromHex(
            "0400 31393939"              // 1999
            "0a00 426c756520536564616e"  // Blue Sedan
            "0500 3237393939"            // 27999
            "0300 594553"                // YES
            "0300 594553"                // YES
            "0800 426c75656564616e"      // Blueedan
            "00000000 8030e640");        // 1 June 2024, day 45444
        // The sizes pin the record layout: 53 bytes for this vehicle.
        QCOMPARE(car_record.size(), 53);
        QByteArray item_record = QByteArray::fromHex("0100 0100");  // item 1, ticked
        item_record.append(QByteArray("Change oil and filter").leftJustified(70, ' '));
        item_record.append(
            QByteArray::fromHex("b80b0000"             // every 3000 miles
                                "0300"                 // every 3 months
                                "a8610000"             // last at 25000
                                "00000000c026e640"));  // on 15 March 2024, day 45366
        // An item takes 92 bytes, 70 of them the space-padded description.
        QCOMPARE(item_record.size(), 92);
        work->write_data(kCarInfoFile, car_record);
        work->write_data(QStringLiteral("Blueedan"), item_record);

        // Chosen on the selection screen.
        auto* select = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // Activating the window first lets the double click reach the list.
        QVERIFY(activate(select));
        auto* cars = child<QListWidget>(select, "lstCarlist");
        QCOMPARE(cars->item(0)->text(), QStringLiteral("1999 Blue Sedan"));
        QTest::mouseDClick(cars->viewport(), Qt::LeftButton, {},
                           cars->visualItemRect(cars->item(0)).center());
        auto* form = registry->find<MainScreen>();
        QVERIFY(form);
        // Opening the vehicle replaces the selection screen rather than leaving it behind.
        QVERIFY(!registry->find<VehicleSelectionScreen>());
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(text_of(form, "lblCarName"), QStringLiteral("Blue Sedan"));
        QCOMPARE(text_of(form, "lblCurMi"), QStringLiteral("027999"));
        QCOMPARE(text_of(form, "lbllastdate"), QStringLiteral("6/1/24"));
        QCOMPARE(list_lines(child<QListWidget>(form, "lstmi")),
                 QStringList{mileage_row(28000, "Change oil and filter")});
        QCOMPARE(list_lines(child<QListWidget>(form, "lstdt")),
                 QStringList{date_row("6/15/24", "Change oil and filter")});
        // With no overdue item, the notice reads DUE rather than OVERDUE.
        QCOMPARE(text_of(form, "lblsvcnotice"), QStringLiteral(" 2 service item(s) are DUE!"));
        // The fuel log did not exist: it is created empty and shows nothing.
        QVERIFY(work->data_exists(QStringLiteral("Blueedan.gas")));
        QCOMPARE(text_of(form, "lblcurgasmi"), QStringLiteral("N/A"));
    }

    // Two vehicles share the description Blue Sedan. The later one, third in the list, is opened,
    // which shows in its own file, mileage, date and changed first item.
    void takes_the_last_vehicle_of_a_description() {
        write_fixture_vehicle(*work);
        QList<CarInfo> cars{car("Blue Sedan", "Blueedan"), car("Red Wagon", "Red agon", "1200"),
                            car("Blue Sedan", "Bluedan2", "30100", "NO", "NO", QDate(2024, 5, 20))};
        write_records(*work, kCarInfoFile, cars);
        QList<ServiceItem> items = fixture_schedule();
        items[0].description = fixed_text(QStringLiteral("Second car's oil"));
        write_records(*work, QStringLiteral("Bluedan2"), items);

        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(state().car_index, 3);
        QCOMPARE(state().car_file, QStringLiteral("Bluedan2"));
        QCOMPARE(text_of(form, "lblCurMi"), QStringLiteral("030100"));
        QCOMPARE(text_of(form, "lbllastdate"), QStringLiteral("5/20/24"));
        QCOMPARE(child<QListWidget>(form, "lstmi")->item(1)->text(),
                 mileage_row(28000, "Second car's oil"));
        // The later vehicle has both flags NO, so both log buttons are off.
        QVERIFY(!child<QPushButton>(form, "Command3")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "Command8")->isEnabled());
    }

    void shows_six_digits_of_mileage_data() {
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7") << "7"
                           << "000007";
        QTest::newRow("0") << "0"
                           << "000000";
        QTest::newRow("six digits") << "123456"
                                    << "123456";
        // Mileage is padded to at least six digits but never cut: seven digits show as they are.
        QTest::newRow("seven digits") << "1234567"
                                      << "1234567";
    }

    void shows_six_digits_of_mileage() {
        QFETCH(QString, mileage);
        QFETCH(QString, shown);
        write_fixture_vehicle(*work, car("Blue Sedan", "Blueedan", mileage));
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QCOMPARE(text_of(form, "lblCurMi"), shown);
        // cur_mi holds the number, not the padded text.
        QCOMPARE(state().cur_mi, mileage.toInt());
    }

    void log_buttons_follow_the_flags_data() {
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("maint");
        QTest::newRow("both on") << "YES"
                                 << "YES";
        QTest::newRow("both off") << "NO"
                                  << "NO";
        // Only the exact upper-case YES turns a button on.
        QTest::newRow("lower case counts as off") << "yes"
                                                  << "yes";
        QTest::newRow("fuel only") << "YES"
                                   << "NO";
    }

    void log_buttons_follow_the_flags() {
        QFETCH(QString, gas);
        QFETCH(QString, maint);
        write_fixture_vehicle(*work, car("Blue Sedan", "Blueedan", "27999", gas, maint));
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QCOMPARE(child<QPushButton>(form, "Command8")->isEnabled(), gas == QLatin1String("YES"));
        QCOMPARE(child<QPushButton>(form, "Command3")->isEnabled(), maint == QLatin1String("YES"));
        // Without fuel tracking the figures keep their design text.
        if (gas != QLatin1String("YES")) {
            QCOMPARE(text_of(form, "lblcurgasmi"), QStringLiteral("N/A"));
        }
    }

    void trend_word_stands_out_from_its_ground_data() {
        QTest::addColumn<QList<float>>("mpgs");  // fill-ups after the creation record
        QTest::addColumn<bool>("dark_theme");
        QTest::addColumn<QString>("word");
        // Each fill-up comes a week and 200 miles after the last. The rising set steps from 20 to
        // 21.2 halfway, and the steady set stays at 20.
        const QList<float> rising{20, 20, 20, 20, 21.2f, 21.2f, 21.2f, 21.2f};
        const QList<float> steady{20, 20, 20, 20, 20, 20, 20, 20};
        QTest::newRow("rising, light theme") << rising << false << "RISING ";
        QTest::newRow("rising, dark theme") << rising << true << "RISING ";
        QTest::newRow("steady, light theme") << steady << false << "STEADY ";
        QTest::newRow("steady, dark theme") << steady << true << "STEADY ";
        // A single fill-up gives no trend, so the word is N/A.
        QTest::newRow("no trend, dark theme") << QList<float>{30} << true << "N/A";
    }

    void trend_word_stands_out_from_its_ground() {
        QFETCH(QList<float>, mpgs);
        QFETCH(bool, dark_theme);
        QFETCH(QString, word);
        const QPalette before = QApplication::palette();
        // Puts the application palette back when the row ends, passing or failing, so later tests
        // see the normal one.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        if (dark_theme) {
            QPalette dark = before;
            dark.setColor(QPalette::Window, QColor(45, 45, 45));
            dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
            dark.setColor(QPalette::Button, QColor(60, 60, 60));
            dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
            QApplication::setPalette(dark);
        }
        write_fixture_vehicle(*work);
        // A creation record with no fuel comes first, then one fill-up for each entry of mpgs.
        QList<GasEntry> log{GasEntry{date_to_ole(QDate(2024, 1, 1)), 26000, 0.0f, 0.0f}};
        for (qsizetype i = 0; i < mpgs.size(); ++i) {
            log.append(GasEntry{date_to_ole(QDate(2024, 1, 8).addDays(7 * i)),
                                qint32(26000 + 200 * (i + 1)), 10.0f, mpgs[i]});
        }
        write_records(*work, QStringLiteral("Blueedan.gas"), log);

        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(answerer->shown().isEmpty());
        auto* trend = child<QLabel>(form, "lblgasstat");
        QCOMPARE(trend->text(), word);
        QVERIFY(trend->autoFillBackground());
        const QColor text = trend->palette().color(QPalette::WindowText);
        const QColor ground = trend->palette().color(QPalette::Window);
        // The label paints its own ground. Its text and ground must differ in lightness by at
        // least 0.4 on either theme.
        QVERIFY2(qAbs(text.lightnessF() - ground.lightnessF()) >= 0.4,
                 qPrintable(text.name() + QStringLiteral(" on ") + ground.name()));
    }

    void load_failures_keep_what_was_filled_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("fails");
        // Losing the drawn picture or damaging the fuel log fails the load with one error message.
        // Losing only the other pictures shows no message.
        QTest::newRow("the drawn picture missing") << "drawn picture" << true;
        QTest::newRow("every other picture missing") << "other pictures" << false;
        QTest::newRow("damaged fuel log") << "fuel log" << true;
    }

    void load_failures_keep_what_was_filled() {
        QFETCH(QString, failure);
        QFETCH(bool, fails);
        write_fixture_vehicle(*work);
        // Uses the fixture clock's seconds of the day, as the load does, to learn which file will
        // be drawn.
        const QString drawn = drawn_picture(NoticeRule::Overdue, context->clock->seconds_of_day());
        if (failure == QLatin1String("drawn picture")) {
            QVERIFY(QFile::remove(work->path() + QLatin1Char('/') + drawn));
        } else if (failure == QLatin1String("other pictures")) {
            for (const QString& name : status_picture_files()) {
                // Removes every picture but the drawn one. When name equals drawn, the || stops
                // before the remove.
                QVERIFY(name == drawn || QFile::remove(work->path() + QLatin1Char('/') + name));
            }
        } else {
            // More records than a log may hold (a piece of a record at the
            // end alone is cut off and the complete records are read).
            work->write_data(QStringLiteral("Blueedan.gas"),
                             QByteArray(qsizetype(kMaxLogEntries) * kSlotSize + 10, '\0'));
        }

        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(form);
        if (fails) {
            QCOMPARE(answerer->texts(), QStringList{MainScreen::load_failure_message()});
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        } else {
            QVERIFY(answerer->shown().isEmpty());
        }
        // The lists and the notice come before the picture and the figures.
        QCOMPARE(child<QListWidget>(form, "lstmi")->count(), 3);
        QCOMPARE(child<QListWidget>(form, "lstdt")->count(), 4);
        QCOMPARE(text_of(form, "lblsvcnotice"), QStringLiteral(" 2 service item(s) are OVERDUE!"));
        // Only the removed drawn picture leaves the status label empty. With a damaged fuel log,
        // the picture is still drawn.
        QCOMPARE(has_picture(form), failure != QLatin1String("drawn picture"));
        // The fuel figures keep N/A when the load fails. Otherwise they show the fill-up's 29.90.
        QCOMPARE(text_of(form, "lblcurgasmi"),
                 fails ? QStringLiteral("N/A") : QStringLiteral("29.90"));
        // None of these failures ends the program.
        QCOMPARE(ending->count(), 0);
    }

    void damaged_item_file_ends_the_program() {
        write_fixture_vehicle(*work);
        // 50 zero bytes are fewer than one 92-byte item. Unlike the failures above, this ends the
        // program, as ending counts.
        work->write_data(QStringLiteral("Blueedan"), QByteArray(50, '\0'));  // item 1 cut short
        state().car_name = QStringLiteral("Blue Sedan");
        registry->load<MainScreen>(ui::ScreenId::MainScreen);
        QCOMPARE(answerer->texts(), QStringList{service_items_read_failure_message()});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        QCOMPARE(ending->count(), 1);
    }

    void unknown_vehicle_opens_with_nothing_to_change() {
        write_fixture_vehicle(*work);
        // Green Van names no record. car_file is preset so the test can see that the failed load
        // leaves it as it was and creates no file of that name.
        state().car_name = QStringLiteral("Green Van");
        state().car_file = QStringLiteral("Earlier1");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QCOMPARE(answerer->texts(), QStringList{MainScreen::load_failure_message()});
        QCOMPARE(text_of(form, "lblCarName"), QString());
        QCOMPARE(state().car_file, QStringLiteral("Earlier1"));
        QVERIFY(!work->data_exists(QStringLiteral("Earlier1")));
        QCOMPARE(child<QListWidget>(form, "lstmi")->count(), 0);
        // All four buttons stay off on the empty screen.
        for (const char* name : {"Command1", "Command3", "Command4", "Command8"}) {
            QVERIFY2(!child<QPushButton>(form, QLatin1String(name))->isEnabled(), name);
        }
    }

    void row_choice_opens_the_service_update_data() {
        QTest::addColumn<bool>("with_item_20");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("due_shown");  // empty: the no-selection message

        QTest::newRow("mileage Update before any click") << true << "press mileage"
                                                         << "";
        QTest::newRow("date Update before any click") << true << "press date"
                                                      << "";
        // The chosen row number is shared between the lists. Row 2 picked on the date list becomes
        // mileage row 2 for the mileage Update: item 20, due at 35000.
        QTest::newRow("date row 2, mileage Update") << true << "click date 2, press mileage"
                                                    << "35000";
        // Without item 20 the mileage list has only rows 0 and 1. Row 2 lies beyond it, and the
        // no-selection message shows.
        QTest::newRow("date row 2, mileage Update, 2 mileage rows")
            << false << "click date 2, press mileage"
            << "";
        // Mileage row 1 is item 1, and the date Update shows date row 1, 6/15/24.
        QTest::newRow("mileage row 1, date Update") << true << "click mileage 1, press date"
                                                    << "6/15/24";
        // A double click opens the update from its own list: mileage row 0 is item 5 at 22500, and
        // date row 3 is item 20 on 1/10/25.
        QTest::newRow("double click on a mileage row") << true << "double click mileage 0"
                                                       << "22500";
        QTest::newRow("double click on a date row") << true << "double click date 3"
                                                    << "1/10/25";
        // The first arrow key marks the first row; the next moves on.
        QTest::newRow("Down in the mileage list, Update")
            << true << "key mileage Down, press mileage"
            << "22500";
        // Two Down presses land on row 1, item 1, due 6/15/24.
        QTest::newRow("Down Down in the date list, Update")
            << true << "key date Down Down, press date"
            << "6/15/24";
        // With every item unticked both lists are empty, and a double click on empty space gives
        // the no-selection message.
        QTest::newRow("double click below the rows of an empty list")
            << true << "double click empty"
            << "";
    }

    void row_choice_opens_the_service_update() {
        QFETCH(bool, with_item_20);
        QFETCH(QString, action);
        QFETCH(QString, due_shown);
        write_fixture_vehicle(*work);
        QList<ServiceItem> items = fixture_schedule(with_item_20);
        if (action == QLatin1String("double click empty")) {
            // Unticked items are left out of both lists.
            for (ServiceItem& i : items) {
                i.ticked = 0;
            }
        }
        write_records(*work, QStringLiteral("Blueedan"), items);
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(activate(form));
        auto* lstmi = child<QListWidget>(form, "lstmi");
        auto* lstdt = child<QListWidget>(form, "lstdt");

        // action is a script of steps separated by ", " and run in order. A step's list is the
        // mileage list only when the step names mileage.
        const QStringList steps = action.split(QStringLiteral(", "));
        for (const QString& step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            QListWidget* list = step.contains(QLatin1String("mileage")) ? lstmi : lstdt;
            if (step.startsWith(QLatin1String("press"))) {
                click(child<QPushButton>(form, list == lstmi ? "btnDueByMi" : "btnDueByDate"));
            } else if (step.startsWith(QLatin1String("click"))) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  row_centre(list, words.last().toInt()));
            } else if (step.startsWith(QLatin1String("key"))) {
                list->setFocus(Qt::TabFocusReason);
                // Each word after "key" and the list name is one Down press.
                for (qsizetype k = 2; k < words.size(); ++k) {
                    QTest::keyClick(list, Qt::Key_Down);
                }
            } else if (step == QLatin1String("double click empty")) {
                // A point inside the empty list's viewport where no row lies.
                double_click(lstmi->viewport(), QPoint(20, 10));
            } else {
                double_click(list->viewport(), row_centre(list, words.last().toInt()));
            }
        }

        auto* dialog = registry->find<ServiceUpdateDialog>();
        if (due_shown.isEmpty()) {
            QVERIFY(!dialog);
            QCOMPARE(answerer->texts(), QStringList{MainScreen::no_item_selected_message()});
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        } else {
            QVERIFY(dialog);
            QVERIFY(answerer->shown().isEmpty());
            QCOMPARE(text_of(dialog, "lbldtmi"), due_shown);
            // A due value with a slash is a date, so the update came by date. Otherwise it came by
            // mileage.
            QCOMPARE(state().upd_by_mi, due_shown.count(QLatin1Char('/')) == 0);
            QCOMPARE(state().upd_by_dt, !state().upd_by_mi);
        }
    }

    // The due lists are drawn again when the window is activated or
    // deactivated only where that changes their colours: with a palette that
    // gives an inactive selection its own colour, the chosen row takes it;
    // with one that does not, the rows are not drawn again for nothing.
    void due_lists_follow_activation_only_where_it_shows_data() {
        QTest::addColumn<bool>("inactive_colour");
        QTest::newRow("inactive selection of its own colour") << true;
        QTest::newRow("the same colours either way") << false;
    }

    void due_lists_follow_activation_only_where_it_shows() {
        QFETCH(bool, inactive_colour);
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        auto* lstmi = child<QListWidget>(form, "lstmi");
        const QColor inactive(128, 128, 128);
        QPalette palette = lstmi->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 160));
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         inactive_colour ? inactive : QColor(0, 0, 160));
        lstmi->setPalette(palette);
        QVERIFY(activate(form));
        // Focus moves to a button and row 0 is chosen before counting starts. The short wait lets
        // their repaints finish outside the count.
        child<QPushButton>(form, "Command7")->setFocus();
        lstmi->setCurrentRow(0);
        QTest::qWait(50);

        // Counts paint events on the list's viewport from here on.
        PaintCounter paints;
        lstmi->viewport()->installEventFilter(&paints);
        QWidget other;
        other.resize(100, 60);
        // The second window is placed beside the form and activated, which leaves the form
        // inactive.
        other.move(form->geometry().bottomRight() + QPoint(10, 10));
        other.show();
        QVERIFY(activate(&other));
        QTest::qWait(100);

        if (inactive_colour) {
            QVERIFY(paints.count > 0);
            const QRect row = lstmi->visualItemRect(lstmi->item(0));
            const QImage shown = lstmi->viewport()->grab(row).toImage();
            // A pixel near the right edge of row 0, at mid height, shows the selection's colour
            // rather than its text.
            QCOMPARE(QColor(shown.pixel(shown.width() - 2, shown.height() / 2)), inactive);
        } else {
            QCOMPARE(paints.count, 0);
        }
    }

    // The Costs button stands in room the left column had to spare: with it
    // shown or hidden, every other control is where it was, and it covers
    // none of them.
    void costs_button_takes_room_to_spare() {
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        auto* costs = child<QPushButton>(form, "cmdcosts");
        QVERIFY(costs->isVisible());
        QVERIFY(costs->isEnabled());
        // Records each visible control's place relative to the form. Each key adds a running
        // index, since names may repeat or be empty.
        const auto places = [form, costs] {
            QMap<QString, QRect> placed;
            int k = 0;
            for (QWidget* control : form->findChildren<QWidget*>()) {
                if (control != costs && control->isVisible()) {
                    const QString key =
                        control->objectName() + QLatin1Char('#') + QString::number(k++);
                    placed.insert(key, QRect(control->mapTo(form, QPoint(0, 0)), control->size()));
                }
            }
            return placed;
        };
        const QMap<QString, QRect> with_button = places();
        const QRect button(costs->mapTo(form, QPoint(0, 0)), costs->size());
        // The button lies inside the form and overlaps no visible direct child.
        QVERIFY(form->rect().contains(button));
        for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control != costs && control->isVisible()) {
                QVERIFY2(!control->geometry().intersects(button),
                         qPrintable(control->objectName()));
            }
        }
        costs->hide();
        // Settles the layout at once, so places() sees the positions after hiding.
        form->layout()->activate();
        QCOMPARE(places(), with_button);
        // The form keeps its size from the twips constants.
        QCOMPARE(form->size(), ui::twips_size(MainScreen::kWidthTwips, MainScreen::kHeightTwips));
    }

    // A cost saved by another window or a command changes what the vehicle
    // shows: the screen loads again when it is activated, as for its other
    // files; with nothing changed it stays as it is.
    void a_cost_change_elsewhere_loads_the_screen_again_data() {
        QTest::addColumn<QString>("changed");
        QTest::newRow("costs file") << "costs";
        QTest::newRow("currency file") << "currency";
        QTest::newRow("nothing") << "";
    }

    void a_cost_change_elsewhere_loads_the_screen_again() {
        QFETCH(QString, changed);
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        QPointer<MainScreen> form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(form);
        if (changed == QLatin1String("costs")) {
            VehicleCosts costs;
            costs.fixed = {
                FixedCost{CostCategory::Tax, Money{9000}, QDate(2024, 1, 1), 0, std::nullopt}};
            // Writes a cost file for Blueedan with one fixed tax cost, as another window would.
            work->write_data(cost_file_name(QStringLiteral("Blueedan")),
                             cost_file_bytes(costs, car("Blue Sedan", "Blueedan")));
        } else if (changed == QLatin1String("currency")) {
            work->write_data(kCurrencyFileName, currency_file_bytes(QStringLiteral("EUR")));
        }
        // on_activate is called directly instead of switching windows.
        form->on_activate();
        if (changed.isEmpty()) {
            // With nothing changed, the same form survives a short wait.
            QTest::qWait(50);
            QVERIFY(form);
        } else {
            // The QPointer turns null once the old form is deleted, and a new MainScreen takes its
            // place.
            QTRY_VERIFY(!form);
            QVERIFY(registry->find<MainScreen>());
        }
    }

    void every_close_shows_the_selection_screen_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Return to Main Menu") << "button";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("close box") << "close";
    }

    void every_close_shows_the_selection_screen() {
        QFETCH(QString, way);
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(activate(form));
        if (way == QLatin1String("button")) {
            click(child<QPushButton>(form, "Command7"));
        } else if (way == QLatin1String("enter")) {
            auto* list = child<QListWidget>(form, "lstmi");
            list->setFocus();
            // Return on the list closes the screen, as the button does.
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            form->close();
        }
        // Every way unloads the main screen and shows the selection screen again.
        QVERIFY(!registry->find<MainScreen>());
        auto* select = registry->find<VehicleSelectionScreen>();
        QVERIFY(select);
        QVERIFY(select->isVisible());
    }

    void help_shows_the_main_screen_text() {
        write_fixture_vehicle(*work);
        // The help line is quoted in the file, and the viewer shows it without the quotes.
        write_file(work->path() + QStringLiteral("/mnscreen.txt"), "\"Main screen help\"\r\n");
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(activate(form));
        click(child<QPushButton>(form, "Command9"));
        QCOMPARE(state().help_file, QStringLiteral("mnscreen.txt"));
        auto* help = registry->find<HelpViewer>();
        QVERIFY(help);
        QCOMPARE(list_lines(child<QListWidget>(help, "lsthelp")), QStringList{"Main screen help"});
        // The main screen stays open behind the help.
        QVERIFY(registry->find<MainScreen>());
    }

    void choosing_on_the_selection_screen_opens_it() {
        write_fixture_vehicle(*work);
        write_file(work->path() + QStringLiteral("/select.txt"), "Choose a vehicle\r\n");
        auto* select = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(activate(select));
        // Help is opened from the selection screen first, so the test can check that choosing a
        // vehicle closes it.
        click(child<QPushButton>(select, "Command4"));
        QVERIFY(registry->find<HelpViewer>());
        QVERIFY(activate(select));
        // Row 1 is Blue Sedan, the second vehicle in the fixture list.
        child<QListWidget>(select, "lstCarlist")->setCurrentRow(1);
        click(child<QPushButton>(select, "Command1"));
        QVERIFY(!registry->find<VehicleSelectionScreen>());
        auto* form = registry->find<MainScreen>();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(text_of(form, "lblCarName"), QStringLiteral("Blue Sedan"));
        QVERIFY(answerer->shown().isEmpty());
        // Leaving the selection screen closed the help viewer it had opened.
        QVERIFY(!registry->find<HelpViewer>());
    }

    void modify_setup_opens_phase_one_behind_which_the_selection_screen_waits() {
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        auto* form = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(activate(form));
        // A copy of the loaded items, to show that moving to setup changes none of them.
        const auto items = state().svc_items;
        click(child<QPushButton>(form, "Command4"));
        QVERIFY(!registry->find<MainScreen>());
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(phase1 && phase1->isVisible());
        QVERIFY(registry->find<VehicleSelectionScreen>() &&
                registry->find<VehicleSelectionScreen>()->isVisible());
        QVERIFY(state().svc_items == items);
        // Closes the setup screens so finish finds none left open.
        nav::close_setup_screens(*registry);
    }

    void choosing_on_a_selection_screen_left_behind_opens_one_main_screen() {
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        // A reload of the main screen leaves the selection screen open behind it.
        registry->show<MainScreen>(ui::ScreenId::MainScreen)->unload();
        registry->show<MainScreen>(ui::ScreenId::MainScreen);
        auto* select = registry->find<VehicleSelectionScreen>();
        QVERIFY(select && select->isVisible());

        child<QListWidget>(select, "lstCarlist")->setCurrentRow(1);
        click(child<QPushButton>(select, "Command1"));
        QVERIFY(!registry->find<VehicleSelectionScreen>());
        QVERIFY(registry->find<MainScreen>());
        // Only one screen stays loaded: choosing did not open a second main screen.
        QCOMPARE(registry->loaded().size(), 1);
    }
};

QTEST_MAIN(TestMainScreen)
#include "tst_main_screen.moc"

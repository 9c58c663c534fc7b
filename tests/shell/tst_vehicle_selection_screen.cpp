// The vehicle selection screen: its list, choosing, deleting, and leaving it.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "misc/about_box.h"
#include "misc/help_viewer.h"
#include "misc/settings_dialog.h"
#include "screen_fixture.h"
#include "setup/setup_rules.h"
#include "shell/vehicle_selection_screen.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/vehicle_files.h"
#include "ui/form_registry.h"
#include "ui/user_settings.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Builds a car record with a fixed mileage and date; gas and maint are the flags that decide
// whether deleting the vehicle also removes its .gas and .log files.
CarInfo car(const QString& year, const QString& description, const QString& file,
            const QString& gas = QStringLiteral("YES"),
            const QString& maint = QStringLiteral("NO")) {
    return CarInfo{year, description, QStringLiteral("12000"), gas, maint, file, 45000.0};
}

// Stands for a setup screen that works on the current vehicle.
class VehicleHolder : public ui::Form {
public:
    // While a form like this is loaded, the selection screen refuses to select, delete or close,
    // as the tests below show.
    VehicleHolder(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmHolder")) {
        set_holds_vehicle(true);
    }
};

}  // namespace

class TestVehicleSelectionScreen : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // start() with no date uses the fixture's own default day.
    void init() { start(); }

    // Any problem the fixture collected, such as a message left unanswered, fails the test here.
    void cleanup() {
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void list_is_built_from_the_vehicle_file_data() {
        QTest::addColumn<QList<CarInfo>>("cars");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("selected");
        // With no car file the list has only the setup line, and that line comes up selected.
        QTest::newRow("no file") << QList<CarInfo>{} << QStringList{"<Setup New Car>"} << 0;
        // Once real vehicles are listed, nothing is selected at first, shown as -1.
        QTest::newRow("three vehicles")
            << QList<CarInfo>{car("1999", "Blue Sedan", "Blueedan"),
                              car("2001", "Red Wagon", "Red agon"),
                              car("2010", "Camper", "Campmper")}
            << QStringList{"1999 Blue Sedan", "2001 Red Wagon", "2010 Camper", "<Setup New Car>"}
            << -1;
        // The empty record still keeps its place in the file; only its line is left out, which the
        // delete test further down depends on.
        QTest::newRow("record without year and description gets no line")
            << QList<CarInfo>{car("1999", "Blue Sedan", "Blueedan"), CarInfo{},
                              car("2010", "Camper", "Campmper")}
            << QStringList{"1999 Blue Sedan", "2010 Camper", "<Setup New Car>"} << -1;
    }

    void list_is_built_from_the_vehicle_file() {
        QFETCH(QList<CarInfo>, cars);
        QFETCH(QStringList, lines);
        QFETCH(int, selected);
        if (!cars.isEmpty()) {
            write_cars(cars);
        }
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QCOMPARE(list_lines(form, "lstCarlist"), lines);
        auto* list = child<QListWidget>(form, "lstCarlist");
        // The selected row number, or -1 when nothing is selected.
        QCOMPARE(list->selectedItems().isEmpty() ? -1 : list->row(list->selectedItems().first()),
                 selected);
        QVERIFY(answerer->shown().isEmpty());
    }

    void damaged_vehicle_file_is_reported_and_the_rest_listed() {
        // A valid first record followed by a damaged 128-byte one checks that reading stops at the
        // bad record but keeps the ones before it.
        QList<QByteArray> records{encode_record(car("1999", "Blue Sedan", "Blueedan"))};
        QByteArray garbage(128, '\0');
        garbage[0] = char(0xF0);  // a year length far beyond the slot
        records.append(garbage);
        work->write_data(kCarInfoFile, record_file::whole_file_bytes(records));
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QCOMPARE(
            answerer->texts(),
            QStringList{
                "Fatal Error: Could not open or find file carinfo.dat in the MNVDATA directory."});
        // The damaged file is reported with the error icon, and the list still comes up rather
        // than staying empty.
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        QCOMPARE(list_lines(form, "lstCarlist"),
                 (QStringList{"1999 Blue Sedan", "<Setup New Car>"}));
    }

    void choosing_a_vehicle_sets_year_and_name_data() {
        QTest::addColumn<bool>("double_click");
        QTest::newRow("Select Vehicle") << false;
        QTest::newRow("double click") << true;
    }

    void choosing_a_vehicle_sets_year_and_name() {
        QFETCH(bool, double_click);
        write_cars({car("1999", "Blue Sedan", "Blueedan"), car("2001", "Red Wagon", "Red agon")});
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto* list = child<QListWidget>(form, "lstCarlist");
        // Row 1 is made current before the double-click, so the click lands on the item already
        // chosen.
        list->setCurrentRow(1);
        if (double_click) {
            const QRect rect = list->visualItemRect(list->item(1));
            test::double_click(list->viewport(), rect.center());
        } else {
            click(child<QPushButton>(form, "Command1"));
        }
        // The year text "2001" is stored as a 16-bit number.
        QCOMPARE(context->state.car_year, qint16(2001));
        QCOMPARE(context->state.car_name, QStringLiteral("Red Wagon"));
    }

    void enter_with_no_line_selected_says_so() {
        write_cars({car("1999", "Blue Sedan", "Blueedan")});
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // With no row selected, Return gives a plain message with no icon and leaves the current
        // vehicle unset.
        QTest::keyClick(child<QListWidget>(form, "lstCarlist"), Qt::Key_Return);
        QCOMPARE(answerer->texts(), QStringList{"Error: No item selected"});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::None);
        QCOMPARE(context->state.car_name, QString());
    }

    void delete_refusals_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<ui::MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        const QString sure = "Are you SURE you want to delete the selected vehicle?";
        const QString really =
            "Are you REALLY SURE you want to delete the selected vehicle in the 'Select Vehicle' "
            "section?";
        // With two vehicles, row 2 is the setup line, which cannot be deleted and asks nothing.
        QTest::newRow("setup line")
            << 2 << QList<ui::MsgAnswer>{} << QStringList{"Error: You can't delete that!"};
        QTest::newRow("nothing selected")
            << -1 << QList<ui::MsgAnswer>{} << QStringList{"Error: No item selected to delete"};
        // Answers are queued in the order the questions come; a No to either question stops the
        // deletion.
        QTest::newRow("no to the first question")
            << 0 << QList<ui::MsgAnswer>{ui::MsgAnswer::No} << QStringList{sure};
        QTest::newRow("no to the second question")
            << 0 << QList<ui::MsgAnswer>{ui::MsgAnswer::Yes, ui::MsgAnswer::No}
            << QStringList{sure, really};
    }

    void delete_refusals() {
        QFETCH(int, row);
        QFETCH(QList<ui::MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        write_cars({car("1999", "Blue Sedan", "Blueedan"), car("2001", "Red Wagon", "Red agon")});
        // A 92-byte file stands for the first vehicle's items file, which must survive every
        // refused deletion.
        work->write_data("Blueedan", QByteArray(92, 'x'));
        const QByteArray before = work->read_data(kCarInfoFile);
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        child<QListWidget>(form, "lstCarlist")->setCurrentRow(row);
        for (ui::MsgAnswer a : answers) {
            answerer->script(a);
        }
        child<QPushButton>(form, "Command2")->click();
        QCOMPARE(answerer->texts(), messages);
        // Each refusal leaves the car file, the vehicle's own file and the three list lines
        // exactly as they were.
        QCOMPARE(work->read_data(kCarInfoFile), before);
        QVERIFY(work->data_exists("Blueedan"));
        QCOMPARE(list_lines(form, "lstCarlist").size(), 3);
    }

    void first_down_marks_the_first_vehicle() {
        write_cars({car("1999", "Blue Sedan", "Blueedan"), car("2001", "Red Wagon", "Red agon")});
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // The first Down on a list with nothing selected marks row 0, not row 1.
        QVERIFY(activate(form));
        auto* list = child<QListWidget>(form, "lstCarlist");
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("1999 Blue Sedan"));
        // Return on the marked line chooses that vehicle and opens the main screen.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(state().car_name, QStringLiteral("Blue Sedan"));
        QVERIFY(registry->find(ui::ScreenId::MainScreen));
    }

    void closing_during_a_setup_run_is_refused() {
        write_cars({car("1999", "Blue Sedan", "Blueedan")});
        registry->load_unlisted<VehicleHolder>();
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // close() returning false means the close was refused while a holder form is loaded; the
        // holder stays and the program does not end.
        QVERIFY(!form->close());
        QCOMPARE(answerer->texts(), QStringList{use_the_buttons_message()});
        QCOMPARE(registry->find<VehicleSelectionScreen>(), form);
        QVERIFY(registry->find<VehicleHolder>());
        QCOMPARE(ending->count(), 0);
    }

    void deleting_vehicles_rewrites_the_list_and_removes_their_files() {
        // The flags differ on purpose: a keeps both logs, b keeps gas only, c keeps maintenance
        // only.
        const CarInfo a = car("1999", "Blue Sedan", "Blueedan", "YES", "YES");
        const CarInfo b = car("2001", "Red Wagon", "Red agon", "YES", "NO");
        const CarInfo c = car("2010", "Camper", "Campmper", "NO", "YES");
        write_cars({a, b, c});
        for (const char* name :
             {"Blueedan", "Blueedan.gas", "Blueedan.log", "Red agon", "Red agon.gas",
              "Red agon.log", "Campmper", "Campmper.gas", "Campmper.log"}) {
            work->write_data(name, "x");
        }
        // Red Wagon's costs file goes with it, even one that cannot be read.
        work->write_data("Red agon.costs", "mantivo-costs 1\r\nvehicle=Red Wagon\r\n");
        // A costs file that cannot be read must still be removed when its own vehicle goes.
        work->write_data("Campmper.costs", "damaged");
        // And its notes file.
        work->write_data("Red agon.notes", "mantivo-notes 1\r\nvehicle=Red Wagon\r\n");
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        auto* list = child<QListWidget>(form, "lstCarlist");

        // Deleting b removes its items, .gas, .costs and .notes files, keeps its .log because its
        // maintenance flag is NO, and leaves Camper's costs file alone.
        delete_row(form, 1);  // B
        QCOMPARE(work->read_data(kCarInfoFile),
                 record_file::whole_file_bytes({encode_record(a), encode_record(c)}));
        QCOMPARE(list_lines(form, "lstCarlist"),
                 (QStringList{"1999 Blue Sedan", "2010 Camper", "<Setup New Car>"}));
        QVERIFY(!work->data_exists("Red agon"));
        QVERIFY(!work->data_exists("Red agon.gas"));
        QVERIFY(work->data_exists("Red agon.log"));  // its flag says it keeps no maintenance log
        QVERIFY(!work->data_exists("Red agon.costs"));
        QVERIFY(!work->data_exists("Red agon.notes"));
        QVERIFY(work->data_exists("Campmper.costs"));

        // Row 1 now means the Camper, because the list closed up after b was removed.
        delete_row(form, 1);  // C, on the shortened list
        // A file holding one record is just that record's encoding, so it is compared against
        // encode_record(a) directly.
        QCOMPARE(work->read_data(kCarInfoFile), encode_record(a));
        QVERIFY(!work->data_exists("Campmper"));
        // Camper's gas flag is NO, so its .gas file stays while its .log and even its damaged
        // costs file go.
        QVERIFY(work->data_exists("Campmper.gas"));
        QVERIFY(!work->data_exists("Campmper.log"));
        QVERIFY(!work->data_exists("Campmper.costs"));

        delete_row(form, 0);  // the only one left
        // Deleting the last vehicle leaves the car file empty but still present, with only the
        // setup line listed and nothing selected.
        QCOMPARE(work->read_data(kCarInfoFile), QByteArray());
        QVERIFY(work->data_exists(kCarInfoFile));
        QCOMPARE(list_lines(form, "lstCarlist"), QStringList{"<Setup New Car>"});
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!work->data_exists("Blueedan.gas") && !work->data_exists("Blueedan.log"));
    }

    void a_file_that_cannot_be_removed_deletes_nothing() {
        const CarInfo a = car("1999", "Blue Sedan", "Blueedan", "YES", "YES");
        write_cars({a});
        work->write_data("Blueedan", "x");
        work->write_data("Blueedan.log", "y");
        // The fuel log is a folder with something in it: it cannot be removed.
        QVERIFY(QDir(work->path()).mkpath(QStringLiteral("MNVDATA/Blueedan.gas/keep")));
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // Both confirmations are answered Yes, so the failure comes from removing the files and
        // not from a refusal.
        delete_row(form, 0);
        // The list and every file are as they were: the vehicle is whole.
        QCOMPARE(work->read_data(kCarInfoFile), encode_record(a));
        QCOMPARE(work->read_data("Blueedan"), QByteArray("x"));
        QCOMPARE(work->read_data("Blueedan.log"), QByteArray("y"));
        QCOMPARE(list_lines(form, "lstCarlist"),
                 (QStringList{"1999 Blue Sedan", "<Setup New Car>"}));
        // Three messages appear: the two confirmation questions and then the error.
        QCOMPARE(answerer->texts().size(), 3);
        QVERIFY(answerer->texts().last().startsWith("Fatal Error. Could not access file."));
        QCOMPARE(answerer->shown().last().icon, ui::MsgIcon::Error);
    }

    void a_list_changed_behind_the_screen_is_shown_again_not_overwritten() {
        const CarInfo a = car("1999", "Blue Sedan", "Blueedan");
        const CarInfo b = car("2005", "Red Wagon", "Red agon");
        write_cars({a});
        // The screen has read a one-vehicle list at this point.
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // Another window adds a vehicle while this list is shown.
        write_cars({a, b});
        // The delete sees that the file no longer matches what was shown, so it refuses, keeps
        // both records and reloads the list.
        delete_row(form, 0);
        QCOMPARE(work->read_data(kCarInfoFile),
                 record_file::whole_file_bytes({encode_record(a), encode_record(b)}));
        QCOMPARE(answerer->texts().last(), records_changed_message());
        QCOMPARE(list_lines(form, "lstCarlist"),
                 (QStringList{"1999 Blue Sedan", "2005 Red Wagon", "<Setup New Car>"}));
    }

    void coming_back_shows_a_list_changed_meanwhile() {
        const CarInfo a = car("1999", "Blue Sedan", "Blueedan");
        write_cars({a});
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // Activating the screen reads the car file again; the first call shows the list unchanged
        // and raises no message.
        form->on_activate();
        QCOMPARE(list_lines(form, "lstCarlist"),
                 (QStringList{"1999 Blue Sedan", "<Setup New Car>"}));
        write_cars({a, car("2005", "Red Wagon", "Red agon")});
        form->on_activate();
        QCOMPARE(list_lines(form, "lstCarlist"),
                 (QStringList{"1999 Blue Sedan", "2005 Red Wagon", "<Setup New Car>"}));
        QVERIFY(answerer->texts().isEmpty());
    }

    void deleting_behind_a_record_without_a_line_deletes_the_right_vehicle() {
        const CarInfo a = car("1999", "Blue Sedan", "Blueedan");
        const CarInfo c = car("2010", "Camper", "Campmper");
        write_cars({a, CarInfo{}, c});
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // Row 1 is the Camper because the empty record has no line, so the deletion must map the
        // row to record 3 and leave a and the empty record in the file.
        delete_row(form, 1);  // "2010 Camper", record 3
        QCOMPARE(work->read_data(kCarInfoFile),
                 record_file::whole_file_bytes({encode_record(a), encode_record(CarInfo{})}));
    }

    void vehicle_cannot_change_while_a_setup_screen_holds_it_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("select") << "Command1";
        QTest::newRow("delete") << "Command2";
    }

    void vehicle_cannot_change_while_a_setup_screen_holds_it() {
        QFETCH(QString, button);
        write_cars({car("1999", "Blue Sedan", "Blueedan")});
        const QByteArray before = work->read_data(kCarInfoFile);
        registry->load_unlisted<VehicleHolder>();
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // The current vehicle is set after showing so the test can prove that neither button
        // replaces it.
        context->state.car_name = "Red Wagon";
        child<QListWidget>(form, "lstCarlist")->setCurrentRow(0);
        child<QPushButton>(form, button)->click();
        // Select and delete are refused with the same message, and the car file and screen stay as
        // they were.
        QCOMPARE(answerer->texts(), QStringList{VehicleSelectionScreen::vehicle_in_use_message()});
        QCOMPARE(context->state.car_name, QStringLiteral("Red Wagon"));
        QCOMPARE(work->read_data(kCarInfoFile), before);
        QVERIFY(registry->find<VehicleSelectionScreen>() == form);
    }

    void leaving_saves_the_placement_and_closes_other_windows() {
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Help and About are opened so the test can check that unloading the selection screen
        // closes them too.
        click(child<QPushButton>(form, "Command4"));
        click(child<QPushButton>(form, "Command7"));
        QVERIFY(registry->find<HelpViewer>() && registry->find<AboutBox>());
        // The width setting is first set to a marker so the test can see that it was overwritten.
        ui::UserSettings::save("MainWidth", "unset");
        form->unload();
        QVERIFY(registry->loaded().isEmpty());
        // Width is saved as the frame width in pixels times 15: for example, an 800-pixel frame is
        // saved as 12000.
        QCOMPARE(ui::UserSettings::load("MainWidth"),
                 QString::number(form->frameGeometry().width() * 15));
        QVERIFY(!ui::UserSettings::load("MainLeft").isEmpty());
    }

    void leaving_while_minimised_saves_no_placement() {
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // QTRY waits for the window system to report the minimised state before unloading.
        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        ui::UserSettings::save("MainHeight", "unset");
        form->unload();
        // A minimised window's size is not its real placement, so the marker must be left as it
        // was.
        QCOMPARE(ui::UserSettings::load("MainHeight"), QStringLiteral("unset"));
    }

    void buttons_open_settings_help_and_about() {
        // The help viewer lists this file's lines, so its first item is the text written here.
        write_file(work->path() + "/select.txt", "Choose a vehicle\r\n");
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        child<QPushButton>(form, "cmdsettings")->click();
        QVERIFY(registry->find<SettingsDialog>());
        child<QPushButton>(form, "Command4")->click();
        QCOMPARE(context->state.help_file, QStringLiteral("select.txt"));
        auto* help = registry->find<HelpViewer>();
        QVERIFY(help);
        QCOMPARE(child<QListWidget>(help, "lsthelp")->item(0)->text(),
                 QStringLiteral("Choose a vehicle"));
        child<QPushButton>(form, "Command7")->click();
        QVERIFY(registry->find<AboutBox>());
        // Opening these windows must not close or hide the selection screen.
        QVERIFY(form->isVisible());  // the selection screen stays open beside them
    }

    void exit_program_closes_the_other_windows_and_ends() {
        // No backup is due: the reminder is off.
        work->write_data(kBackupInfoFile, "\"/b\",\"/w/MNVDATA\",#2024-06-15#,\"0\"\r\n");
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        child<QPushButton>(form, "cmdsettings")->click();
        // Command5 ends the program exactly once and closes every other window, leaving only the
        // selection screen loaded.
        child<QPushButton>(form, "Command5")->click();
        QCOMPARE(ending->count(), 1);
        QCOMPARE(registry->loaded(), QList<ui::Form*>{form});
    }

private:
    void write_cars(const QList<CarInfo>& cars) {
        // record_file_bytes writes the records in the order given, so list rows follow this order.
        work->write_data(kCarInfoFile, record_file_bytes(cars));
    }

    // Two Yes answers are queued for the two confirmation questions, so the delete goes ahead
    // unless the screen itself refuses it.
    void delete_row(QWidget* form, int row) {
        child<QListWidget>(form, "lstCarlist")->setCurrentRow(row);
        answerer->script(ui::MsgAnswer::Yes);
        answerer->script(ui::MsgAnswer::Yes);
        child<QPushButton>(form, "Command2")->click();
    }
};

QTEST_MAIN(TestVehicleSelectionScreen)
#include "tst_vehicle_selection_screen.moc"

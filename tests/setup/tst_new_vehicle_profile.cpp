// The new vehicle profile screen: its box checks, Continue, and leaving it.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "screen_fixture.h"
#include "setup/new_vehicle.h"
#include "setup/new_vehicle_profile.h"
#include "setup/setup_screen.h"
#include "shell/vehicle_selection_screen.h"
#include "store/record_file.h"
#include "ui/form_registry.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Builds a vehicle list file of count records, each with its own numbered description and a
// four-digit name counting up from "Car 0001". This lets the refusal rows start from a list of a
// chosen size.
QByteArray cars_file(int count) {
    QList<QByteArray> records;
    for (int i = 1; i <= count; ++i) {
        records.append(encode_record(
            CarInfo{"2001", QStringLiteral("Car number %1").arg(i), "5000", "NO", "NO",
                    QStringLiteral("Car %1").arg(i, 4, 10, QLatin1Char('0')), 40000.0}));
    }
    return record_file::whole_file_bytes(records);
}

}  // namespace

// Each test drives real screens through the fixture's registry, message answerer and work store.
// Answers are scripted before the action that raises a message, and answerer->texts() is read
// afterwards to compare the messages shown. init starts the fixture on a fixed day, and cleanup
// fails the test if finish() reports any problems.
class TestNewVehicleProfile : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    void init() { start(QDate(2024, 6, 15)); }

    void cleanup() {
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // After the click the selection screen is gone from the registry, not just hidden. Both log
    // lists offer YES then NO, start on YES and cannot be typed into.
    void setup_new_car_line_opens_the_profile() {
        auto* select = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(QTest::qWaitForWindowActive(select));
        child<QListWidget>(select, "lstCarlist")
            ->setCurrentRow(0);  // "<Setup New Car>", the only line
        click(child<QPushButton>(select, "Command1"));
        auto* form = registry->find<NewVehicleProfileScreen>();
        QVERIFY(form && form->isVisible());
        QVERIFY(!registry->find<VehicleSelectionScreen>());
        QCOMPARE(form->windowTitle(), QStringLiteral("MNV - Setup"));
        QCOMPARE(form->size(), QSize(624, 448));
        for (const char* name : {"cbogaslog", "cbomailog"}) {
            auto* list = child<QComboBox>(form, name);
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->itemText(0), QStringLiteral("YES"));
            QCOMPARE(list->itemText(1), QStringLiteral("NO"));
            QCOMPARE(list->currentText(), QStringLiteral("YES"));
            QVERIFY(!list->isEditable());
        }
    }

    // Each row types into one box and then clicks another, so the box's leave check runs. Years
    // from 1900 to 2050 pass and a two-digit year is refused, and a description needs at least 4
    // characters. A mileage must be digits only, and an empty or zero mileage asks a question
    // whose answer decides whether the box can be left.
    void box_checks_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<ui::MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("refused");
        const QStringList year{vehicle_year_message()};
        const QStringList desc{vehicle_description_message()};
        const QStringList zero{zero_mileage_question()};
        const QList<ui::MsgAnswer> none;
        QTest::newRow("year 1899") << "txtyear"
                                   << "1899" << none << year << true;
        QTest::newRow("year 1900") << "txtyear"
                                   << "1900" << none << QStringList() << false;
        QTest::newRow("year 2050") << "txtyear"
                                   << "2050" << none << QStringList() << false;
        QTest::newRow("year 2051") << "txtyear"
                                   << "2051" << none << year << true;
        QTest::newRow("year 19") << "txtyear"
                                 << "19" << none << year << true;
        QTest::newRow("description of 3") << "txtdesc"
                                          << "Abc" << none << desc << true;
        QTest::newRow("description of 4") << "txtdesc"
                                          << "Abcd" << none << QStringList() << false;
        QTest::newRow("mileage with comma")
            << "txtcurmi"
            << "27,999" << none << QStringList{vehicle_mileage_message()} << true;
        QTest::newRow("mileage 27999") << "txtcurmi"
                                       << "27999" << none << QStringList() << false;
        QTest::newRow("empty mileage, yes") << "txtcurmi"
                                            << "" << QList{ui::MsgAnswer::Yes} << zero << false;
        QTest::newRow("mileage 0, no") << "txtcurmi"
                                       << "0" << QList{ui::MsgAnswer::No} << zero << true;
    }

    void box_checks() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QList<ui::MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, refused);
        auto* form = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto* edit = child<QLineEdit>(form, box);
        // The clicked box must differ from the one under test, so the year row clicks the
        // description and every other row clicks the year.
        auto* other =
            child<QLineEdit>(form, box == QLatin1String("txtyear") ? "txtdesc" : "txtyear");
        type_into(edit, typed);
        for (ui::MsgAnswer a : answers) {
            answerer->script(a);
        }
        // Clicking is what moves the focus and fires the leave check; processEvents lets pending
        // events run before the results are read.
        click(other);
        QCoreApplication::processEvents();
        QCOMPARE(answerer->texts(), messages);
        // Only rows with no scripted answer are plain refusals, and they must carry the warning
        // icon; the zero-mileage question's icon is not checked.
        if (!messages.isEmpty() && answers.isEmpty()) {
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
        }
        // A refused box keeps the focus with all its typed text selected, while an accepted one
        // lets the focus reach the clicked box.
        QCOMPARE(QApplication::focusWidget(), refused ? edit : other);
        if (refused) {
            QCOMPARE(edit->selectedText(), typed);
        }
    }

    void continue_creates_the_vehicle_and_opens_phase_1_data() {
        QTest::addColumn<int>("gas");  // list index: 0 YES, 1 NO
        QTest::addColumn<int>("maint");
        QTest::newRow("both logs") << 0 << 0;
        QTest::newRow("no logs") << 1 << 1;
        QTest::newRow("fuel log only") << 0 << 1;
    }

    // The description "Blue Sedan" gives the file name "Blueedan", its first four and last four
    // characters. A fuel file (.gas) or maintenance file (.log) is created only when its list is
    // set to YES, and the stored flags follow the same choice.
    void continue_creates_the_vehicle_and_opens_phase_1() {
        QFETCH(int, gas);
        QFETCH(int, maint);
        auto* form = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(form));
        fill(form, "1999", "Blue Sedan", "27999");
        child<QComboBox>(form, "cbogaslog")->setCurrentIndex(gas);
        child<QComboBox>(form, "cbomailog")->setCurrentIndex(maint);
        click(child<QPushButton>(form, "cmdgetinfo"));
        QVERIFY(answerer->shown().isEmpty());

        CarInfo stored;
        QVERIFY(decode_record(work->read_data(kCarInfoFile), stored));
        QCOMPARE(stored.year, QStringLiteral("1999"));
        QCOMPARE(stored.gas_log_flag, QString(gas == 0 ? "YES" : "NO"));
        QCOMPARE(stored.maint_log_flag, QString(maint == 0 ? "YES" : "NO"));
        QCOMPARE(work->data_exists("Blueedan.gas"), gas == 0);
        QCOMPARE(work->data_exists("Blueedan.log"), maint == 0);
        QVERIFY(context->state.new_car_setup);

        // The profile stays loaded, hidden, behind the first setup screen.
        QCOMPARE(registry->find<NewVehicleProfileScreen>(), form);
        QVERIFY(!form->isVisible());
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(phase1 && phase1->isVisible());
    }

    void continue_checks_boxes_never_visited_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QList<ui::MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");  // empty when the vehicle is created
        QTest::newRow("short description")
            << "Abc"
            << "100" << QList<ui::MsgAnswer>{} << QStringList{vehicle_description_message()}
            << "txtdesc";
        QTest::newRow("mileage with period")
            << "Blue Sedan"
            << "27.9" << QList<ui::MsgAnswer>{} << QStringList{vehicle_mileage_message()}
            << "txtcurmi";
        QTest::newRow("empty mileage, no")
            << "Blue Sedan"
            << "" << QList{ui::MsgAnswer::No} << QStringList{zero_mileage_question()} << "txtcurmi";
        QTest::newRow("empty mileage, yes")
            << "Blue Sedan"
            << "" << QList{ui::MsgAnswer::Yes} << QStringList{zero_mileage_question()} << "";
    }

    // Only the year is typed with the focus, so Continue itself must run the description and
    // mileage checks. A refusal writes no vehicle file, keeps the profile shown and puts the focus
    // on the failing box with its whole text selected. Answering Yes to the empty mileage creates
    // the vehicle with a current mileage of 0 and opens the first setup screen.
    void continue_checks_boxes_never_visited() {
        QFETCH(QString, description);
        QFETCH(QString, mileage);
        QFETCH(QList<ui::MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        auto* form = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(form));
        type_into(child<QLineEdit>(form, "txtyear"), "1999");
        // Put in without the focus: these boxes are checked only by Continue.
        child<QLineEdit>(form, "txtdesc")->setText(description);
        child<QLineEdit>(form, "txtcurmi")->setText(mileage);
        for (ui::MsgAnswer a : answers) {
            answerer->script(a);
        }
        click(child<QPushButton>(form, "cmdgetinfo"));
        QCoreApplication::processEvents();
        QCOMPARE(answerer->texts(), messages);
        if (focus.isEmpty()) {
            QVERIFY(work->data_exists(kCarInfoFile));
            QCOMPARE(context->state.setup_cur_mi, 0);
            QVERIFY(registry->find<SetupScreen>(ui::ScreenId::RoutineSetup));
            return;
        }
        QVERIFY(!work->data_exists(kCarInfoFile));
        QVERIFY(form->isVisible());
        auto* box = child<QLineEdit>(form, focus);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), box->text());
    }

    // fill leaves the focus in the mileage box, so clicking Continue first runs that box's leave
    // check, which asks the zero question. With one Yes scripted, a single recorded text shows
    // that Continue does not ask again once the answer is given.
    void confirmed_zero_mileage_is_asked_once() {
        auto* form = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(form));
        fill(form, "1999", "Blue Sedan", "0");
        answerer->script(ui::MsgAnswer::Yes);  // when the focus leaves the box for Continue
        click(child<QPushButton>(form, "cmdgetinfo"));
        QCOMPARE(answerer->texts(), QStringList{zero_mileage_question()});
        QVERIFY(registry->find<SetupScreen>(ui::ScreenId::RoutineSetup));
    }

    // Two refusals raised at Continue. In one, the description's file name, first four plus last
    // four characters, matches a file already present. In the other, the list already holds 50
    // vehicles.
    void continue_refusals_write_nothing_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<int>("vehicles");
        QTest::addColumn<QString>("message");
        QTest::newRow("same first and last four") << "Blueedan" << 1 << file_name_taken_message();
        QTest::newRow("51st vehicle") << "" << 50 << vehicle_capacity_message();
    }

    void continue_refusals_write_nothing() {
        QFETCH(QString, existing);
        QFETCH(int, vehicles);
        QFETCH(QString, message);
        // A data file is written under the taken name. The vehicle list is written with the row's
        // count, so its bytes can be compared after the refusal.
        if (!existing.isEmpty()) {
            work->write_data(existing, "items");
        }
        const QByteArray list = cars_file(vehicles);
        work->write_data(kCarInfoFile, list);
        auto* form = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(form));
        fill(form, "2003", "Blue Old Sedan", "1000");
        click(child<QPushButton>(form, "cmdgetinfo"));
        QCoreApplication::processEvents();
        QCOMPARE(answerer->texts(), QStringList{message});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
        // Byte-for-byte equality shows the refusal left the vehicle list untouched. No log file,
        // setup flag or first setup screen appears either.
        QCOMPARE(work->read_data(kCarInfoFile), list);
        QVERIFY(!work->data_exists("Blueedan.gas") && !work->data_exists("Blueedan.log"));
        QVERIFY(!context->state.new_car_setup);
        QVERIFY(form->isVisible());
        QVERIFY(!registry->find<SetupScreen>(ui::ScreenId::RoutineSetup));
        // Only the name clash sends the focus back to the description with its text selected; the
        // capacity row makes no focus check.
        if (!existing.isEmpty()) {
            auto* desc = child<QLineEdit>(form, "txtdesc");
            QCOMPARE(QApplication::focusWidget(), desc);
            QCOMPARE(desc->selectedText(), QStringLiteral("Blue Old Sedan"));
        }
    }

    void closing_asks_first_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the entries") << false;
        QTest::newRow("yes leads back to the list") << true;
    }

    // Closing asks a Yes/No question before leaving, and neither answer writes the vehicle file.
    // Yes removes the profile and returns to the selection screen, while No keeps the screen and
    // its typed entries.
    void closing_asks_first() {
        QFETCH(bool, yes);
        auto* form = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(form));
        fill(form, "1999", "Blue Sedan", "27999");
        answerer->script(yes ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        form->close();  // the close box
        QCOMPARE(answerer->texts(), QStringList{NewVehicleProfileScreen::exit_setup_question()});
        QCOMPARE(answerer->shown().first().buttons, ui::MsgButtons::YesNo);
        QVERIFY(!work->data_exists(kCarInfoFile));
        if (yes) {
            QVERIFY(!registry->find<NewVehicleProfileScreen>());
            QVERIFY(registry->find<VehicleSelectionScreen>());
        } else {
            QCOMPARE(registry->find<NewVehicleProfileScreen>(), form);
            QVERIFY(form->isVisible());
            QCOMPARE(child<QLineEdit>(form, "txtdesc")->text(), QStringLiteral("Blue Sedan"));
            QVERIFY(!registry->find<VehicleSelectionScreen>());
        }
    }

private:
    // Clicks into each following box before typing there, so the year and description leave checks
    // run as they would for a user. The mileage box keeps the focus, and its check runs only when
    // the focus next moves, for example to Continue.
    static void fill(QWidget* form, const QString& year, const QString& description,
                     const QString& mileage) {
        type_into(child<QLineEdit>(form, "txtyear"), year);
        click(child<QLineEdit>(form, "txtdesc"));
        type_into(child<QLineEdit>(form, "txtdesc"), description);
        click(child<QLineEdit>(form, "txtcurmi"));
        type_into(child<QLineEdit>(form, "txtcurmi"), mileage);
    }
};

// Uses a full GUI application, unlike the rules test, because these tests need real windows, focus
// and clicks.
QTEST_MAIN(TestNewVehicleProfile)
#include "tst_new_vehicle_profile.moc"

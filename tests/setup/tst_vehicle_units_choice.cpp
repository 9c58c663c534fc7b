// The units choice: the units dialog by keyboard, a kilometre/litre vehicle
// created through the profile screen (its units file written with it, its
// default schedule in kilometres), and a change of units from the first
// setup screen, confirmed or not.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

#include "nav/routes.h"
#include "screen_fixture.h"
#include "setup/default_schedule.h"
#include "setup/new_vehicle.h"
#include "setup/new_vehicle_profile.h"
#include "setup/setup_screen.h"
#include "setup/units_choice.h"
#include "setup/vehicle_units_dialog.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/vehicle_files.h"
#include "ui/form_registry.h"
#include "units/units_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Every test starts the fixture on this fixed day, so the defaults and estimates that depend on
// today come out the same on every run.
const QDate kToday(2024, 6, 15);
// These are kilometres and litres with L/100 km, the figure the dialog offers first for
// kilometres; the profile and setup-screen tests expect a dialog that picked only distance and
// fuel to hand this value.
const VehicleUnits kMetric{DistanceUnit::Kilometres, FuelUnit::Litres,
                           EconomyFigure::LitresPer100Km};
const VehicleUnits kKmPerLitre{DistanceUnit::Kilometres, FuelUnit::Litres,
                               EconomyFigure::KmPerLitre};
const VehicleUnits kImperial{DistanceUnit::Miles, FuelUnit::ImperialGallons,
                             EconomyFigure::MpgImperial};
// This is the vehicle's file name as it stands: the units file name, the .gas and .log files and
// the service items file are all built from it.
const QString kFile = QStringLiteral("Blueedan");

// Keys typed into the dialog: a key, or Alt with a letter.
struct Key {
    // One step of a key sequence fed to whatever widget has focus; Alt with a letter reaches a
    // labelled control by its mnemonic.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

}  // namespace

// These declarations let QTest data columns and QFETCH carry the units, an optional result and a
// key list.
Q_DECLARE_METATYPE(mantivo::VehicleUnits)
Q_DECLARE_METATYPE(std::optional<mantivo::VehicleUnits>)
Q_DECLARE_METATYPE(QList<Key>)

class TestVehicleUnitsChoice : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }
    void init() { start(kToday); }
    // The fixture's finish() gathers anything left wrong (for example unanswered messages or stray
    // windows), and an empty string means the test ended cleanly.
    void cleanup() {
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void dialog_by_keyboard_data() {
        QTest::addColumn<VehicleUnits>("current");
        QTest::addColumn<QList<Key>>("keys");
        QTest::addColumn<std::optional<VehicleUnits>>("chosen");
        const Key down{Qt::Key_Down};
        const Key tab{Qt::Key_Tab};
        const Key enter{Qt::Key_Return};
        // Each row starts from `current`, types `keys` into whichever widget has focus, and
        // expects the callback to receive `chosen`, or nothing for an empty optional.
        QTest::newRow("Enter keeps the units")
            << VehicleUnits{} << QList<Key>{enter} << std::optional<VehicleUnits>(VehicleUnits{});
        // Trace: Down moves distance from miles to kilometres, Tab goes to fuel, two Downs go from
        // US gallons past Imperial to Litres, and Enter accepts with the economy already on L/100
        // km, the first figure offered for kilometres.
        QTest::newRow("kilometres and litres, L/100 km offered first")
            << VehicleUnits{} << QList<Key>{down, tab, down, down, enter}
            << std::optional<VehicleUnits>(kMetric);
        // Alt+F and Alt+E jump straight to the fuel and economy lists; the final Down moves
        // economy from L/100 km to km/L before Enter.
        QTest::newRow("km/L through Alt+E")
            << VehicleUnits{} << QList<Key>{down, {Qt::Key_F, Qt::AltModifier}, down,
                                            down, {Qt::Key_E, Qt::AltModifier}, down,
                                            enter}
            << std::optional<VehicleUnits>(kKmPerLitre);
        // Distance stays on miles; Tab and one Down pick Imperial gallons, and the economy figure
        // follows to MPG (imperial) without being touched.
        QTest::newRow("imperial gallons bring MPG (imperial)")
            << VehicleUnits{} << QList<Key>{tab, down, enter}
            << std::optional<VehicleUnits>(kImperial);
        // Up moves distance from kilometres back to miles with fuel still litres, and the handed
        // economy figure is MPG (imperial).
        QTest::newRow("miles with litres show imperial MPG")
            << kMetric << QList<Key>{Key{Qt::Key_Up}, enter}
            << std::optional<VehicleUnits>(
                   VehicleUnits{DistanceUnit::Miles, FuelUnit::Litres, EconomyFigure::MpgImperial});
        // Escape closes the dialog without calling the callback, so `handed` stays an empty
        // optional.
        QTest::newRow("Esc hands nothing") << VehicleUnits{} << QList<Key>{down, {Qt::Key_Escape}}
                                           << std::optional<VehicleUnits>();
    }

    void dialog_by_keyboard() {
        QFETCH(VehicleUnits, current);
        QFETCH(QList<Key>, keys);
        QFETCH(std::optional<VehicleUnits>, chosen);
        // The callback only records what it is given; a dialog closed with Escape leaves this
        // empty.
        std::optional<VehicleUnits> handed;
        nav::choose_vehicle_units(
            *registry, {current, [&handed](const VehicleUnits& units) { handed = units; }});
        auto* dialog = registry->find<VehicleUnitsDialog>(ui::ScreenId::VehicleUnits);
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        // The dialog must open on the units it was handed before any key is pressed.
        QCOMPARE(dialog->chosen_units(), current);
        for (const Key& key : keys) {
            // Keys go to the widget that has focus, as a user's would; the dialog itself is the
            // fallback when nothing has focus yet.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
            QTest::keyClick(target, key.key, key.modifiers);
        }
        QCOMPARE(handed, chosen);
        // The dialog may leave the registry only after the event loop turns, so this polls instead
        // of checking once.
        QTRY_VERIFY(!registry->find(ui::ScreenId::VehicleUnits));
    }

    // The lists offer each economy figure for its distance only.
    void economy_figures_follow_the_distance() {
        // The empty callback is enough here because nothing is accepted; only the lists are read.
        nav::choose_vehicle_units(*registry, {kMetric, {}});
        auto* dialog = registry->find<VehicleUnitsDialog>(ui::ScreenId::VehicleUnits);
        QVERIFY(dialog);
        auto* economy = child<QComboBox>(dialog, "cboeconomy");
        QCOMPARE(items_of(economy), (QStringList{"L/100 km", "km/L"}));
        // Index 0 of the distance list is miles, and the economy list is rebuilt at once for it.
        child<QComboBox>(dialog, "cbodistance")->setCurrentIndex(0);
        QCOMPARE(items_of(economy), (QStringList{"MPG (US)", "MPG (imperial)"}));
        QCOMPARE(items_of(child<QComboBox>(dialog, "cbofuel")),
                 (QStringList{"US gallons", "Imperial gallons", "Litres"}));
        // None of the lists may accept typed text, so a choice can only be one of the offered
        // items.
        for (const char* name : {"cbodistance", "cbofuel", "cboeconomy"}) {
            QVERIFY(!child<QComboBox>(dialog, name)->isEditable());
        }
    }

    void a_km_litre_vehicle_from_the_profile() {
        auto* profile = registry->show<NewVehicleProfileScreen>(ui::ScreenId::NewVehicleProfile);
        QVERIFY(QTest::qWaitForWindowActive(profile));
        auto* units = child<QPushButton>(profile, "cmdunits");
        // A new profile starts on miles, US gallons and MPG (US); the ampersand makes Alt+U the
        // button's mnemonic.
        QCOMPARE(units->text(), QStringLiteral("&Units: miles, US gallons, MPG (US)"));
        type_into(child<QLineEdit>(profile, "txtyear"), "2019");
        click(child<QLineEdit>(profile, "txtdesc"));
        type_into(child<QLineEdit>(profile, "txtdesc"), "Blue Sedan");
        click(child<QLineEdit>(profile, "txtcurmi"));
        type_into(child<QLineEdit>(profile, "txtcurmi"), "48000");
        click(units);
        auto* dialog = registry->find<VehicleUnitsDialog>(ui::ScreenId::VehicleUnits);
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        // Index 1 is kilometres and fuel index 2 is Litres; the economy list is left alone and
        // ends on L/100 km.
        child<QComboBox>(dialog, "cbodistance")->setCurrentIndex(1);
        child<QComboBox>(dialog, "cbofuel")->setCurrentIndex(2);
        click(child<QPushButton>(dialog, "cmdok"));
        QCOMPARE(units->text(), QStringLiteral("&Units: kilometres, litres, L/100 km"));
        QCOMPARE(child<QLabel>(profile, "Label18")->text(),
                 QStringLiteral("of your vehicle, in km (Example: 45000)  -->"));
        // Choosing units only changes the profile's display; the units file appears only once the
        // vehicle itself is created below.
        QVERIFY(!work->data_exists(units_file_name(kFile)));  // nothing saved yet

        click(child<QPushButton>(profile, "cmdgetinfo"));
        // Creating the vehicle must raise no message at all, which would otherwise stop the flow
        // before the first setup screen.
        QVERIFY(answerer->shown().isEmpty());
        const QByteArray written = work->read_data(units_file_name(kFile));
        // Only the start of the file is checked, so any lines written after the three units lines
        // do not fail the test.
        QVERIFY2(written.startsWith("distance=km\r\nfuel=l\r\neconomy=l/100km\r\n"),
                 written.constData());
        // The default schedule in kilometres, its first estimates on them.
        QCOMPARE(state().svc_items[1].mileage_interval, 5000);
        // 45000 matches the 48000 km entered, taken down to a whole multiple of item 1's 5000 km
        // interval.
        QCOMPARE(state().svc_items[1].last_mileage, 45000);
        QCOMPARE(state().svc_items[3].mileage_interval, 25000);
        QCOMPARE(state().svc_items[15].mileage_interval, 4000);
        // Item 10 is tracked by date alone, so its distance interval is the date-only marker
        // rather than a converted figure.
        QCOMPARE(state().svc_items[10].mileage_interval, kDateOnlyMileage);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(phase1 && phase1->isVisible());
        QCOMPARE(phase1->units(), kMetric);
        QCOMPARE(child<QLineEdit>(phase1, "txtmi_inc_1")->text(), QStringLiteral("5000"));
        // Five characters hold the largest kilometre interval a user may type on this screen.
        QCOMPARE(child<QLineEdit>(phase1, "txtmi_inc_1")->maxLength(), 5);
        QVERIFY(labels_of(phase1).contains(QStringLiteral("Increment (km)")));
        QVERIFY(labels_of(phase1).contains(
            QStringLiteral("Example: the default setting for \"Change oil and replace filter\" is "
                           "every 6 months or 5000 km; last serviced at 0 km")));
        // Closing the setup screens here leaves nothing open for cleanup() to report.
        nav::close_setup_screens(*registry);
    }

    // The units file is a step of the change that creates the vehicle: when
    // it cannot be written, nothing of the vehicle is.
    void the_units_file_goes_with_the_vehicle() {
        // A folder already sitting where the units file must go makes writing that file fail.
        QVERIFY(QDir(work->data_path(QString())).mkdir(units_file_name(kFile)));
        const CreateVehicleResult result = create_vehicle(
            state(), work->data_dir(), NewVehicleEntry{"2019", "Blue Sedan", "48000", true, true},
            kToday, kMetric);
        // Both sides are cast to int so QCOMPARE compares plain numbers.
        QCOMPARE(int(result.outcome), int(CreateVehicleResult::Outcome::WriteFailed));
        // Neither the car list nor the vehicle's .gas and .log files may exist after a failed
        // creation.
        for (const QString& name : {QString(kCarInfoFile), kFile + QStringLiteral(".gas"),
                                    kFile + QStringLiteral(".log")}) {
            QVERIFY2(!work->data_exists(name), qPrintable(name));
        }
    }

    void change_from_the_setup_screen_data() {
        QTest::addColumn<ui::MsgAnswer>("answer");
        QTest::newRow("Yes converts") << ui::MsgAnswer::Yes;
        QTest::newRow("No writes nothing") << ui::MsgAnswer::No;
    }

    void change_from_the_setup_screen() {
        QFETCH(ui::MsgAnswer, answer);
        write_miles_vehicle();
        // These bytes are captured before the screen opens so the No case can prove each file is
        // left byte for byte unchanged.
        const QByteArray cars = work->read_data(kCarInfoFile);
        const QByteArray items = work->read_data(kFile);
        const QByteArray fuel = work->read_data(kFile + QStringLiteral(".gas"));
        nav::start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(phase1 && QTest::qWaitForWindowActive(phase1));
        // A miles vehicle shows item 1's 3000-mile interval unconverted.
        QCOMPARE(child<QLineEdit>(phase1, "txtmi_inc_1")->text(), QStringLiteral("3000"));
        QVERIFY(labels_of(phase1).contains(QStringLiteral("Increment (Miles)")));
        // The units button sits in the heading row without making it taller.
        auto* units = child<QPushButton>(phase1, "cmdunits");
        // The loop counts the Increment (Months) headings so that exactly one is checked against
        // the button.
        int headings = 0;
        for (QLabel* heading : phase1->findChildren<QLabel*>()) {
            if (heading->text() == QLatin1String("Increment (Months)")) {
                ++headings;
                QVERIFY2(
                    units->height() <= heading->height(),
                    qPrintable(
                        QStringLiteral("%1 > %2").arg(units->height()).arg(heading->height())));
                // Mapping both bottom edges into the screen's coordinates checks that the button
                // and the heading end on the same line.
                QCOMPARE(units->mapTo(phase1, QPoint(0, units->height())).y(),
                         heading->mapTo(phase1, QPoint(0, heading->height())).y());
            }
        }
        QCOMPARE(headings, 1);

        // Alt+U opens the dialog; the user picks kilometres and litres.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY(
            registry->find(ui::ScreenId::VehicleUnits));  // a mnemonic clicks after a moment
        auto* dialog = registry->find<VehicleUnitsDialog>(ui::ScreenId::VehicleUnits);
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        child<QComboBox>(dialog, "cbodistance")->setCurrentIndex(1);
        child<QComboBox>(dialog, "cbofuel")->setCurrentIndex(2);
        // The answer is queued before Return because the conversion question is asked while the
        // dialog's OK is still being handled.
        answerer->script(answer);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // Exactly one question is asked, and it names both the old units and the new.
        QCOMPARE(answerer->texts(), QStringList{convert_figures_question(VehicleUnits{}, kMetric)});
        if (answer == ui::MsgAnswer::No) {
            QCOMPARE(work->read_data(kCarInfoFile), cars);
            QCOMPARE(work->read_data(kFile), items);
            QCOMPARE(work->read_data(kFile + QStringLiteral(".gas")), fuel);
            QVERIFY(!work->data_exists(units_file_name(kFile)));
            QCOMPARE(child<QLineEdit>(phase1, "txtmi_inc_1")->text(), QStringLiteral("3000"));
        } else {
            QCOMPARE(phase1->units(), kMetric);
            // 3000 miles × 1.609344 = 4828.03, shown as 4828 km.
            QCOMPARE(child<QLineEdit>(phase1, "txtmi_inc_1")->text(), QStringLiteral("4828"));
            // 43452 is 27000 miles converted (27000 × 1.609344 = 43452.29), the last service
            // estimated for item 1 on a 27999-mile vehicle.
            QCOMPARE(child<QLineEdit>(phase1, "txtlast_mi_1")->text(), QStringLiteral("43452"));
            QVERIFY(labels_of(phase1).contains(QStringLiteral("Increment (km)")));
            // 27999 miles × 1.609344 = 45060.02, kept as 45060 km for the odometer reading.
            QCOMPARE(state().setup_cur_mi, 45060);
            QVERIFY(work->data_exists(units_file_name(kFile)));
            CarInfo car;
            // The car list record is rewritten with the converted odometer as soon as Yes is
            // given, before anything on the screen is saved.
            QVERIFY(decode_record(work->read_data(kCarInfoFile), car));
            QCOMPARE(car.mileage, QStringLiteral("45060"));
            ServiceItem first;
            // The first kSlotSize bytes of the items file hold service item 1.
            QVERIFY(decode_record(work->read_data(kFile).left(kSlotSize), first));
            QCOMPARE(first.mileage_interval, 4828);
            // The converted figures are saved as the user leaves the phase.
            click(child<QPushButton>(phase1, "cmd_save"));
            QVERIFY(decode_record(work->read_data(kFile).left(kSlotSize), first));
            QCOMPARE(first.last_mileage, 43452);
        }
        nav::close_setup_screens(*registry);
    }

private:
    // Returns every entry of the list in order, including ones not currently shown.
    static QStringList items_of(QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts.append(list->itemText(i));
        }
        return texts;
    }

    // findChildren searches the whole widget tree, so labels inside nested containers are included
    // too.
    static QStringList labels_of(QWidget* window) {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        return texts;
    }

    // A miles vehicle as the main screen leaves it for "Modify Setup".
    void write_miles_vehicle() {
        // The car record is stored in miles at 27999, with gas tracking on and the maintenance log
        // off.
        const CarInfo car{"2019", "Blue Sedan", "27999", "YES", "NO", kFile, date_to_ole(kToday)};
        work->write_data(kCarInfoFile, record_file_bytes(QList<CarInfo>{car}));
        // Two fill-ups a month apart, from 27000 to 27999 miles, give the vehicle a fuel history
        // for the conversion to act on.
        work->write_data(kFile + QStringLiteral(".gas"),
                         record_file_bytes(
                             QList<GasEntry>{{date_to_ole(kToday.addMonths(-1)), 27000, 0.0f, 0.0f},
                                             {date_to_ole(kToday), 27999, 12.25f, 28.4898f}}));
        load_default_schedule(state(), kToday);
        // This estimates each item's last service from 27999 miles in a 2019 vehicle, which gives
        // item 1 the 27000 that the Yes case expects to see converted.
        estimate_last_service(state(), 27999, 2019, kToday);
        // All service items are written to the vehicle's file, numbered from 1.
        QVERIFY(write_service_items(state(), work->data_dir(), kFile, 1, kItemCount).ok());
        // Slot 1 is used because the car list is one-based in these tests, matching car_index.
        state().car_list[1] = car;
        state().car_index = 1;
        state().car_file = kFile;
        // Both odometer readings must agree at 27999, the figure the Yes case expects converted
        // into 45060.
        state().setup_cur_mi = 27999;
        state().cur_mi = 27999;
    }
};

QTEST_MAIN(TestVehicleUnitsChoice)
#include "tst_vehicle_units_choice.moc"

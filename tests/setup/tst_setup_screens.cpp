// The setup screens of phases 1 to 6: a new vehicle's run through every
// phase, modify mode, the box checks, copying back, the closing query, the
// buttons, help and the tab order.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "misc/help_viewer.h"
#include "nav/routes.h"
#include "screen_fixture.h"
#include "setup/default_schedule.h"
#include "setup/new_vehicle_profile.h"
#include "setup/setup_rules.h"
#include "setup/setup_screen.h"
#include "shell/vehicle_selection_screen.h"
#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/vehicle_files.h"
#include "ui/form_registry.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Fixed "today" for every test. The date rows of box_checks lean on it: "061524" is accepted as
// today, and "06-16-24", one day later, is refused as a future date.
const QDate kToday(2024, 6, 15);

using nav::close_setup_screens;
using nav::start_modify_setup;

// Builds (or fetches) phase screen `screen` through the registry without showing it. Callers show
// it themselves with activate_form when a test needs it active.
SetupScreen* load_setup_screen(ui::FormRegistry& forms, int screen) {
    return forms.load<SetupScreen>(nav::setup_screen_id(screen));
}

// Looks up a setup screen without loading it, so a null result means that screen is not loaded at
// the moment.
SetupScreen* find_setup_screen(const ui::FormRegistry& forms, int screen) {
    return forms.find<SetupScreen>(nav::setup_screen_id(screen));
}
// Name of the vehicle's item file under test. The same name also sits inside the vehicle record
// checked in the first test.
const QString kFile = QStringLiteral("Blueedan");

// Item k of an item file.
ServiceItem record_of(const QByteArray& file, int k) {
    // Slots are kSlotSize apart, but the file ends after the last item's kServiceItemSize bytes
    // (see the size check in the phase loop). The qMin therefore cuts the final slot to what is
    // really there. A damaged record only warns, so the comparison that follows reports the
    // difference.
    ServiceItem item;
    const QByteArrayView slot = QByteArrayView(file).sliced((k - 1) * kSlotSize);
    if (!decode_record(slot.first(qMin<qsizetype>(kSlotSize, slot.size())), item)) {
        qWarning("record %d is damaged", k);
    }
    return item;
}

// Slots first..last of an item file, as bytes.
QByteArray slots_of(const QByteArray& file, int first, int last) {
    // Slot k starts at (k-1)*kSlotSize. For example, slots_of(f, 6, 18) takes 13*kSlotSize bytes
    // from offset 5*kSlotSize. mid clamps at the end, so a range that ends at the last item takes
    // its shorter final slot as it is.
    return file.mid((first - 1) * kSlotSize, (last - first + 1) * kSlotSize);
}

// The controls of each screen in tab order, written out from the screen
// layout rather than taken from the program's tables.
QStringList row_controls(int item) {
    // Items 10 to 12 have no mileage boxes, only tick, months and last date. From item 31 on, an
    // own-description box follows the tick. For example, row_controls(31) gives chk1_31,
    // txtadd_own_31, txtdate_inc_31, txtmi_inc_31, txtlast_date_31, txtlast_mi_31.
    const QString n = QString::number(item);
    if (item >= 10 && item <= 12) {
        return {"chk1_" + n, "txtdate_inc_" + n, "txtlast_date_" + n};
    }
    QStringList names{"chk1_" + n};
    if (item >= 31) {
        names.append("txtadd_own_" + n);
    }
    names << "txtdate_inc_" + n << "txtmi_inc_" + n << "txtlast_date_" + n << "txtlast_mi_" + n;
    return names;
}

QStringList screen_controls(int first, int last, const QStringList& buttons) {
    // Rows come in item order, then the screen's buttons. For phase 1, items 1 to 5 give 25 box
    // names, followed by six buttons.
    QStringList names;
    for (int i = first; i <= last; ++i) {
        names += row_controls(i);
    }
    return names + buttons;
}

// Types into a box as the user does; an empty text clears it.
void enter_text(QLineEdit* box, const QString& text) {
    // For an empty text the Backspace is what leaves the box empty. The check on leaving the box
    // then sees an empty string reached by a keystroke, as a user would leave it.
    type_into(box, text);
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    }
}

}  // namespace

// Each test slot runs on a fresh fixture. Qt Test calls init before every slot and cleanup after
// it. The fixture supplies registry, context, work and answerer, the last of which records every
// message box instead of showing it.
class TestSetupScreens : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Restarts the fixture with the clock at kToday, so no state or files carry over from the
    // previous slot.
    void init() { start(kToday); }

    // Valid screen numbers are 1 to 5, the five setup screens. Rows on both sides of that range,
    // plus a negative one, must be refused.
    void screen_numbers_outside_the_tables_are_refused_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("0") << 0;
        QTest::newRow("6") << 6;
        QTest::newRow("-1") << -1;
    }

    void screen_numbers_outside_the_tables_are_refused() {
        QFETCH(int, screen);
        // The layout table throws rather than clamping. The navigation call reports the refusal by
        // returning false instead of throwing.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, setup_screen_layout(screen));
        QVERIFY(!nav::show_setup_screen(*registry, screen));
    }

    void cleanup() {
        // finish() gathers whatever the fixture found left over or wrong. A non-empty text fails
        // the slot that just ran.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Drives the real screens from the selection list: row 0 leads to the new-vehicle profile.
    // Year 1999, description "Blue Sedan" and current mileage 27999 are typed, and cmdgetinfo
    // opens phase 1.
    void new_vehicle_passes_every_phase_in_order() {
        auto* select = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(QTest::qWaitForWindowActive(select));
        child<QListWidget>(select, "lstCarlist")->setCurrentRow(0);
        click(child<QPushButton>(select, "Command1"));
        auto* profile = registry->find<NewVehicleProfileScreen>();
        QVERIFY(profile && QTest::qWaitForWindowActive(profile));
        type_into(child<QLineEdit>(profile, "txtyear"), "1999");
        click(child<QLineEdit>(profile, "txtdesc"));
        type_into(child<QLineEdit>(profile, "txtdesc"), "Blue Sedan");
        click(child<QLineEdit>(profile, "txtcurmi"));
        type_into(child<QLineEdit>(profile, "txtcurmi"), "27999");
        click(child<QPushButton>(profile, "cmdgetinfo"));

        // Only the button on to the next phase (and HELP!) is offered, and
        // each phase leaves its own range in the item file.
        const struct {
            // Per step: the screen number, the button pressed to move on, the buttons expected
            // enabled in new-vehicle mode (in child order), and how many items the file holds
            // afterwards. For example, after phases 2 and 3 it holds items 1 to 12, so
            // 11*kSlotSize + kServiceItemSize bytes.
            int screen;
            const char* next;
            QStringList enabled;
            int items_written;
        } steps[] = {
            {1, "cmdcontinue", {"cmdunits", "cmdcontinue", "cmdhelp1"}, 5},
            {2, "cmd_phase4", {"cmd_phase4", "cmdhelp1"}, 12},
            {3, "cmd_phase5", {"cmd_phase5", "cmdhelp1"}, 18},
            {4, "cmd_phase6", {"cmd_phase6", "cmdhelp1"}, 30},
            {5, "cmd_save", {"cmd_save"}, 38},
        };
        // Each click must both open the next screen and write that phase's items. The size check
        // after every click shows that each phase appends only its own range.
        for (const auto& step : steps) {
            SetupScreen* screen = find_setup_screen(*registry, step.screen);
            QVERIFY2(screen && screen->isVisible(), qPrintable(QString::number(step.screen)));
            QVERIFY(QTest::qWaitForWindowActive(screen));
            QCOMPARE(enabled_buttons(screen), step.enabled);
            click(child<QPushButton>(screen, step.next));
            QCOMPARE(work->read_data(kFile).size(),
                     (step.items_written - 1) * kSlotSize + kServiceItemSize);
        }
        // The whole run with the defaults offered must pass every check without a single message
        // box.
        QVERIFY(answerer->shown().isEmpty());

        // Back on the selection screen, with every setup window closed.
        for (int screen = 1; screen <= kSetupScreenCount; ++screen) {
            // The closing save of phase 6 must leave none of the five setup screens loaded, hidden
            // ones included.
            QVERIFY(!find_setup_screen(*registry, screen));
        }
        QVERIFY(!registry->find<NewVehicleProfileScreen>());
        select = registry->find<VehicleSelectionScreen>();
        QVERIFY(select && select->isVisible());
        QCOMPARE(child<QListWidget>(select, "lstCarlist")->item(0)->text(),
                 QStringLiteral("1999 Blue Sedan"));
        // The setup_done flag stays false after a new-vehicle run, and the later test of the
        // closing query expects the same.
        QVERIFY(!context->state.setup_done);

        // The item file holds the 38 items of the default schedule with their
        // first estimates, accepted as shown.
        SharedState expected;
        // The expected items come from the same schedule and estimate functions the program uses,
        // fed the typed mileage 27999 and year 1999. The file must match them byte for byte.
        load_default_schedule(expected, kToday);
        estimate_last_service(expected, 27999, 1999, kToday);
        QList<QByteArray> records;
        for (int i = 1; i <= kItemCount; ++i) {
            records.append(encode_record(expected.svc_items[i]));
        }
        const QByteArray items = work->read_data(kFile);
        QCOMPARE(items, record_file::whole_file_bytes(records));
        // These spot checks name single fields, so that a failing whole-file comparison can be
        // traced to a field.
        QCOMPARE(record_of(items, 1).mileage_interval, 3000);
        QCOMPARE(record_of(items, 1).last_mileage, 27000);
        QCOMPARE(record_of(items, 10).mileage_interval, kDateOnlyMileage);
        QCOMPARE(record_of(items, 38).description, fixed_text(own_item_placeholder()));

        // The vehicle record as laid out byte by byte, dated 15 June 2024.
        const QByteArray expected_car =
            QByteArray::fromHex("0400") + "1999" + QByteArray::fromHex("0a00") + "Blue Sedan" +
            QByteArray::fromHex("0500") + "27999" + QByteArray::fromHex("0300") + "YES" +
            QByteArray::fromHex("0300") + "YES" + QByteArray::fromHex("0800") + "Blueedan" +
            QByteArray::fromHex("000000004032e640");
        // The whole vehicle record is compared as bytes, so any change in field order, text, or
        // the stored date breaks this check.
        QCOMPARE(work->read_data(kCarInfoFile), expected_car);

        // Setting up again later in the same run stays in new-vehicle mode.
        start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(phase1 && phase1->isVisible());
        QCOMPARE(enabled_buttons(phase1), (QStringList{"cmdunits", "cmdcontinue", "cmdhelp1"}));
    }

    // Column all holds the enabled buttons in modify mode, and new_vehicle those for a new
    // vehicle. Both lists are in child order, because enabled_buttons keeps the order findChildren
    // returns.
    void buttons_by_mode_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QStringList>("new_vehicle");
        // The units button of phase 1 is offered in both modes.
        QTest::newRow("phase 1") << 1 << QStringList{"cmdunits",   "cmdcontinue", "cmdphase4",
                                                     "cmd_phase5", "Command4",    "cmdhelp1",
                                                     "cmd_save"}
                                 << QStringList{"cmdunits", "cmdcontinue", "cmdhelp1"};
        QTest::newRow("phases 2 and 3")
            << 2 << QStringList{"cmd_phase4", "cmdphase5", "cmd_phase6", "cmdhelp1", "cmd_save"}
            << QStringList{"cmd_phase4", "cmdhelp1"};
        QTest::newRow("phase 4") << 3
                                 << QStringList{"cmd_phase5", "cmd_phase6", "cmdhelp1", "cmd_save"}
                                 << QStringList{"cmd_phase5", "cmdhelp1"};
        QTest::newRow("phase 5") << 4 << QStringList{"cmd_phase6", "cmdhelp1", "cmd_save"}
                                 << QStringList{"cmd_phase6", "cmdhelp1"};
        QTest::newRow("phase 6") << 5 << QStringList{"cmd_save"} << QStringList{"cmd_save"};
    }

    void buttons_by_mode() {
        QFETCH(int, screen);
        QFETCH(QStringList, all);
        QFETCH(QStringList, new_vehicle);
        // vehicle_in_file sets new_car_setup to false, so the first load is in modify mode.
        vehicle_in_file();
        SetupScreen* modify = load_setup_screen(*registry, screen);
        QCOMPARE(enabled_buttons(modify), all);
        // The screens are closed before the flag changes, so the second comparison is made on a
        // screen loaded with new_car_setup set.
        close_setup_screens(*registry);
        context->state.new_car_setup = true;
        QCOMPARE(enabled_buttons(load_setup_screen(*registry, screen)), new_vehicle);
    }

    void modify_mode_jump_leaves_skipped_phases_alone() {
        // Item 2 is ticked by vehicle_in_file, so its month box takes the typed 50.
        vehicle_in_file();
        const QByteArray before = work->read_data(kFile);
        // Items the screens never show differ in memory from the file: any
        // write of them would show in the file.
        for (int i = 6; i <= 18; ++i) {
            // Only memory changes here; the file keeps the old values. If any phase wrote items 6
            // to 18, the slot comparison below would differ.
            context->state.svc_items[i].last_mileage += 1;
        }
        bool phase1_loaded_before_close = false;
        // The callback sees phase 1 loaded and still hidden at the moment it runs. The flag
        // records that observation for the check after the call returns.
        start_modify_setup(*registry, [&] {
            auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
            phase1_loaded_before_close = phase1 && !phase1->isVisible();
        });
        QVERIFY(phase1_loaded_before_close);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(QTest::qWaitForWindowActive(phase1));
        enter_text(child<QLineEdit>(phase1, "txtdate_inc_2"), "50");
        // Jumping from phase 1 straight to phase 5 must write phase 1's items only. Phases 2 to 4
        // are skipped without being loaded.
        click(child<QPushButton>(phase1, "cmd_phase5"));

        const QByteArray after = work->read_data(kFile);
        QCOMPARE(record_of(after, 2).month_interval, qint16(50));
        ServiceItem item2 = record_of(before, 2);
        item2.month_interval = 50;
        // The whole of item 2 must equal the old record with only the month interval changed, so
        // no other field of the visited row is rewritten differently.
        QCOMPARE(record_of(after, 2), item2);
        QCOMPARE(slots_of(after, 6, 18), slots_of(before, 6, 18));
        // Items 19 to 38 belong to the screen being opened and later phases, so the jump must not
        // write them either.
        QCOMPARE(slots_of(after, 19, 38), slots_of(before, 19, 38));

        auto* phase5 = registry->find<SetupScreen>(ui::ScreenId::NonRoutineSetup);
        QVERIFY(phase5 && phase5->isVisible());
        QVERIFY(!phase1->isVisible());
        QCOMPARE(registry->find<SetupScreen>(ui::ScreenId::RoutineSetup),
                 phase1);  // hidden, still loaded
        // Skipped phases are never loaded, not even hidden.
        QVERIFY(!registry->find<SetupScreen>(ui::ScreenId::InspectionSetup) &&
                !registry->find<SetupScreen>(ui::ScreenId::FluidCheckSetup));
    }

    void box_checks_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty when the box is accepted
        QTest::addColumn<QString>("shown");    // the box's text after the check
        QTest::addColumn<QString>("field");    // what an accepted box stores ...
        QTest::addColumn<double>("stored");    // ... in item 2
        // Each message is taken from the program's own text functions, so the expected texts
        // follow any change to the wording.
        const QString small = mileage_interval_too_small_message();
        const QString digits = not_digits_message();
        const QString future = future_date_message();
        const QDate in2030(2030, 3, 1);
        // 250 is the smallest interval accepted, as the next row shows: 249 brings the too-small
        // message and the box keeps what was typed.
        QTest::newRow("interval 250") << kToday << "txtmi_inc_2"
                                      << "250"
                                      << ""
                                      << "250"
                                      << "miles" << 250.0;
        QTest::newRow("interval 249") << kToday << "txtmi_inc_2"
                                      << "249" << small << "249"
                                      << "" << 0.0;
        // Leading zeros are accepted and stored as the number, yet the box keeps the text as
        // typed.
        QTest::newRow("interval 0250") << kToday << "txtmi_inc_2"
                                       << "0250"
                                       << ""
                                       << "0250"
                                       << "miles" << 250.0;
        QTest::newRow("interval empty") << kToday << "txtmi_inc_2"
                                        << "" << small << ""
                                        << "" << 0.0;
        // Separators are refused with the digits message, while the empty box is refused as too
        // small.
        QTest::newRow("interval comma") << kToday << "txtmi_inc_2"
                                        << "2,500" << digits << "2,500"
                                        << "" << 0.0;
        QTest::newRow("interval period") << kToday << "txtmi_inc_2"
                                         << "250.0" << digits << "250.0"
                                         << "" << 0.0;
        // The last mileage may equal setup_cur_mi (27999, from vehicle_in_file), and one more is
        // refused. An empty last mileage is accepted and stored as 0.
        QTest::newRow("last mileage = current") << kToday << "txtlast_mi_2"
                                                << "27999"
                                                << ""
                                                << "27999"
                                                << "last_mi" << 27999.0;
        QTest::newRow("last mileage one above")
            << kToday << "txtlast_mi_2"
            << "28000" << last_mileage_too_high_message() << "28000"
            << "" << 0.0;
        QTest::newRow("last mileage empty") << kToday << "txtlast_mi_2"
                                            << ""
                                            << ""
                                            << ""
                                            << "last_mi" << 0.0;
        QTest::newRow("months 0") << kToday << "txtdate_inc_2"
                                  << "0" << month_interval_zero_message() << "0"
                                  << "" << 0.0;
        // A month text with trailing letters is accepted and stores its leading number, 5.
        QTest::newRow("months 5a") << kToday << "txtdate_inc_2"
                                   << "5a"
                                   << ""
                                   << "5a"
                                   << "months" << 5.0;
        // Six digits with no separators are read as month, day, year. The box is rewritten as
        // "6/15/24" and stores today's date.
        QTest::newRow("date today") << kToday << "txtlast_date_2"
                                    << "061524"
                                    << ""
                                    << "6/15/24"
                                    << "date" << date_to_ole(kToday);
        QTest::newRow("date tomorrow") << kToday << "txtlast_date_2"
                                       << "06-16-24" << future << "6/16/24"
                                       << "" << 0.0;
        QTest::newRow("date empty") << kToday << "txtlast_date_2"
                                    << "" << invalid_date_message() << ""
                                    << "" << 0.0;
        // A year typed with four digits keeps its value; from 2030 on, a date
        // of this year typed with two digits is this year's, not 1930's.
        QTest::newRow("1/1/1925 keeps its year") << kToday << "txtlast_date_2"
                                                 << "1/1/1925"
                                                 << ""
                                                 << "1/1/1925"
                                                 << "date" << date_to_ole(QDate(1925, 1, 1));
        // With the clock at 1 March 2030, "30" means 2030. 15 January is before today and
        // accepted; 2 March is one day after today and refused.
        QTest::newRow("in 2030, 1/15/30 stays 2030") << in2030 << "txtlast_date_2"
                                                     << "1/15/30"
                                                     << ""
                                                     << "1/15/30"
                                                     << "date" << date_to_ole(QDate(2030, 1, 15));
        QTest::newRow("in 2030, 3/2/30 is after today") << in2030 << "txtlast_date_2"
                                                        << "3/2/30" << future << "3/2/30"
                                                        << "" << 0.0;
    }

    void box_checks() {
        QFETCH(QDate, today);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(QString, field);
        QFETCH(double, stored);
        // The fixture's clock must be a FixedClock for this cast. It is set before the screen
        // loads, so every date check compares against this row's today.
        static_cast<FixedClock&>(*context->clock).set_today(today);
        vehicle_in_file();
        const QByteArray before = work->read_data(kFile);
        start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(QTest::qWaitForWindowActive(phase1));
        auto* edit = child<QLineEdit>(phase1, box);
        enter_text(edit, typed);
        auto* other = child<QLineEdit>(phase1, "txtdate_inc_3");
        // Clicking another box moves focus away, which runs the check of the edited box.
        // processEvents lets any queued handling finish before the results are read.
        click(other);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), shown);
        // On refusal there is exactly one warning, focus returns to the box with its whole text
        // selected, and nothing is written.
        if (!message.isEmpty()) {
            QCOMPARE(answerer->texts(), QStringList{message});
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->selectedText(), shown);
            QCOMPARE(work->read_data(kFile), before);
            return;
        }
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(QApplication::focusWidget(), other);
        // On acceptance focus stays where the click put it. Saving closes phase 1 and writes item
        // 2, which is read back through the chosen field.
        click(child<QPushButton>(phase1, "cmd_save"));
        QVERIFY(!registry->find<SetupScreen>(ui::ScreenId::RoutineSetup));
        const ServiceItem item = record_of(work->read_data(kFile), 2);
        // The field column picks which member of item 2 to compare. Integer members widen to
        // double, so one stored column serves all four fields.
        const double value = field == QLatin1String("miles")     ? item.mileage_interval
                             : field == QLatin1String("last_mi") ? item.last_mileage
                             : field == QLatin1String("months")  ? item.month_interval
                                                                 : item.last_date;
        QCOMPARE(value, stored);
    }

    void boxes_never_visited_are_written_back_unchanged() {
        vehicle_in_file();
        SharedState& state = context->state;
        // Values that a check would refuse or that the boxes cannot show.
        state.svc_items[3].ticked = 1;
        state.svc_items[3].month_interval = 0;
        state.svc_items[3].last_date = date_to_ole(QDate(1925, 5, 1));
        state.svc_items[1].mileage_interval = 15000;  // five digits in a box of four
        // The fraction is a time of day the date box cannot show. Saving unvisited boxes must keep
        // it as stored.
        state.svc_items[4].last_date = 45458.75;      // with a time of day
        write_items();
        const QByteArray before = work->read_data(kFile);
        start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(QTest::qWaitForWindowActive(phase1));
        QCOMPARE(child<QLineEdit>(phase1, "txtlast_date_3")->text(), QStringLiteral("5/1/25"));
        QCOMPARE(child<QLineEdit>(phase1, "txtmi_inc_1")->text(), QStringLiteral("15000"));
        click(child<QPushButton>(phase1, "cmd_save"));
        QVERIFY(answerer->shown().isEmpty());
        // Saving without touching any box must raise no message and reproduce the file byte for
        // byte. This holds even where the shown text would read back differently.
        QCOMPARE(work->read_data(kFile), before);
    }

    void values_longer_than_their_box_show_whole_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("limit");
        // Each row pairs a box with a stored value longer than the box's maxLength (4 or 6) and
        // that limit.
        QTest::newRow("mileage interval 15000") << "txtmi_inc_1" << 15000 << 4;
        QTest::newRow("mileage interval 150000") << "txtmi_inc_1" << 150000 << 4;
        QTest::newRow("last mileage 1234567") << "txtlast_mi_1" << 1234567 << 6;
    }

    void values_longer_than_their_box_show_whole() {
        QFETCH(QString, box);
        QFETCH(int, stored);
        QFETCH(int, limit);
        vehicle_in_file();
        ServiceItem& item = context->state.svc_items[1];
        // Ticking item 1 makes its boxes editable. The conditional expression below chooses which
        // member of item 1 receives the long value.
        item.ticked = 1;
        (box.startsWith(QLatin1String("txtmi_inc")) ? item.mileage_interval : item.last_mileage) =
            stored;
        write_items();
        start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(QTest::qWaitForWindowActive(phase1));
        auto* edit = child<QLineEdit>(phase1, box);
        // The whole stored number is shown, because maxLength limits only typing.
        QCOMPARE(edit->text(), QString::number(stored));
        // What the user types keeps to the box's limit.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("987654321"));
        // Typing replaces the selection and stops at the limit. With a limit of 4 the box ends as
        // "9876", with 6 as "987654".
        QCOMPARE(edit->text(), QStringLiteral("987654321").left(limit));
    }

    void cleared_item_keeps_its_values() {
        vehicle_in_file();
        const ServiceItem item1 = context->state.svc_items[1];
        start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(QTest::qWaitForWindowActive(phase1));
        auto* months = child<QLineEdit>(phase1, "txtdate_inc_1");
        // Item 1 starts ticked in the default schedule, which is why its boxes begin enabled.
        QVERIFY(months->isEnabled());
        click(child<QCheckBox>(phase1, "chk1_1"));
        for (const char* name :
             {"txtdate_inc_1", "txtmi_inc_1", "txtlast_date_1", "txtlast_mi_1"}) {
            // Unticking disables all four value boxes but keeps their texts, as the next check on
            // the month box shows.
            QVERIFY2(!child<QLineEdit>(phase1, name)->isEnabled(), name);
        }
        QCOMPARE(months->text(), QString::number(item1.month_interval));
        click(child<QPushButton>(phase1, "cmd_save"));
        ServiceItem expected = item1;
        expected.ticked = 0;
        // Only the tick changes in the saved record. The intervals, dates and mileage stay as they
        // were.
        QCOMPARE(record_of(work->read_data(kFile), 1), expected);
    }

    void close_box_is_refused_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("phase 1") << 1;
        QTest::newRow("phases 2 and 3") << 2;
        QTest::newRow("phase 4") << 3;
        QTest::newRow("phase 5") << 4;
        QTest::newRow("phase 6") << 5;
    }

    void close_box_is_refused() {
        QFETCH(int, screen);
        vehicle_in_file();
        // Phase 1 was left for this screen and stays loaded, hidden; a help
        // text is open beside the setup.
        if (screen != 1) {
            load_setup_screen(*registry, 1);
        }
        // Help files hold quoted lines ending in CR LF. The viewer lists them without the quotes,
        // as help_shows_the_phase_text checks.
        write_file(work->path() + QStringLiteral("/rout1.txt"), "\"Phase 1\"\r\n");
        context->state.help_file = QStringLiteral("rout1.txt");
        QVERIFY(registry->show<HelpViewer>(ui::ScreenId::Help));
        SetupScreen* form = load_setup_screen(*registry, screen);
        QVERIFY(QTest::qWaitForWindowActive(activate_form(form)));
        // Closing the window from its frame is refused with a warning. The same form stays loaded
        // and visible.
        form->close();
        QCOMPARE(answerer->texts(), QStringList{use_the_buttons_message()});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
        QCOMPARE(find_setup_screen(*registry, screen), form);
        QVERIFY(form->isVisible());

        // Its save button closes every setup window without that message;
        // only the phase 6 finish brings the selection screen.
        click(child<QPushButton>(form, "cmd_save"));
        for (int s = 1; s <= kSetupScreenCount; ++s) {
            QVERIFY2(!find_setup_screen(*registry, s), qPrintable(QString::number(s)));
        }
        QVERIFY(!registry->find<HelpViewer>());
        QCOMPARE(answerer->shown().size(), 1);
        QVERIFY(!context->state.setup_done);
        auto* select = registry->find<VehicleSelectionScreen>();
        // The selection screen appears only after saving on screen 5, phase 6. Saving from an
        // earlier phase closes setup without it.
        QCOMPARE(select != nullptr, screen == 5);
        if (select) {
            QVERIFY(select->isVisible());
        }
    }

    void own_item_descriptions_data() {
        QTest::addColumn<bool>("visit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString placeholder = own_item_placeholder();
        // Descriptions are stored padded with spaces to 70 characters. For example, 42 typed
        // characters plus 28 spaces make 70. Typing stops at 42, the box's maxLength, so 50 typed
        // keys store the same value.
        QTest::newRow("42 characters")
            << true << QString(42, QLatin1Char('w'))
            << QString(42, QLatin1Char('w')) + QString(28, QLatin1Char(' '));
        QTest::newRow("typing stops at 42")
            << true << QString(50, QLatin1Char('w'))
            << QString(42, QLatin1Char('w')) + QString(28, QLatin1Char(' '));
        QTest::newRow("empty") << true << "" << QString(70, QLatin1Char(' '));
        // A box that is never visited keeps the loaded placeholder, stored padded to 70.
        QTest::newRow("left as loaded") << false << "" << placeholder.leftJustified(70);
    }

    void own_item_descriptions() {
        QFETCH(bool, visit);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        vehicle_in_file();
        context->state.new_car_setup = true;  // the finish button works in both modes
        SetupScreen* phase6 = load_setup_screen(*registry, 5);
        QVERIFY(QTest::qWaitForWindowActive(activate_form(phase6)));
        auto* description = child<QLineEdit>(phase6, "txtadd_own_31");
        // The box shows the placeholder followed by eight spaces and stays disabled until item 31
        // is ticked.
        QCOMPARE(description->text(), own_item_placeholder() + QString(8, QLatin1Char(' ')));
        QVERIFY(!description->isEnabled());
        click(child<QCheckBox>(phase6, "chk1_31"));
        QVERIFY(description->isEnabled());
        if (visit) {
            click(description);
            enter_text(description, typed);
        }
        click(child<QPushButton>(phase6, "cmd_save"));
        QVERIFY(answerer->shown().isEmpty());
        const ServiceItem item = record_of(work->read_data(kFile), 31);
        QCOMPARE(item.description, stored);
        QCOMPARE(item.ticked, qint16(1));
        // The value boxes were not visited: saved as shown, the new slot's values.
        QCOMPARE(item.month_interval, qint16(0));
        QCOMPARE(item.mileage_interval, 0);
        QCOMPARE(item.last_mileage, 0);
        QCOMPARE(item.last_date, date_to_ole(kToday));
        QVERIFY(!registry->find<SetupScreen>(ui::ScreenId::OwnItemsSetup));
        QVERIFY(registry->find<VehicleSelectionScreen>());
    }

    // Only phases 1 to 5 have a help button; phase 6 offers only cmd_save.
    void help_shows_the_phase_text_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("file");
        QTest::newRow("phase 1") << 1 << "rout1.txt";
        QTest::newRow("phases 2 and 3") << 2 << "rout2.txt";
        QTest::newRow("phase 4") << 3 << "rout4.txt";
        QTest::newRow("phase 5") << 4 << "rout5.txt";
    }

    void help_shows_the_phase_text() {
        QFETCH(int, screen);
        QFETCH(QString, file);
        // Each help file gets a single distinct quoted line, so the first list entry proves which
        // file the viewer read.
        write_file(work->path() + QLatin1Char('/') + file,
                   "\"Help on " + file.toLatin1() + "\"\r\n");
        vehicle_in_file();
        SetupScreen* form = load_setup_screen(*registry, screen);
        QVERIFY(QTest::qWaitForWindowActive(activate_form(form)));
        click(child<QPushButton>(form, "cmdhelp1"));
        // Pressing help records the file name in the shared state, opens the viewer, and leaves
        // the setup form visible beside it.
        QCOMPARE(context->state.help_file, file);
        auto* help = registry->find<HelpViewer>();
        QVERIFY(help && help->isVisible());
        QCOMPARE(child<QListWidget>(help, "lsthelp")->item(0)->text(), "Help on " + file);
        QVERIFY(form->isVisible());
        // Closing the setup screens also closes the help viewer.
        close_setup_screens(*registry);
        QVERIFY(!registry->find<HelpViewer>());
    }

    void windows_and_tab_order_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("order");
        // The expected tab order comes from screen_controls, not from the program's tables. The
        // program's order therefore has to match the layout written out here.
        QTest::newRow("phase 1") << 1 << "Mantivo 2.0 -- Setup" << QSize(631, 422)
                                 << screen_controls(1, 5,
                                                    {"cmdcontinue", "cmdphase4", "cmd_phase5",
                                                     "Command4", "cmdhelp1", "cmd_save"});
        QTest::newRow("phases 2 and 3")
            << 2 << "Mantivo 2.0" << QSize(633, 390)
            << screen_controls(6, 12,
                               {"cmd_phase4", "cmdphase5", "cmd_phase6", "cmdhelp1", "cmd_save"});
        QTest::newRow("phase 4") << 3 << "Mantivo 2.0" << QSize(631, 312)
                                 << screen_controls(
                                        13, 18,
                                        {"cmd_phase5", "cmd_phase6", "cmdhelp1", "cmd_save"});
        QTest::newRow("phase 5") << 4 << "Mantivo 2.0" << QSize(636, 421)
                                 << screen_controls(19, 30, {"cmd_phase6", "cmdhelp1", "cmd_save"});
        QTest::newRow("phase 6") << 5 << "Mantivo 2.0" << QSize(634, 399)
                                 << screen_controls(31, 38, {"cmd_save"});
    }

    void windows_and_tab_order() {
        QFETCH(int, screen);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(QStringList, order);
        vehicle_in_file();
        SetupScreen* form = load_setup_screen(*registry, screen);
        QVERIFY(QTest::qWaitForWindowActive(activate_form(form)));
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->size(), size);
        // Focus starts on the first control in the order, the first item's tick box.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, order.first()));

        QStringList chain;
        QWidget* w = child<QWidget>(form, order.first());
        // Qt's focus chain is circular, so walking nextInFocusChain from the first control returns
        // to it. Only the listed names are collected, so labels and other widgets in the chain are
        // skipped.
        do {
            if (order.contains(w->objectName())) {
                chain.append(w->objectName());
            }
            w = w->nextInFocusChain();
        } while (w != child<QWidget>(form, order.first()));
        QCOMPARE(chain, order);
    }

    void box_limits_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        // Limits differ between items of the same kind: the mileage interval boxes of items 1, 3
        // and 2 allow 4, 5 and 6 digits.
        QTest::newRow("item 1 interval") << 1 << "txtmi_inc_1" << 4;
        QTest::newRow("item 3 interval") << 1 << "txtmi_inc_3" << 5;
        QTest::newRow("item 2 interval") << 1 << "txtmi_inc_2" << 6;
        QTest::newRow("months") << 2 << "txtdate_inc_10" << 2;
        QTest::newRow("last mileage") << 3 << "txtlast_mi_13" << 6;
        QTest::newRow("last date") << 4 << "txtlast_date_30" << 8;
        QTest::newRow("own description") << 5 << "txtadd_own_38" << 42;
    }

    void box_limits() {
        QFETCH(int, screen);
        QFETCH(QString, box);
        QFETCH(int, limit);
        vehicle_in_file();
        QCOMPARE(child<QLineEdit>(load_setup_screen(*registry, screen), box)->maxLength(), limit);
    }

    void failed_write_is_reported_and_the_run_goes_on() {
        vehicle_in_file();
        // The item file is removed and a directory named like it is created in MNVDATA, so writing
        // the items fails.
        QVERIFY(QFile::remove(work->data_path(kFile)));
        QVERIFY(QDir(work->path() + QStringLiteral("/MNVDATA"))
                    .mkdir(kFile));  // no file can be written there
        start_modify_setup(*registry);
        auto* phase1 = registry->find<SetupScreen>(ui::ScreenId::RoutineSetup);
        QVERIFY(QTest::qWaitForWindowActive(phase1));
        // A failed write shows one error message, and the move to the next phase (InspectionSetup,
        // items 6 to 12) still takes place.
        click(child<QPushButton>(phase1, "cmdcontinue"));
        QCOMPARE(answerer->texts(), QStringList{service_items_write_failure_message()});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        auto* phase2 = registry->find<SetupScreen>(ui::ScreenId::InspectionSetup);
        QVERIFY(phase2 && phase2->isVisible());
    }

private:
    // A vehicle in modify mode: its 38 items in memory and in its file.
    void vehicle_in_file() {
        // Prepares modify mode: default items estimated for mileage 27999 and year 2018, all
        // written to kFile.
        SharedState& state = context->state;
        load_default_schedule(state, kToday);
        estimate_last_service(state, 27999, 2018, kToday);
        // Ticking item 2 leaves its boxes enabled, so box_checks and the phase-jump test can type
        // into them.
        state.svc_items[2].ticked = 1;  // the timing belt is scheduled: its boxes take input
        state.car_file = kFile;
        // setup_cur_mi is the upper bound checked for the last-mileage box, as the rows 27999 and
        // 28000 of box_checks show.
        state.setup_cur_mi = 27999;
        state.new_car_setup = false;
        write_items();
    }

    void write_items() {
        // Writes items 1 to kItemCount from memory. A failed write fails the test with the error
        // text.
        const Result<void> written =
            write_service_items(context->state, context->dir, kFile, 1, kItemCount);
        QVERIFY2(written, qPrintable(written.error()));
    }

    static QWidget* activate_form(ui::Form* form) {
        // Shows the form the program's way and returns it as a widget, so qWaitForWindowActive can
        // be called on the result directly.
        form->show_form();
        return form;
    }

    static QStringList enabled_buttons(QWidget* form) {
        QStringList names;
        // Names come in findChildren order. The expected button lists must therefore follow child
        // order as well as membership.
        for (QPushButton* b : form->findChildren<QPushButton*>()) {
            if (b->isEnabled()) {
                names.append(b->objectName());
            }
        }
        return names;
    }
};

// Creates the application object and runs every private slot of the test class in declaration
// order.
QTEST_MAIN(TestSetupScreens)
#include "tst_setup_screens.moc"

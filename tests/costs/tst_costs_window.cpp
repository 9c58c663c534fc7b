// The Costs window on fixture files: opened from the main screen, its
// figures for each period, the fixed costs added, changed and deleted from
// the keyboard and read back from the file, a costs file it cannot read, its
// chart drawn on an image, and a kilometre/litre vehicle.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "clipped_controls.h"
#include "costs/cost_chart.h"
#include "costs/cost_file.h"
#include "costs/costs_window.h"
#include "costs/currency_file.h"
#include "nav/routes.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "status/main_screen.h"
#include "status_fixtures.h"
#include "store/input_checks.h"
#include "store/store_change.h"
#include "ui/grid.h"
#include "ui/printer.h"
#include "ui/readable_colours.h"
#include "units/units_file.h"

// Declared as metatypes so that QList<FixedCost> and QList<CostCategory> can be QTest data
// columns.
Q_DECLARE_METATYPE(mantivo::FixedCost)
Q_DECLARE_METATYPE(mantivo::CostCategory)

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Every test opens this vehicle; its stem Blueedan names the .gas, .log and .costs files that init
// writes.
const CarInfo kBlue =
    car(QStringLiteral("Blue Sedan"), QStringLiteral("Blueedan"), QStringLiteral("22000"));
const QString kCostFile = QStringLiteral("Blueedan.costs");

GasEntry gas(QDate day, qint32 mileage, float gallons) {
    return GasEntry{date_to_ole(day), mileage, gallons, gallons > 0 ? 30.0f : 0.0f};
}

MaintEntry maint(QDate day, qint32 mileage, const char* text) {
    return MaintEntry{date_to_ole(day), mileage, fixed_text(QLatin1String(text))};
}

// The fuel log: the creation record and four fill-ups with costs.
QList<GasEntry> fuel_log() {
    // The fill-up prices per gallon are 4010 / 10 = 401, 4200 / 12 = 350, 3500 / 10 = 350 and 3040
    // / 8 = 380 hundredths. The readings climb from 20000 to 22000 miles.
    return {gas(QDate(2023, 3, 1), 20000, 0), gas(QDate(2023, 6, 1), 20300, 10),
            gas(QDate(2023, 12, 1), 21000, 12), gas(QDate(2024, 2, 1), 21500, 10),
            gas(QDate(2024, 5, 1), 22000, 8)};
}

// The maintenance log: its first entry (no cost) and two services with costs.
QList<MaintEntry> maint_log() {
    return {maint(QDate(2023, 3, 1), 20000, "Maintenance Log Started"),
            maint(QDate(2023, 9, 15), 20600, "Change oil"),
            maint(QDate(2024, 4, 10), 21800, "Rotate tires")};
}

// A yearly insurance premium of $600.00 from 1 July 2023: $50.00 a month.
FixedCost premium() {
    // With no end date the premium repeats. The period rows count a part of 5000 for every month
    // they cover from July 2023 on, including months of the premium's second year.
    return FixedCost{
        CostCategory::Insurance,         Money{60000}, QDate(2023, 7, 1), 12, std::nullopt,
        QStringLiteral("Yearly premium")};
}

// The costs: the four fill-ups ($40.10, $42.00, $35.00, $30.40), the two
// services ($60.00, $25.00), the premium, and two costs whose entries another
// program changed (their fingerprints match no entry).
VehicleCosts fixture_costs() {
    const QList<GasEntry> fuel = fuel_log();
    const QList<MaintEntry> log = maint_log();
    VehicleCosts costs;
    // fills[0] to fills[3] go with positions 2 to 5, which are fuel[1] to fuel[4]. The creation
    // record at position 1 carries no cost.
    const qint64 fills[] = {4010, 4200, 3500, 3040};
    for (int k = 2; k <= 5; ++k) {
        costs.matched.append(
            EntryCost{CostLog::Fuel, k, entry_fingerprint(fuel[k - 1]), fills[k - 2]});
    }
    costs.matched.append(EntryCost{CostLog::Maint, 2, entry_fingerprint(log[1]), 6000});
    costs.matched.append(EntryCost{CostLog::Maint, 3, entry_fingerprint(log[2]), 2500});
    // These two reuse positions of real entries but carry fingerprints that no entry has. The
    // reader therefore keeps them aside: fixed_costs_change_by_keyboard expects 6 matched and 2
    // kept aside.
    costs.matched.append(EntryCost{CostLog::Fuel, 3, 0x0123456789abcdefULL, 9900});
    costs.matched.append(EntryCost{CostLog::Maint, 1, 0xfedcba9876543210ULL, 8800});
    costs.fixed = {premium()};
    return costs;
}

Result<VehicleCosts> costs_on_disk(const TempWorkDir& work) {
    // Reads the costs file against the unchanged fixture logs, so the test can count both the
    // matched and the kept-aside costs.
    return read_vehicle_costs(work.data_dir(), kBlue, fuel_log(), maint_log());
}

QString text_of(QWidget* form, const QString& name) {
    return child<QLabel>(form, name)->text();
}

// How many pixels of the image have the colour.
int pixels_of(const QImage& image, const QColor& colour) {
    // Only exact RGB matches count, so antialiased edge pixels of a nearby shade are left out.
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == wanted ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

// ScreenFixture provides the temporary folder work, the screen registry, the scripted message
// answerer, and the start and finish that init and cleanup call around every test.
class TestCostsWindow : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        init_gui_test_environment();
        // The US English default fixes the money and date forms that the expectations use, such as
        // $1,234.56 and 7/1/23.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Runs before every test. It gives a fresh folder holding the vehicle, both logs, the costs
    // file and a USD currency file, and it selects the vehicle by its description.
    void init() {
        start();
        state().set_thresholds(Thresholds{});
        write_status_pictures(*work);
        write_fixture_vehicle(*work, kBlue);
        write_records(*work, QStringLiteral("Blueedan.gas"), fuel_log());
        write_records(*work, QStringLiteral("Blueedan.log"), maint_log());
        work->write_data(kCostFile, cost_file_bytes(fixture_costs(), kBlue));
        work->write_data(kCurrencyFileName, currency_file_bytes(QStringLiteral("USD")));
        state().car_name = kBlue.description;
    }

    void cleanup() {
        // The recorder set in prints_the_period_shown lives on that test's stack, so it is unset
        // here before finish runs and before the next test starts.
        ui::set_report_recorder(nullptr);
        // finish reports any problems found as text, which stays empty when there are none.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void opens_from_the_main_screen_data() {
        QTest::addColumn<bool>("by_keyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }

    void opens_from_the_main_screen() {
        QFETCH(bool, by_keyboard);
        auto* main = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(main);
        QVERIFY(activate(main));
        if (by_keyboard) {
            QTest::keyClick(main, Qt::Key_C, Qt::AltModifier);
        } else {
            click(child<QPushButton>(main, "cmdcosts"));
        }
        // QTRY_VERIFY polls because the window only appears a moment after the click or the Alt+C
        // press.
        QTRY_VERIFY(registry->find<CostsWindow>());
        auto* costs = registry->find<CostsWindow>();
        QVERIFY(costs->isVisible());
        QCOMPARE(costs->objectName(), QStringLiteral("frmcosts"));
        QCOMPARE(text_of(costs, "lblcostcar"), QStringLiteral("Blue Sedan"));
        const QString cut = clipped_controls(costs);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // Opening Costs leaves the main screen loaded and shows no message box.
        QVERIFY(registry->find<MainScreen>());
        QVERIFY(answerer->shown().isEmpty());
    }

    // With today 15 June 2024, this year has fuel 35.00 + 30.40 = 65.40 and covers 1000 miles,
    // from the 1 December 2023 reading of 21000 to 22000. That gives 65.40 / 18 gallons = 3.63 and
    // 690.40 / 366 days = 1.89. Last year has 40.10 + 42.00 of fuel, 20000 to 21000 miles, 82.10 /
    // 22 gallons = 3.73 and 442.10 / 365 days = 1.21.
    void period_choices_change_the_figures_data() {
        // Down steps through this year, last year, last 12 months, all, and dates at 4; only the
        // dates choice enables the From box.
        QTest::addColumn<int>("downs");  // presses of Down in the period list
        QTest::addColumn<QString>("dates");
        // All spans 15 whole months from 1 March 2023 to 1 June 2024 plus 15 of June's 30 days,
        // which is 15.5 months, so 832.50 / 15.5 = 53.71. Over its 473 days the same total gives
        // 1.76 a day.
        QTest::addColumn<QStringList>("figures");  // fuel, service, insurance, total
        // The dates row covers 31 + 31 + 29 = 91 days, so 227.00 / 91 = 2.49 and over 3 months
        // 75.67. Its fuel of 77.00 over 22 gallons is 3.50.
        QTest::addColumn<QStringList>("rates");    // distance, per mile, gallon, month, day
        // This year: fill-ups of February and May; the April service; the
        // premium's last six months and the next premium's first six.
        QTest::newRow("this year")
            << 0 << "" << QStringList{"$65.40", "$25.00", "$600.00", "$690.40"}
            << QStringList{"1,000 miles", "$0.69", "$3.63", "$57.53", "$1.89"};
        // Last year: the premium's first six months only.
        QTest::newRow("last year")
            << 1 << "" << QStringList{"$82.10", "$60.00", "$300.00", "$442.10"}
            << QStringList{"1,000 miles", "$0.44", "$3.73", "$36.84", "$1.21"};
        // From 16 June 2023: fuel 42.00 + 35.00 + 30.40 = 107.40, services 60.00 + 25.00, and
        // twelve parts of 50.00. The distance runs from the 1 June 2023 reading of 20300 to 22000,
        // giving 107.40 / 30 gallons = 3.58, 792.40 / 12 = 66.03 a month and 792.40 / 366 days =
        // 2.17.
        QTest::newRow("last 12 months")
            << 2 << "" << QStringList{"$107.40", "$85.00", "$600.00", "$792.40"}
            << QStringList{"1,700 miles", "$0.47", "$3.58", "$66.03", "$2.17"};
        // From the first reading to today: the next premium is not yet due.
        QTest::newRow("all") << 3 << "" << QStringList{"$147.50", "$85.00", "$600.00", "$832.50"}
                             << QStringList{"2,000 miles", "$0.42", "$3.69", "$53.71", "$1.76"};
        // Three months, no service: the distance from the September service's
        // reading before the period.
        QTest::newRow("dates") << 4 << "12/1/23 2/29/24"
                               << QStringList{"$77.00", "—", "$150.00", "$227.00"}
                               << QStringList{"900 miles", "$0.25", "$3.50", "$75.67", "$2.49"};
        // A period in 2020 holds no cost and no reading, so every figure shows a dash instead of a
        // zero.
        QTest::newRow("dates without costs or readings")
            << 4 << "1/1/20 12/31/20" << QStringList{"—", "—", "—", "—"}
            << QStringList{"—", "—", "—", "—", "—"};
    }

    void period_choices_change_the_figures() {
        QFETCH(int, downs);
        QFETCH(QString, dates);
        QFETCH(QStringList, figures);
        QFETCH(QStringList, rates);
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(form);
        QVERIFY(activate(form));
        auto* period = child<QComboBox>(form, "cboperiod");
        // Alt+R moves the focus to the period list, and the Down presses then act on that list.
        QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), period);
        for (int k = 0; k < downs; ++k) {
            QTest::keyClick(period, Qt::Key_Down);
        }
        auto* from = child<QLineEdit>(form, "txtfrom");
        // On the dates choice the focus moves to From; in every other row From stays disabled and
        // nothing is typed.
        QCOMPARE(from->isEnabled(), !dates.isEmpty());
        if (!dates.isEmpty()) {
            QCOMPARE(QApplication::focusWidget(), from);
            QTest::keyClicks(from, dates.section(QLatin1Char(' '), 0, 0));
            QTest::keyClick(from, Qt::Key_Tab);
            auto* to = child<QLineEdit>(form, "txtto");
            QCOMPARE(QApplication::focusWidget(), to);
            // The To box is selected first so the typed date replaces what it holds. Return then
            // applies both dates.
            to->selectAll();
            QTest::keyClicks(to, dates.section(QLatin1Char(' '), 1, 1));
            QTest::keyClick(to, Qt::Key_Return);
        }
        QCOMPARE((QStringList{text_of(form, "lblcost_fuel"), text_of(form, "lblcost_service"),
                              text_of(form, "lblcost_insurance"), text_of(form, "lbltotal")}),
                 figures);
        QCOMPARE((QStringList{text_of(form, "lbldistance"), text_of(form, "lblperdistance"),
                              text_of(form, "lblperfuel"), text_of(form, "lblpermonth"),
                              text_of(form, "lblperday")}),
                 rates);
        // With no tax cost at all, the tax line also shows a dash.
        QCOMPARE(text_of(form, "lblcost_tax"), QStringLiteral("—"));
        // The two costs whose entries changed are reported, never counted.
        auto* kept = child<QLabel>(form, "lblkeptaside");
        QVERIFY(kept->isVisible());
        QCOMPARE(kept->text(),
                 QStringLiteral("2 costs whose entries were changed by another program are kept "
                                "aside and not counted."));
        QVERIFY(child<QLabel>(form, "lblperiodnote")->text().contains(QLatin1String("cuts")));
        QVERIFY(answerer->shown().isEmpty());
    }

    // Print lays out the period shown, with the window's figures, or says it failed.
    void prints_the_period_shown() {
        // The recorder takes each report in place of a real printer, so the test can read back the
        // laid-out text.
        ui::RecordingPrinter recorder;
        ui::set_report_recorder(&recorder);
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(form);
        QVERIFY(activate(form));
        const QString total = text_of(form, "lbltotal");
        click(child<QPushButton>(form, "cmdcostprint"));
        QCOMPARE(recorder.printed().size(), 1);
        const QString printed = recorder.printed().constFirst().as_text().join(QLatin1Char('\n'));
        QVERIFY2(printed.contains(kBlue.description), qPrintable(printed));
        QVERIFY2(printed.contains(total), qPrintable(printed));
        QVERIFY(answerer->shown().isEmpty());

        // After fail_with, the next print fails: nothing more is recorded and one error message is
        // shown.
        recorder.fail_with(QStringLiteral("paper jam"));
        click(child<QPushButton>(form, "cmdcostprint"));
        QCOMPARE(recorder.printed().size(), 1);
        QCOMPARE(answerer->texts(),
                 QStringList{QStringLiteral("The cost report could not be printed.")});
        QCOMPARE(answerer->shown().constLast().icon, ui::MsgIcon::Error);
    }

    void dates_out_of_order_are_refused() {
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(activate(form));
        auto* period = child<QComboBox>(form, "cboperiod");
        period->setFocus();
        // Four presses of Down pick the dates choice, which enables the From and To boxes.
        for (int k = 0; k < 4; ++k) {
            QTest::keyClick(period, Qt::Key_Down);
        }
        const QString total = text_of(form, "lbltotal");
        // The period and total are taken before the reversed dates, to show that a refusal keeps
        // them.
        const CostPeriod shown = form->period();
        auto* from = child<QLineEdit>(form, "txtfrom");
        auto* to = child<QLineEdit>(form, "txtto");
        type_into(from, QStringLiteral("3/1/24"));
        type_into(to, QStringLiteral("2/1/24"));
        click(child<QPushButton>(form, "cmdshow"));
        QCOMPARE(answerer->texts(), QStringList{CostsWindow::from_after_to_message()});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
        QCOMPARE(QApplication::focusWidget(), from);
        // The period shown before stays, with its figures.
        QCOMPARE(form->period().from, shown.from);
        QCOMPARE(form->period().to, shown.to);
        QCOMPARE(text_of(form, "lbltotal"), total);
    }

    void fixed_costs_change_by_keyboard_data() {
        QTest::addColumn<QString>("edit");
        // Each row names the edit to make, the fixed costs expected in the file afterwards, and
        // the one message expected.
        QTest::addColumn<QList<FixedCost>>("saved");  // empty with "refused": file unchanged
        QTest::addColumn<QString>("message");
        const FixedCost tax{CostCategory::Tax,  Money{12050},
                            QDate(2024, 1, 15), 0,
                            std::nullopt,       QStringLiteral("Road tax")};
        // The change and stale rows type 650 and 6/30/25, which become 65000 and an end date of 30
        // June 2025.
        FixedCost raised = premium();
        raised.amount = Money{65000};
        raised.until = QDate(2025, 6, 30);
        QTest::newRow("add") << "add" << QList<FixedCost>{premium(), tax} << "";
        QTest::newRow("change") << "change" << QList<FixedCost>{raised} << "";
        QTest::newRow("delete") << "delete" << QList<FixedCost>{}
                                << CostsWindow::delete_question("Insurance, $600.00 from 7/1/23");
        QTest::newRow("amount refused")
            << "refused" << QList<FixedCost>{} << "12,50 is not an amount: write it as $1,234.56.";
        // Another window changed the premium since this one read it: nothing
        // is written over that change.
        QTest::newRow("changed meanwhile")
            << "stale" << QList<FixedCost>{raised} << records_changed_message();
    }

    void fixed_costs_change_by_keyboard() {
        QFETCH(QString, edit);
        QFETCH(QList<FixedCost>, saved);
        QFETCH(QString, message);
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(activate(form));
        auto* grid = child<ui::Grid>(form, "grdfixed");
        // Row 0 holds no cost; the premium is row 1, and its fourth column shows the repeat.
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->text(1, 0), QStringLiteral("Insurance"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("$600.00"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("every 12 months"));
        // The file's bytes before the edit, so that a write can be detected and a refusal proven
        // to change nothing.
        const QByteArray before = work->read_data(kCostFile);

        // Down from the grid selects the premium and fills the edit boxes, which the amount check
        // confirms.
        const auto choose_first_row = [&] {
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(child<QLineEdit>(form, "txtfixedamount")->text(), QStringLiteral("$600.00"));
        };
        // Selecting all before typing makes the new text replace the box's content.
        const auto retype = [&](const char* box, const QString& text) {
            auto* line = child<QLineEdit>(form, QLatin1String(box));
            line->setFocus(Qt::TabFocusReason);
            line->selectAll();
            QTest::keyClicks(line, text);
        };
        if (edit == QLatin1String("add") || edit == QLatin1String("refused")) {
            auto* category = child<QComboBox>(form, "cbofixedcat");
            // Alt+Y puts the focus on the category list, one Down picks Tax, and Alt+A adds the
            // cost.
            QTest::keyClick(form, Qt::Key_Y, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), category);
            QTest::keyClick(category, Qt::Key_Down);
            QCOMPARE(category->currentText(), QStringLiteral("Tax"));
            retype("txtfixedamount", edit == QLatin1String("add") ? QStringLiteral("120.50")
                                                                  : QStringLiteral("12,50"));
            retype("txtfixeddate", QStringLiteral("1/15/24"));
            retype("txtfixednote", QStringLiteral("Road tax"));
            QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
        } else if (edit == QLatin1String("change") || edit == QLatin1String("stale")) {
            choose_first_row();
            // The file is rewritten with the raised premium after the window has filled its boxes
            // from the old one. The change that follows must be refused, and the other write
            // survives as saved.
            if (edit == QLatin1String("stale")) {
                VehicleCosts other = fixture_costs();
                other.fixed = saved;
                work->write_data(kCostFile, cost_file_bytes(other, kBlue));
            }
            retype("txtfixedamount", QStringLiteral("650"));
            retype("txtfixeduntil", QStringLiteral("6/30/25"));
            QTest::keyClick(form, Qt::Key_H, Qt::AltModifier);
        } else {
            choose_first_row();
            // The scripted Yes answers the delete question that Alt+D raises.
            answerer->script(ui::MsgAnswer::Yes);
            QTest::keyClick(form, Qt::Key_D, Qt::AltModifier);
        }
        // A button's letter clicks it after a moment.
        if (message.isEmpty()) {
            QTRY_VERIFY(work->read_data(kCostFile) != before);
        } else {
            QTRY_VERIFY(!answerer->shown().isEmpty());
        }
        QCOMPARE(answerer->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // A refused amount writes nothing and puts the focus back in the amount box so it can be
        // corrected.
        if (edit == QLatin1String("refused")) {
            QCOMPARE(work->read_data(kCostFile), before);
            QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtfixedamount"));
            return;
        }
        const Result<VehicleCosts> read = costs_on_disk(*work);
        QVERIFY_OK(read);
        // Add appends the tax after the premium, delete leaves no fixed cost, and stale finds the
        // other writer's raised premium still in place.
        QCOMPARE(read->fixed, saved);
        // The entries' costs are kept as they were, those kept aside too.
        QCOMPARE(read->matched.size(), 6);
        QCOMPARE(read->kept_aside.size(), 2);
        // The window shows what the file holds now.
        QCOMPARE(grid->rows(), saved.size() + 1);
        for (qsizetype k = 0; k < saved.size(); ++k) {
            QCOMPARE(grid->text(int(k) + 1, 0), category_name(saved[k].category));
        }
    }

    void costs_file_that_cannot_be_read_is_left_alone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << QByteArray("not a costs file\r\n") << "is damaged";
        // This file was written for Red Wagon under the same stem, so it sits at Blueedan.costs
        // but names another vehicle.
        QTest::newRow("another vehicle")
            << cost_file_bytes(fixture_costs(),
                               car(QStringLiteral("Red Wagon"), QStringLiteral("Blueedan")))
            << "written for another vehicle (\"Red Wagon\", not \"Blue Sedan\")";
        QTest::newRow("newer version")
            << QByteArray("mantivo-costs 7\r\nvehicle=Blue Sedan\r\n") << "newer version";
    }

    void costs_file_that_cannot_be_read_is_left_alone() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        work->write_data(kCostFile, bytes);
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(form);
        auto* problem = child<QLabel>(form, "lblcostproblem");
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().startsWith(QLatin1String("The costs file Blueedan.costs cannot be "
                                                          "used: ")),
                 qPrintable(problem->text()));
        QVERIFY2(problem->text().contains(reason), qPrintable(problem->text()));
        QVERIFY(problem->text().contains(QLatin1String("Nothing will be written over it")));
        // An unreadable file offers the set-aside button, disables add, change and delete, and
        // leaves the total as a dash.
        QVERIFY(child<QPushButton>(form, "cmdsetaside")->isVisible());
        for (const char* name : {"cmdfixedadd", "cmdfixedchange", "cmdfixeddelete"}) {
            QVERIFY2(!child<QPushButton>(form, QLatin1String(name))->isEnabled(), name);
        }
        QCOMPARE(text_of(form, "lbltotal"), QStringLiteral("—"));
        // Unloading both windows must not write anything, so the file still holds the bytes the
        // row wrote.
        form->unload();
        registry->unload_if_loaded(ui::ScreenId::MainScreen);
        QCOMPARE(work->read_data(kCostFile), bytes);
        QVERIFY(answerer->shown().isEmpty());
    }

    void damaged_file_is_set_aside_only_when_the_user_says_so_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void damaged_file_is_set_aside_only_when_the_user_says_so() {
        QFETCH(bool, yes);
        const QByteArray damaged("mantivo-costs 1\r\nfuel=garbage\r\n");
        work->write_data(kCostFile, damaged);
        // The set-aside name carries today's date. Because a file of that name already exists, the
        // new one takes the -2 suffix.
        const QString aside = QStringLiteral("Blueedan.costs.damaged-2024-06-15");
        // A file set aside today already: the new one takes the next name.
        work->write_data(aside, "earlier");
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(activate(form));
        // The answer is scripted before Alt+F raises the set-aside question.
        answerer->script(yes ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        QTest::keyClick(form, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(!answerer->shown().isEmpty());
        QCOMPARE(answerer->shown().first().text,
                 CostsWindow::set_aside_question(kCostFile, aside + QStringLiteral("-2")));
        // Whatever the answer, the file set aside earlier is never touched.
        QCOMPARE(work->read_data(aside), QByteArray("earlier"));
        if (!yes) {
            QCOMPARE(answerer->shown().size(), 1);
            QCOMPARE(work->read_data(kCostFile), damaged);
            QVERIFY(!work->data_exists(aside + QStringLiteral("-2")));
            QVERIFY(child<QLabel>(form, "lblcostproblem")->isVisible());
            return;
        }
        QCOMPARE(answerer->texts().last(),
                 CostsWindow::set_aside_done_message(aside + QStringLiteral("-2")));
        QVERIFY(!work->data_exists(kCostFile));
        QCOMPARE(work->read_data(aside + QStringLiteral("-2")), damaged);
        // Afresh: no costs, and a fixed cost added makes a new file.
        QVERIFY(!child<QLabel>(form, "lblcostproblem")->isVisible());
        QVERIFY(!child<QPushButton>(form, "cmdsetaside")->isVisible());
        QCOMPARE(text_of(form, "lbltotal"), QStringLiteral("—"));
        // Once the file is set aside, adding a fixed cost of 99 writes 9900 into a new costs file
        // that has no entry costs.
        type_into(child<QLineEdit>(form, "txtfixedamount"), QStringLiteral("99"));
        type_into(child<QLineEdit>(form, "txtfixeddate"), QStringLiteral("6/1/24"));
        click(child<QPushButton>(form, "cmdfixedadd"));
        const Result<VehicleCosts> read = costs_on_disk(*work);
        QVERIFY_OK(read);
        QCOMPARE(read->fixed.size(), 1);
        QCOMPARE(read->fixed.first().amount, Money{9900});
        QVERIFY(read->matched.isEmpty());
    }

    void chart_draws_the_months_stacked_with_a_legend_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("dates");  // empty: this year
        QTest::addColumn<QList<CostCategory>>("drawn");
        const QList<CostCategory> year{CostCategory::Fuel, CostCategory::Service,
                                       CostCategory::Insurance};
        QTest::newRow("light") << false << "" << year;
        QTest::newRow("dark") << true << "" << year;
        QTest::newRow("no costs") << false << "1/1/20 6/30/20" << QList<CostCategory>{};
    }

    void chart_draws_the_months_stacked_with_a_legend() {
        QFETCH(bool, dark);
        QFETCH(QString, dates);
        QFETCH(QList<CostCategory>, drawn);
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(activate(form));
        if (!dates.isEmpty()) {
            auto* period = child<QComboBox>(form, "cboperiod");
            period->setFocus();
            // Four presses of Down pick the dates choice, so the typed dates and Show set January
            // to June 2020.
            for (int k = 0; k < 4; ++k) {
                QTest::keyClick(period, Qt::Key_Down);
            }
            type_into(child<QLineEdit>(form, "txtfrom"), dates.section(QLatin1Char(' '), 0, 0));
            type_into(child<QLineEdit>(form, "txtto"), dates.section(QLatin1Char(' '), 1, 1));
            click(child<QPushButton>(form, "cmdshow"));
        }
        auto* view = form->findChild<CostChartView*>();
        QVERIFY(view);
        const CostChart& chart = view->chart();
        // This year's chart has one column per month, 12; January to June 2020 gives 6.
        QCOMPARE(chart.months.size(), dates.isEmpty() ? 12 : 6);

        const QPalette palette = dark ? dark_palette() : QPalette(QColor(240, 240, 240));
        // chart_ink picks the category, price and other colours from the palette given, light grey
        // or dark.
        const ChartInk ink = chart_ink(palette);
        const QColor ground = palette.color(QPalette::Window);
        QImage image(640, 360, QImage::Format_RGB32);
        // The ground is filled first, so any pixel of a category's colour was drawn by the chart.
        image.fill(ground);
        {
            QPainter painter(&image);
            painter.setFont(QFont());
            draw_cost_chart(painter, chart, QRectF(image.rect()), ink);
        }
        // The legend is looked for in the right quarter's top half, and the bars in the left three
        // quarters at full height.
        const int legend_left = image.width() * 3 / 4;
        for (const CostCategory category : all_categories()) {
            const QColor colour = ink.categories.at(category);
            const QImage legend =
                image.copy(legend_left, 0, image.width() - legend_left, image.height() / 2);
            const int bars = pixels_of(image.copy(0, 0, legend_left, image.height()), colour);
            if (drawn.contains(category)) {
                // Its bars, and its swatch in the legend, readable on the ground.
                QVERIFY2(bars > 40, qPrintable(category_name(category)));
                QVERIFY2(pixels_of(legend, colour) > 10, qPrintable(category_name(category)));
                QVERIFY2(ui::contrast_ratio(colour, ground) >= ui::kReadableContrast,
                         qPrintable(category_name(category)));
            } else {
                // A category with no cost leaves no pixel of its colour anywhere, legend swatch
                // included.
                QVERIFY2(pixels_of(image, colour) == 0, qPrintable(category_name(category)));
            }
        }
        // The insurance is the largest part of every month: its colour fills
        // more of the picture than the fuel's.
        if (!drawn.isEmpty()) {
            QVERIFY(pixels_of(image, ink.categories.at(CostCategory::Insurance)) >
                    pixels_of(image, ink.categories.at(CostCategory::Fuel)));
        }
        // The price line runs in the lower part when there are prices.
        const QImage lower =
            image.copy(0, image.height() * 2 / 3, image.width(), image.height() / 3);
        QCOMPARE(pixels_of(lower, ink.price) > 0, !chart.prices.isEmpty());
        // This year's prices are the February and May fill-ups; the 2020 period has none, so no
        // price line is drawn.
        QCOMPARE(chart.prices.size(), dates.isEmpty() ? 2 : 0);
    }

    // A history at capacity has more prices than the chart has pixel
    // columns: the line drawn through them still reaches the dearest and the
    // cheapest fill-up, wherever they fall among the others.
    void dense_price_line_reaches_its_highest_and_lowest_prices() {
        CostChart chart;
        chart.per_fuel = QStringLiteral("per gallon");
        const QDate first(2020, 1, 1);
        // There are 1500 daily prices, mostly 300 to 302, with one rise to 500 at day 701 and one
        // drop to 100 at day 1203. With 640 image columns, many prices share a column.
        for (int k = 0; k < 1500; ++k) {
            const double price = k == 701 ? 500.0 : k == 1203 ? 100.0 : 300.0 + k % 3;
            chart.prices.append({first.addDays(k), price});
        }
        const QPalette palette(QColor(240, 240, 240));
        const ChartInk ink = chart_ink(palette);
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(palette.color(QPalette::Window));
        {
            QPainter painter(&image);
            painter.setFont(QFont());
            draw_cost_chart(painter, chart, QRectF(image.rect()), ink);
        }
        // The rows the line (antialiased: pixels near its colour) runs through.
        const QColor want = ink.price;
        // top and bottom start outside the image so that the first matching pixel sets both.
        int top = image.height();
        int bottom = -1;
        // Only the lower half is scanned, where the price line runs.
        for (int y = image.height() / 2; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor got = QColor::fromRgb(image.pixel(x, y));
                // A pixel counts when its red, green and blue differences from the price colour
                // add up to under 60, which catches antialiased shades.
                if (std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                        std::abs(got.blue() - want.blue()) <
                    60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // Steady prices alone would make a line a few pixels high.
        QVERIFY2(bottom - top > image.height() / 6,
                 qPrintable(QStringLiteral("line from row %1 to %2").arg(top).arg(bottom)));
    }

    void kilometre_litre_vehicle_names_its_units() {
        // The units are saved before the window opens, so it reads them when it first shows the
        // vehicle.
        QVERIFY_OK(save_vehicle_units(
            work->data_dir(), kBlue,
            VehicleUnits{DistanceUnit::Kilometres, FuelUnit::Litres, EconomyFigure::KmPerLitre}));
        registry->show(ui::ScreenId::MainScreen);
        nav::open_costs(*registry);
        auto* form = registry->find<CostsWindow>();
        QVERIFY(form);
        const QStringList captions = [&] {
            QStringList texts;
            for (const QLabel* label : form->findChildren<QLabel*>()) {
                texts.append(label->text());
            }
            return texts;
        }();
        QVERIFY(captions.contains(QStringLiteral("Cost per km:")));
        QVERIFY(captions.contains(QStringLiteral("Fuel cost per litre:")));
        QVERIFY(!captions.join(QLatin1Char(' ')).contains(QLatin1String("mile")));
        QVERIFY(!captions.join(QLatin1Char(' ')).contains(QLatin1String("gallon")));
        // These are the same numbers as the this-year row, 1,000 and $0.69 and $3.63; only the
        // unit names change from miles and gallons.
        QCOMPARE(text_of(form, "lbldistance"), QStringLiteral("1,000 km"));
        QCOMPARE(text_of(form, "lblperdistance"), QStringLiteral("$0.69"));
        QCOMPARE(text_of(form, "lblperfuel"), QStringLiteral("$3.63"));
        QCOMPARE(form->findChild<CostChartView*>()->chart().per_fuel, QStringLiteral("per litre"));
    }
};

QTEST_MAIN(TestCostsWindow)
#include "tst_costs_window.moc"

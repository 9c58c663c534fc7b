// A change of a vehicle's units: the figures of each file converted once, in
// one change; a change and back gives the files as they were; a figure that
// does not fit, or a damaged file, writes nothing; other vehicles' files and
// a change of the economy figure alone touch nothing but the units file.
#include <QtTest>
#include <cmath>

#include "../store/garage_fixture.h"
#include "costs/cost_file.h"
#include "result_checks.h"
#include "unit_sets.h"
#include "units/units_conversion.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Kilometres with US gallons, shown as km per litre. Its fuel unit stays US gallons, so a change
// to it converts distances and leaves every fuel quantity as it is.
const VehicleUnits kKmGallons{DistanceUnit::Kilometres, FuelUnit::UsGallons,
                              EconomyFigure::KmPerLitre};

// These are the two vehicles' file names as stored. Each serves both as the vehicle key and as the
// base of its .gas and .log names.
const QString kBlue = QStringLiteral("Blueedan");
const QString kRed = QStringLiteral("Red agon");

// Two floats one step apart or equal.
bool within_one_step(float a, float b) {
    // nextafter(a, b) is the float next to a in the direction of b, so this holds for equal or
    // adjacent floats; it is symmetric, since each of two adjacent floats is the other's next step
    // toward it.
    return a == b || std::nextafter(a, b) == b;
}

}  // namespace

Q_DECLARE_METATYPE(mantivo::VehicleUnits)
Q_DECLARE_METATYPE(mantivo::FuelUnit)

class TestUnitsConversion : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Qt Test calls init before each test function, so every function gets a new temporary
        // folder; replacing the pointer destroys the previous one, so no test sees another's
        // changes.
        work_ = std::make_unique<QTemporaryDir>();
        QVERIFY(work_->isValid());
        // Every test starts from the same garage of two vehicles, whose units read as kUs, the
        // "from" units the change reports.
        write_garage(work_->path());
    }

    void typed_fuel_comes_back_as_typed_data() {
        QTest::addColumn<FuelUnit>("from");
        QTest::addColumn<FuelUnit>("to");
        const FuelUnit units[] = {FuelUnit::UsGallons, FuelUnit::ImperialGallons, FuelUnit::Litres};
        for (FuelUnit from : units) {
            for (FuelUnit to : units) {
                if (from != to) {
                    // Six rows: every ordered pair of distinct fuel units, named by their codes.
                    QTest::addRow("%s to %s", qPrintable(fuel_code(from)),
                                  qPrintable(fuel_code(to)))
                        << from << to;
                }
            }
        }
    }

    // Every quantity the fuel box takes below 100 (three decimals at most),
    // converted and back: the float it was typed as, and the converted one
    // within a float step of the exact figure.
    void typed_fuel_comes_back_as_typed() {
        QFETCH(FuelUnit, from);
        QFETCH(FuelUnit, to);
        int moved = 0;
        for (int steps = 1; steps < 100000; ++steps) {
            // steps / 1000.0 is computed in double and then rounded to float, giving the float
            // that typed text from 0.001 to 99.999 would become; for example, 12.345 becomes the
            // float nearest 12.345.
            const float typed = float(steps / 1000.0);
            const float there = convert_fuel_figure(typed, from, to);
            const double exact = convert_fuel(double(typed), from, to);
            // The float result is checked against the double conversion of the same typed float,
            // with a relative allowance of 3e-7, a little over two float epsilons (2^-23 is about
            // 1.19e-7). The first miss ends the function and prints all three figures.
            if (std::abs(double(there) - exact) > 3e-7 * exact) {
                QFAIL(qPrintable(QStringLiteral("%1 converts to %2, exactly %3")
                                     .arg(double(typed))
                                     .arg(double(there), 0, 'g', 9)
                                     .arg(exact, 0, 'g', 9)));
            }
            // Converting back must give exactly the typed float. Misses are counted rather than
            // failed at once, so all 99999 figures are covered.
            moved += convert_fuel_figure(there, to, from) != typed;
        }
        QCOMPARE(moved, 0);
        // Zero converts to exactly zero in every direction.
        QCOMPARE(convert_fuel_figure(0.0f, from, to), 0.0f);  // a log's opening entry
    }

    void economy_figure_moves_once_at_most_data() {
        QTest::addColumn<VehicleUnits>("from");
        QTest::addColumn<VehicleUnits>("to");
        QTest::newRow("US to metric") << kUs << kMetric;
        QTest::newRow("metric to US") << kMetric << kUs;
        QTest::newRow("US to imperial") << kUs << kImperial;
        QTest::newRow("British to km and gallons") << kBritish << kKmGallons;
    }

    // Figures worked out from fill-ups use every bit of their float: a
    // change and back moves one by a float step at most, and only the first
    // time.
    void economy_figure_moves_once_at_most() {
        QFETCH(VehicleUnits, from);
        QFETCH(VehicleUnits, to);
        for (int k = 0; k < 20000; ++k) {
            // 20000 figures run from 5.0 up to about 79.27 in steps of 0.0037137, an uneven step
            // so the floats use all their mantissa bits.
            const float figure = float(5.0 + k * 0.0037137);
            const float back =
                convert_economy_figure(convert_economy_figure(figure, from, to), to, from);
            // The first round trip may move a figure by one float step.
            QVERIFY2(within_one_step(back, figure), qPrintable(QString::number(figure)));
            const float again =
                convert_economy_figure(convert_economy_figure(back, from, to), to, from);
            // A second round trip from the moved figure must return it unchanged, so repeated
            // changes never drift.
            QCOMPARE(again, back);
        }
        QCOMPARE(convert_economy_figure(0.0f, from, to), 0.0f);
        // Miles per US gallon to km per litre: the exact factor.
        QVERIFY(std::abs(convert_economy_figure(30.0f, kUs, kMetric) - 12.7543f) < 1e-4f);
    }

    void record_mileages_data() {
        QTest::addColumn<qint32>("miles");
        QTest::addColumn<qint32>("km");
        // Every row is checked in both directions: 3000 miles is 4828.03 km and 27999 miles is
        // 45060.02 km, which round to 4828 and 45060 and convert back to the same miles; 0 and
        // 9999999 pass through unchanged.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("date-only marker") << 9999999 << 9999999;
        QTest::newRow("oil change") << 3000 << 4828;
        QTest::newRow("odometer") << 27999 << 45060;
    }

    void record_mileages() {
        QFETCH(qint32, miles);
        QFETCH(qint32, km);
        // convert_record_mileage returns an optional, so each row must come back set, not empty.
        QCOMPARE(convert_record_mileage(miles, DistanceUnit::Miles, DistanceUnit::Kilometres),
                 std::optional<qint32>(km));
        QCOMPARE(convert_record_mileage(km, DistanceUnit::Kilometres, DistanceUnit::Miles),
                 std::optional<qint32>(miles));
    }

    void a_change_and_back_gives_the_files_as_they_were_data() {
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<VehicleUnits>("to");
        // The rows change distance and fuel together, distance alone, fuel alone to each of the
        // other fuel units, and the last carinfo record to kilometres.
        QTest::newRow("Blue Sedan to km, litres") << kBlue << kMetric;
        QTest::newRow("Blue Sedan to km, US gallons") << kBlue << kKmGallons;
        QTest::newRow("Blue Sedan to imperial gallons") << kBlue << kImperial;
        QTest::newRow("Blue Sedan to miles, litres") << kBlue << kBritish;
        QTest::newRow("Red Wagon, the last record, to km") << kRed << kKmPerLitre;
    }

    void a_change_and_back_gives_the_files_as_they_were() {
        QFETCH(QString, vehicle);
        QFETCH(VehicleUnits, to);
        // Red Wagon's reading grows by a digit in kilometres: its record,
        // the last of the file, grows into its slot and shrinks back.
        if (vehicle == kRed) {
            // 70000 miles is 112654.08 km, six digits where the miles had five; the kilometre
            // check further down expects 112654.
            QList<CarInfo> cars = cars_now();
            cars[1].mileage = QStringLiteral("70000");
            write_bytes(data(kCarInfoFile), record_file_bytes(cars));
        }
        // This whole-folder snapshot is compared file by file after the change and again after the
        // change back.
        const Snapshot before = snapshot(folder());

        const Result<UnitsChanged> there = change_vehicle_units(dir(), vehicle, to);
        QVERIFY2(there, qPrintable(there.error()));
        // The change reports the units it started from; the garage starts in kUs.
        QCOMPARE(there->from, kUs);
        const Snapshot converted = snapshot(folder());
        // Read through there->car, the record as the change left it, so the units file must match
        // the converted vehicle.
        const Result<VehicleUnits> read = read_vehicle_units(dir(), there->car);
        QVERIFY(read);
        QCOMPARE(*read, to);
        // The other vehicle's files and the other files of the folder.
        const QString other = vehicle == kBlue ? kRed : kBlue;
        for (const QString& name : {other, other + QStringLiteral(".gas"),
                                    other + QStringLiteral(".log"), kSettingsFile}) {
            // The other vehicle's files and the settings file must be byte for byte as before.
            QCOMPARE(converted.value(name), before.value(name));
        }
        const QList<CarInfo> cars = cars_now();
        QCOMPARE(cars.size(), 2);
        const int mine = vehicle == kBlue ? 0 : 1;
        // carinfo holds both vehicles and does change, so only the other vehicle's record is
        // compared, in encoded form, with its record from before.
        QCOMPARE(encode_record(cars[1 - mine]),
                 encode_record(record_file_cars(before.value(kCarInfoFile))[1 - mine]));
        // The mileage the change reports is the one written to carinfo: 27999 miles becomes 45060
        // km, and 70000 becomes 112654.
        QCOMPARE(cars[mine].mileage, there->car.mileage);
        if (to.distance == DistanceUnit::Kilometres) {
            QCOMPARE(cars[mine].mileage,
                     vehicle == kBlue ? QStringLiteral("45060") : QStringLiteral("112654"));
        }

        // Changing back to kUs removes the units file the first change wrote.
        QVERIFY_OK(change_vehicle_units(dir(), vehicle, kUs));
        const Snapshot after = snapshot(folder());
        QCOMPARE(after.keys(), before.keys());  // the units file is gone again
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key().endsWith(QLatin1String(".gas"))) {
                continue;  // below: its economy figures may move one step once
            }
            // Every file except .gas, carinfo and the logs included, must come back byte for byte.
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        if (vehicle == kBlue) {
            // Only Blue Sedan's fuel log is compared entry by entry: dates, mileages and gallons
            // must match exactly, and the economy figure within one float step.
            const QList<GasEntry> was = gas_entries(before.value(kBlue + QStringLiteral(".gas")));
            const QList<GasEntry> now = gas_entries(after.value(kBlue + QStringLiteral(".gas")));
            QCOMPARE(now.size(), was.size());
            for (qsizetype k = 0; k < was.size(); ++k) {
                QCOMPARE(now[k].date, was[k].date);
                QCOMPARE(now[k].mileage, was[k].mileage);
                QCOMPARE(now[k].gallons, was[k].gallons);
                QVERIFY(within_one_step(now[k].mpg, was[k].mpg));
            }
            // A second change and back leaves the log as the first left it.
            QVERIFY_OK(change_vehicle_units(dir(), vehicle, to));
            QVERIFY_OK(change_vehicle_units(dir(), vehicle, kUs));
            // This round trip starts from figures already moved once, so the whole folder, .gas
            // included, must now be identical.
            QCOMPARE(snapshot(folder()), after);
        }
    }

    void converted_figures_of_each_file() {
        // The expected figures are the miles values times 1.609344, rounded, and the gallons times
        // 3.785411784.
        QVERIFY_OK(change_vehicle_units(dir(), kBlue, kMetric));
        const QList<GasEntry> fuel = gas_entries(read_file(data(kBlue + QStringLiteral(".gas"))));
        QCOMPARE(fuel.size(), 4);
        // 27000 × 1.609344 = 43452.29.
        QCOMPARE(fuel[0].mileage, 43452);  // 27000 miles
        // The first entry holds zero gallons and zero economy, and zeros stay zero.
        QCOMPARE(fuel[0].gallons, 0.0f);
        QCOMPARE(fuel[0].mpg, 0.0f);
        QCOMPARE(fuel[1].mileage, 43935);                       // 27300 miles
        QVERIFY(std::abs(fuel[1].gallons - 37.8541f) < 1e-3f);  // 10 US gallons
        QVERIFY(std::abs(fuel[1].mpg - 12.7543f) < 1e-3f);      // 30 mpg as km per litre
        const Result<QList<MaintEntry>> log =
            record_file::read_all<MaintEntry>(data(kBlue + QStringLiteral(".log")), kMaxLogEntries);
        QVERIFY(log);
        // 25000 × 1.609344 = 40233.6, which rounds to 40234; the same figure is checked as
        // items[0].last_mileage.
        QCOMPARE((*log)[1].mileage, 40234);  // 25000 miles
        const Result<QList<ServiceItem>> read_items =
            record_file::read_all<ServiceItem>(data(kBlue), kItemCount);
        QVERIFY(read_items);
        const QList<ServiceItem>& items = *read_items;
        QCOMPARE(items[0].mileage_interval, 4828);  // 3000 miles
        QCOMPARE(items[0].last_mileage, 40234);
        QCOMPARE(items[10].mileage_interval, 9999999);  // by date only: stays
        // A zero interval stays zero.
        QCOMPARE(items[1].mileage_interval, 0);
    }

    // A change of the economy figure shown alone converts nothing.
    void economy_only_writes_the_units_file() {
        // kMetric and kKmPerLitre differ only in the economy figure. The second change must
        // rewrite the units file and leave carinfo, the logs and every other file as the first
        // change left them.
        QVERIFY_OK(change_vehicle_units(dir(), kBlue, kMetric));
        const Snapshot metric = snapshot(folder());
        QVERIFY_OK(change_vehicle_units(dir(), kBlue, kKmPerLitre));
        const Snapshot now = snapshot(folder());
        const QString units = units_file_name(kBlue);
        QVERIFY(now.value(units) != metric.value(units));
        QVERIFY(now.value(units).contains("economy=km/l"));
        Snapshot rest = now;
        rest.remove(units);
        Snapshot rest_before = metric;
        rest_before.remove(units);
        QCOMPARE(rest, rest_before);
    }

    void nothing_is_written_when_a_figure_does_not_fit_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");  // else: damaged, unreadable
        // 700000 miles is 1126541 km, one digit more than the miles, and the change refuses it.
        QList<CarInfo> cars{
            garage_car("1999", "Blue Sedan", "Blueedan", "700000", true, QDate(2024, 6, 1)),
            garage_car("2005", "Red Wagon", "Red agon", "1200", false, QDate(2024, 6, 1))};
        QTest::newRow("a current mileage of seven digits in km")
            << kCarInfoFile << record_file_bytes(cars) << true;
        QList<GasEntry> fuel = garage_fuel_log();
        // 2000000000 × 1.609344 is about 3.22e9, beyond the qint32 maximum of 2147483647.
        fuel[3].mileage = 2000000000;
        QTest::newRow("a fuel log mileage beyond 32 bits in km")
            << QStringLiteral("Blueedan.gas") << record_file_bytes(fuel) << true;
        QList<ServiceItem> items = garage_schedule(25000);
        // 1500000000 × 1.609344 is about 2.41e9, also beyond qint32.
        items[4].last_mileage = 1500000000;
        QTest::newRow("a last service beyond 32 bits in km")
            << QStringLiteral("Blueedan") << record_file_bytes(items) << true;
        // This unit word is unknown to the reader, so the file fails as unreadable, with refused
        // false.
        QTest::newRow("a damaged units file")
            << units_file_name(kBlue) << QByteArray("distance=parsecs\r\n") << false;
        // Its costs would lose their entries: the change waits until the
        // costs file is put right.
        QTest::newRow("a damaged costs file")
            << cost_file_name(kBlue) << QByteArray("mantivo-costs 1\r\nbroken\r\n") << true;
    }

    void nothing_is_written_when_a_figure_does_not_fit() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        // The row's bytes replace one garage file before the snapshot. The snapshot already holds
        // the bad file, so any write by the change would show.
        write_bytes(data(file), bytes);
        const Snapshot before = snapshot(folder());
        const Result<UnitsChanged> result = change_vehicle_units(dir(), kBlue, kMetric);
        QVERIFY(!result);
        // refused is true for every row except the damaged units file.
        QCOMPARE(result.refused(), refused);
        QVERIFY(!result.error().isEmpty());
        QCOMPARE(snapshot(folder()), before);
    }

    // The converted entries get new fingerprints: each cost is set anew on
    // its entry, there and back, and stays on it.
    void costs_stay_on_their_entries_data() {
        QTest::addColumn<VehicleUnits>("to");
        QTest::newRow("km and litres: both logs") << kMetric;
        QTest::newRow("km, US gallons: both logs") << kKmGallons;
        QTest::newRow("imperial gallons: the fuel log only") << kImperial;
    }

    void costs_stay_on_their_entries() {
        QFETCH(VehicleUnits, to);
        // Blue Sedan's record as carinfo holds it now; the costs are set and read against it.
        const CarInfo blue = cars_now()[0];
        StoreChange change(dir());
        VehicleCosts costs;
        const QList<GasEntry> fuel = garage_fuel_log();
        const Result<QList<MaintEntry>> maint =
            record_file::read_all<MaintEntry>(data(kBlue + QStringLiteral(".log")), kMaxLogEntries);
        QVERIFY(maint);
        // Costs of 3000, 3675 and 1999 cents go on fuel[1], fuel[3] and the maintenance log's
        // third entry. The position passed is one more than the list index, matching what the
        // lambda prints.
        add_entry_cost_change(change, blue, costs, 2, fuel[1], 3000);
        add_entry_cost_change(change, blue, costs, 4, fuel[3], 3675);
        add_entry_cost_change(change, blue, costs, 3, (*maint)[2], 1999);
        // All three costs go into one StoreChange and are committed together.
        QVERIFY_OK(change.commit());
        // Lists the matched costs as "log position cents". If reading fails or any cost is kept
        // aside, the lambda returns "not all kept" instead, so the comparison fails.
        const auto kept = [this, &blue]() {
            const Result<CostsNow> now = read_costs_now(dir(), blue);
            QStringList lines;
            for (const EntryCost& cost : now ? now->costs.matched : QList<EntryCost>{}) {
                lines << QStringLiteral("%1 %2 %3")
                             .arg(cost.log == CostLog::Fuel ? "fuel" : "maint")
                             .arg(cost.position)
                             .arg(cost.cents);
            }
            return now && now->costs.kept_aside.isEmpty() ? lines : QStringList{"not all kept"};
        };
        const QStringList expected{"fuel 2 3000", "fuel 4 3675", "maint 3 1999"};
        QCOMPARE(kept(), expected);

        QVERIFY_OK(change_vehicle_units(dir(), kBlue, to));
        // The fuel log really was converted, unless the target's fuel unit is still US gallons, as
        // with kKmGallons, where only mileages change.
        QVERIFY(gas_entries(read_file(data(kBlue + QStringLiteral(".gas"))))[1].gallons !=
                    fuel[1].gallons ||
                to.fuel == FuelUnit::UsGallons);
        // Each cost must be matched to the same position with the same cents after the change, and
        // again after the change back.
        QCOMPARE(kept(), expected);
        QVERIFY_OK(change_vehicle_units(dir(), kBlue, kUs));
        QCOMPARE(kept(), expected);
    }

    void a_log_cut_short_keeps_its_piece() {
        QByteArray bytes = read_file(data(QStringLiteral("Blueedan.gas")));
        // The file gets kSlotSize - kGasEntrySize zero bytes, then seven 'p' bytes as a short
        // piece after the entries.
        bytes.append(QByteArray(kSlotSize - kGasEntrySize, '\0'));
        bytes.append(QByteArray(7, 'p'));
        write_bytes(data(QStringLiteral("Blueedan.gas")), bytes);
        QVERIFY_OK(change_vehicle_units(dir(), kBlue, kMetric));
        const QByteArray now = read_file(data(QStringLiteral("Blueedan.gas")));
        // The converted file keeps its size and its seven trailing bytes, and still decodes as
        // four entries.
        QCOMPARE(now.size(), bytes.size());
        QCOMPARE(now.right(7), QByteArray(7, 'p'));
        QCOMPARE(gas_entries(now).size(), 4);
    }

    void an_unknown_vehicle_changes_nothing() {
        const Snapshot before = snapshot(folder());
        // A name no carinfo record has gives a failure that is not refused and that names
        // carinfo.dat; the folder is untouched.
        const Result<UnitsChanged> result =
            change_vehicle_units(dir(), QStringLiteral("Nobodyer"), kMetric);
        QVERIFY(!result);
        QVERIFY(!result.refused());
        QVERIFY2(result.error().contains(QStringLiteral("No vehicle of carinfo.dat")),
                 qPrintable(result.error()));
        QCOMPARE(snapshot(folder()), before);
    }

private:
    // The garage's data folder inside the temporary folder.
    QString folder() const { return work_->path() + QStringLiteral("/MNVDATA"); }
    QString data(const QString& name) const { return in_folder(folder(), name); }
    DataDir dir() const { return DataDir(work_->path()); }

    // Cuts the bytes into kSlotSize slots, the last one possibly shorter, and keeps each slot that
    // decodes. A slot that fails to decode is skipped, not reported.
    static QList<CarInfo> record_file_cars(const QByteArray& bytes) {
        QList<CarInfo> cars;
        for (qsizetype at = 0; at < bytes.size(); at += kSlotSize) {
            CarInfo car;
            if (decode_record(
                    QByteArrayView(bytes).sliced(at, qMin<qsizetype>(kSlotSize, bytes.size() - at)),
                    car)) {
                cars.append(car);
            }
        }
        return cars;
    }
    QList<CarInfo> cars_now() const { return record_file_cars(read_file(data(kCarInfoFile))); }

    // Decodes kGasEntrySize bytes at the start of each slot and stops when fewer than that remain,
    // so a tail shorter than an entry is never read.
    static QList<GasEntry> gas_entries(const QByteArray& bytes) {
        QList<GasEntry> entries;
        for (qsizetype at = 0; at + kGasEntrySize <= bytes.size(); at += kSlotSize) {
            GasEntry entry;
            if (decode_record(QByteArrayView(bytes).sliced(at, kGasEntrySize), entry)) {
                entries.append(entry);
            }
        }
        return entries;
    }

    std::unique_ptr<QTemporaryDir> work_;
};

QTEST_GUILESS_MAIN(TestUnitsConversion)
#include "tst_units_conversion.moc"

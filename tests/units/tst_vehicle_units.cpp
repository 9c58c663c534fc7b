// A vehicle's units: the exact conversions and their round trips, the shown
// economy figure (L/100 km inverted), the one rule that scales the program's
// thresholds, the codes, and the units file: read, written through the store,
// carried by backup and restore, removed with its vehicle.
#include <QtTest>
#include <cmath>

#include "backup/backup_copy.h"
#include "result_checks.h"
#include "shell/vehicle_selection_logic.h"
#include "store/ole_date.h"
#include "store/shared_state.h"
#include "temp_workdir.h"
#include "unit_sets.h"
#include "units/units_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Blue Sedan as a carinfo record: 27999 on the odometer, file name "Blueedan", and its date stored
// through date_to_ole.
CarInfo blue_sedan() {
    return CarInfo{
        "1999", "Blue Sedan", "27999", "YES", "YES", "Blueedan", date_to_ole(QDate(2024, 6, 1))};
}

// True when a and b differ by at most `relative` times the larger magnitude. Two zeros compare
// equal, but a zero against any nonzero does not.
bool close(double a, double b, double relative = 1e-12) {
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

}  // namespace

Q_DECLARE_METATYPE(mantivo::VehicleUnits)
Q_DECLARE_METATYPE(mantivo::DistanceUnit)
Q_DECLARE_METATYPE(mantivo::FuelUnit)

class VehicleUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void odometer_round_trips();
    void fuel_and_economy_round_trips();
    void shown_economy_data();
    void shown_economy();
    void inverted_figure_keeps_low_and_high();
    void thresholds_data();
    void thresholds();
    void schedule_intervals();
    void codes();
    void every_word_of_the_table_reads_as_its_own_unit();
    void units_file_bytes_data();
    void units_file_bytes();
    void units_file_in_the_store();
    void units_file_travels_with_the_vehicle();
};

void VehicleUnitsTest::conversions_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("distance");  // else fuel
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("expected");

    // Units go into int columns and are cast back to the enums. Distance rows use 1.609344 km per
    // mile; fuel rows use 3.785411784 L per US gallon and 4.54609 L per imperial gallon.
    const int mi = int(DistanceUnit::Miles);
    const int km = int(DistanceUnit::Kilometres);
    const int us = int(FuelUnit::UsGallons);
    const int imp = int(FuelUnit::ImperialGallons);
    const int l = int(FuelUnit::Litres);
    QTest::newRow("a mile") << 1.0 << true << mi << km << 1.609344;
    QTest::newRow("a kilometre") << 1.0 << true << km << mi << 1 / 1.609344;
    QTest::newRow("same unit") << 123.4 << true << km << km << 123.4;
    QTest::newRow("a US gallon") << 1.0 << false << us << l << 3.785411784;
    QTest::newRow("an imperial gallon") << 1.0 << false << imp << l << 4.54609;
    QTest::newRow("US to imperial") << 10.0 << false << us << imp << 10 * 3.785411784 / 4.54609;
    // 37.85411784 litres is exactly ten US gallons, which checks the division back.
    QTest::newRow("litres to US") << 37.85411784 << false << l << us << 10.0;
}

void VehicleUnitsTest::conversions() {
    QFETCH(double, value);
    QFETCH(bool, distance);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, expected);
    const double got = distance ? convert_distance(value, DistanceUnit(from), DistanceUnit(to))
                                : convert_fuel(value, FuelUnit(from), FuelUnit(to));
    // The failure message prints 17 significant digits, so a near miss is visible.
    QVERIFY2(close(got, expected), qPrintable(QString::number(got, 'g', 17)));
}

void VehicleUnitsTest::odometer_round_trips() {
    // Miles to kilometres and back gives every reading it started from.
    for (qint32 miles = 0; miles <= 1'000'000; ++miles) {
        const auto km = convert_odometer(miles, DistanceUnit::Miles, DistanceUnit::Kilometres);
        QVERIFY(km);
        const auto back = convert_odometer(*km, DistanceUnit::Kilometres, DistanceUnit::Miles);
        if (back != miles) {
            QFAIL(qPrintable(QStringLiteral("%1 miles came back as %2").arg(miles).arg(*back)));
        }
    }
    // Kilometres to miles and back moves a reading by at most one kilometre,
    // and only once: changing again and back keeps it.
    for (qint32 km = 0; km <= 1'000'000; ++km) {
        // These optionals are dereferenced unchecked: readings of at most 1000000 km stay far
        // inside qint32 either way.
        const qint32 miles = *convert_odometer(km, DistanceUnit::Kilometres, DistanceUnit::Miles);
        const qint32 km2 = *convert_odometer(miles, DistanceUnit::Miles, DistanceUnit::Kilometres);
        const qint32 miles2 = *convert_odometer(km2, DistanceUnit::Kilometres, DistanceUnit::Miles);
        const qint32 km3 = *convert_odometer(miles2, DistanceUnit::Miles, DistanceUnit::Kilometres);
        if (std::abs(km2 - km) > 1 || km3 != km2) {
            QFAIL(qPrintable(
                QStringLiteral("%1 km drifted to %2, then %3").arg(km).arg(km2).arg(km3)));
        }
    }
    // 27999 × 1.609344 = 45060.02, which gives 45060.
    QCOMPARE(convert_odometer(27999, DistanceUnit::Miles, DistanceUnit::Kilometres), 45060);
    // 2000000000 miles is about 3.22e9 km, beyond qint32, so the conversion gives no value at all.
    QCOMPARE(convert_odometer(2'000'000'000, DistanceUnit::Miles, DistanceUnit::Kilometres),
             std::nullopt);
}

void VehicleUnitsTest::fuel_and_economy_round_trips() {
    // Five sets by five sets by five figures, pairs of the same set included.
    const QList<VehicleUnits> sets = {kUs, kMetric, kKmPerLitre, kBritish, kImperial};
    for (const VehicleUnits& from : sets) {
        for (const VehicleUnits& to : sets) {
            for (double figure : {0.5, 12.25, 28.4898, 33.335, 999.99}) {
                const double there = convert_stored_economy(figure, from, to);
                QVERIFY(close(convert_stored_economy(there, to, from), figure));
                const double fuel = convert_fuel(figure, from.fuel, to.fuel);
                QVERIFY(close(convert_fuel(fuel, to.fuel, from.fuel), figure));
                // Distance and fuel converted alike give the converted figure.
                const double distance = convert_distance(figure * 10, from.distance, to.distance);
                QVERIFY(
                    close(stored_economy(distance, convert_fuel(10, from.fuel, to.fuel)), there));
            }
        }
    }
}

void VehicleUnitsTest::shown_economy_data() {
    QTest::addColumn<VehicleUnits>("units");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("shown");

    QTest::newRow("MPG as stored") << kUs << 30.0 << 30.0;
    QTest::newRow("km/L as stored") << kKmPerLitre << 12.5 << 12.5;
    // Only L/100 km is shown differently from the stored figure: it is 100 divided by km per
    // litre, so 12.5 gives 8 and 25 gives 4.
    QTest::newRow("L/100 km of 12.5 km/L") << kMetric << 12.5 << 8.0;
    QTest::newRow("L/100 km of 25 km/L") << kMetric << 25.0 << 4.0;
    QTest::newRow("first entry's 0 stays 0") << kMetric << 0.0 << 0.0;
    // kBritish stores miles per litre. Shown as imperial MPG, it is multiplied by 4.54609 litres
    // per gallon, so 10 gives 45.4609.
    QTest::newRow("miles per litre as MPG imperial")
        << kBritish << 10.0 << 10.0 * 4.54609;  // 10 miles a litre
    QTest::newRow("MPG imperial as stored") << kImperial << 40.0 << 40.0;
    VehicleUnits us_shown_metric = kUs;
    us_shown_metric.economy = EconomyFigure::LitresPer100Km;
    // 30 mpg is 12.7543 km per litre, shown as 100 / 12.7543 ≈ 7.84 L/100 km.
    QTest::newRow("US vehicle showing L/100 km")
        << us_shown_metric << 30.0 << 100.0 / (30.0 * 1.609344 / 3.785411784);
}

void VehicleUnitsTest::shown_economy() {
    QFETCH(VehicleUnits, units);
    QFETCH(double, stored);
    QFETCH(double, shown);
    QVERIFY2(close(mantivo::shown_economy(stored, units), shown),
             qPrintable(QString::number(mantivo::shown_economy(stored, units), 'g', 17)));
    // stored_from_shown must invert the shown figure; the zero row is left out of this check.
    if (stored > 0) {
        QVERIFY(close(stored_from_shown(shown, units), stored));
    }
}

void VehicleUnitsTest::inverted_figure_keeps_low_and_high() {
    // The worst economy (the lowest stored figure) is the highest L/100 km:
    // "LOW" shows the worse figure in both.
    const double worse = 10.0;
    const double better = 15.0;
    // In L/100 km, 10 km/L shows as 10 and 15 km/L as 6.67, so the order flips; lower_is_better is
    // true for L/100 km and false for the other figures checked here.
    QVERIFY(mantivo::shown_economy(worse, kMetric) > mantivo::shown_economy(better, kMetric));
    QVERIFY(mantivo::shown_economy(worse, kKmPerLitre) <
            mantivo::shown_economy(better, kKmPerLitre));
    QVERIFY(lower_is_better(EconomyFigure::LitresPer100Km));
    QVERIFY(!lower_is_better(EconomyFigure::KmPerLitre));
    QVERIFY(!lower_is_better(EconomyFigure::MpgUs));
}

void VehicleUnitsTest::thresholds_data() {
    QTest::addColumn<VehicleUnits>("units");
    QTest::addColumn<double>("jump");          // 1000 miles
    QTest::addColumn<double>("due_soon");      // 500 miles
    QTest::addColumn<double>("odd_due_soon");  // 333 miles, typed by a user
    QTest::addColumn<double>("economy");       // 80 MPG

    // Each row scales the same miles-and-MPG figures, and round_figure rounds the raw conversion:
    // 1000 miles is 1609.344 km, giving 1500; 500 miles is 804.67, giving 800; 333 miles is 535.9,
    // giving 500.
    QTest::newRow("miles, US gallons: as they are") << kUs << 1000.0 << 500.0 << 333.0 << 80.0;
    // 80 mpg US is 34.01 km per litre, giving 30 in both km rows whatever figure is shown, so
    // thresholds follow the stored units and not the shown economy.
    QTest::newRow("km, litres, L/100 km") << kMetric << 1500.0 << 800.0 << 500.0 << 30.0;
    QTest::newRow("km, litres, km/L: the same") << kKmPerLitre << 1500.0 << 800.0 << 500.0 << 30.0;
    // 80 mpg US is 96.07 imperial MPG, giving 100; in miles per litre it is 21.13, giving 20; with
    // km and US gallons it is 128.7 km per gallon, giving 120.
    QTest::newRow("miles, imperial gallons") << kImperial << 1000.0 << 500.0 << 333.0 << 100.0;
    QTest::newRow("miles, litres") << kBritish << 1000.0 << 500.0 << 333.0 << 20.0;
    const VehicleUnits km_us{DistanceUnit::Kilometres, FuelUnit::UsGallons, EconomyFigure::MpgUs};
    QTest::newRow("km, US gallons") << km_us << 1500.0 << 800.0 << 500.0 << 120.0;
}

void VehicleUnitsTest::thresholds() {
    QFETCH(VehicleUnits, units);
    QFETCH(double, jump);
    QFETCH(double, due_soon);
    QFETCH(double, odd_due_soon);
    QFETCH(double, economy);
    // QCOMPARE on doubles uses Qt's fuzzy compare, so each scaled figure must equal the row's
    // round value to within that.
    QCOMPARE(scale_threshold(1000, ThresholdKind::Distance, units), jump);
    QCOMPARE(scale_threshold(500, ThresholdKind::Distance, units), due_soon);
    QCOMPARE(scale_threshold(333, ThresholdKind::Distance, units), odd_due_soon);
    QCOMPARE(scale_threshold(80, ThresholdKind::Economy, units), economy);
}

void VehicleUnitsTest::schedule_intervals() {
    // The default schedule's intervals in kilometres, figures a service book gives.
    const QList<QPair<qint32, qint32>> km = {{2500, 4000},   {3000, 5000},    {4500, 7500},
                                             {7500, 12000},  {15000, 25000},  {30000, 50000},
                                             {45000, 75000}, {60000, 100000}, {75000, 120000}};
    // Each pair is miles and its expected km, for example 2500 miles = 4023 km → 4000, 4500 = 7242
    // → 7500, and 75000 = 120701 → 120000; sets counted in miles keep the interval as it is.
    for (const auto& [miles, expected] : km) {
        QCOMPARE(scale_schedule_interval(miles, kMetric), expected);
        QCOMPARE(scale_schedule_interval(miles, kUs), miles);
        QCOMPARE(scale_schedule_interval(miles, kImperial), miles);
    }
    // Markers stay markers.
    QCOMPARE(scale_schedule_interval(0, kMetric), 0);
    QCOMPARE(scale_schedule_interval(9999999, kMetric), 9999999);
    // The round figures themselves, and their edges.
    QCOMPARE(round_figure(1609.344), 1500.0);
    QCOMPARE(round_figure(1.2), 1.2);
    QCOMPARE(round_figure(96.56), 100.0);
    QCOMPARE(round_figure(0.0), 0.0);
}

void VehicleUnitsTest::codes() {
    for (DistanceUnit d : {DistanceUnit::Miles, DistanceUnit::Kilometres}) {
        // Every enum value must survive a trip through its code. The readers also take spelled-out
        // and variant words, and give nullopt for unknown or empty text.
        QCOMPARE(distance_from_code(distance_code(d)), d);
    }
    for (FuelUnit f : {FuelUnit::UsGallons, FuelUnit::ImperialGallons, FuelUnit::Litres}) {
        QCOMPARE(fuel_from_code(fuel_code(f)), f);
    }
    for (EconomyFigure e : {EconomyFigure::MpgUs, EconomyFigure::MpgImperial,
                            EconomyFigure::KmPerLitre, EconomyFigure::LitresPer100Km}) {
        QCOMPARE(economy_from_code(economy_code(e)), e);
    }
    QCOMPARE(distance_from_code(QStringLiteral("Kilometres")), DistanceUnit::Kilometres);
    QCOMPARE(fuel_from_code(QStringLiteral("US-gal")), FuelUnit::UsGallons);
    QCOMPARE(fuel_from_code(QStringLiteral("Liters")), FuelUnit::Litres);
    QCOMPARE(distance_from_code(QStringLiteral("furlongs")), std::nullopt);
    QCOMPARE(fuel_from_code(QString()), std::nullopt);
}

// A word given to two units, or a code that reads as another unit, would
// make a units file or a --units option name the wrong unit.
void VehicleUnitsTest::every_word_of_the_table_reads_as_its_own_unit() {
    // For one table, each row's code and each non-null word in `also` must be unused so far in
    // that table, must read back as the row's unit, and must read the same in upper case.
    const auto check = [](const auto& rows, const auto& read) {
        QSet<QString> seen;
        for (const auto& row : rows) {
            QStringList words{QString::fromLatin1(row.code)};
            for (const char* also : row.also) {
                if (also != nullptr) {
                    words.append(QString::fromLatin1(also));
                }
            }
            for (const QString& word : words) {
                QVERIFY2(!seen.contains(word), qPrintable(word));
                seen.insert(word);
                QVERIFY2(read(word) == row.unit, qPrintable(word));
                QVERIFY2(read(word.toUpper()) == row.unit, qPrintable(word));
            }
        }
    };
    // The lambdas wrap the readers so that check takes one callable per table.
    check(distance_rows(), [](const QString& w) { return distance_from_code(w); });
    check(fuel_rows(), [](const QString& w) { return fuel_from_code(w); });
    check(economy_rows(), [](const QString& w) { return economy_from_code(w); });
}

void VehicleUnitsTest::units_file_bytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<VehicleUnits>("units");

    // The bytes units_file_bytes writes for Blue Sedan must read back as the units they were
    // written with.
    QTest::newRow("as written") << mantivo::units_file_bytes(kMetric, blue_sedan()) << true
                                << kMetric;
    // Bare LF line ends, an unknown key and keys out of order (economy after "later") are all
    // accepted.
    QTest::newRow("LF only, other keys skipped")
        << QByteArray("distance=mi\nfuel=impgal\nlater=1\neconomy=mpg-imp\nvehicle=Blue Sedan\n")
        << true << kImperial;
    // A file whose vehicle line names "Blue Van" is read against Blue Sedan and gives kUs, not an
    // error.
    QTest::newRow("written for another vehicle")
        << mantivo::units_file_bytes(kMetric,
                                     CarInfo{"2005", "Blue Van", "", "", "", "Blueedan", 0})
        << true << kUs;
    // The failing rows, an unknown unit, a missing economy line and binary bytes, must each give
    // an error mentioning "damaged"; their units column is unused.
    QTest::newRow("unknown unit")
        << QByteArray("distance=leagues\r\nfuel=l\r\neconomy=km/l\r\nvehicle=Blue Sedan\r\n")
        << false << kUs;
    QTest::newRow("a line missing")
        << QByteArray("distance=km\r\nfuel=l\r\nvehicle=Blue Sedan\r\n") << false << kUs;
    QTest::newRow("garbage") << QByteArray("\x00\xff\x01", 3) << false << kUs;
}

void VehicleUnitsTest::units_file_bytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(VehicleUnits, units);
    const Result<VehicleUnits> read = decode_units_file(bytes, blue_sedan());
    QCOMPARE(read.ok(), ok);
    if (ok) {
        QCOMPARE(*read, units);
    } else {
        QVERIFY2(read.error().contains(QStringLiteral("damaged")), qPrintable(read.error()));
    }
}

void VehicleUnitsTest::units_file_in_the_store() {
    TempWorkDir work;
    const DataDir dir = work.data_dir();
    const CarInfo car = blue_sedan();
    QString error;

    // No file: miles, US gallons, MPG, and nothing is written by reading.
    Result<VehicleUnits> read = read_vehicle_units(dir, car);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(*read, kUs);
    QVERIFY(!work.data_exists(QStringLiteral("Blueedan.units")));

    QVERIFY_OK(save_vehicle_units(dir, car, kMetric));
    // The exact bytes written: the codes km, l and l/100km, then the vehicle's name, each line
    // ending in CRLF.
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.units")),
             QByteArray("distance=km\r\nfuel=l\r\neconomy=l/100km\r\nvehicle=Blue Sedan\r\n"));
    read = read_vehicle_units(dir, car);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(*read, kMetric);

    // Back to the default units: the file goes, the folder is as before.
    QVERIFY_OK(save_vehicle_units(dir, car, kUs));
    QVERIFY(!work.data_exists(QStringLiteral("Blueedan.units")));

    // A damaged file is an error, never read as miles.
    work.write_data(QStringLiteral("Blueedan.units"), "distance=km\r\n");
    read = read_vehicle_units(dir, car);
    QVERIFY(!read);
    QVERIFY2(read.error().contains(QStringLiteral("Blueedan.units")), qPrintable(read.error()));
}

void VehicleUnitsTest::units_file_travels_with_the_vehicle() {
    TempWorkDir work;
    const DataDir dir = work.data_dir();
    const CarInfo car = blue_sedan();
    const CarInfo other{"2005", "Red Wagon", "1200", "NO", "NO", "Red agon", 0};
    // carinfo holds both vehicles, and each has a zero-filled file under its own name beside its
    // units file.
    work.write_data(kCarInfoFile, record_file_bytes(QList<CarInfo>{car, other}));
    work.write_data(QStringLiteral("Blueedan"), QByteArray(92, '\0'));
    work.write_data(QStringLiteral("Red agon"), QByteArray(92, '\0'));
    QString error;
    QVERIFY_OK(save_vehicle_units(dir, car, kMetric));
    QVERIFY_OK(save_vehicle_units(dir, other, kImperial));
    const QByteArray blue_units = work.read_data(QStringLiteral("Blueedan.units"));

    // A backup copies it, and a restore brings it back.
    QStringList names;
    // The units file must be among the folder's ordinary files.
    QVERIFY2(ordinary_files(dir.data_dir(), names, error), qPrintable(error));
    QVERIFY2(names.contains(QStringLiteral("Blueedan.units")), qPrintable(names.join(',')));
    const QString backup = work.path() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(backup));
    QVERIFY2(back_up_files(dir.data_dir(), backup, error), qPrintable(error));
    QCOMPARE(read_file(backup + QStringLiteral("/Blueedan.units")), blue_units);
    // Saving kUs removes Blue Sedan's units file, so finding it again after the restore shows the
    // restore brought it back from the backup.
    QVERIFY_OK(save_vehicle_units(dir, car, kUs));
    QVERIFY2(restore_files(backup, dir.data_dir(), error), qPrintable(error));
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.units")), blue_units);

    // Deleting the vehicle removes it, and only its own.
    auto state = std::make_unique<SharedState>();
    // The two vehicles go into car_list entries 1 and 2 for delete_vehicle.
    state->car_list[1] = car;
    state->car_list[2] = other;
    // This deletion removes Blueedan.units and leaves Red agon.units in place.
    QCOMPARE(delete_vehicle(*state, dir, 2, 1, error), VehicleDeleted::Yes);
    QVERIFY(!work.data_exists(QStringLiteral("Blueedan.units")));
    QVERIFY(work.data_exists(QStringLiteral("Red agon.units")));
    // A vehicle without a units file is deleted as before.
    QVERIFY_OK(save_vehicle_units(dir, other, kUs));
    QCOMPARE(delete_vehicle(*state, dir, 1, 1, error), VehicleDeleted::Yes);
    QVERIFY(!work.data_exists(QStringLiteral("Red agon")));
}

QTEST_GUILESS_MAIN(VehicleUnitsTest)
#include "tst_vehicle_units.moc"

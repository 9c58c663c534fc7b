/*
 * Writes the benchmarks' data with the store's own writers into a temporary working folder, and
 * opens contexts on it. BenchWork makes the folder with an MNVDATA subfolder and the program's
 * pictures. write_vehicle or write_garage then writes carinfo.dat and, through
 * write_vehicle_files, each vehicle's items and logs. write_garage_costs reads those logs back to
 * put costs on them, so it must come after one of the two. Any failed write or read prints its
 * error and aborts; every date is reckoned from kBenchToday, not the day the benchmark runs.
 */
#include "bench_data.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "fuel/fuel_figures.h"
#include "record_file_bytes.h"
#include "setup/default_schedule.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/vehicle_files.h"

namespace mantivo::bench {
namespace {

const QDate kToday = kBenchToday;
const QString kFile = QStringLiteral("Benchcar");

// Aborts rather than returns, so no benchmark goes on with data half written.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "bench data: %s\n", qPrintable(what));
    std::abort();
}

void check(bool ok, const QString& error) {
    if (!ok) {
        fail(error);
    }
}

// Aborts with the result's own error text when it failed.
template <typename T>
void check(const Result<T>& result) {
    check(result.ok(), result.error());
}

// Position k of n in file order: which entry (0 = oldest) it holds.
int entry_at(int k, int n, FileOrder order) {
    // For OneLate with n = 5, file positions 0 to 4 hold entries 0, 2, 3, 4, 1; with fewer than 3
    // entries there is no late one to move, so the file stays in order.
    switch (order) {
        case FileOrder::InOrder:
            return k;
        case FileOrder::Reversed:
            return n - 1 - k;
        case FileOrder::OneLate:
            // The oldest fill-up but one comes last; the others keep their order.
            if (n < 3) {
                return k;
            }
            return k == n - 1 ? 1 : (k >= 1 ? k + 1 : k);
    }
    // Reached only for a value outside the enumerators, which keeps the file in order.
    return k;
}

// Vehicle k of the garage; the first is the bench vehicle.
CarInfo vehicle(int k) {
    // Vehicle 1 is kBenchCar with file kFile; vehicle 3 becomes "Bench Car 3" with file "Bench3",
    // so each vehicle of a garage has its own files.
    return CarInfo{
        QStringLiteral("1999"),  k == 1 ? kBenchCar : QStringLiteral("%1 %2").arg(kBenchCar).arg(k),
        QStringLiteral("90000"), QStringLiteral("YES"),
        QStringLiteral("YES"),   k == 1 ? kFile : QStringLiteral("Bench%1").arg(k),
        date_to_ole(kToday)};
}

// A vehicle's files: its 38 items, all ticked, and fuel and maintenance logs
// of `entries` records, one fill-up and one service a day back from today,
// the mileage rising with the date.
void write_vehicle_files(const DataDir& dir, const QString& file, int entries, FileOrder order) {
    QString error;
    SharedState state;
    // The schedule's last services are estimated from 90000 miles and 1999 before every item is
    // ticked.
    load_default_schedule(state, kToday);
    estimate_last_service(state, 90000, 1999, kToday);
    for (int k = 1; k <= kItemCount; ++k) {
        state.svc_items[k].ticked = 1;
    }
    check(write_service_items(state, dir, file, 1, kItemCount));

    QList<GasEntry> gas;
    QList<MaintEntry> maint;
    // Mileages end just below the vehicle's 90000: for 4 entries they are 89400, 89550, 89700,
    // 89850, on the four days before today.
    const int first_mileage = 90000 - 150 * entries;
    for (int k = 0; k < entries; ++k) {
        // e is the entry's rank by age and k its place in the file; date and mileage follow e, so
        // the order changes where each record stands but not which records the log holds.
        const int e = entry_at(k, entries, order);
        const QDate day = kToday.addDays(e - entries);
        const qint32 mileage = first_mileage + 150 * e;
        // Entry 0 has both amounts zero, a bare first reading; later entries vary with e % 7 and e
        // % 11.
        gas.append(GasEntry{date_to_ole(day), mileage, e == 0 ? 0.0f : 5.0f + float(e % 7),
                            e == 0 ? 0.0f : 25.0f + float(e % 11)});
        maint.append(make_maint_entry(day, mileage, QStringLiteral("Service %1").arg(e)));
    }
    // The fuel log's records are written as bytes in exactly the order built above.
    check(save_whole_file(*dir.data_file(fuel_log_file_name(file)), test::record_file_bytes(gas)));
    check(rewrite_maint_log(dir, file, maint));
}

}  // namespace

QString order_name(FileOrder order) {
    switch (order) {
        case FileOrder::InOrder:
            return QStringLiteral("in order");
        case FileOrder::Reversed:
            return QStringLiteral("reversed");
        case FileOrder::OneLate:
            return QStringLiteral("one late");
    }
    // Empty for a value outside the enumerators.
    return {};
}

BenchWork::BenchWork(const QString& parent)
    : temp_((parent.isEmpty() ? QDir::tempPath() : parent) +
            QStringLiteral("/mantivo-bench-XXXXXX")) {
    // Fails when the temporary folder could not be made or MNVDATA could not be made inside it.
    if (!temp_.isValid() || !QDir(temp_.path()).mkdir(QStringLiteral("MNVDATA"))) {
        fail(QStringLiteral("cannot make a working folder"));
    }
    // The program's own pictures, as an installed program finds them.
    const QDir pictures(QStringLiteral(MANTIVO_PICTURES_DIR));
    const QStringList names = pictures.entryList(QDir::Files);
    if (names.isEmpty()) {
        fail(QStringLiteral("no pictures in ") + pictures.path());
    }
    // The pictures go to the folder's root, beside MNVDATA; QFile::copy refuses an existing
    // target, which a fresh folder cannot have.
    for (const QString& name : names) {
        if (!QFile::copy(pictures.filePath(name), temp_.path() + QLatin1Char('/') + name)) {
            fail(QStringLiteral("cannot copy ") + name);
        }
    }
}

void BenchWork::write_vehicle(int entries, FileOrder order) {
    const DataDir dir(path());
    // Replaces carinfo.dat with a one-vehicle list, so after write_garage only vehicle 1 stays
    // listed.
    check(save_whole_file(*dir.data_file(kCarInfoFile),
                          test::record_file_bytes(QList<CarInfo>{vehicle(1)})));
    write_vehicle_files(dir, vehicle(1).file_name, entries, order);
}

void BenchWork::write_garage(int vehicles, int entries) {
    const DataDir dir(path());
    QString error;
    QList<CarInfo> cars;
    for (int k = 1; k <= vehicles; ++k) {
        cars.append(vehicle(k));
    }
    check(save_whole_file(*dir.data_file(kCarInfoFile), test::record_file_bytes(cars)));
    for (const CarInfo& car : cars) {
        write_vehicle_files(dir, car.file_name, entries, FileOrder::InOrder);
    }
}

void BenchWork::write_garage_costs(int vehicles, int fixed) {
    const DataDir dir(path());
    const QList<CostCategory> categories = {CostCategory::Insurance,    CostCategory::Tax,
                                            CostCategory::Registration, CostCategory::Loan,
                                            CostCategory::ParkingTolls, CostCategory::Other};
    for (int k = 1; k <= vehicles; ++k) {
        const CarInfo car = vehicle(k);
        // The fingerprints are of the entries as their files hold them.
        const Result<QList<GasEntry>> gas =
            record_file::read_all<GasEntry>(fuel_log_path(k), kMaxLogEntries);
        const Result<QList<MaintEntry>> maint =
            record_file::read_all<MaintEntry>(maint_log_path(k), kMaxLogEntries);
        check(gas);
        check(maint);
        VehicleCosts costs;
        for (qsizetype i = 0; i < gas->size(); ++i) {
            // Skips entries without gallons, which write_vehicle_files makes only for entry 0.
            if ((*gas)[i].gallons > 0) {
                costs.matched.append(EntryCost{CostLog::Fuel, int(i + 1),
                                               entry_fingerprint((*gas)[i]), 2500 + i % 900});
            }
        }
        for (qsizetype i = 0; i < maint->size(); ++i) {
            costs.matched.append(EntryCost{CostLog::Maint, int(i + 1),
                                           entry_fingerprint((*maint)[i]), 4999 + i % 20000});
        }
        for (int f = 0; f < fixed; ++f) {
            // Fixed cost f cycles repeat through 0, 1, 12 and the six categories in turn: f = 4
            // gets repeat 1, ParkingTolls, Money 10548, a first day 1448 days back and, since 4 %
            // 4 == 0, an end two years after it.
            const int repeat = f % 3 == 0 ? 0 : (f % 3 == 1 ? 1 : 12);
            const QDate first = kToday.addDays(-1500 + f * 13);
            costs.fixed.append(
                FixedCost{categories[f % categories.size()], Money{10000 + f * 137}, first, repeat,
                          f % 4 == 0 ? std::optional<QDate>(first.addYears(2)) : std::nullopt,
                          QStringLiteral("Fixed cost %1").arg(f)});
        }
        check(save_whole_file(costs_path(k), cost_file_bytes(costs, car)));
    }
    // Every call leaves the folder's currency as USD.
    write_currency(QStringLiteral("USD"));
}

void BenchWork::write_currency(const QString& code) const {
    check(
        save_whole_file(*DataDir(path()).data_file(kCurrencyFileName), currency_file_bytes(code)));
}

QString BenchWork::write_fuelly_export(int rows) const {
    QByteArray text(
        "car_name,model,l/100km,odometer,km,litres,price,city_percentage,fuelup_date,"
        "date_added,tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,brand\n");
    // Rows fall three days apart from 3 * rows + 100 days back, so the last one is 103 days before
    // today; with 1500 rows the odometer ends at 139920 km.
    const QDate first = kToday.addDays(-3 * rows - 100);
    for (int k = 0; k < rows; ++k) {
        // 80 km and 5.5 to 6.5 litres a fill-up: some 30 miles a gallon,
        // 140,000 km (87,000 miles) at the last, below the vehicle's 90,000.
        const int km = 20000 + 80 * k;
        const double litres = 5.5 + 0.25 * (k % 5);
        const QDate day = first.addDays(3 * k);
        // Columns filled: consumption as litres / 80 * 100 (5.5 litres gives 6.88), odometer, 80
        // km, litres, a price from 1.80 to 1.86, 50 city, and the day as both fill-up date (at
        // 8:10) and date added.
        text += QStringLiteral("Bench,Sedan,%1,%2,80,%3,%4,50,%5 8:10,%5,,,0,0,,,\n")
                    .arg(QString::number(litres / 80 * 100, 'f', 2), QString::number(km),
                         QString::number(litres, 'f', 2),
                         QString::number(1.80 + 0.01 * (k % 7), 'f', 2),
                         day.toString(QStringLiteral("dd/MM/yyyy")))
                    .toUtf8();
    }
    // Written in the working folder's root, outside MNVDATA.
    const QString file = path() + QStringLiteral("/fuelly.csv");
    check(save_whole_file(file, text));
    return file;
}

std::unique_ptr<AppContext> BenchWork::make_context() const {
    // The clock stays at kBenchToday; nothing is read from the files here, so the state holds only
    // what the lines below set.
    auto context = std::make_unique<AppContext>(path(), std::make_unique<FixedClock>(kToday),
                                                std::make_unique<SeededRandom>());
    context->state.set_thresholds(Thresholds{});
    context->state.car_name = kBenchCar;
    context->state.car_file = kFile;
    context->state.gas_log_on = true;
    context->state.maint_log_on = true;
    return context;
}

std::unique_ptr<AppContext> BenchWork::open_vehicle(int index) const {
    auto context = make_context();
    SharedState& state = context->state;
    QString error;
    int count = 0;
    check(read_car_list(state, context->dir, count));
    // car_list is indexed from 1 like index, up to the count read_car_list reports.
    if (index < 1 || index > count) {
        fail(QStringLiteral("no vehicle %1 in the garage").arg(index));
    }
    state.car_index = index;
    state.car_name = state.car_list[index].description;
    state.car_file = state.car_list[index].file_name;
    check(read_service_items(state, context->dir, state.car_file));
    check(compute_fuel_figures(state, context->dir));
    return context;
}

// Vehicle 1's fuel log, the bench vehicle's.
QString BenchWork::fuel_log_path() const {
    return fuel_log_path(1);
}

QString BenchWork::fuel_log_path(int index) const {
    // The path follows the file name vehicle(index) gives, so it finds only files written for that
    // index by this class.
    return *DataDir(path()).data_file(fuel_log_file_name(vehicle(index).file_name));
}

QString BenchWork::maint_log_path(int index) const {
    return *DataDir(path()).data_file(maintenance_log_file_name(vehicle(index).file_name));
}

QString BenchWork::costs_path(int index) const {
    return *DataDir(path()).data_file(cost_file_name(vehicle(index).file_name));
}

}  // namespace mantivo::bench

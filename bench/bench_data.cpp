#include "bench_data.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "fuel/fuel_figures.h"
#include "setup/default_schedule.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/vehicle_files.h"

namespace mantivo::bench {
namespace {

const QDate kToday(2024, 6, 15);
const QString kFile = QStringLiteral("Benchcar");

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "bench data: %s\n", qPrintable(what));
    std::abort();
}

void check(bool ok, const QString& error) {
    if (!ok) {
        fail(error);
    }
}

// Position k of n in file order: which entry (0 = oldest) it holds.
int entry_at(int k, int n, FileOrder order) {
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
    return k;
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
    return {};
}

BenchWork::BenchWork() {
    if (!temp_.isValid() || !QDir(temp_.path()).mkdir(QStringLiteral("MNVDATA"))) {
        fail(QStringLiteral("cannot make a working folder"));
    }
    // The program's own pictures, as an installed program finds them.
    const QDir pictures(QStringLiteral(MANTIVO_PICTURES_DIR));
    const QStringList names = pictures.entryList(QDir::Files);
    if (names.isEmpty()) {
        fail(QStringLiteral("no pictures in ") + pictures.path());
    }
    for (const QString& name : names) {
        if (!QFile::copy(pictures.filePath(name), temp_.path() + QLatin1Char('/') + name)) {
            fail(QStringLiteral("cannot copy ") + name);
        }
    }
}

void BenchWork::write_vehicle(int entries, FileOrder order) {
    const DataDir dir(path());
    QString error;
    const CarInfo car{
        QStringLiteral("1999"), kBenchCar, QStringLiteral("90000"), QStringLiteral("YES"),
        QStringLiteral("YES"),  kFile,     date_to_ole(kToday)};
    check(
        record_file::rewrite_all_records(*dir.data_file(kCarInfoFile), QList<CarInfo>{car}, error),
        error);

    SharedState state;
    load_default_schedule(state, kToday);
    estimate_last_service(state, 90000, 1999, kToday);
    for (int k = 1; k <= kItemCount; ++k) {
        state.svc_items[k].ticked = 1;
    }
    check(write_service_items(state, dir, kFile, 1, kItemCount, error), error);

    // One fill-up a day back from today, the mileage rising with the date.
    QList<GasEntry> gas;
    QList<MaintEntry> maint;
    const int first_mileage = 90000 - 150 * entries;
    for (int k = 0; k < entries; ++k) {
        const int e = entry_at(k, entries, order);
        const QDate day = kToday.addDays(e - entries);
        const qint32 mileage = first_mileage + 150 * e;
        gas.append(GasEntry{date_to_ole(day), mileage, e == 0 ? 0.0f : 5.0f + float(e % 7),
                            e == 0 ? 0.0f : 25.0f + float(e % 11)});
        maint.append(make_maint_entry(day, mileage, QStringLiteral("Service %1").arg(e)));
    }
    check(record_file::rewrite_all_records(fuel_log_path(), gas, error), error);
    check(rewrite_maint_log(dir, kFile, maint, error), error);
}

std::unique_ptr<AppContext> BenchWork::make_context() const {
    auto context = std::make_unique<AppContext>(path(), std::make_unique<FixedClock>(kToday),
                                                std::make_unique<SeededRandom>());
    context->state.set_thresholds(Thresholds{});
    context->state.car_name = kBenchCar;
    context->state.car_file = kFile;
    context->state.gas_log_on = true;
    context->state.maint_log_on = true;
    return context;
}

QString BenchWork::fuel_log_path() const {
    return *DataDir(path()).data_file(fuel_log_file_name(kFile));
}

}  // namespace mantivo::bench

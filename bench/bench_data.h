#pragma once

// The data the benchmarks work on, written with the store's own writers into a
// temporary working folder: a vehicle with all 38 items ticked and fuel and
// maintenance logs of any length in one of three file orders, or a garage of
// several such vehicles for the saves.
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "store/app_context.h"

namespace mantivo::bench {

// The order the log entries stand in their files.
enum class FileOrder {
    InOrder,   // oldest (lowest mileage) first, as entered day by day
    Reversed,  // newest first
    OneLate,   // in order, but the last record is an old fill-up entered late
};
QString order_name(FileOrder order);

inline const QString kBenchCar = QStringLiteral("Bench Car");
// The day the benchmarks run on: the last entry of every log is the day before.
inline const QDate kBenchToday(2024, 6, 15);

class BenchWork {
public:
    // A working folder with the program's pictures in it, made in parent
    // (the system's temporary folder when empty).
    explicit BenchWork(const QString& parent = QString());
    QString path() const { return temp_.path(); }

    // carinfo.dat with the bench vehicle (both logs kept), its 38 ticked items,
    // and fuel and maintenance logs of `entries` records each.
    void write_vehicle(int entries, FileOrder order);

    // carinfo.dat with `vehicles` vehicles, the first the bench vehicle, each
    // with its 38 ticked items and fuel and maintenance logs of `entries`
    // records in order.
    void write_garage(int vehicles, int entries);

    // For the first `vehicles` vehicles of the garage: a cost on every
    // fill-up (not the first reading) and every service, and `fixed` fixed
    // costs of every category, once, monthly and yearly, some with an end;
    // the folder's currency.
    void write_garage_costs(int vehicles, int fixed);

    // A file as Fuelly exports it (metric, day-first dates, a price per
    // litre) of `rows` full fill-ups, one every few days up to some months
    // ago, the odometer below the bench vehicle's reading in miles, written
    // beside the data folder; its path.
    QString write_fuelly_export(int rows) const;
    // The data folder's currency file, naming code.
    void write_currency(const QString& code) const;

    // A context on the folder, its shared state set as the selection screen
    // leaves it for the bench vehicle.
    std::unique_ptr<AppContext> make_context() const;

    // A context on the folder with vehicle `index` (1-based) of the garage
    // chosen and read as the main screen reads it: the vehicle list, the
    // vehicle's items and its fuel log. Fails (aborts) on a read error.
    std::unique_ptr<AppContext> open_vehicle(int index) const;

    // The fuel log's path, and a vehicle's log paths.
    QString fuel_log_path() const;
    QString fuel_log_path(int index) const;
    QString maint_log_path(int index) const;
    QString costs_path(int index) const;

private:
    QTemporaryDir temp_;
};

}  // namespace mantivo::bench

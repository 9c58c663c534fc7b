/*
 * Holds one command run's state: the output and error streams, today's date, the data folder, its
 * DataDir, the writer lock and the vehicle count. open checks the folder, takes the lock, opens
 * the store, applies thresholds and reads the car list. let_go closes the store when the session
 * writes and still holds the lock, then drops the lock. The destructor calls let_go, so every
 * return path releases it. take_named_vehicle and named_or_listed_vehicles turn vehicle names into
 * 1-based car_list indices.
 */
#include "cli/commands/session.h"

#include <QDir>
#include <QFileInfo>

#include "cli/needed_files.h"
#include "cli/vehicle_choice.h"
#include "shell/vehicle_selection_logic.h"
#include "status/main_screen_logic.h"
#include "store/log.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/vehicle_files.h"

namespace mantivo::cli {

Session::Session(QTextStream& out_stream, QTextStream& err_stream, QDate today_date,
                 const QString& working_folder)
    : out(out_stream), err(err_stream), today(today_date), folder(working_folder) {}

Session::~Session() {
    let_go();
}

// A second call does nothing, because the first reset the lock. A failure to close the store is
// only logged and never returned.
void Session::let_go() {
    if (writes_ && lock && lock->held()) {
        if (const Result<void> closed = close_store(*dir); !closed) {
            qCWarning(lcMantivo) << "Could not close the store:" << closed.error();
        }
    }
    lock.reset();
}

Result<void> Session::open(Access access, bool with_thresholds) {
    dir = std::make_unique<DataDir>(folder);
    if (!QFileInfo(dir->data_dir()).isDir()) {
        return fail(QStringLiteral("there is no data folder %1. Name the folder that holds "
                                   "MNVDATA with --data-dir DIR or MANTIVO_HOME.")
                        .arg(QDir::toNativeSeparators(dir->data_dir())));
    }
    if (Result<void> readable = check_data_folder(dir->data_dir()); !readable) {
        return readable;
    }
    lock = std::make_unique<WriterLock>(*dir);
    // writes_ is set before the lock is acquired, so a later let_go knows whether to close the
    // store.
    writes_ = access == Access::Write;
    // A busy lock fails every command. Any other lock failure refuses a write with "Nothing was
    // imported.". For any other access, the session goes on without a lock and keeps the reason in
    // lock_unavailable.
    if (const Result<void> locked = lock->acquire(); locked.busy()) {
        return locked.failure();
    } else if (!locked) {
        lock.reset();
        if (access == Access::Write) {
            return fail(locked.error() + QStringLiteral(" Nothing was imported."));
        }
        lock_unavailable = locked.error();
    }
    const Result<bool> opened = open_store(*dir);
    if (!opened) {
        return opened.failure();
    }
    // A true result means open_store finished a change that an interrupted run had begun. This is
    // told on the error stream, and the session continues.
    if (*opened) {
        err << "mantivo: a change to the data folder that a stopped Mantivo window or command "
               "had begun was finished first."
            << Qt::endl;
    }

    const QString settings = *dir->data_file(kSettingsFile);
    // The settings file is checked only for commands that read thresholds and only when it exists.
    // If applying the startup values fails, a warning is printed and the defaults are used.
    if (with_thresholds && is_present(settings)) {
        if (Result<void> needed = check_needed_file(settings, 0); !needed) {
            return needed;
        }
    }
    if (const Result<void> applied = apply_startup_values(*state, *dir); !applied) {
        err << "mantivo: " << applied.error() << " The default thresholds apply." << Qt::endl;
    }
    const QString car_info = *dir->data_file(kCarInfoFile);
    // Without carinfo.dat the session opens with no vehicles, and count is not set by
    // read_car_list.
    if (!is_present(car_info)) {
        return success();  // no vehicle set up yet
    }
    if (Result<void> needed = check_needed_file(car_info, 0); !needed) {
        return needed;
    }
    return read_car_list(*state, *dir, count);
}

Result<int> Session::take_named_vehicle(const QString& name) {
    const Result<int> chosen = choose_vehicle(*state, count, name);
    if (!chosen) {
        // Its list of the vehicles ends with a line break; the failure is
        // told with one.
        return fail(chosen.error().chopped(1));
    }
    const int index = *chosen;
    QString description;
    // Any lookup result other than Found is reported as the vehicle's mileage in carinfo.dat not
    // being a number.
    if (take_vehicle(*state, index, description) != VehicleLookup::Found) {
        return fail(
            QStringLiteral("the mileage \"%1\" of %2 in carinfo.dat is no number.")
                .arg(state->car_list[index].mileage, vehicle_list_line(state->car_list[index])));
    }
    return index;
}

Result<QList<int>> Session::named_or_listed_vehicles(const QStringList& names) {
    QList<int> indices;
    // When names are given only the first is used. Any failure to resolve it is returned as it is.
    if (!names.isEmpty()) {
        const Result<int> index = take_named_vehicle(names.first());
        if (!index) {
            return index.failure();
        }
        indices.append(*index);
        return indices;
    }
    // Indices run from 1 up to both count and kMaxVehicles. Only vehicles whose list line
    // is_listed_line accepts are kept; for example, with count 3 and only vehicle 2 accepted, the
    // result is {2}.
    for (int i = 1; i <= count && i <= kMaxVehicles; ++i) {
        if (is_listed_line(vehicle_list_line(state->car_list[i]))) {
            indices.append(i);
        }
    }
    return indices;
}

}  // namespace mantivo::cli

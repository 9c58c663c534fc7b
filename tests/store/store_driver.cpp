// Performs one change of the store on a working folder the way the windows
// do it, through the same logic functions and without any window, so that
// the crash table can kill it at each of its writes and the race tests can
// run it beside the command line:
//
//   store_driver CHANGE WORKING_FOLDER [--wait] [--cost MINOR_UNITS]
//
// With --cost a fill-up, a service update or an added log entry keeps that
// cost with its entry.
//
// The vehicle is loaded as the main screen loads it before the change. With
// --wait the driver prints "loaded" once it has read what the window would
// show, then waits for a line on its standard input before it writes: the
// stale copy of a window left open while another writer works.
//
// Exit status: 0 saved, 1 failed, 3 refused because the files changed since
// they were read, 2 a wrong call or a fixture that could not be loaded.
// "open" is the recovery a start performs; "hold-lock" holds the writer lock
// until its standard input closes or a line arrives. "window" is a window's
// whole session: the start's recovery, several changes one after the other,
// each reported once saved ("saved NAME" on the standard output), and the
// close as the window ends ("closed"); --changes N stops after N changes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "backup/backup_copy.h"
#include "backup/backup_info.h"
#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "fuel/fuel_figures.h"
#include "fuel/fuel_log_logic.h"
#include "fuel/mileage_update_logic.h"
#include "maintlog/maint_log_logic.h"
#include "setup/new_vehicle.h"
#include "shell/vehicle_selection_logic.h"
#include "status/main_screen_logic.h"
#include "status/service_update_logic.h"
#include "store/settings_file.h"
#include "store/shared_state.h"
#include "store/store_change.h"
#include "store/vehicle_files.h"
#include "store/writer_lock.h"
#include "units/units_conversion.h"

using namespace mantivo;

namespace {

constexpr int kSaved = 0;
constexpr int kFailed = 1;
constexpr int kWrongCall = 2;
constexpr int kStale = 3;

// Every fixture is dated as the tests date it.
const QDate kToday(2024, 6, 15);

struct Options {
    QString vehicle = QStringLiteral("Blue Sedan");
    QString mileage = QStringLiteral("28350");
    QString gallons = QStringLiteral("11.5");
    int entry = 2;  // the fuel or maintenance entry to delete
    bool wait = false;
    int changes = -1;           // how many of the window's changes to make; -1 all
    std::optional<Money> cost;  // the cost typed with a fill-up, a service or an entry
};

int fail(const QString& message, int status = kFailed) {
    QTextStream(stderr) << "store_driver: " << message << Qt::endl;
    return status;
}

// The stale copy: what the window shows is read; the write waits for a word.
void pause_if_asked(const Options& options) {
    if (!options.wait) {
        return;
    }
    std::fputs("loaded\n", stdout);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) {
        return;  // the test closed the pipe: go on all the same
    }
}

// The start-up values and the main screen's load of the vehicle.
bool load_vehicle(SharedState& state, const DataDir& dir, const QString& vehicle, QString& error) {
    if (const Result<void> applied = apply_startup_values(state, dir); !applied) {
        error = applied.error();
        return false;
    }
    int count = 0;
    if (const Result<void> read = read_car_list(state, dir, count); !read) {
        error = read.error();
        return false;
    }
    state.car_name = vehicle;
    QString name;
    if (find_current_vehicle(state, count, name) != VehicleLookup::Found) {
        error = QStringLiteral("no vehicle is described as %1").arg(vehicle);
        return false;
    }
    if (const Result<void> read = read_service_items(state, dir, state.car_file); !read) {
        error = read.error();
        return false;
    }
    if (state.gas_log_on) {
        const Result<FuelFigures> figures = compute_fuel_figures(state, dir);
        if (!figures) {
            error = figures.error();
            return false;
        }
    }
    return true;
}

int run_open(const DataDir& dir, const Options&) {
    const Result<bool> opened = open_store(dir);
    if (!opened) {
        return fail(opened.error());
    }
    std::puts(*opened ? "repaired" : "clean");
    return kSaved;
}

int run_hold_lock(const DataDir& dir, const Options&) {
    WriterLock lock(dir);
    QString error;
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        return fail(error);
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char line[16];
    // A line or the end of the input lets go.
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
        return kSaved;
    }
    return kSaved;
}

// The mileage and fuel update dialog's OK, every question answered Yes.
int run_fill_up(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    MileageUpdate update;
    const QString date_text = QStringLiteral("6/15/24");
    for (const MileageCheck& check : mileage_update_checks(state, date_text, options.mileage,
                                                           options.gallons, kToday, update)) {
        if (check.kind != MileageCheck::Kind::Question) {
            return fail(QStringLiteral("the fill-up is refused: %1").arg(check.text), kWrongCall);
        }
    }
    update.cost = options.cost;
    QString message;
    bool stale = false;
    QString cost_not_kept;
    if (!write_mileage_update(state, dir, update, options.mileage, kToday, message, &stale,
                              &cost_not_kept)) {
        return fail(message, stale ? kStale : kFailed);
    }
    return cost_not_kept.isEmpty() ? kSaved : fail(cost_not_kept);
}

// The service update dialog: item 1 performed today at the current mileage,
// with its maintenance log line.
int run_service_update(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    const int item = 1;
    const PerformedValues performed{state.cur_mi, kToday};
    const ServiceItem updated =
        updated_item(state.svc_items[item], ServiceChoice::Performed, performed);
    const MaintEntry entry =
        service_log_entry(performed, QStringLiteral("Changed the oil and the filter"));
    QString message;
    QString cost_not_kept;
    switch (record_service(state, dir, item, updated, state.maint_log_on ? &entry : nullptr,
                           message, options.cost, &cost_not_kept)) {
        case ServiceRecorded::Yes:
            return cost_not_kept.isEmpty() ? kSaved : fail(cost_not_kept);
        case ServiceRecorded::Stale:
            return fail(message, kStale);
        default:
            return fail(message);
    }
}

// The add-entry dialog's "Add to Maintenance Log", with the cost typed.
int run_add_log_entry(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    const MaintEntry entry =
        make_maint_entry(kToday, state.cur_mi, QStringLiteral("New brake pads"));
    QString cost_not_kept;
    if (const Result<void> added = add_log_entry(state, dir, entry, options.cost, cost_not_kept);
        !added) {
        return fail(added.error());
    }
    return cost_not_kept.isEmpty() ? kSaved : fail(cost_not_kept);
}

// The Costs window's new fixed cost: the costs file alone.
int run_fixed_cost(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        return fail(locked.error());
    }
    Result<CostsNow> now = read_costs_now(dir, state.car_list[state.car_index]);
    if (!now) {
        return fail(now.error());
    }
    now->costs.fixed.append(FixedCost{CostCategory::Insurance, Money{45000}, QDate(2024, 7, 1), 6,
                                      std::nullopt, QStringLiteral("Half-yearly premium")});
    StoreChange change(dir);
    add_costs_change(change, state.car_list[state.car_index], now->costs);
    if (const Result<void> saved = change.commit(); !saved) {
        return fail(saved.error());
    }
    return kSaved;
}

// The settings dialog's change of the folder's currency.
int run_currency(const DataDir& dir, const Options& options) {
    pause_if_asked(options);
    if (const Result<void> saved = save_folder_currency(dir, QStringLiteral("EUR")); !saved) {
        return fail(saved.error());
    }
    return kSaved;
}

// The fuel log window's Delete Entry on its own copy of the log.
int run_delete_fuel_entry(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    if (!read_gas_view(state, dir, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    if (options.entry < 2 || options.entry > state.gas_view_count) {
        return fail(QStringLiteral("no entry %1 to delete").arg(options.entry), kWrongCall);
    }
    bool stale = false;
    if (!delete_gas_entry(state, dir, options.entry, error, &stale)) {
        return fail(error, stale ? kStale : kFailed);
    }
    return kSaved;
}

// The maintenance log viewer's Delete Entry.
int run_delete_maint_entry(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    if (!load_maint_log(state, dir, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    if (options.entry < 1 || options.entry > state.maint_count) {
        return fail(QStringLiteral("no entry %1 to delete").arg(options.entry), kWrongCall);
    }
    switch (delete_maint_entry(state, dir, options.entry, error)) {
        case MaintDeleted::Yes:
            return kSaved;
        case MaintDeleted::Stale:
            return fail(error, kStale);
        default:
            return fail(error);
    }
}

// The profile screen's Continue for a new vehicle with both logs.
int run_new_vehicle(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (const Result<void> applied = apply_startup_values(state, dir); !applied) {
        return fail(applied.error(), kWrongCall);
    }
    pause_if_asked(options);
    const NewVehicleEntry entry{QStringLiteral("2021"), QStringLiteral("Silver Van"),
                                QStringLiteral("1500"), true, true};
    const CreateVehicleResult result = create_vehicle(state, dir, entry, kToday);
    if (result.outcome != CreateVehicleResult::Outcome::Created) {
        return fail(QStringLiteral("the vehicle was not created (%1)").arg(result.error));
    }
    return kSaved;
}

// The first setup screen's change of units: the named vehicle's figures
// converted to kilometres and litres.
int run_units_change(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    if (!load_vehicle(state, dir, options.vehicle, error)) {
        return fail(error, kWrongCall);
    }
    pause_if_asked(options);
    const Result<UnitsChanged> result = change_vehicle_units(
        dir, state.car_file,
        VehicleUnits{DistanceUnit::Kilometres, FuelUnit::Litres, EconomyFigure::LitresPer100Km});
    if (!result) {
        return fail(QStringLiteral("the units were not changed: %1").arg(result.error()));
    }
    return kSaved;
}

// The selection screen's Delete of the named vehicle.
int run_delete_vehicle(const DataDir& dir, const Options& options) {
    SharedState state;
    QString error;
    int count = 0;
    if (const Result<void> applied = apply_startup_values(state, dir); !applied) {
        return fail(applied.error(), kWrongCall);
    }
    if (const Result<void> read = read_car_list(state, dir, count); !read) {
        return fail(read.error(), kWrongCall);
    }
    int position = 0;
    for (int i = 1; i <= count; ++i) {
        if (state.car_list[i].description == options.vehicle) {
            position = i;
        }
    }
    if (position == 0) {
        return fail(QStringLiteral("no vehicle is described as %1").arg(options.vehicle),
                    kWrongCall);
    }
    pause_if_asked(options);
    switch (delete_vehicle(state, dir, count, position, error)) {
        case VehicleDeleted::Yes:
            return kSaved;
        case VehicleDeleted::Stale:
            return fail(error, kStale);
        default:
            return fail(error);
    }
}

// The settings dialog's OK.
int run_settings(const DataDir& dir, const Options& options) {
    pause_if_asked(options);
    if (const Result<void> saved = write_settings_file(dir, 300, 600, 400); !saved) {
        return fail(saved.error());
    }
    return kSaved;
}

// The selection screen's Restore from the folder bkinfo.dat names.
int run_restore(const DataDir& dir, const Options& options) {
    const BackupInfoResult read = read_backup_info(dir);
    if (read.status != BackupInfoRead::Read) {
        return fail(QStringLiteral("no backup profile: %1").arg(read.error), kWrongCall);
    }
    pause_if_asked(options);
    QString error;
    if (!restore_files(read.info.backup_dir, read.info.data_dir, error)) {
        return fail(error);
    }
    return kSaved;
}

// The backup window's Backup to the folder bkinfo.dat names, which then
// records today as the day of the last backup.
int run_backup(const DataDir& dir, const Options& options) {
    const BackupInfoResult read = read_backup_info(dir);
    if (read.status != BackupInfoRead::Read) {
        return fail(QStringLiteral("no backup profile: %1").arg(read.error), kWrongCall);
    }
    pause_if_asked(options);
    const QString folder = read.info.backup_dir;
    QDir().mkdir(folder);
    QString error;
    if (!back_up_files(dir.data_dir(), folder, error)) {
        return fail(error);
    }
    const BackupInfo info{folder, data_dir_field(dir), kToday, read.info.interval};
    if (!write_backup_info(dir, info, error)) {
        return fail(error);
    }
    return kSaved;
}

// A window's session. Every change works from the files as they are, as
// the window's dialogs do; the second fill-up comes later on the odometer.
int run_window(const DataDir& dir, const Options& options) {
    if (const Result<bool> opened = open_store(dir); !opened) {
        return fail(opened.error());
    }
    Options later = options;
    later.mileage = QStringLiteral("28700");
    const QList<std::pair<QString, std::function<int()>>> changes = {
        {QStringLiteral("fill-up"), [&] { return run_fill_up(dir, options); }},
        {QStringLiteral("service-update"), [&] { return run_service_update(dir, options); }},
        {QStringLiteral("delete-fuel-entry"), [&] { return run_delete_fuel_entry(dir, options); }},
        {QStringLiteral("new-vehicle"), [&] { return run_new_vehicle(dir, options); }},
        {QStringLiteral("settings"), [&] { return run_settings(dir, options); }},
        {QStringLiteral("second fill-up"), [&] { return run_fill_up(dir, later); }},
    };
    const qsizetype count = options.changes < 0 ? changes.size() : options.changes;
    for (qsizetype i = 0; i < count && i < changes.size(); ++i) {
        if (const int status = changes[i].second(); status != kSaved) {
            return status;
        }
        std::printf("saved %s\n", qPrintable(changes[i].first));
        std::fflush(stdout);
    }
    if (const Result<void> closed = close_store(dir); !closed) {
        return fail(closed.error());
    }
    std::puts("closed");
    return kSaved;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::map<QString, std::function<int(const DataDir&, const Options&)>> changes = {
        {QStringLiteral("open"), run_open},
        {QStringLiteral("hold-lock"), run_hold_lock},
        {QStringLiteral("fill-up"), run_fill_up},
        {QStringLiteral("service-update"), run_service_update},
        {QStringLiteral("add-log-entry"), run_add_log_entry},
        {QStringLiteral("fixed-cost"), run_fixed_cost},
        {QStringLiteral("currency"), run_currency},
        {QStringLiteral("delete-fuel-entry"), run_delete_fuel_entry},
        {QStringLiteral("delete-maint-entry"), run_delete_maint_entry},
        {QStringLiteral("new-vehicle"), run_new_vehicle},
        {QStringLiteral("delete-vehicle"), run_delete_vehicle},
        {QStringLiteral("units-change"), run_units_change},
        {QStringLiteral("settings"), run_settings},
        {QStringLiteral("restore"), run_restore},
        {QStringLiteral("backup"), run_backup},
        {QStringLiteral("window"), run_window},
    };
    const QStringList args = app.arguments();
    const auto change = args.size() >= 3 ? changes.find(args[1]) : changes.end();
    if (change == changes.end()) {
        return fail(QStringLiteral("usage: store_driver CHANGE WORKING_FOLDER [options]"),
                    kWrongCall);
    }
    Options options;
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == QLatin1String("--wait")) {
            options.wait = true;
        } else if (arg == QLatin1String("--vehicle") && has_value) {
            options.vehicle = args[++i];
        } else if (arg == QLatin1String("--mileage") && has_value) {
            options.mileage = args[++i];
        } else if (arg == QLatin1String("--gallons") && has_value) {
            options.gallons = args[++i];
        } else if (arg == QLatin1String("--entry") && has_value) {
            options.entry = args[++i].toInt();
        } else if (arg == QLatin1String("--cost") && has_value) {
            options.cost = Money{args[++i].toLongLong()};
        } else if (arg == QLatin1String("--changes") && has_value) {
            options.changes = args[++i].toInt();
        } else {
            return fail(QStringLiteral("unknown option %1").arg(arg), kWrongCall);
        }
    }
    return change->second(DataDir(args[2]), options);
}

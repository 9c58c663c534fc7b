#include "setup/new_vehicle.h"

#include <QFile>
#include <QFileInfo>

#include "setup/default_schedule.h"
#include "store/codepage.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "store/writer_lock.h"
#include "units/units_file.h"

namespace mantivo {
namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

bool can_stand_in_file_name(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F) {
        return false;  // control characters
    }
    switch (u) {
        case u'/':
        case u'\\':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return false;
        default:
            break;
    }
    // The name is stored in carinfo.dat in the single-byte code page; a
    // character it cannot hold would be stored as "?" and no longer name the
    // file on disk.
    return encode_cp1252(QStringView(&c, 1)) != QByteArrayLiteral("?");
}

// Anything of that name counts, a link to nowhere included: writing through
// it would create a file somewhere else.
bool exists_in_data_dir(const DataDir& dir, const QString& name) {
    const auto path = dir.data_file(name);
    if (!path) {
        return true;
    }
    const QFileInfo info(*path);
    return info.exists() || info.isSymLink();
}

}  // namespace

bool is_valid_vehicle_year(const QString& text) {
    const double year = leading_number(text);
    return year >= 1900 && year <= 2050;
}

bool is_valid_vehicle_description(const QString& text) {
    return text.size() >= 4;
}

QString vehicle_year_message() {
    return QStringLiteral(
        "The vehicle year you entered is not valid. Please select a year between 1900 and 2050");
}

QString vehicle_description_message() {
    return QStringLiteral(
        "The vehicle description you entered is not valid. Please enter a longer description");
}

QString vehicle_mileage_message() {
    return QStringLiteral("Invalid Mileage. No commas, periods, or other characters allowed");
}

QString zero_mileage_question() {
    return QStringLiteral("Are you sure that the current mileage of your car is 0?");
}

QString file_name_taken_message() {
    return QStringLiteral("File error. Please change vehicle description.");
}

QString vehicle_files_failure_message() {
    return QStringLiteral(
        "Error. Could not create the vehicle's files in the MNVDATA folder. The vehicle was not "
        "set up.");
}

QString base_file_name(const QString& description) {
    QString name = description.left(4) + description.right(4);
    for (QChar& c : name) {
        if (!can_stand_in_file_name(c)) {
            c = QLatin1Char('_');
        }
    }
    if (name.startsWith(QLatin1Char('.'))) {
        name[0] = QLatin1Char('_');  // no hidden file, no "." or ".."
    }
    return name;
}

CreateVehicleResult create_vehicle(SharedState& state, const DataDir& dir,
                                   const NewVehicleEntry& entry, QDate today,
                                   const VehicleUnits& units) {
    using Outcome = CreateVehicleResult::Outcome;
    CreateVehicleResult result;
    const QString name = base_file_name(entry.description);
    result.file_name = name;
    const QString gas_name = name + QStringLiteral(".gas");
    const QString log_name = name + QStringLiteral(".log");

    // The checks and the writes are made under the writer lock, on the
    // files as they are now.
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        result.error = locked.error();
        result.outcome = Outcome::WriteFailed;
        return result;
    }

    // A name in use by another vehicle's files would mix two vehicles' data.
    if (!DataDir::is_plain_file_name(name) || exists_in_data_dir(dir, name) ||
        exists_in_data_dir(dir, gas_name) || exists_in_data_dir(dir, log_name)) {
        result.outcome = Outcome::NameTaken;
        return result;
    }

    const QString list_path = *dir.data_file(kCarInfoFile);
    int n = 0;
    if (QFileInfo::exists(list_path)) {
        if (record_file::count(list_path) >= kMaxVehicles) {
            result.outcome = Outcome::Full;
            result.error = vehicle_capacity_message();
            return result;
        }
        if (const Result<void> read = read_car_list(state, dir, n); !read) {
            result.error = read.error();
            result.outcome = Outcome::ListUnreadable;
            return result;
        }
        for (int i = 1; i <= n; ++i) {
            if (state.car_list[i].file_name == name) {
                result.outcome = Outcome::NameTaken;
                return result;
            }
        }
    }

    const qint32 mileage = to_int32(leading_number(entry.mileage)).value_or(0);
    const qint16 year = to_int16(leading_number(entry.year)).value_or(0);
    const double created = date_to_ole(today);

    // The year is kept as its four digits: the vehicle list and the choice of
    // a vehicle read the year as the first four characters of a list line.
    CarInfo car{QString::number(year),
                entry.description,
                entry.mileage,
                entry.gas_log ? kYes : kNo,
                entry.maint_log ? kYes : kNo,
                name,
                created};
    const GasEntry first_fuel{created, mileage, 0.0f, 0.0f};
    const MaintEntry first_log{created, mileage,
                               fixed_text(QStringLiteral("Maintenance Log Started"))};

    // The vehicle's record and its first log records are one change: a
    // record without its files would be listed but could never be opened.
    StoreChange change(dir);
    change.write_at(kCarInfoFile, record_file::count(list_path) * kSlotSize, encode_record(car));
    if (entry.gas_log) {
        change.write_at(gas_name, 0, encode_record(first_fuel));
    }
    if (entry.maint_log) {
        change.write_at(log_name, 0, encode_record(first_log));
    }
    add_units_change(change, car, units);
    QString error;
    if (const Result<void> saved = change.commit(); !saved) {
        error = saved.error();
        result.outcome = Outcome::WriteFailed;
        result.error = error;
        return result;
    }

    state.setup_cur_mi = mileage;
    state.car_list[n + 1] = car;
    state.car_year = year;
    state.car_file = name;
    if (entry.gas_log) {
        state.gas_log[1] = first_fuel;
    }
    if (entry.maint_log) {
        state.maint_log[1] = first_log;
    }
    state.new_car_setup = true;
    load_default_schedule(state, today, units);
    estimate_last_service(state, state.setup_cur_mi, state.car_year, today, units);
    return result;
}

}  // namespace mantivo

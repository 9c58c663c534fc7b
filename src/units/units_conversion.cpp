#include "units/units_conversion.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "costs/cost_file.h"
#include "store/values.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

// A mileage no odometer reaches: the date-only items' marker.
constexpr qint32 kDateOnlyMarker = 9999999;

// Decimals of a fuel quantity as the fuel box takes it.
constexpr double kTypedSteps = 1000.0;
// How near a converted quantity coming back must be to a typed one.
constexpr double kSnapShare = 1e-6;

// Whether a float is the one a quantity of at most three decimals gives.
bool is_typed_quantity(float value) {
    const double steps = std::round(double(value) * kTypedSteps);
    return std::abs(steps) < 1e12 && float(steps / kTypedSteps) == value;
}

// A converted quantity: the typed quantity it came from when one lies within
// a millionth of it, else the nearest float.
float settle(double exact) {
    const double typed = std::round(exact * kTypedSteps) / kTypedSteps;
    return std::abs(typed - exact) <= kSnapShare * std::abs(exact) ? float(typed) : float(exact);
}

float converted_back(float quantity, FuelUnit from, FuelUnit to) {
    return settle(convert_fuel(double(quantity), to, from));
}

}  // namespace

float convert_fuel_figure(float quantity, FuelUnit from, FuelUnit to) {
    if (from == to || quantity == 0.0f || !std::isfinite(quantity)) {
        return quantity;
    }
    const double exact = convert_fuel(double(quantity), from, to);
    if (!is_typed_quantity(quantity)) {
        return settle(exact);  // a converted quantity on its way back
    }
    // A typed quantity: of the floats next to the exact figure, the nearest
    // that is no typed quantity itself and comes back as this one.
    const float nearest = float(exact);
    const float inf = std::numeric_limits<float>::infinity();
    std::array<float, 5> near{nearest, std::nextafter(nearest, -inf), std::nextafter(nearest, inf),
                              0.0f, 0.0f};
    near[3] = std::nextafter(near[1], -inf);
    near[4] = std::nextafter(near[2], inf);
    std::sort(near.begin(), near.end(), [exact](float a, float b) {
        return std::abs(double(a) - exact) < std::abs(double(b) - exact);
    });
    for (float candidate : near) {
        if (!is_typed_quantity(candidate) && converted_back(candidate, from, to) == quantity) {
            return candidate;
        }
    }
    return nearest;
}

float convert_economy_figure(float figure, const VehicleUnits& from, const VehicleUnits& to) {
    if ((from.distance == to.distance && from.fuel == to.fuel) || !std::isfinite(figure)) {
        return figure;
    }
    return float(convert_stored_economy(double(figure), from, to));
}

std::optional<qint32> convert_record_mileage(qint32 mileage, DistanceUnit from, DistanceUnit to) {
    if (mileage == 0 || mileage == kDateOnlyMarker) {
        return mileage;
    }
    return convert_odometer(mileage, from, to);
}

std::optional<QString> convert_mileage_text(const QString& text, DistanceUnit from,
                                            DistanceUnit to) {
    if (text.isEmpty() || from == to) {
        return text;
    }
    const std::optional<qint32> reading = to_int32(round_half_even(leading_number(text)));
    if (!reading) {
        return std::nullopt;
    }
    const std::optional<qint32> converted = convert_odometer(*reading, from, to);
    if (!converted || *converted > kMostMileageText || *converted < 0) {
        return std::nullopt;
    }
    return QString::number(*converted);
}

bool convert_service_item(ServiceItem& item, DistanceUnit from, DistanceUnit to) {
    const std::optional<qint32> interval = convert_record_mileage(item.mileage_interval, from, to);
    const std::optional<qint32> last = convert_record_mileage(item.last_mileage, from, to);
    if (!interval || !last) {
        return false;
    }
    item.mileage_interval = *interval;
    item.last_mileage = *last;
    return true;
}

namespace {

// A record file's bytes as they are now; an absent file gives none.
bool read_bytes(const DataDir& dir, const QString& name, qint64 most, QByteArray& bytes,
                bool& exists, QString& error) {
    bytes.clear();
    const Result<QString> path = dir.data_file(name);
    if (!path) {
        error = QStringLiteral("\"%1\" is not a file name of the data directory.").arg(name);
        return false;
    }
    exists = QFileInfo::exists(*path);
    if (!exists) {
        return true;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not open %1: %2").arg(*path, file.errorString());
        return false;
    }
    if (file.size() > most) {
        error = QStringLiteral("%1 holds more records than the program keeps").arg(*path);
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        error = QStringLiteral("Could not read %1: %2").arg(*path, file.errorString());
        return false;
    }
    return true;
}

// Rewrites each record of a file of fixed-size records in place, in a copy
// of its bytes: every other byte stays as it is. A last record cut short
// (what an append cut off leaves) is left as it is; a damaged record
// elsewhere fails. convert returns false with a refusal for a figure that
// does not fit.
template <typename Record, typename Convert>
bool convert_records(QByteArray& bytes, const QString& name, qint64 most_records, Convert convert,
                     QString& refusal, QString& error) {
    const qint64 count = qMin<qint64>(most_records, (bytes.size() + kSlotSize - 1) / kSlotSize);
    for (qint64 k = 0; k < count; ++k) {
        const qsizetype offset = qsizetype(k) * kSlotSize;
        const qsizetype length = qMin<qsizetype>(kSlotSize, bytes.size() - offset);
        Record record;
        if (!decode_record(QByteArrayView(bytes).sliced(offset, length), record)) {
            if (k == count - 1 && length < kSlotSize) {
                break;  // a piece of a record at the end: not a record, left alone
            }
            error = QStringLiteral("Record %1 of %2 is damaged.").arg(k + 1).arg(name);
            return false;
        }
        if (!convert(record, int(k + 1), refusal)) {
            return false;
        }
        const QByteArray encoded = encode_record(record);
        bytes.replace(offset, encoded.size(), encoded);
    }
    return true;
}

QString does_not_fit(const QString& what, qint32 mileage) {
    return QStringLiteral("the mileage %1 of %2 would not fit its field").arg(mileage).arg(what);
}

}  // namespace

Result<void> add_units_conversion(StoreChange& change, const DataDir& dir, int position,
                                  const CarInfo& car, const VehicleUnits& from,
                                  const VehicleUnits& to) {
    QString refusal;
    QString error;
    // Each failing step below leaves a refusal or an error.
    const auto failed = [&refusal, &error]() -> Result<void> {
        return refusal.isEmpty() ? Result<void>(fail(error)) : Result<void>(refuse(refusal));
    };
    StoreChange steps(dir);
    const bool distance = from.distance != to.distance;
    const bool fuel = from.fuel != to.fuel;
    QByteArray bytes;
    bool exists = false;
    // The entries as converted, for their costs: a log not converted is null.
    QList<GasEntry> fuel_after;
    QList<MaintEntry> maint_after;
    bool fuel_converted = false;
    bool maint_converted = false;

    if (distance) {
        // The vehicle's record: only its mileage text changes. A record that
        // grows takes bytes of its own slot; one that shrinks leaves zeros
        // where its end was, or ends the file where it ended the file.
        if (!read_bytes(dir, kCarInfoFile, qint64(kMaxVehicles) * kSlotSize, bytes, exists,
                        error)) {
            return failed();
        }
        const qsizetype start = qsizetype(position - 1) * kSlotSize;
        CarInfo stored;
        if (position < 1 || start >= bytes.size() ||
            !decode_record(QByteArrayView(bytes).sliced(
                               start, qMin<qsizetype>(kSlotSize, bytes.size() - start)),
                           stored) ||
            stored.file_name != car.file_name) {
            error = QStringLiteral("Record %1 of carinfo.dat is not the vehicle %2.")
                        .arg(position)
                        .arg(car.description);
            return failed();
        }
        const std::optional<QString> mileage =
            convert_mileage_text(stored.mileage, from.distance, to.distance);
        if (!mileage) {
            refusal = QStringLiteral(
                          "the current mileage %1 would be more than the six digits the "
                          "mileage boxes take")
                          .arg(stored.mileage);
            return failed();
        }
        CarInfo converted = stored;
        converted.mileage = *mileage;
        const QByteArray old_record = encode_record(stored);
        const QByteArray record = encode_record(converted);
        if (record.size() > kSlotSize) {
            refusal = QStringLiteral("the vehicle's record would not fit its slot");
            return failed();
        }
        QByteArray out = bytes.left(start) + record;
        if (record.size() < old_record.size()) {
            if (bytes.size() > start + old_record.size()) {
                out += QByteArray(old_record.size() - record.size(), '\0') +
                       bytes.mid(start + old_record.size());
            }
        } else if (bytes.size() > start + record.size()) {
            out += bytes.mid(start + record.size());
        }
        steps.replace(kCarInfoFile, out);
    }

    if (distance || fuel) {
        const QString gas_name = car.file_name + QStringLiteral(".gas");
        if (!read_bytes(dir, gas_name, qint64(kMaxLogEntries) * kSlotSize, bytes, exists, error)) {
            return failed();
        }
        if (exists) {
            const auto convert = [&](GasEntry& entry, int k, QString& why) {
                const std::optional<qint32> mileage =
                    convert_record_mileage(entry.mileage, from.distance, to.distance);
                if (!mileage) {
                    why = does_not_fit(QStringLiteral("fuel log entry %1").arg(k), entry.mileage);
                    return false;
                }
                entry.mileage = *mileage;
                entry.gallons = convert_fuel_figure(entry.gallons, from.fuel, to.fuel);
                entry.mpg = convert_economy_figure(entry.mpg, from, to);
                fuel_after.append(entry);
                return true;
            };
            if (!convert_records<GasEntry>(bytes, gas_name, kMaxLogEntries, convert, refusal,
                                           error)) {
                return failed();
            }
            steps.replace(gas_name, bytes);
            fuel_converted = true;
        }
    }

    if (distance) {
        const QString log_name = car.file_name + QStringLiteral(".log");
        if (!read_bytes(dir, log_name, qint64(kMaxLogEntries) * kSlotSize, bytes, exists, error)) {
            return failed();
        }
        if (exists) {
            const auto convert = [&](MaintEntry& entry, int k, QString& why) {
                const std::optional<qint32> mileage =
                    convert_record_mileage(entry.mileage, from.distance, to.distance);
                if (!mileage) {
                    why = does_not_fit(QStringLiteral("maintenance log entry %1").arg(k),
                                       entry.mileage);
                    return false;
                }
                entry.mileage = *mileage;
                maint_after.append(entry);
                return true;
            };
            if (!convert_records<MaintEntry>(bytes, log_name, kMaxLogEntries, convert, refusal,
                                             error)) {
                return failed();
            }
            steps.replace(log_name, bytes);
            maint_converted = true;
        }

        // The item file holds 38 records; whatever lies beyond them is kept
        // as it is (up to a size no item file of the program reaches).
        constexpr qint64 kMostItemFileBytes = 1 << 20;
        if (!read_bytes(dir, car.file_name, kMostItemFileBytes, bytes, exists, error)) {
            return failed();
        }
        if (exists) {
            const auto convert = [&](ServiceItem& item, int k, QString& why) {
                const ServiceItem before = item;
                if (!convert_service_item(item, from.distance, to.distance)) {
                    why = does_not_fit(QStringLiteral("service item %1").arg(k),
                                       qMax(before.mileage_interval, before.last_mileage));
                    return false;
                }
                return true;
            };
            if (!convert_records<ServiceItem>(bytes, car.file_name, kItemCount, convert, refusal,
                                              error)) {
                return failed();
            }
            steps.replace(car.file_name, bytes);
        }
    }

    // The entries' costs are set anew on the converted entries: a cost left
    // on its old fingerprint would never find its entry again. Costs that
    // cannot be read are not rewritten, so the change is refused until the
    // costs file is put right.
    if (const Result<void> costs =
            fuel_converted || maint_converted
                ? add_costs_of_conversion(steps, dir, car, fuel_converted ? &fuel_after : nullptr,
                                          maint_converted ? &maint_after : nullptr)
                : success();
        !costs) {
        refusal =
            QStringLiteral(
                "the vehicle's costs cannot be read (%1); its Costs window tells what to do about "
                "them")
                .arg(costs.error());
        return failed();
    }
    for (const StoreChange::Step& step : steps.steps()) {
        if (step.kind == StoreChange::Step::Remove) {
            change.remove(step.name);
        } else {
            change.replace(step.name, step.bytes);
        }
    }
    add_units_change(change, car, to);
    return success();
}

Result<UnitsChanged> change_vehicle_units(const DataDir& dir, const QString& car_file,
                                          const VehicleUnits& to) {
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        return locked.failure();
    }
    // The vehicle as carinfo.dat holds it now (the last record of that name,
    // as the main screen finds a vehicle).
    QByteArray bytes;
    bool exists = false;
    QString error;
    if (!read_bytes(dir, kCarInfoFile, qint64(kMaxVehicles) * kSlotSize, bytes, exists, error)) {
        return fail(error);
    }
    UnitsChanged changed;
    int position = 0;
    for (qsizetype start = 0; start < bytes.size(); start += kSlotSize) {
        CarInfo car;
        if (decode_record(QByteArrayView(bytes).sliced(
                              start, qMin<qsizetype>(kSlotSize, bytes.size() - start)),
                          car) &&
            car.file_name == car_file) {
            position = int(start / kSlotSize) + 1;
            changed.car = car;
        }
    }
    if (position == 0) {
        return fail(QStringLiteral("No vehicle of carinfo.dat has the files %1.").arg(car_file));
    }
    const Result<VehicleUnits> from = read_vehicle_units(dir, changed.car);
    if (!from) {
        return from.failure();
    }
    changed.from = *from;
    if (changed.from == to) {
        return changed;
    }
    StoreChange change(dir);
    if (Result<void> added =
            add_units_conversion(change, dir, position, changed.car, changed.from, to);
        !added) {
        return added.failure();
    }
    if (const Result<void> saved = change.commit(); !saved) {
        return saved.failure();
    }
    changed.car.mileage =
        convert_mileage_text(changed.car.mileage, changed.from.distance, to.distance)
            .value_or(changed.car.mileage);
    return changed;
}

QString units_not_changed_message(const QString& reason) {
    return QStringLiteral("The units were not changed: %1. Nothing was converted or saved.")
        .arg(reason);
}

}  // namespace mantivo

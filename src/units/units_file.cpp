/*
 * Writes and reads a vehicle's units file. Writing builds the text and encodes it in the data
 * files' code page. Reading decodes it, skips blank lines, lines without '=' and unknown keys, and
 * needs all four known keys. The file is only written or removed through a StoreChange, so it
 * lands in the store together with the rest of that change.
 */
#include "units/units_file.h"

#include "store/codepage.h"
#include "store/store_files.h"

namespace mantivo {

// The file: one "key=value" line each, CR LF, in the data files' code page:
//   distance=km
//   fuel=l
//   economy=l/100km
//   vehicle=Blue Sedan
// Lines of other keys are left to later versions and skipped.
QString units_file_name(const QString& car_file) {
    return car_file + QStringLiteral(".units");
}

QByteArray units_file_bytes(const VehicleUnits& units, const CarInfo& car) {
    const QString text = QStringLiteral("distance=%1\r\nfuel=%2\r\neconomy=%3\r\nvehicle=%4\r\n")
                             .arg(distance_code(units.distance), fuel_code(units.fuel),
                                  economy_code(units.economy), car.description);
    return encode_cp1252(text);
}

Result<VehicleUnits> decode_units_file(const QByteArray& bytes, const CarInfo& car) {
    std::optional<DistanceUnit> distance;
    std::optional<FuelUnit> fuel;
    std::optional<EconomyFigure> economy;
    std::optional<QString> vehicle;
    const QString text = decode_cp1252(bytes);
    // Each line loses a trailing CR, so CR LF and bare LF files decode alike; the empty piece
    // after the final CR LF is then skipped as a blank line.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || equals < 0) {
            continue;
        }
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        // A key given twice keeps its last line, since each match overwrites the earlier value.
        if (key == QLatin1String("distance")) {
            distance = distance_from_code(value);
        } else if (key == QLatin1String("fuel")) {
            fuel = fuel_from_code(value);
        } else if (key == QLatin1String("economy")) {
            economy = economy_from_code(value);
        } else if (key == QLatin1String("vehicle")) {
            vehicle = value;
        }
    }
    if (!distance || !fuel || !economy || !vehicle) {
        return fail(QStringLiteral("the units file of %1 is damaged (it needs distance, fuel, "
                                   "economy and vehicle lines with known units)")
                        .arg(car.description));
    }
    // The vehicle line must equal the description exactly: a file naming "Blue Sedan" read for a
    // vehicle described "Red Van" gives the default units, not a failure.
    return *vehicle == car.description ? VehicleUnits{*distance, *fuel, *economy} : VehicleUnits{};
}

Result<VehicleUnits> read_vehicle_units(const DataDir& dir, const CarInfo& car) {
    // A units file holds four short lines; anything much larger is no units file.
    constexpr qint64 kMostBytes = 4096;
    const QString name = units_file_name(car.file_name);
    const Result<std::optional<QByteArray>> bytes = read_side_file(dir, name, kMostBytes);
    if (!bytes) {
        return bytes.failure();
    }
    // The outer result held a file read; an empty optional inside it means there is no file, which
    // stands for the default units.
    if (!*bytes) {
        return VehicleUnits{};
    }
    Result<VehicleUnits> units = decode_units_file(**bytes, car);
    if (!units) {
        // The reason from decoding gets the file's path in front, so the log names the damaged
        // file.
        return fail(*dir.data_file(name) + QStringLiteral(": ") + units.error());
    }
    return units;
}

void add_units_change(StoreChange& change, const CarInfo& car, const VehicleUnits& units) {
    const QString name = units_file_name(car.file_name);
    // Default units remove the file rather than write one.
    if (units.is_default()) {
        change.remove(name);
    } else {
        change.replace(name, units_file_bytes(units, car));
    }
}

Result<void> save_vehicle_units(const DataDir& dir, const CarInfo& car, const VehicleUnits& units) {
    // The name is checked before any change is built, so a base file name that is not a plain name
    // of the data directory is refused and nothing is touched.
    if (!DataDir::is_plain_file_name(units_file_name(car.file_name))) {
        return fail(QStringLiteral("\"%1\" is not a file name of the data directory.")
                        .arg(units_file_name(car.file_name)));
    }
    StoreChange change(dir);
    add_units_change(change, car, units);
    return change.commit();
}

}  // namespace mantivo

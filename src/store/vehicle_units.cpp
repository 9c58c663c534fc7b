/*
 * Converts figures between a vehicle's units of distance, fuel and economy, and keeps those units
 * in a small ".units" text file of each vehicle. A stored economy figure is distance per fuel in
 * the vehicle's own units. Any other figure is reached through kilometres per litre, which both
 * shown_economy and stored_from_shown use as the common form. Thresholds given in miles, or as
 * economy in default units, are scaled to a vehicle's units and rounded to a round number. Codes
 * map the enums to text and back. read_vehicle_units reads the units file, and add_units_change or
 * save_vehicle_units write it through a StoreChange.
 */
#include "store/vehicle_units.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>

#include "store/codepage.h"
#include "store/values.h"

namespace mantivo {

double km_per(DistanceUnit unit) {
    // Any value other than Kilometres counts as miles.
    return unit == DistanceUnit::Kilometres ? 1.0 : kKmPerMile;
}

double litres_per(FuelUnit unit) {
    // Litres and any value outside the listed cases fall through to 1 litre.
    switch (unit) {
        case FuelUnit::UsGallons:
            return kLitresPerUsGallon;
        case FuelUnit::ImperialGallons:
            return kLitresPerImperialGallon;
        case FuelUnit::Litres:
            break;
    }
    return 1.0;
}

double convert_distance(double value, DistanceUnit from, DistanceUnit to) {
    // Equal units return the value untouched, so no multiply-and-divide changes its last bits;
    // otherwise 10 miles becomes 10 × kKmPerMile km.
    return from == to ? value : value * km_per(from) / km_per(to);
}

double convert_fuel(double value, FuelUnit from, FuelUnit to) {
    return from == to ? value : value * litres_per(from) / litres_per(to);
}

std::optional<qint32> convert_odometer(qint32 reading, DistanceUnit from, DistanceUnit to) {
    if (from == to) {
        return reading;
    }
    // The converted reading is rounded half to even; nothing comes back when it leaves the range
    // of qint32.
    return to_int32(round_half_even(convert_distance(double(reading), from, to)));
}

double stored_economy(double distance, double fuel) {
    // shown_economy and stored_from_shown pass a non-finite figure through as it is.
    return distance / fuel;
}

double convert_stored_economy(double figure, const VehicleUnits& from, const VehicleUnits& to) {
    // distance per fuel unit: the distance converts one way, the fuel the other.
    return convert_fuel(convert_distance(figure, from.distance, to.distance), to.fuel, from.fuel);
}

namespace {

// The stored figure of a unit set as kilometres per litre.
double km_per_litre(double stored, const VehicleUnits& units) {
    // Stored distance per fuel unit times kilometres per distance unit, divided by litres per fuel
    // unit.
    return stored * km_per(units.distance) / litres_per(units.fuel);
}

double stored_from_km_per_litre(double km_l, const VehicleUnits& units) {
    // The inverse of km_per_litre, so a figure taken there and back returns to the same units.
    return km_l * litres_per(units.fuel) / km_per(units.distance);
}

}  // namespace

double shown_economy(double stored, const VehicleUnits& units) {
    if (!std::isfinite(stored)) {
        return stored;
    }
    // The figure shown in the vehicle's own units needs no conversion.
    const bool own =
        (units.economy == EconomyFigure::MpgUs && units.distance == DistanceUnit::Miles &&
         units.fuel == FuelUnit::UsGallons) ||
        (units.economy == EconomyFigure::MpgImperial && units.distance == DistanceUnit::Miles &&
         units.fuel == FuelUnit::ImperialGallons) ||
        (units.economy == EconomyFigure::KmPerLitre && units.distance == DistanceUnit::Kilometres &&
         units.fuel == FuelUnit::Litres);
    // Shown in the vehicle's own units, the figure is returned untouched and keeps its exact
    // stored value.
    if (own) {
        return stored;
    }
    const double km_l = km_per_litre(stored, units);
    switch (units.economy) {
        case EconomyFigure::MpgUs:
            return km_l * kLitresPerUsGallon / kKmPerMile;
        case EconomyFigure::MpgImperial:
            return km_l * kLitresPerImperialGallon / kKmPerMile;
        case EconomyFigure::KmPerLitre:
            return km_l;
        case EconomyFigure::LitresPer100Km:
            break;
    }
    // Litres per 100 km is 100 / km_l, so 12.5 km/l shows as 8. A km_l of zero or less shows as 0,
    // and an economy value outside the listed cases also lands here.
    return km_l > 0.0 ? 100.0 / km_l : 0.0;
}

// The inverse of shown_economy, with the same own-units cases returned untouched, so a figure
// shown and read back in its own units stays exact.
double stored_from_shown(double shown, const VehicleUnits& units) {
    if (!std::isfinite(shown)) {
        return shown;
    }
    double km_l = 0.0;
    switch (units.economy) {
        case EconomyFigure::MpgUs:
            if (units.distance == DistanceUnit::Miles && units.fuel == FuelUnit::UsGallons) {
                return shown;
            }
            km_l = shown * kKmPerMile / kLitresPerUsGallon;
            break;
        case EconomyFigure::MpgImperial:
            if (units.distance == DistanceUnit::Miles && units.fuel == FuelUnit::ImperialGallons) {
                return shown;
            }
            km_l = shown * kKmPerMile / kLitresPerImperialGallon;
            break;
        case EconomyFigure::KmPerLitre:
            if (units.distance == DistanceUnit::Kilometres && units.fuel == FuelUnit::Litres) {
                return shown;
            }
            km_l = shown;
            break;
        case EconomyFigure::LitresPer100Km:
            // 8 L/100 km gives 12.5 km/l; a shown figure of zero or less gives 0 instead of a
            // division by zero.
            km_l = shown > 0.0 ? 100.0 / shown : 0.0;
            break;
    }
    return stored_from_km_per_litre(km_l, units);
}

bool lower_is_better(EconomyFigure figure) {
    // Litres per 100 km is the only figure where less means less fuel used.
    return figure == EconomyFigure::LitresPer100Km;
}

double round_figure(double value) {
    // The negated comparison also returns NaN untouched, along with zero, negatives and
    // infinities.
    if (!(value > 0.0) || !std::isfinite(value)) {
        return value;
    }
    static constexpr std::array<double, 12> kRound = {1.0, 1.2, 1.5, 2.0, 2.5, 3.0,
                                                      4.0, 5.0, 6.0, 7.5, 8.0, 10.0};
    // decade is the power of ten at or below value, so mantissa lies from 1 up to 10: 1609 gives
    // 1000 and 1.609.
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    const double mantissa = value / decade;
    double best = kRound[0];
    for (double k : kRound) {
        // Compares ratios on a log scale: 1.609 is 1.073 × 1.5 but 2 is 1.243 × 1.609, so 1.5 wins
        // and gives 1500. Strict less keeps the earlier entry on a tie, and 10 takes mantissas
        // near 10.
        if (std::abs(std::log(mantissa / k)) < std::abs(std::log(mantissa / best))) {
            best = k;
        }
    }
    // k x 10^n worked out from integers, so 1.2 x 1000 is exactly 1200.
    return std::round(best * 10.0) * decade / 10.0;
}

double scale_threshold(double value, ThresholdKind kind, const VehicleUnits& units) {
    const VehicleUnits base;
    // Distances are taken as miles; economy is converted from default-constructed units.
    const double scaled = kind == ThresholdKind::Distance
                              ? convert_distance(value, DistanceUnit::Miles, units.distance)
                              : convert_stored_economy(value, base, units);
    const bool same = kind == ThresholdKind::Distance ? units.distance == DistanceUnit::Miles
                                                      : units.distance == DistanceUnit::Miles &&
                                                            units.fuel == FuelUnit::UsGallons;
    // In miles, or miles and US gallons, the threshold comes back unrounded. Otherwise a scaled
    // 4828 has mantissa 4.828, nearer 5 than 4 by ratio, and becomes 5000.
    return same ? value : round_figure(scaled);
}

qint32 scale_schedule_interval(qint32 miles, const VehicleUnits& units) {
    constexpr qint32 kByDateOnly = 9999999;
    // kByDateOnly and intervals of zero or less are returned as given.
    if (miles <= 0 || miles == kByDateOnly) {
        return miles;
    }
    // A scaled interval that does not fit qint32 keeps the miles figure.
    return to_int32(scale_threshold(double(miles), ThresholdKind::Distance, units)).value_or(miles);
}

QString distance_code(DistanceUnit unit) {
    // These codes are what units_file_bytes writes and distance_from_code reads back.
    return unit == DistanceUnit::Kilometres ? QStringLiteral("km") : QStringLiteral("mi");
}

QString fuel_code(FuelUnit unit) {
    switch (unit) {
        case FuelUnit::UsGallons:
            return QStringLiteral("gal");
        case FuelUnit::ImperialGallons:
            return QStringLiteral("impgal");
        case FuelUnit::Litres:
            break;
    }
    return QStringLiteral("l");
}

QString economy_code(EconomyFigure figure) {
    switch (figure) {
        case EconomyFigure::MpgUs:
            return QStringLiteral("mpg");
        case EconomyFigure::MpgImperial:
            return QStringLiteral("mpg-imp");
        case EconomyFigure::KmPerLitre:
            return QStringLiteral("km/l");
        case EconomyFigure::LitresPer100Km:
            break;
    }
    return QStringLiteral("l/100km");
}

namespace {

// A code or word without case, blanks, dots, dashes or underscores.
QString plain(const QString& code) {
    QString out;
    // Lowercases and drops spaces, dots, dashes and underscores but keeps "/": "L/100 km" gives
    // "l/100km" and "mpg-imp" gives "mpgimp".
    for (QChar c : code.toLower()) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('_')) {
            out.append(c);
        }
    }
    return out;
}

bool one_of(const QString& word, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        // An exact match of the already plain word.
        if (word == QLatin1String(w)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<DistanceUnit> distance_from_code(const QString& code) {
    const QString w = plain(code);
    if (one_of(w, {"mi", "mile", "miles"})) {
        return DistanceUnit::Miles;
    }
    if (one_of(w, {"km", "kms", "kilometre", "kilometres", "kilometer", "kilometers"})) {
        return DistanceUnit::Kilometres;
    }
    return std::nullopt;
}

std::optional<FuelUnit> fuel_from_code(const QString& code) {
    const QString w = plain(code);
    if (one_of(w, {"gal", "gallon", "gallons", "usgal", "usgallon", "usgallons"})) {
        return FuelUnit::UsGallons;
    }
    if (one_of(w, {"impgal", "imp", "imperial", "impgallon", "impgallons", "ukgal",
                   "imperialgallon", "imperialgallons"})) {
        return FuelUnit::ImperialGallons;
    }
    if (one_of(w, {"l", "litre", "litres", "liter", "liters"})) {
        return FuelUnit::Litres;
    }
    return std::nullopt;
}

std::optional<EconomyFigure> economy_from_code(const QString& code) {
    const QString w = plain(code);
    if (one_of(w, {"mpg", "mpgus"})) {
        return EconomyFigure::MpgUs;
    }
    if (one_of(w, {"mpgimp", "mpgimperial", "mpguk"})) {
        return EconomyFigure::MpgImperial;
    }
    if (one_of(w, {"km/l", "kml", "kmpl"})) {
        return EconomyFigure::KmPerLitre;
    }
    if (one_of(w, {"l/100km", "l100km"})) {
        return EconomyFigure::LitresPer100Km;
    }
    return std::nullopt;
}

QString distance_name(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? QStringLiteral("km") : QStringLiteral("miles");
}

QString fuel_name(FuelUnit unit) {
    switch (unit) {
        case FuelUnit::UsGallons:
            return QStringLiteral("gallons");
        case FuelUnit::ImperialGallons:
            return QStringLiteral("imperial gallons");
        case FuelUnit::Litres:
            break;
    }
    return QStringLiteral("litres");
}

QString economy_name(EconomyFigure figure) {
    switch (figure) {
        case EconomyFigure::MpgUs:
            return QStringLiteral("mpg");
        case EconomyFigure::MpgImperial:
            return QStringLiteral("mpg (imperial)");
        case EconomyFigure::KmPerLitre:
            return QStringLiteral("km/L");
        case EconomyFigure::LitresPer100Km:
            break;
    }
    return QStringLiteral("L/100 km");
}

// The file: one "key=value" line each, CR LF, in the data files' code page:
//   distance=km
//   fuel=l
//   economy=l/100km
//   vehicle=Blue Sedan
// Lines of other keys are left to later versions and skipped.
QString units_file_name(const QString& car_file) {
    // The units file sits beside the vehicle's item file, named after it.
    return car_file + QStringLiteral(".units");
}

QByteArray units_file_bytes(const VehicleUnits& units, const CarInfo& car) {
    // Passing all four texts to one arg call fills %1..%4 in a single pass, so a '%' inside the
    // description is not read as a placeholder.
    const QString text = QStringLiteral("distance=%1\r\nfuel=%2\r\neconomy=%3\r\nvehicle=%4\r\n")
                             .arg(distance_code(units.distance), fuel_code(units.fuel),
                                  economy_code(units.economy), car.description);
    return encode_cp1252(text);
}

bool decode_units_file(const QByteArray& bytes, const CarInfo& car, VehicleUnits& units,
                       QString& error) {
    std::optional<DistanceUnit> distance;
    std::optional<FuelUnit> fuel;
    std::optional<EconomyFigure> economy;
    std::optional<QString> vehicle;
    const QString text = decode_cp1252(bytes);
    // The text is split at LF and a trailing CR is chopped, so lines ending in LF alone read the
    // same.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines that are empty or have no '=' are skipped.
        if (line.isEmpty() || equals < 0) {
            continue;
        }
        // The key ends at the first '=', so a value may itself hold '='. A repeated key keeps its
        // last line, and an unknown code on that line leaves the unit empty.
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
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
    // All four lines are needed, each with a code the *_from_code functions know.
    if (!distance || !fuel || !economy || !vehicle) {
        error = QStringLiteral(
                    "the units file of %1 is damaged (it needs distance, fuel, "
                    "economy and vehicle lines with known units)")
                    .arg(car.description);
        return false;
    }
    // A file whose vehicle line does not match the current description gives default units and
    // still succeeds.
    units = *vehicle == car.description ? VehicleUnits{*distance, *fuel, *economy} : VehicleUnits{};
    return true;
}

bool read_vehicle_units(const DataDir& dir, const CarInfo& car, VehicleUnits& units,
                        QString& error) {
    // Reset first, so every return leaves defined units; a missing file means default units.
    units = VehicleUnits{};
    QString path;
    if (!dir.data_file(units_file_name(car.file_name), path, error)) {
        return false;
    }
    if (!QFileInfo::exists(path)) {
        return true;
    }
    QFile file(path);
    // A units file holds four short lines; anything much larger is no units file.
    constexpr qint64 kMostBytes = 4096;
    // The size is checked before reading, and the message depends on whether the open itself
    // failed.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes) {
        error =
            QStringLiteral("Could not read %1: %2")
                .arg(path, file.isOpen() ? QStringLiteral("it is too large") : file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!decode_units_file(bytes, car, units, error)) {
        // Prefixed with the path, so the message names the file that failed.
        error = path + QStringLiteral(": ") + error;
        return false;
    }
    return true;
}

void add_units_change(StoreChange& change, const CarInfo& car, const VehicleUnits& units) {
    const QString name = units_file_name(car.file_name);
    // Default units are kept as no file at all, which read_vehicle_units reads back as defaults.
    if (units.is_default()) {
        change.remove(name);
    } else {
        change.replace(name, units_file_bytes(units, car));
    }
}

bool save_vehicle_units(const DataDir& dir, const CarInfo& car, const VehicleUnits& units,
                        QString& error) {
    // The name is checked before any change is built, so a bad file name fails with nothing
    // written.
    if (!DataDir::is_plain_file_name(units_file_name(car.file_name))) {
        error = QStringLiteral("\"%1\" is not a file name of the data directory.")
                    .arg(units_file_name(car.file_name));
        return false;
    }
    StoreChange change(dir);
    add_units_change(change, car, units);
    return change.commit(error);
}

}  // namespace mantivo

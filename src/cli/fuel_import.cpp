#include "cli/fuel_import.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "cli/csv.h"
#include "cli/log_export.h"
#include "fuel/fuel_figures.h"
#include "fuel/mileage_update_logic.h"
#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/writer_lock.h"

namespace mantivo::cli {
namespace {

bool is_refusal(const MileageCheck& check) {
    return check.kind != MileageCheck::Kind::Question;
}

// One row of the file, its cells as the update dialog's boxes would hold them.
struct FileRow {
    int line = 0;
    QString date_cell;
    QDate date;  // invalid when the cell is no date
    QString mileage_text;
    QString gallons_text;
    QString problem;  // why the row is refused before the dialog's checks
};

// Digits and points only, as the dialog's gallons box takes them.
bool is_gallons_text(const QString& text) {
    for (QChar c : text) {
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('.')) {
            return false;
        }
    }
    return !text.isEmpty();
}

// A fill-up as the fuel log stores it: the day, the odometer reading and the
// gallons as a single-precision figure.
using LogKey = std::tuple<qint64, qint32, float>;

std::set<LogKey> keys_of_log(const SharedState& state) {
    std::set<LogKey> keys;
    for (int i = 1; i <= state.gas_count; ++i) {
        const GasEntry& e = state.gas_log[i];
        const QDate date = ole_to_date(e.date);
        if (date.isValid() && std::isfinite(e.gallons)) {
            keys.insert({date.toJulianDay(), e.mileage, e.gallons});
        }
    }
    return keys;
}

// Whether the fuel log holds the row already: the same day, the odometer
// reading the dialog would store and the gallons converted to a single as
// the dialog converts them. Only a row written as the dialog takes it counts.
bool is_in_log(const std::set<LogKey>& keys, const FileRow& row) {
    if (!row.date.isValid() || row.mileage_text.isEmpty() || !is_digits_only(row.mileage_text) ||
        !is_gallons_text(row.gallons_text)) {
        return false;
    }
    const std::optional<qint32> mileage =
        to_int32(round_half_even(leading_number(row.mileage_text)));
    if (!mileage) {
        return false;
    }
    const float gallons = float(leading_number(row.gallons_text));
    return keys.count({row.date.toJulianDay(), *mileage, gallons}) > 0;
}

// Why the dialog's gallons box would not take the text, or nothing. An empty
// text or a zero is left to the dialog's own check.
QString gallons_box_refusal(const QString& text) {
    if (!text.isEmpty() && !is_gallons_text(text)) {
        return gallons_not_numeric_message();
    }
    if (text.size() > kGallonsBoxWidth) {
        return QStringLiteral(
                   "the gallons \"%1\" are longer than the %2 characters the update "
                   "dialog's gallons box takes")
            .arg(text)
            .arg(kGallonsBoxWidth);
    }
    return QString();
}

// The fuel log shows MPG with the picture "###.00": a figure that rounds to
// 1000 or more (or -1000 or less) does not fit it.
bool mpg_fits_log(float mpg) {
    const double shown = round_half_even(single_as_decimal(mpg), 2);
    return std::isfinite(shown) && std::abs(shown) < 1000.0;
}

// A figure as another tracker writes it: digits with at most one decimal
// point (a decimal comma in a file split by semicolons). Nothing else.
std::optional<double> plain_number(QString text, bool decimal_comma) {
    text = text.trimmed();
    if (decimal_comma) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A fuel figure as the dialog's box would take it: as many decimals as fit
// in its kGallonsBoxWidth characters (12.345 gives 12.35, 123.456 gives
// 123.5). Nothing when even the whole number does not fit or it rounds to 0.
std::optional<QString> fuel_box_text(double value) {
    for (int decimals = kGallonsBoxWidth - 2; decimals >= 0; --decimals) {
        QString text = QString::number(round_half_even(value, decimals), 'f', decimals);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
        if (text.size() <= kGallonsBoxWidth) {
            return leading_number(text) > 0 ? std::optional<QString>(text) : std::nullopt;
        }
    }
    return std::nullopt;
}

// "line 4", "lines 4, 7".
QString lines_text(const QList<int>& lines) {
    QStringList numbers;
    for (int line : lines) {
        numbers.append(QString::number(line));
    }
    return (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) +
           numbers.join(QStringLiteral(", "));
}

QString capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// "cost", "cost and notes", "cost, notes and tags".
QString and_list(const QStringList& items) {
    if (items.size() <= 1) {
        return items.join(QString());
    }
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.constLast();
}

// A row of another tracker's file with its figures in the vehicle's units.
struct TrackerRow {
    FileRow row;
    double odometer = -1.0;  // in the vehicle's units; -1 when the cell is no number
    double fuel = 0.0;
    bool partial = false;
    bool missed = false;
};
}  // namespace

bool units_from_option(const QString& text, ImportOptions& options, QString& error) {
    const QStringList parts = text.split(QLatin1Char(','));
    const std::optional<DistanceUnit> distance =
        parts.size() == 2 ? distance_from_code(parts[0]) : std::nullopt;
    const std::optional<FuelUnit> fuel =
        parts.size() == 2 ? fuel_from_code(parts[1]) : std::nullopt;
    if (!distance || !fuel) {
        error = QStringLiteral(
                    "--units takes a distance and a fuel unit, such as km,l or mi,gal "
                    "(distance: mi or km; fuel: gal, impgal or l); \"%1\" is none")
                    .arg(text);
        return false;
    }
    options.distance = distance;
    options.fuel = fuel;
    return true;
}

bool plan_fuel_import(const SharedState& state, const VehicleUnits& units, const QString& text,
                      const ImportOptions& options, QDate today, ImportPlan& plan, QString& error) {
    plan = ImportPlan{};
    if (!state.gas_log_on) {
        error = QStringLiteral("This vehicle keeps no fuel log.");
        return false;
    }
    ShapeTable table;
    if (!read_shape(text, options.columns, table, error)) {
        return false;
    }
    plan.shape = table.shape;
    if (table.shape != ImportShape::Own && table.shape != ImportShape::Mapped) {
        plan.notes.append(QStringLiteral("Read as %1's export.").arg(shape_name(table.shape)));
    }
    if (table.rows.isEmpty()) {
        error = QStringLiteral("The file holds no fill-ups below its header row.");
        return false;
    }

    // The file's units: as it names them, else as --units says, else the
    // vehicle's own. A file that names them and --units must agree.
    if ((table.distance && options.distance && *table.distance != *options.distance) ||
        (table.fuel && options.fuel && *table.fuel != *options.fuel)) {
        error = QStringLiteral("the file names its units (%1, %2), and --units names others")
                    .arg(distance_name(table.distance.value_or(units.distance)),
                         fuel_name(table.fuel.value_or(units.fuel)));
        return false;
    }
    const DistanceUnit distance =
        table.distance.value_or(options.distance.value_or(units.distance));
    const FuelUnit fuel = table.fuel.value_or(options.fuel.value_or(units.fuel));
    const bool converts = distance != units.distance || fuel != units.fuel;
    // This program's own files hold the figures as typed into the dialog;
    // every other file's are numbers of the tracker's own writing, and so
    // are an own file's in other units (an export of a vehicle in other
    // units), which go through the same conversion.
    const bool own_texts = table.shape == ImportShape::Own && !converts;
    if (table.shape != ImportShape::Own && (!table.distance || !table.fuel) && !options.distance) {
        plan.notes.append(QStringLiteral("The file does not name its units: its figures are "
                                         "taken as the vehicle's own (%1, %2); --units DIST,FUEL "
                                         "names others.")
                              .arg(distance_name(distance), fuel_name(fuel)));
    }
    if (converts) {
        plan.notes.append(QStringLiteral("Its figures were converted from %1 and %2 into the "
                                         "vehicle's %3 and %4 (odometer readings to whole %3).")
                              .arg(distance_name(distance), fuel_name(fuel),
                                   distance_name(units.distance), fuel_name(units.fuel)));
    }
    if (!table.dropped.isEmpty()) {
        plan.notes.append(table.dropped.size() == 1
                              ? QStringLiteral("The file's %1 is not kept: the fuel log has no "
                                               "place for it.")
                                    .arg(table.dropped.first())
                              : QStringLiteral("The file's %1 are not kept: the fuel log has no "
                                               "place for them.")
                                    .arg(and_list(table.dropped)));
    }

    // The dates, all read in one order.
    QList<DateCell> cells;
    for (const ShapeRow& row : table.rows) {
        cells.append({row.line, row.date});
    }
    QList<QDate> dates;
    const DateOrder order =
        options.date_order != DateOrder::Unsettled ? options.date_order : table.declared_order;
    if (!read_dates(cells, order, today, dates, error)) {
        return false;
    }

    QList<FileRow> file_rows;
    if (own_texts) {
        // This program's own figures, as typed into the dialog's boxes.
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            const ShapeRow& shape_row = table.rows[r];
            FileRow row;
            row.line = shape_row.line;
            row.date_cell = shape_row.date;
            row.date = dates[r];
            row.mileage_text = shape_row.odometer;
            row.gallons_text = shape_row.fuel;
            if (table.decimal_comma) {
                row.gallons_text.replace(QLatin1Char(','), QLatin1Char('.'));
            }
            file_rows.append(row);
        }
    } else {
        // Another tracker's figures: numbers, in the vehicle's units, in
        // odometer order, partial fill-ups added to the next full one.
        QList<TrackerRow> rows;
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            const ShapeRow& shape_row = table.rows[r];
            TrackerRow t;
            t.row.line = shape_row.line;
            t.row.date_cell = shape_row.date;
            t.row.date = dates[r];
            t.row.problem = shape_row.problem;
            t.partial = shape_row.partial;
            t.missed = shape_row.missed;
            const std::optional<double> odometer =
                plain_number(shape_row.odometer, table.decimal_comma);
            const std::optional<double> amount = plain_number(shape_row.fuel, table.decimal_comma);
            if (!odometer && t.row.problem.isEmpty()) {
                t.row.problem =
                    QStringLiteral("the odometer \"%1\" is no number").arg(shape_row.odometer);
            } else if (!amount && t.row.problem.isEmpty()) {
                t.row.problem = QStringLiteral("the fuel \"%1\" is no number").arg(shape_row.fuel);
            }
            if (odometer && amount) {
                t.odometer = convert_distance(*odometer, distance, units.distance);
                t.fuel = convert_fuel(*amount, fuel, units.fuel);
            }
            rows.append(t);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const TrackerRow& a, const TrackerRow& b) {
            return a.odometer < b.odometer;
        });
        double pending_fuel = 0.0;
        QList<int> pending_lines;
        QStringList folds;
        QList<int> missed_lines;
        int rounded = 0;
        for (TrackerRow& t : rows) {
            if (t.partial && t.row.problem.isEmpty()) {
                pending_fuel += t.fuel;
                pending_lines.append(t.row.line);
                continue;
            }
            if (t.row.problem.isEmpty()) {
                if (!pending_lines.isEmpty()) {
                    folds.append(QStringLiteral("%1 into line %2")
                                     .arg(lines_text(pending_lines))
                                     .arg(t.row.line));
                    t.fuel += pending_fuel;
                    pending_fuel = 0.0;
                    pending_lines.clear();
                }
                if (t.missed) {
                    missed_lines.append(t.row.line);
                }
                const std::optional<qint32> mileage = to_int32(round_half_even(t.odometer));
                // No fuel at all (the opening entry of a log, as an export
                // writes it) stays a 0: the log's own opening entry matches
                // it, and anywhere else the dialog's check refuses it.
                const std::optional<QString> box = t.fuel == 0.0
                                                       ? std::optional<QString>(QStringLiteral("0"))
                                                       : fuel_box_text(t.fuel);
                if (!mileage) {
                    t.row.problem = QStringLiteral("the odometer %1 does not fit the log")
                                        .arg(plain_decimal(t.odometer));
                } else if (!box) {
                    t.row.problem = QStringLiteral(
                                        "the fuel %1 does not fit the %2 characters the update "
                                        "dialog's gallons box takes")
                                        .arg(plain_decimal(t.fuel))
                                        .arg(kGallonsBoxWidth);
                } else {
                    t.row.mileage_text = QString::number(*mileage);
                    t.row.gallons_text = *box;
                    rounded += std::abs(leading_number(*box) - t.fuel) > 1e-9 * t.fuel ? 1 : 0;
                }
            }
            file_rows.append(t.row);
        }
        if (!folds.isEmpty()) {
            plan.notes.append(QStringLiteral("Partial fill-ups are folded into the next full "
                                             "one: %1.")
                                  .arg(folds.join(QStringLiteral("; "))));
        }
        if (!pending_lines.isEmpty()) {
            plan.notes.append(capitalised(lines_text(pending_lines)) +
                              QStringLiteral(": a partial fill-up with no full one after it, "
                                             "left out."));
        }
        if (!missed_lines.isEmpty()) {
            plan.notes.append(
                capitalised(lines_text(missed_lines)) +
                QStringLiteral(" followed a missed fill-up: the figure counts distance whose "
                               "fuel was never recorded."));
        }
        if (rounded > 0 && !converts) {
            plan.notes.append(QStringLiteral("%1 fuel figure(s) rounded to the %2 characters the "
                                             "update dialog's gallons box takes.")
                                  .arg(rounded)
                                  .arg(kGallonsBoxWidth));
        }
    }

    // Rows the log holds already are left out before anything is checked.
    const std::set<LogKey> log_keys = keys_of_log(state);
    QList<bool> in_log;
    for (const FileRow& row : file_rows) {
        in_log.append(row.problem.isEmpty() && is_in_log(log_keys, row));
        plan.skipped += in_log.constLast() ? 1 : 0;
    }
    const qsizetype new_rows = file_rows.size() - plan.skipped;
    if (state.gas_count + new_rows > kMaxLogEntries) {
        error = QStringLiteral(
                    "The fuel log holds %1 entries; %2 more would pass the %3 it can "
                    "hold.")
                    .arg(state.gas_count)
                    .arg(new_rows)
                    .arg(kMaxLogEntries);
        return false;
    }

    // The rows are checked as if those before them had been added.
    SharedState after = state;
    for (qsizetype r = 0; r < file_rows.size(); ++r) {
        if (in_log[r]) {
            continue;
        }
        const FileRow& file_row = file_rows[r];
        const auto refuse = [&](const QString& reason) {
            plan.refusals.append(QStringLiteral("line %1: %2").arg(file_row.line).arg(reason));
        };
        if (!file_row.problem.isEmpty()) {
            refuse(file_row.problem);
            continue;
        }
        const QDate date = file_row.date;
        if (!date.isValid()) {
            refuse(no_date_reason(file_row.date_cell));
            continue;
        }
        // The dialog's date box keeps two-digit years, read through the
        // window that moves with today: 80 years back to 19 ahead.
        if (expand_two_digit_year(date.year() % 100, today) != date.year()) {
            refuse(QStringLiteral("%1 lies outside the years %2 to %3 the program keeps")
                       .arg(date.toString(Qt::ISODate))
                       .arg(today.year() - 80)
                       .arg(today.year() + 19));
            continue;
        }
        const QString box_text = short_date(date);
        const QString gallons_refusal = gallons_box_refusal(file_row.gallons_text);
        if (!gallons_refusal.isEmpty()) {
            refuse(gallons_refusal);
            continue;
        }
        MileageUpdate update;
        const QList<MileageCheck> checks = mileage_update_checks(
            after, box_text, file_row.mileage_text, file_row.gallons_text, today, update, units);
        if (!checks.isEmpty() && is_refusal(checks.constLast())) {
            refuse(checks.constLast().text.trimmed());
            continue;
        }
        if (!mpg_fits_log(update.entry.mpg)) {
            refuse(QStringLiteral("its MPG of %1 does not fit the fuel log, which shows at most "
                                  "999.99")
                       .arg(format_picture(update.entry.mpg, u"0.00")));
            continue;
        }
        ImportRow row;
        row.line = file_row.line;
        row.entry = update.entry;
        row.mileage_text = file_row.mileage_text;
        for (const MileageCheck& check : checks) {
            row.questions.append(check.text.trimmed());
        }
        plan.rows.append(row);

        after.gas_count += 1;
        after.gas_log[after.gas_count] = update.entry;
        after.cur_mi = update.mileage;
        after.last_mi_date = date_to_ole(today);
    }
    return true;
}

bool apply_fuel_import(SharedState& state, const DataDir& dir, const ImportPlan& plan, QDate today,
                       QString& error) {
    if (plan.rows.isEmpty() || !plan.refusals.isEmpty()) {
        error = QStringLiteral("Nothing to add.");
        return false;
    }
    QString path;
    if (!dir.data_file(fuel_log_file_name(state.car_file), path, error)) {
        return false;
    }
    // Checked and written under the writer lock, from the files as they are
    // now: the rows were checked against the log as it was read.
    WriterLock lock(dir);
    if (lock.acquire(error) != WriterLock::Result::Held) {
        return false;
    }
    const qint64 count = record_file::complete_count(path, kGasEntrySize);
    CarInfo car;
    bool changed = false;
    if (count != state.gas_count || !read_current_vehicle(state, dir, car, changed, error)) {
        error =
            QStringLiteral("%1 changed while the import was checked; nothing was added.").arg(path);
        return false;
    }
    car.mileage = plan.rows.constLast().mileage_text;
    car.mileage_date = date_to_ole(today);
    // The new entries go where appends would place them, and the vehicle's
    // mileage follows them in the same change: both or neither are saved.
    StoreChange change(dir);
    for (qsizetype i = 0; i < plan.rows.size(); ++i) {
        change.write_at(fuel_log_file_name(state.car_file), (count + i) * kSlotSize,
                        encode_record(plan.rows[i].entry));
    }
    change.write_at(kCarInfoFile, qint64(state.car_index - 1) * kSlotSize, encode_record(car));
    if (!change.commit(error)) {
        return false;
    }
    state.car_list[state.car_index] = car;
    for (const ImportRow& row : plan.rows) {
        state.gas_count += 1;
        state.gas_log[state.gas_count] = row.entry;
    }
    return true;
}

}  // namespace mantivo::cli

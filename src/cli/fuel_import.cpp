#include "cli/fuel_import.h"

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

struct Columns {
    int date = -1;
    int odometer = -1;
    int gallons = -1;
};

bool find_columns(const QStringList& header, Columns& columns, QString& error) {
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].trimmed().toLower();
        if (name == QLatin1String("date") && columns.date < 0) {
            columns.date = i;
        } else if ((name == QLatin1String("odometer") || name == QLatin1String("mileage")) &&
                   columns.odometer < 0) {
            columns.odometer = i;
        } else if (name == QLatin1String("gallons") && columns.gallons < 0) {
            columns.gallons = i;
        }
    }
    QStringList missing;
    if (columns.date < 0) {
        missing.append(QStringLiteral("date"));
    }
    if (columns.odometer < 0) {
        missing.append(QStringLiteral("odometer"));
    }
    if (columns.gallons < 0) {
        missing.append(QStringLiteral("gallons"));
    }
    if (!missing.isEmpty()) {
        error = QStringLiteral(
                    "line 1: the header row has no %1 column (it needs date, odometer "
                    "and gallons)")
                    .arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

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

}  // namespace

bool plan_fuel_import(const SharedState& state, const QString& text, QDate today, ImportPlan& plan,
                      QString& error) {
    plan = ImportPlan{};
    if (!state.gas_log_on) {
        error = QStringLiteral("This vehicle keeps no fuel log.");
        return false;
    }
    const QChar separator = csv::detect_separator(text);
    QList<csv::Record> records;
    if (!csv::parse(text, separator, records, error)) {
        return false;
    }
    if (records.isEmpty()) {
        error = QStringLiteral("The file is empty.");
        return false;
    }
    Columns columns;
    if (!find_columns(records.first().fields, columns, error)) {
        return false;
    }
    if (records.size() == 1) {
        error = QStringLiteral("The file holds no fill-ups below its header row.");
        return false;
    }
    QList<FileRow> file_rows;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv::Record& record = records[r];
        const auto cell = [&](int column) {
            return column < record.fields.size() ? record.fields[column].trimmed() : QString();
        };
        FileRow row;
        row.line = record.line;
        row.date_cell = cell(columns.date);
        row.date = parse_command_date(row.date_cell);
        row.mileage_text = cell(columns.odometer);
        row.gallons_text = cell(columns.gallons);
        if (separator == QLatin1Char(';')) {
            row.gallons_text.replace(QLatin1Char(','), QLatin1Char('.'));  // a decimal comma
        }
        file_rows.append(row);
    }

    // Rows the log holds already are left out before anything is checked.
    const std::set<LogKey> log_keys = keys_of_log(state);
    QList<bool> in_log;
    for (const FileRow& row : file_rows) {
        in_log.append(is_in_log(log_keys, row));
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
        const QDate date = file_row.date;
        if (!date.isValid()) {
            refuse(QStringLiteral("\"%1\" is no date (write 2024-06-15 or 6/15/2024)")
                       .arg(file_row.date_cell));
            continue;
        }
        // The dialog's date box keeps two-digit years: 1930 to 2029.
        const QString box_text = short_date(date);
        if (check_date_field(box_text).date != date) {
            refuse(QStringLiteral("%1 lies outside the years 1930 to 2029 the program keeps")
                       .arg(date.toString(Qt::ISODate)));
            continue;
        }
        const QString gallons_refusal = gallons_box_refusal(file_row.gallons_text);
        if (!gallons_refusal.isEmpty()) {
            refuse(gallons_refusal);
            continue;
        }
        MileageUpdate update;
        const QList<MileageCheck> checks = mileage_update_checks(
            after, box_text, file_row.mileage_text, file_row.gallons_text, today, update);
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

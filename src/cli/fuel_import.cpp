#include "cli/fuel_import.h"

#include "cli/csv.h"
#include "cli/log_export.h"
#include "fuel/fuel_figures.h"
#include "fuel/mileage_update_logic.h"
#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/values.h"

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
    const qsizetype rows = records.size() - 1;
    if (rows == 0) {
        error = QStringLiteral("The file holds no fill-ups below its header row.");
        return false;
    }
    if (state.gas_count + rows > kMaxLogEntries) {
        error = QStringLiteral(
                    "The fuel log holds %1 entries; %2 more would pass the %3 it can "
                    "hold.")
                    .arg(state.gas_count)
                    .arg(rows)
                    .arg(kMaxLogEntries);
        return false;
    }

    // The rows are checked as if those before them had been added.
    SharedState after = state;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv::Record& record = records[r];
        const auto refuse = [&](const QString& reason) {
            plan.refusals.append(QStringLiteral("line %1: %2").arg(record.line).arg(reason));
        };
        const auto cell = [&](int column) {
            return column < record.fields.size() ? record.fields[column].trimmed() : QString();
        };
        const QString date_cell = cell(columns.date);
        const QString mileage_text = cell(columns.odometer);
        QString gallons_text = cell(columns.gallons);
        if (separator == QLatin1Char(';')) {
            gallons_text.replace(QLatin1Char(','), QLatin1Char('.'));  // a decimal comma
        }

        const QDate date = parse_command_date(date_cell);
        if (!date.isValid()) {
            refuse(
                QStringLiteral("\"%1\" is no date (write 2024-06-15 or 6/15/2024)").arg(date_cell));
            continue;
        }
        // The dialog's date box keeps two-digit years: 1930 to 2029.
        const QString box_text = short_date(date);
        if (check_date_field(box_text).date != date) {
            refuse(QStringLiteral("%1 lies outside the years 1930 to 2029 the program keeps")
                       .arg(date.toString(Qt::ISODate)));
            continue;
        }
        MileageUpdate update;
        const QList<MileageCheck> checks =
            mileage_update_checks(after, box_text, mileage_text, gallons_text, today, update);
        if (!checks.isEmpty() && is_refusal(checks.constLast())) {
            refuse(checks.constLast().text.trimmed());
            continue;
        }
        ImportRow row;
        row.line = record.line;
        row.entry = update.entry;
        row.mileage_text = mileage_text;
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
    // The log as it stands now, slot by slot: its bytes are written back as
    // they are, the new entries after them, as appends would place them.
    QList<QByteArray> before;
    if (!record_file::read_slots(path, kMaxLogEntries, before, error)) {
        return false;
    }
    if (before.size() != state.gas_count) {
        error =
            QStringLiteral("%1 changed while the import was checked; nothing was added.").arg(path);
        return false;
    }
    QList<QByteArray> after = before;
    for (const ImportRow& row : plan.rows) {
        after.append(encode_record(row.entry));
    }
    if (!record_file::rewrite_all(path, after, error)) {
        return false;
    }
    if (!write_vehicle_mileage(state, dir, plan.rows.constLast().mileage_text, today, error)) {
        QString undo_error;
        if (!record_file::rewrite_all(path, before, undo_error)) {
            error += QStringLiteral("; the fuel log could not be put back: ") + undo_error;
        } else {
            error += QStringLiteral("; the fuel log was put back as it was");
        }
        return false;
    }
    for (const ImportRow& row : plan.rows) {
        state.gas_count += 1;
        state.gas_log[state.gas_count] = row.entry;
    }
    return true;
}

}  // namespace mantivo::cli

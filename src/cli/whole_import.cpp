/*
 * Turns a tracker's export into one plan for the current vehicle, words that plan for the user,
 * and writes it as a single store change. plan_whole_import reads the file's records, lets
 * plan_fuel_import plan the fill-ups with a date order settled over the whole file, and then
 * checks each maintenance record and fixed cost: it refuses it, leaves it out, counts it as
 * already held, or plans it. whole_report_lines turns a plan into report lines. apply_whole_import
 * takes the writer lock and compares the log count and currency kept in the plan with the files.
 * It then commits the fuel log, the maintenance entries, the costs and the notes together.
 */
#include "cli/whole_import.h"

#include "cli/import/plan_report.h"

#include <cmath>
#include <limits>

#include "cli/import/costs.h"
#include "cli/import/records.h"
#include "cli/import/units.h"
#include "costs/cost_summary.h"
#include "costs/currency_file.h"
#include "fuel/mileage_update_logic.h"
#include "store/maint_log_file.h"
#include "store/notes_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/values.h"
#include "store/writer_lock.h"

namespace mantivo::cli {
namespace {

// An amount written with a decimal point and no grouping ("1234.5") in whole
// minor units of the currency; none when it is no amount, is below zero or
// has more decimals than the currency.
std::optional<Money> money_of(const QString& plain, const QString& currency) {
    // Example with 2 digits: "12.50" gives whole "12", minor "50", scale 100 and part 50, so 1250.
    // "3.500" is chopped to "50". "1.2345" keeps four digits, which is more than 2, so it gives
    // none. With no point, minor is empty and the part is 0.
    const int digits = currency_minor_digits(currency);
    const QString whole = plain.section(QLatin1Char('.'), 0, 0);
    // section(1) is everything after the first point. A plain "12" has no second section, so this
    // is empty.
    QString minor = plain.section(QLatin1Char('.'), 1);
    // Trackers write 250.0 for 250: zeros past the currency's decimals say nothing.
    while (minor.size() > digits && minor.endsWith(QLatin1Char('0'))) {
        minor.chop(1);
    }
    // A lone ".5" has an empty whole part and is refused, as is any amount written with a leading
    // minus.
    if (whole.isEmpty() || minor.size() > digits || whole.startsWith(QLatin1Char('-'))) {
        return std::nullopt;
    }
    bool ok_whole = false;
    // A text that is no number (such as "1,2") leaves ok_whole false; that is only acted on at the
    // overflow check below.
    const qint64 units = whole.toLongLong(&ok_whole);
    qint64 scale = 1;
    for (int i = 0; i < digits; ++i) {
        scale *= 10;
    }
    const qint64 part =
        minor.isEmpty() ? 0 : minor.leftJustified(digits, QLatin1Char('0')).toLongLong();
    // Leaving one whole unit of room keeps units * scale + part below the qint64 maximum, because
    // part is always less than scale.
    if (!ok_whole || units > (std::numeric_limits<qint64>::max() / scale) - 1) {
        return std::nullopt;
    }
    return Money{units * scale + part};
}

// Two records are one when their odometer is the same, their dates a day
// apart at most and their texts, as the log keeps them, the same in any case.
bool same_record(const MaintEntry& a, const MaintEntry& b) {
    // Entry dates are day numbers (ole_to_date reads them), so 1.0 is one day: 100 and 101 match,
    // but 100 and 102 do not. The texts are compared trimmed because the log pads them.
    return a.mileage == b.mileage && std::abs(a.date - b.date) <= 1.0 &&
           a.text.trimmed().compare(b.text.trimmed(), Qt::CaseInsensitive) == 0;
}

// A text on one line: line breaks and runs of blanks as one blank.
QString one_line(const QString& text) {
    // simplified() also trims both ends, so an empty or all-blank text gives an empty string.
    return text.simplified();
}

// The currency code follows the number after a blank. With no currency, the number stands alone.
QString amount_text(Money amount, const QString& currency) {
    const QString number = cost_cell(amount, currency);
    return currency.isEmpty() ? number : number + QLatin1Char(' ') + currency;
}

// plural(1, "fill-up", "fill-ups") gives "1 fill-up"; plural(0, ...) gives "0 fill-ups".
QString plural(int n, const char* one, const char* many) {
    return n == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                  : QStringLiteral("%1 ").arg(n) + QLatin1String(many);
}

}  // namespace

Result<WholeImportPlan> plan_whole_import(const SharedState& state, const VehicleUnits& units,
                                          const QList<MaintEntry>& maint_log,
                                          const VehicleCosts& costs, const QString& text,
                                          const ImportOptions& options, const QString& currency,
                                          QDate today) {
    // A file whose records cannot be read ends planning with read_records' error, before any
    // fill-up is planned.
    const Result<RecordTable> read = read_records(text, options.decimal);
    if (!read) {
        return read.failure();
    }
    const RecordTable& table = *read;
    WholeImportPlan plan;
    plan.currency = currency;
    // The log size the plan was made on; apply_whole_import compares it with the file and refuses
    // when they differ.
    plan.maint_log_count = int(maint_log.size());
    plan.left_out = table.left_out;
    plan.columns_not_kept = table.dropped;
    // The fill-ups' table, read for their dates and units (a file that cannot
    // be read so is refused by plan_fuel_import, which says why).
    std::optional<ShapeTable> shape;
    // A shape read failure is not an error here. shape stays empty, and plan_fuel_import reports
    // the reason itself.
    if (table.has_fill_ups) {
        Result<ShapeTable> fuel_table = read_shape(
            text,
            {.columns = options.columns, .decimal = options.decimal, .command = options.command});
        if (fuel_table) {
            shape = std::move(*fuel_table);
        }
    }
    // The dates' order settled over the whole file, the fill-ups' dates and
    // the records' together.
    QList<DateCell> record_cells;
    for (const FileRecord& record : table.records) {
        record_cells.append({record.line, record.date});
    }
    // The order comes from the one the user gave, else the one the fill-ups' table declares, else
    // the one inferred below.
    DateOrder order = options.date_order;
    if (order == DateOrder::Unsettled && shape) {
        order = shape->declared_order;
    }
    if (order == DateOrder::Unsettled && !record_cells.isEmpty()) {
        QList<DateCell> all = record_cells;
        if (shape) {
            for (const ShapeRow& row : shape->rows) {
                all.append({row.line, row.date});
            }
        }
        // First the dates are read with the order left open, to get the reading the reader settles
        // on for all of them together.
        const Result<QList<QDate>> settled = read_dates(all, DateOrder::Unsettled, today);
        if (!settled) {
            return settled.failure();
        }
        // Next, each fixed order is tried, and one is adopted only if it is the single order that
        // gives exactly that reading. If every date reads like 05/05/2023, month-first and
        // day-first both agree, so the order stays Unsettled.
        int orders_that_agree = 0;
        DateOrder agreeing = DateOrder::Unsettled;
        for (const DateOrder each :
             {DateOrder::MonthFirst, DateOrder::DayFirst, DateOrder::YearFirst}) {
            const Result<QList<QDate>> read_so = read_dates(all, each, today);
            if (read_so && *read_so == *settled) {
                ++orders_that_agree;
                agreeing = each;
            }
        }
        if (orders_that_agree == 1) {
            order = agreeing;
        }
    }
    // With no fuel log, the fill-ups are only left out, not refused, so the rest of the file can
    // still come in. An unreadable shape counts as 0.
    if (table.has_fill_ups && !state.gas_log_on) {
        plan.left_out.append(
            QStringLiteral("the file's %1: this vehicle keeps no fuel log")
                .arg(plural(shape ? int(shape->rows.size()) : 0, "fill-up", "fill-ups")));
    } else if (table.has_fill_ups) {
        // The fill-ups are read with the order just settled, so they and the records read their
        // dates the same way.
        ImportOptions fuel_options = options;
        fuel_options.date_order = order;
        if (!table.fuel_note_header.isEmpty()) {
            fuel_options.kept_columns.append(table.fuel_note_header);
        }
        Result<ImportPlan> fuel =
            plan_fuel_import(state, units, text, fuel_options, currency, today);
        if (!fuel) {
            return fuel.failure();
        }
        // plan.refusals is still empty here, so it takes exactly the fuel plan's refusals. The
        // records' refusals are appended after it.
        plan.refusals = fuel->refusals;
        plan.fuel = std::move(*fuel);
        plan.fuel_notes = table.fuel_notes;
        // A note whose fill-up is not added on its own (a partial one folded
        // into the next, a repeat, one the log holds) is named, not lost.
        QList<int> added_lines;
        // A note is kept only if its line is the line of a planned row. Any other note is listed
        // under left_out.
        for (const ImportRow& row : plan.fuel->rows) {
            added_lines.append(row.line);
        }
        for (auto it = plan.fuel_notes.cbegin(); it != plan.fuel_notes.cend(); ++it) {
            if (!added_lines.contains(it.key())) {
                plan.left_out.append(
                    QStringLiteral("line %1: the note \"%2\" of a fill-up not added on its own "
                                   "(folded into the next full one, written twice, or in the "
                                   "log already)")
                        .arg(it.key())
                        .arg(one_line(it.value())));
            }
        }
    }
    // A cost in another currency stops the whole plan, not just its line, because importing it
    // would relabel amounts. Records without a cost pass whatever their currency.
    for (const FileRecord& record : table.records) {
        if (!record.cost_currency.isEmpty() && !record.cost.isEmpty() &&
            record.cost_currency != currency) {
            return fail(QStringLiteral("line %1: its costs are in %2, and this data folder keeps "
                                       "its costs in %3: they would be relabelled, not "
                                       "converted. Change the folder's currency in Settings.")
                            .arg(record.line)
                            .arg(record.cost_currency,
                                 currency.isEmpty() ? QStringLiteral("no currency") : currency));
        }
    }
    // With no records, the plan is only the fuel part, and the log-capacity check is not needed.
    if (table.records.isEmpty()) {
        return plan;
    }
    // The records' odometers in the file's distance unit: the one its fill-ups
    // settle, else --units', else the vehicle's own.
    DistanceUnit file_distance = options.distance.value_or(units.distance);
    if (shape) {
        // The distance unit settled from the fill-ups overrides the default. If settling fails,
        // the default is kept.
        if (const Result<FileUnits> file_units =
                settle_units(*shape, options.distance, options.fuel, units);
            file_units) {
            file_distance = file_units->distance;
        }
    }
    // record_cells was built in the order of table.records, so (*dates)[i] is the date of
    // records[i].
    const Result<QList<QDate>> dates = read_dates(record_cells, order, today);
    if (!dates) {
        return dates.failure();
    }
    for (qsizetype i = 0; i < table.records.size(); ++i) {
        const FileRecord& record = table.records[i];
        const QDate date = (*dates)[i];
        const QString at = QStringLiteral("line %1: ").arg(record.line);
        if (!date.isValid()) {
            plan.refusals.append(at + no_date_reason(record.date));
            continue;
        }
        if (date > today) {
            plan.refusals.append(
                at + QStringLiteral("its date %1 is after today").arg(date.toString(Qt::ISODate)));
            continue;
        }
        std::optional<Money> cost;
        // plain_number_text handles the file's decimal comma. A cost that does not read as an
        // amount refuses the record.
        if (!record.cost.isEmpty()) {
            const std::optional<QString> plain =
                plain_number_text(record.cost, table.decimal_comma);
            cost = plain ? money_of(*plain, currency) : std::nullopt;
            if (!cost) {
                plan.refusals.append(at + QStringLiteral("its cost \"%1\" is no amount in %2")
                                              .arg(record.cost, currency.isEmpty()
                                                                    ? QStringLiteral("whole cents")
                                                                    : currency));
                continue;
            }
            // Because a zero cost becomes none, a fixed cost of 0 is later left out as one with no
            // amount.
            if (cost->minor == 0) {
                cost.reset();  // the trackers write 0 for none
            }
        }
        // Fixed costs need neither the maintenance log nor an odometer, so they are handled before
        // those checks.
        if (record.kind == RecordKind::Fixed) {
            if (!cost) {
                plan.left_out.append(
                    at +
                    QStringLiteral("\"%1\", a cost with no amount").arg(one_line(record.title)));
                continue;
            }
            // The record's note, if any, is joined to the title with " - ". The result is put on
            // one line.
            FixedCost fixed{record.category,
                            *cost,
                            date,
                            record.repeat_months,
                            std::nullopt,
                            one_line(record.note.isEmpty()
                                         ? record.title
                                         : record.title + QStringLiteral(" - ") + record.note)};
            // Only category, amount and date are compared; repeat and note do not matter. A match
            // among the vehicle's costs or earlier planned ones counts in fixed_in_costs.
            const auto same = [&](const FixedCost& held) {
                return held.category == fixed.category && held.amount == fixed.amount &&
                       held.date == fixed.date;
            };
            const bool held = std::any_of(costs.fixed.cbegin(), costs.fixed.cend(), same) ||
                              std::any_of(plan.fixed.cbegin(), plan.fixed.cend(),
                                          [&](const PlannedFixedCost& p) { return same(p.cost); });
            if (held) {
                ++plan.fixed_in_costs;
            } else {
                plan.fixed.append({record.line, fixed});
            }
            continue;
        }
        // Unlike a missing fuel log, a missing maintenance log is a refusal. apply_whole_import
        // then adds nothing at all.
        if (!state.maint_log_on) {
            plan.refusals.append(at + QStringLiteral("this vehicle keeps no maintenance log"));
            continue;
        }
        const std::optional<QString> reading =
            plain_number_text(record.odometer, table.decimal_comma);
        // Half-even rounding turns 1234.5 into 1234 and 1235.5 into 1236. The conversion to the
        // vehicle's unit happens after rounding.
        std::optional<qint32> mileage =
            reading ? to_int32(round_half_even(reading->toDouble())) : std::nullopt;
        if (mileage && file_distance != units.distance) {
            mileage = convert_odometer(*mileage, file_distance, units.distance);
        }
        if (!mileage || *mileage < 0) {
            plan.refusals.append(
                at +
                (record.odometer.isEmpty()
                     ? QStringLiteral("it has no odometer reading")
                     : QStringLiteral("its odometer \"%1\" is no reading").arg(record.odometer)));
            continue;
        }
        // A record with no title takes its note as the description.
        const QString title = one_line(record.title.isEmpty() ? record.note : record.title);
        if (title.isEmpty()) {
            plan.refusals.append(at + QStringLiteral("it has no description"));
            continue;
        }
        MaintRecord planned;
        planned.line = record.line;
        // The entry's text is what the log keeps. full_text keeps the whole of a longer title plus
        // any note, so nothing is lost to the width.
        planned.entry = make_maint_entry(date, *mileage, title);
        planned.cost = cost;
        if (title.size() > kDescriptionWidth || !record.note.isEmpty()) {
            planned.full_text =
                record.note.isEmpty() ? title : title + QLatin1Char('\n') + record.note;
        }
        // Duplicates are checked against the log first, then against records already planned. Both
        // checks compare the entry as the log would hold it.
        if (std::any_of(maint_log.cbegin(), maint_log.cend(),
                        [&](const MaintEntry& e) { return same_record(e, planned.entry); })) {
            ++plan.maint_in_log;
        } else if (std::any_of(plan.maint.cbegin(), plan.maint.cend(), [&](const MaintRecord& m) {
                       return same_record(m.entry, planned.entry);
                   })) {
            ++plan.maint_repeated;
        } else {
            plan.maint.append(planned);
        }
    }
    // The capacity counts the log as it stands plus every new record, and an overflow fails the
    // whole plan.
    if (plan.maint_log_count + plan.maint.size() > kMaxLogEntries) {
        return fail(QStringLiteral("The maintenance log holds %1 entries; %2 more would pass the "
                                   "%3 it can hold.")
                        .arg(plan.maint_log_count)
                        .arg(plan.maint.size())
                        .arg(kMaxLogEntries));
    }
    return plan;
}

// Notes, left-outs and skipped counts alone do not count as adding anything.
bool adds_anything(const WholeImportPlan& plan) {
    return (plan.fuel && !plan.fuel->rows.isEmpty()) || !plan.maint.isEmpty() ||
           !plan.fixed.isEmpty();
}

// Notes are counted only for fill-ups that are added and for records with full_text, matching what
// apply writes to the notes file.
QStringList whole_report_lines(const WholeImportPlan& plan, const VehicleUnits& units, bool dry) {
    QStringList lines;
    const int fill_ups = plan.fuel ? int(plan.fuel->rows.size()) : 0;
    int notes = 0;
    if (plan.fuel) {
        for (const ImportRow& row : plan.fuel->rows) {
            notes += plan.fuel_notes.contains(row.line) ? 1 : 0;
        }
    }
    for (const MaintRecord& record : plan.maint) {
        notes += record.full_text.isEmpty() ? 0 : 1;
    }
    // For example: "Would add 2 fill-ups, 1 maintenance record and 0 fixed costs."
    lines.append(
        QStringLiteral("%1 %2, %3 and %4.")
            .arg(dry ? QStringLiteral("Would add") : QStringLiteral("Added"))
            .arg(plural(fill_ups, "fill-up", "fill-ups"))
            .arg(plural(int(plan.maint.size()), "maintenance record", "maintenance records"))
            .arg(plural(int(plan.fixed.size()), "fixed cost", "fixed costs")));
    if (plan.fuel) {
        // Each fill-up as import-fuel's report words it, and what the update
        // dialog would ask of it.
        for (const ImportRow& row : plan.fuel->rows) {
            lines.append(QStringLiteral("  ") + fill_up_text(row, units, plan.currency));
            for (const QString& question : row.questions) {
                lines.append(QStringLiteral("    the update dialog would ask: ") + question);
            }
        }
    }
    for (const MaintRecord& record : plan.maint) {
        lines.append(QStringLiteral("  line %1: %2  %3  %4%5")
                         .arg(record.line)
                         .arg(ole_to_date(record.entry.date).toString(Qt::ISODate))
                         .arg(record.entry.mileage)
                         .arg(record.entry.text.trimmed())
                         .arg(record.cost ? QStringLiteral("  cost ") +
                                                amount_text(*record.cost, plan.currency)
                                          : QString()));
    }
    for (const PlannedFixedCost& fixed : plan.fixed) {
        // A repeat of 12 prints " every 12 months"; 0 or less prints " once".
        lines.append(QStringLiteral("  line %1: %2  %3  %4%5  %6")
                         .arg(fixed.line)
                         .arg(fixed.cost.date.toString(Qt::ISODate))
                         .arg(category_name(fixed.cost.category))
                         .arg(amount_text(fixed.cost.amount, plan.currency))
                         .arg(fixed.cost.repeat_months > 0
                                  ? QStringLiteral(" every %1 months").arg(fixed.cost.repeat_months)
                                  : QStringLiteral(" once"))
                         .arg(fixed.cost.note));
    }
    if (notes > 0) {
        lines.append(QStringLiteral("%1 kept beside their entries in the notes file.")
                         .arg(plural(notes, "note", "notes")));
    }
    if (plan.fuel && plan.fuel->skipped > 0) {
        lines.append(QStringLiteral("Skipped %1 already in its fuel log.")
                         .arg(plural(plan.fuel->skipped, "fill-up", "fill-ups")));
    }
    if (plan.fuel && plan.fuel->repeated > 0) {
        lines.append(QStringLiteral("Took once %1 written twice in the file.")
                         .arg(plural(plan.fuel->repeated, "fill-up", "fill-ups")));
    }
    if (plan.maint_in_log > 0) {
        lines.append(
            QStringLiteral("Skipped %1 already in its maintenance log.")
                .arg(plural(plan.maint_in_log, "maintenance record", "maintenance records")));
    }
    if (plan.maint_repeated > 0) {
        lines.append(
            QStringLiteral("Took once %1 written twice in the file.")
                .arg(plural(plan.maint_repeated, "maintenance record", "maintenance records")));
    }
    if (plan.fixed_in_costs > 0) {
        lines.append(QStringLiteral("Skipped %1 the vehicle has already.")
                         .arg(plural(plan.fixed_in_costs, "fixed cost", "fixed costs")));
    }
    // Lines from the fuel plan's own notes are passed on as they are.
    if (plan.fuel) {
        lines += plan.fuel->notes;
    }
    // The wording follows the count: one column "is" and takes "it", several "are" and take
    // "them".
    if (!plan.columns_not_kept.isEmpty()) {
        QStringList quoted;
        for (const QString& name : plan.columns_not_kept) {
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        }
        lines.append(
            QStringLiteral("The records' %1 %2 %3 not kept: the maintenance log and "
                           "the costs have no place for %4.")
                .arg(quoted.size() == 1 ? QStringLiteral("column") : QStringLiteral("columns"),
                     quoted.join(QStringLiteral(", ")),
                     quoted.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                .arg(quoted.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    }
    for (const QString& left : plan.left_out) {
        lines.append(QStringLiteral("Left out: ") + left + QLatin1Char('.'));
    }
    return lines;
}

Result<void> apply_whole_import(SharedState& state, const DataDir& dir, const WholeImportPlan& plan,
                                QDate today) {
    // A plan with any refusal is never written, even in part.
    if (!adds_anything(plan) || !plan.refusals.isEmpty()) {
        return fail(QStringLiteral("Nothing to add."));
    }
    // The lock is taken before anything is read, so the checks below and the commit see the same
    // files.
    WriterLock lock(dir);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    const auto changed_meanwhile = [](const QString& file) {
        return fail(QStringLiteral("%1 changed while the import was checked; nothing was added.")
                        .arg(file));
    };
    StoreChange change(dir);
    FuelImportWrite write;
    // The fill-up count is kept from before the fuel import. Appended fill-ups are numbered from
    // it when their notes are attached.
    const bool with_fuel = plan.fuel && !plan.fuel->rows.isEmpty();
    const int gas_count_before = state.gas_count;
    if (with_fuel) {
        if (Result<void> added = add_fuel_import(change, state, dir, *plan.fuel, today, write);
            !added) {
            return added;
        }
    } else {
        // Without fill-ups, add_fuel_import does not fill write, so the vehicle and its costs are
        // read here. A currency that differs from the plan's means the folder changed since
        // planning.
        bool changed = false;
        QString read_error;
        if (!read_current_vehicle(state, dir, write.car, changed, read_error)) {
            return changed ? changed_meanwhile(*dir.data_file(kCarInfoFile))
                           : fail(read_error + QStringLiteral("; nothing was added."));
        }
        const Result<VehicleCostData> cost_data = read_vehicle_cost_data(dir, write.car);
        if (!cost_data) {
            return fail(cost_data.error() + QStringLiteral("; nothing was added."));
        }
        if (cost_data->currency != plan.currency) {
            return changed_meanwhile(*dir.data_file(kCurrencyFileName));
        }
        write.costs = cost_data->costs;
    }
    const CarInfo& car = write.car;
    Result<QList<EntryNote>> notes = read_notes_file(dir, car.file_name);
    if (!notes) {
        return fail(notes.error() + QStringLiteral("; nothing was added."));
    }
    bool notes_changed = false;
    bool costs_changed = write.costs_changed;
    if (!plan.maint.isEmpty()) {
        const QString log_name = maintenance_log_file_name(car.file_name);
        const Result<QString> path = dir.data_file(log_name);
        if (!path) {
            return path.failure();
        }
        // The new records go after the last complete entry. If the count differs from the one
        // planned on, the file changed meanwhile.
        const qint64 count = record_file::complete_count(*path, kMaintEntrySize);
        if (count != plan.maint_log_count) {
            return changed_meanwhile(*path);
        }
        for (qsizetype i = 0; i < plan.maint.size(); ++i) {
            const MaintRecord& record = plan.maint[i];
            // Positions count from 1. With 10 entries, the first new record is position 11,
            // written at byte 10 * kSlotSize.
            const int position = int(count + i + 1);
            change.write_at(log_name, (position - 1) * qint64(kSlotSize),
                            encode_record(record.entry));
            if (record.cost) {
                // Costs and notes are keyed by the entry's position and its content, so they point
                // at the slot written just above.
                set_entry_cost(write.costs, position, record.entry, record.cost->minor);
                costs_changed = true;
            }
            if (!record.full_text.isEmpty()) {
                notes->append(
                    {NoteLog::Maint, position, entry_fingerprint(record.entry), record.full_text});
                notes_changed = true;
            }
        }
    }
    for (const PlannedFixedCost& fixed : plan.fixed) {
        write.costs.fixed.append(fixed.cost);
        costs_changed = true;
    }
    if (with_fuel && !plan.fuel_notes.isEmpty()) {
        const auto note_at = [&](int position, const GasEntry& entry, int row) {
            const auto found = plan.fuel_notes.constFind(plan.fuel->rows[row].line);
            if (found != plan.fuel_notes.cend()) {
                notes->append({NoteLog::Fuel, position, entry_fingerprint(entry), *found});
                notes_changed = true;
            }
        };
        // With no merged log, the fill-ups were appended in row order after the old log. Otherwise
        // the position is the place in the merged log, and entries with a negative row get no note
        // here.
        if (plan.fuel->log_after.isEmpty()) {
            for (int i = 0; i < int(plan.fuel->rows.size()); ++i) {
                note_at(gas_count_before + i + 1, plan.fuel->rows[i].entry, i);
            }
        } else {
            for (int k = 0; k < int(plan.fuel->log_after.size()); ++k) {
                const MergedEntry& entry = plan.fuel->log_after[k];
                if (entry.row >= 0) {
                    note_at(k + 1, entry.entry, entry.row);
                }
            }
        }
    }
    // The costs and notes files are rewritten only when something in them changed. commit() then
    // saves every part or none.
    if (costs_changed) {
        add_costs_change(change, car, write.costs);
    }
    if (notes_changed) {
        add_notes_change(change, car.file_name, car.description, *notes);
    }
    if (Result<void> saved = change.commit(); !saved) {
        return saved;
    }
    // The in-memory fuel state is updated only after a successful commit, so a failed save leaves
    // state as it was.
    if (with_fuel) {
        take_fuel_import(state, *plan.fuel, write);
    }
    return success();
}

}  // namespace mantivo::cli

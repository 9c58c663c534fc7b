/*
 * Reads, filters, checks and rewrites a vehicle's maintenance log for the viewer and the add-entry
 * dialog, with no window code. load_maint_log fills SharedState's maint_log places 1..maint_count
 * and sorts them by date. update_maint_range and positions_in_range then pick the places a date
 * range shows, and refresh_outcome and delete_outcome decide what the buttons do. The two writers,
 * add_log_entry and delete_maint_entry, work under a WriterLock and put every file change into one
 * StoreChange that is committed last. delete_maint_entry needs maint_log to still be sorted
 * exactly as loaded; after a deletion the caller shrinks its own table with remove_position.
 */
#include "maintlog/maint_log_logic.h"

#include <memory>

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include "costs/cost_file.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/writer_lock.h"
#include "units/unit_captions.h"

namespace mantivo {

// Only places 1..count are sorted, so log must hold at least count+1 places. For example, dates
// [NaN, 5, 3] become [3, 5, NaN].
void sort_maint_log(std::vector<MaintEntry>& log, int count) {
    // A date that is no number (a damaged record) has no place among the
    // others: such entries go behind every date, in their file order. Every
    // other order is the one neighbour exchanges of earlier dates give.
    std::stable_sort(log.begin() + 1, log.begin() + 1 + count,
                     [](const MaintEntry& a, const MaintEntry& b) {
                         // A less-than comparison with NaN is always false, so this branch and the
                         // plain comparison together never put a NaN before a number. Two NaNs
                         // compare equal, so the stable sort keeps their file order.
                         if (std::isnan(b.date)) {
                             return !std::isnan(a.date);
                         }
                         return a.date < b.date;
                     });
}

// maint_count is zeroed before anything else, so every failure path leaves the table empty.
bool load_maint_log(SharedState& state, const DataDir& dir, QString& error) {
    state.maint_count = 0;
    const auto path = dir.data_file(maintenance_log_file_name(state.car_file));
    // When the path itself cannot be formed, the code falls through to read_maint_log, which
    // reports that error.
    if (path && !QFileInfo::exists(*path)) {
        return true;  // a lost log holds no entries yet; the next entry creates it
    }
    const Result<QList<MaintEntry>> read = read_maint_log(dir, state.car_file);
    if (!read) {
        error = read.error();
        return false;
    }
    const QList<MaintEntry>& entries = *read;
    const int n = static_cast<int>(entries.size());
    // The table is not resized here; maint_log must already have more than n places.
    for (int k = 1; k <= n; ++k) {
        state.maint_log[k] = entries[k - 1];
    }
    state.maint_count = n;
    sort_maint_log(state.maint_log, n);
    return true;
}

// A failed check gives a default QDate, which is invalid; callers test isValid() rather than a
// flag.
QDate read_box_date(const QString& text, QDate today) {
    const DateFieldResult result = check_date_field(text, today);
    return result.ok ? result.date : QDate();
}

QDate entry_date(const MaintEntry& entry) {
    return ole_to_date(entry.date);
}

QString entry_date_text(const MaintEntry& entry) {
    const QDate date = entry_date(entry);
    return date.isValid() ? short_date(date) : QString();
}

namespace {

// Widths come from the literals. "<DATE" plus 9 blanks is 14 characters, and "<" plus the heading
// padded to 13 is 14. "<DESCRIPTION" is 12 characters, so 95 trailing blanks make 107 and 75 make
// 87. leftJustified pads without cutting, so a heading longer than 13 widens its column.
QString grid_format(int description_blanks, const VehicleUnits& units) {
    const QString mileage = unit_captions(units).odometer_heading;
    return QStringLiteral("<DATE") + QString(9, QLatin1Char(' ')) + QStringLiteral("|<") +
           mileage.leftJustified(13) + QStringLiteral("|<DESCRIPTION") +
           QString(description_blanks, QLatin1Char(' '));
}

}  // namespace

QString load_grid_format(const VehicleUnits& units) {
    return grid_format(95, units);
}
QString refill_grid_format(const VehicleUnits& units) {
    return grid_format(75, units);
}

// An invalid bound yields no rows at all. Entries whose stored date is no valid date are never
// listed.
QList<int> positions_in_range(const std::vector<MaintEntry>& log, int count, QDate lo, QDate hi) {
    QList<int> positions;
    if (!lo.isValid() || !hi.isValid()) {
        return positions;
    }
    for (int i = 1; i <= count; ++i) {
        const QDate d = entry_date(log[i]);
        if (d.isValid() && lo <= d && d <= hi) {
            positions.append(i);
        }
    }
    return positions;
}

// Only the entry at position cnt is tested, which is the latest after sorting. If the last entry
// falls a day after hi, hi moves onto it. Otherwise, if the last entry lies before lo, lo moves
// back to it. Only one bound moves, and range_widen is cleared so this happens once. Both texts
// are still read when the log is empty.
RangeFill update_maint_range(const std::vector<MaintEntry>& log, int cnt, const QString& lo_text,
                             const QString& hi_text, QDate today, bool& range_widen) {
    RangeFill fill;
    fill.lo = read_box_date(lo_text, today);
    fill.hi = read_box_date(hi_text, today);
    if (cnt < 1) {
        return fill;
    }
    const QDate e = entry_date(log[cnt]);
    if (e.isValid() && fill.hi.isValid() && fill.hi < e && range_widen) {
        fill.hi = e;
        fill.hi_widened = true;
        range_widen = false;
    } else if (e.isValid() && fill.lo.isValid() && e < fill.lo && range_widen) {
        fill.lo = e;
        fill.lo_widened = true;
        range_widen = false;
    }
    fill.positions = positions_in_range(log, cnt, fill.lo, fill.hi);
    return fill;
}

// The start box is checked fully before the end box is read. start_box is true for start refusals
// and false for end refusals, so the caller can point at the right box.
RefreshOutcome refresh_outcome(const std::vector<MaintEntry>& log, int count,
                               const QString& lo_text, const QString& hi_text, QDate today) {
    using Step = RefreshOutcome::Step;
    // A single entry is its own range; a log without entries has none.
    if (count <= 1) {
        return {};
    }
    const QDate first = entry_date(log[1]);
    const QDate last = entry_date(log[count]);
    const QDate lo = read_box_date(lo_text, today);
    if (!lo.isValid()) {
        return {Step::Refuse, invalid_date_message(), true};
    }
    // A start date before the first entry is still accepted when its month number equals the first
    // entry's. The end date gets the same allowance against the last entry's month.
    if (lo.month() != first.month() && lo < first) {
        return {Step::Refuse,
                QStringLiteral("First date is invalid. Too far back! You don't have records that "
                               "old. "),
                true};
    }
    if (lo > last) {
        return {Step::Refuse,
                QStringLiteral("First date is invalid. Too far forward. You don't have records "
                               "for that date!"),
                true};
    }
    const QDate hi = read_box_date(hi_text, today);
    if (!hi.isValid()) {
        return {Step::Refuse, invalid_date_message(), false};
    }
    if (hi < first) {
        return {Step::Refuse,
                QStringLiteral("Second date is invalid. Too far back! You don't have records that "
                               "old. "),
                false};
    }
    if (hi > last && hi.month() != last.month()) {
        return {Step::Refuse,
                QStringLiteral("Second date is invalid. Too far forward. You don't have records "
                               "for that date!"),
                false};
    }
    return {Step::Refill, QString(), true};
}

// row is the grid's 1-based data row. Both the count and the list length are checked before
// row_positions[row - 1] is read.
DeleteOutcome delete_outcome(bool row_clicked, int row, int count,
                             const QList<int>& row_positions) {
    using Step = DeleteOutcome::Step;
    if (!row_clicked || row < 1 || row > count || row > row_positions.size()) {
        return {Step::Refuse, QStringLiteral("Error: No item selected to delete"), 0};
    }
    const int position = row_positions[row - 1];
    // Position 1 is the earliest entry after sorting, and it is always refused.
    if (position == 1) {
        return {Step::Refuse, QStringLiteral("Error: You can't delete the first entry!"), 0};
    }
    return {Step::Ask, maint_delete_question(), position};
}

// A position outside 1..count removes nothing, so every entry is returned.
QList<MaintEntry> entries_without(const std::vector<MaintEntry>& log, int count, int position) {
    QList<MaintEntry> entries;
    for (int i = 1; i <= count; ++i) {
        if (i != position) {
            entries.append(log[i]);
        }
    }
    return entries;
}

// Removing position 2 of 4 moves 3 to 2 and 4 to 3, clears place 4, and leaves count at 3.
// Out-of-range positions change nothing.
void remove_position(std::vector<MaintEntry>& log, int& count, int position) {
    if (position < 1 || position > count) {
        return;
    }
    for (int i = position; i < count; ++i) {
        log[i] = std::move(log[i + 1]);
    }
    log[count] = MaintEntry{};
    --count;
}

QString maint_load_failure_message() {
    return QStringLiteral(
        "Fatal Error: could not access log file. You may need to restore from backup.");
}

QString maint_print_failure_message() {
    return QStringLiteral(
        "Fatal Error: Cannot access log file, or printer is unavailable or not ready.");
}

QString maint_delete_question() {
    return QStringLiteral("Are you sure you want to delete the selected entry?");
}

QString maint_delete_done_message() {
    return QStringLiteral(
        "Deletion completed. Maintenance log may not be accurate until the program is "
        "restarted.");
}

QString maint_delete_failure_message() {
    return QStringLiteral(
        "Error. Could not write to the maintenance log file. The entry was not deleted.");
}

QString printer_ready_question() {
    return QStringLiteral("Make sure printer is ready to print, then press OK");
}

// date_text is filled whenever the text reads as a date, even when that date is then refused as
// being in the future.
QString maint_date_refusal(const QString& text, QDate today, QString& date_text) {
    const DateFieldResult result = check_date_field(text, today);
    if (!result.ok) {
        return invalid_date_message();
    }
    date_text = result.text;
    if (result.date > today) {
        return QStringLiteral("Invalid Date! Can't be greater than current date!");
    }
    return {};
}

// Characters are checked before the number is compared, so the text is only read as a number once
// it is all digits.
QString maint_mileage_refusal(const QString& text, qint32 setup_cur_mi) {
    if (!is_digits_only(text)) {
        return QStringLiteral("Invalid Input. No commas, periods, or non-numeric data allowed.");
    }
    if (leading_number(text) > setup_cur_mi) {
        return QStringLiteral("Invalid mileage. Cannot be greater than current mileage.");
    }
    return {};
}

std::optional<QString> maint_date_rewritten(const QString& text, QDate today) {
    const DateFieldResult result = check_date_field(text, today);
    if (!result.ok) {
        return std::nullopt;
    }
    return result.text;
}

// A date exactly two months back is not old; only dates strictly before it are.
bool is_old_entry_date(QDate date, QDate today) {
    return date < add_months(today, -2);
}

// Both limits are strict. With a current reading of 50000 miles, 51000 is not far but 51001 is.
bool is_far_mileage(double mileage, qint32 cur_mi, const VehicleUnits& units) {
    const double far = scale_threshold(1000, ThresholdKind::Distance, units);
    return mileage > double(cur_mi) + far || mileage < double(cur_mi) - far;
}

QString old_date_question() {
    return QStringLiteral("You entered an old date. Are you sure this is correct?");
}

QString far_mileage_question() {
    return QStringLiteral("You entered a substantially higher or lower mileage. Is this correct?");
}

QString add_entry_failure_message() {
    return QStringLiteral(
        "Fatal error: could not open log file. You may need to restore from backup.");
}

QString date_lost_focus_message() {
    return QStringLiteral("Error. You entered the date in an invalid format. Use mm-dd-yy.");
}

// A mileage that to_int32 rejects, or an invalid date, gives nothing, so no record is built.
std::optional<MaintEntry> new_maint_entry(QDate date, double mileage, const QString& text) {
    const std::optional<qint32> whole = to_int32(mileage);
    if (!whole || !date.isValid()) {
        return std::nullopt;
    }
    return make_maint_entry(date, *whole, text);
}

Result<void> add_log_entry(const SharedState& state, const DataDir& dir, const MaintEntry& entry,
                           std::optional<Money> cost, QString& cost_not_kept) {
    // Cleared first, so an empty text after a successful return means the cost, if any, was kept.
    cost_not_kept.clear();
    // The lock object lives to the end of the function, so it is held through the commit.
    WriterLock lock(dir);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    StoreChange change(dir);
    if (Result<void> added = add_maint_entry(change, dir, state.car_file, entry); !added) {
        return added;
    }
    // The record count is read from the file while the change is still uncommitted, and that count
    // is taken as the place the appended entry gets.
    if (cost) {
        // The entry goes after the records the log holds now: its cost is
        // set on that place. Costs that cannot be read are left as they are.
        const std::optional<CarInfo> car = current_vehicle(state);
        const Result<QString> path = dir.data_file(maintenance_log_file_name(state.car_file));
        const Result<void> costs =
            car && path ? add_appended_entry_cost(
                              change, dir, *car,
                              record_file::complete_count(*path, kMaintEntrySize), entry, *cost)
                        : Result<void>(
                              fail(QStringLiteral("no vehicle record for %1").arg(state.car_file)));
        // A cost failure is only logged and reported through cost_not_kept; the entry itself is
        // still committed.
        if (!costs) {
            qCWarning(lcMantivo) << "Maintenance log entry: the cost is not kept:" << costs.error();
            cost_not_kept = cost_not_kept_message(costs.error());
        }
    }
    return change.commit();
}

MaintDeleted delete_maint_entry(const SharedState& state, const DataDir& dir, int position,
                                QString& error) {
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        return MaintDeleted::Failed;
    }
    // A separate state is loaded so the caller's table stays untouched while the file is compared.
    auto now = std::make_unique<SharedState>();
    now->car_file = state.car_file;
    if (!load_maint_log(*now, dir, error)) {
        return MaintDeleted::Failed;
    }
    // Both the count and every encoded record must match. Any difference returns Stale before
    // anything is written.
    bool same = now->maint_count == state.maint_count;
    for (int i = 1; same && i <= state.maint_count; ++i) {
        same = encode_record(now->maint_log[i]) == encode_record(state.maint_log[i]);
    }
    if (!same) {
        error = QStringLiteral("The maintenance log of %1 is no longer the one shown.")
                    .arg(state.car_file);
        return MaintDeleted::Stale;
    }
    // The log is written sorted, as the viewer shows it, and the costs follow
    // their entries in the same change. Costs that cannot be read are left as
    // they are (they find their entries again by their fingerprints once the
    // file is put right).
    const QString name = maintenance_log_file_name(state.car_file);
    if (const Result<QString> path = dir.data_file(name); !path) {
        error = path.error();
        return MaintDeleted::Failed;
    }
    QList<QByteArray> records;
    // state.maint_log is in sorted order, so the file is rewritten sorted rather than in its
    // previous order.
    for (const MaintEntry& entry : entries_without(state.maint_log, state.maint_count, position)) {
        records.append(encode_record(entry));
    }
    StoreChange change(dir);
    change.replace(name, record_file::whole_file_bytes(records));
    const std::optional<CarInfo> car = current_vehicle(state);
    const Result<void> costs =
        car ? add_costs_of_rewrite(change, dir, *car, CostLog::Maint, records)
            : Result<void>(fail(QStringLiteral("no vehicle record for %1").arg(state.car_file)));
    // As when adding, failed cost updates do not stop the log rewrite from being committed.
    if (!costs) {
        qCWarning(lcMantivo) << "Maintenance log deletion: the costs are left as they are:"
                             << costs.error();
    }
    const Result<void> saved = change.commit();
    if (!saved) {
        error = saved.error();
        return MaintDeleted::Failed;
    }
    return MaintDeleted::Yes;
}

}  // namespace mantivo

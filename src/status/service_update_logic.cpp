/*
 * Keeps the service update's decisions apart from its widgets. These are which item a chosen row
 * stands for, which wait choices it allows, the checks on a performed service, the item after each
 * choice, and the writing. record_service takes the writer lock and refuses when the item file no
 * longer matches the in-memory item. It then puts the log entry, its cost and the item into one
 * StoreChange and commits it. When the write fails, the in-memory item is restored.
 */
#include "status/service_update_logic.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "costs/cost_file.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

// The sum is taken in 64 bits and held to the 32-bit range, so 2147483000 + 5000 gives 2147483647
// instead of wrapping.
qint32 add_held(qint32 a, qint32 b) {
    const qint64 sum = qint64(a) + qint64(b);
    return static_cast<qint32>(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// The last date moved on by a number of months; a damaged date stays.
double moved_date(double last_date, int months) {
    const QDate last = ole_to_date(last_date);
    if (!last.isValid()) {
        return last_date;
    }
    // A move that gives an invalid date also keeps the stored value.
    const QDate moved = add_months(last, months);
    return moved.isValid() ? date_to_ole(moved) : last_date;
}

}  // namespace

int service_update_item(const SharedState& state) {
    // Neither list is flagged as the source of the click, so no item is chosen.
    if (!state.upd_by_mi && !state.upd_by_dt) {
        return 0;
    }
    return service_update_item(state, state.sel_row, state.upd_by_mi);
}

int service_update_item(const SharedState& state, int row, bool by_mileage) {
    int item = 0;
    // The row must lie inside the chosen list's filled rows and inside the array. The item number
    // found must be 1..kItemCount, or the result is 0.
    if (by_mileage && row >= 0 && row < state.mi_row_count && row < kItemCount) {
        item = state.mi_rows[row];
    } else if (!by_mileage && row >= 0 && row < state.dt_row_count && row < kItemCount) {
        item = state.dt_rows[row];
    }
    return item >= 1 && item <= kItemCount ? item : 0;
}

WaitChoices available_wait_choices(bool by_mileage, int item_number) {
    WaitChoices choices;
    if (by_mileage) {
        // From a mileage list the listed item numbers cannot wait by date, and from a date list
        // the listed ones cannot wait by mileage. The flag for the list's own measure keeps
        // WaitChoices' default.
        choices.wait_date = !(item_number == 14 || (item_number >= 24 && item_number <= 35));
    } else {
        choices.wait_mileage =
            !(item_number == 12 || item_number == 13 || item_number == 15 || item_number == 16);
    }
    return choices;
}

QString mileage_not_digits_message() {
    return QStringLiteral("Invalid Input -- No commas, periods, or non-numeric data permitted.");
}

QString mileage_greater_question() {
    return QStringLiteral(
        "You entered a mileage greater than your current mileage. Is this correct?");
}

QString mileage_far_less_question() {
    return QStringLiteral(
        "You entered a mileage significantly less than the current mileage. Is this correct?");
}

QString date_ahead_question() {
    return QStringLiteral("You entered a date ahead of the current date. Is this correct?");
}

QString date_over_two_months_question() {
    return QStringLiteral("You are entering a date that is over two months old. Is this correct?");
}

QList<ServiceCheck> performed_checks(const QString& mileage_text, const QString& date_text,
                                     qint32 cur_mi, QDate today, PerformedValues& values,
                                     const VehicleUnits& units) {
    using Kind = ServiceCheck::Kind;
    // Mileage checks come before date checks. A refusal ends the list at once, so a date refusal
    // can follow mileage questions. values is filled only when both fields were read.
    QList<ServiceCheck> checks;

    // The box takes seven characters, so a mileage of digits always fits; a
    // longer one put there otherwise is refused like any other bad mileage.
    const auto mileage = to_int32(leading_number(mileage_text));
    // Both tests are needed: "12a" is not all digits, and a digit string past the 32-bit range
    // gives no number.
    if (!is_digits_only(mileage_text) || !mileage) {
        checks.append({Kind::ErrorRefusal, mileage_not_digits_message(), ServiceField::Mileage});
        return checks;
    }
    const qint32 m = *mileage;
    if (m > cur_mi) {
        checks.append({Kind::Question, mileage_greater_question(), ServiceField::Mileage});
    }
    const double far_less = scale_threshold(1000, ThresholdKind::Distance, units);
    // With a threshold of 1000 and cur_mi 50000, 48500 asks because it is below 49000, while 49500
    // does not. A mileage above cur_mi asks the other question, so at most one of the two appears.
    if (double(m) < double(cur_mi) - far_less) {
        checks.append({Kind::Question, mileage_far_less_question(), ServiceField::Mileage});
    }

    // The date is read by the same rules as the date box's own check, so a
    // date typed and confirmed with Enter (no check has run) reads the same.
    const DateFieldResult date = check_date_field(date_text, today);
    if (!date.ok) {
        checks.append({Kind::WarningRefusal, invalid_date_message(), ServiceField::Date});
        return checks;
    }
    const QDate d = date.date;
    if (d > today) {
        checks.append({Kind::Question, date_ahead_question(), ServiceField::Date});
    }
    // A date more than two calendar months before today asks; a date exactly two months back does
    // not.
    if (d < add_months(today, -2)) {
        checks.append({Kind::Question, date_over_two_months_question(), ServiceField::Date});
    }
    values.mileage = m;
    values.date = d;
    return checks;
}

ServiceItem updated_item(const ServiceItem& item, ServiceChoice choice,
                         const PerformedValues& performed) {
    ServiceItem updated = item;
    switch (choice) {
        // Performed takes the typed mileage and date. Waiting by mileage moves only the date on by
        // its months, and waiting by date moves only the mileage on. Reset moves both, so a last
        // mileage of 30000 with interval 5000 becomes 35000.
        case ServiceChoice::Performed:
            updated.last_mileage = performed.mileage;
            updated.last_date = date_to_ole(performed.date);
            break;
        case ServiceChoice::WaitMileage:
            updated.last_date = moved_date(item.last_date, item.month_interval);
            break;
        case ServiceChoice::WaitDate:
            updated.last_mileage = add_held(item.last_mileage, item.mileage_interval);
            break;
        case ServiceChoice::Reset:
            updated.last_mileage = add_held(item.last_mileage, item.mileage_interval);
            updated.last_date = moved_date(item.last_date, item.month_interval);
            break;
    }
    return updated;
}

MaintEntry service_log_entry(const PerformedValues& performed, const QString& text) {
    return make_maint_entry(performed.date, performed.mileage, text);
}

QString no_maint_log_cost_tip() {
    return QStringLiteral(
        "This vehicle keeps no maintenance log: a service's cost is kept with its log entry, "
        "so none can be kept.");
}

QString maintenance_log_write_failure_message() {
    return QStringLiteral(
        "Error. Could not write to the maintenance log file. The service was not recorded.");
}

bool post_service_entry(const DataDir& dir, const QString& car_file, const MaintEntry& entry,
                        QString& message) {
    const Result<void> added = append_maint_entry(dir, car_file, entry);
    if (added) {
        return true;
    }
    qCWarning(lcMantivo) << "Service update: posting to the maintenance log failed:"
                         << added.error();
    // A full log gives the capacity message, a busy lock gives its own error text, and any other
    // failure gives the general message.
    message = added.refused() ? log_capacity_message()
              : added.busy()  ? added.error()
                              : maintenance_log_write_failure_message();
    return false;
}

namespace {

// Whether the item file now holds another item than the one the main screen
// read. A file that cannot be read is left to the write to report.
bool item_changed_on_disk(const SharedState& state, const DataDir& dir, int item) {
    const Result<QString> path = dir.data_file(state.car_file);
    QList<QByteArray> slot_list;
    if (!path || !record_file::read_slots(*path, kItemCount, slot_list)) {
        return false;
    }
    ServiceItem on_disk{};
    // Slots count from 0 and items from 1. An item past the slots read compares as a default item,
    // and a slot that does not decode counts as unchanged. Records are compared as encoded bytes,
    // so a change in any stored field counts.
    if (item <= slot_list.size() && !decode_record(slot_list[item - 1], on_disk)) {
        return false;
    }
    return encode_record(on_disk) != encode_record(state.svc_items[item]);
}

// The cost of the log entry the change appends. Costs that cannot be read
// are left as they are: the service is recorded without its cost.
void add_service_cost(StoreChange& change, const SharedState& state, const DataDir& dir,
                      const MaintEntry& entry, Money cost, QString* cost_not_kept) {
    const Result<QString> path = dir.data_file(maintenance_log_file_name(state.car_file));
    const std::optional<CarInfo> car = current_vehicle(state);
    // Each step runs only when the one before succeeded: the log's path, then the vehicle's
    // record, then the cost. The cost step is given the number of whole entries the log file holds
    // before the change commits.
    Result<void> added = path ? success() : Result<void>(path.failure());
    if (added && !car) {
        added = fail(QStringLiteral("no vehicle of the list has the files %1").arg(state.car_file));
    }
    if (added) {
        added = add_appended_entry_cost(
            change, dir, *car, record_file::complete_count(*path, kMaintEntrySize), entry, cost);
    }
    // The failure is logged and reported through cost_not_kept, but the change goes on without the
    // cost.
    if (!added) {
        qCWarning(lcMantivo) << "Service update: the cost is not kept:" << added.error();
        if (cost_not_kept) {
            *cost_not_kept = cost_not_kept_message(added.error());
        }
    }
}

}  // namespace

ServiceRecorded record_service(SharedState& state, const DataDir& dir, int item,
                               const ServiceItem& updated, const MaintEntry* log_entry,
                               QString& message, std::optional<Money> cost,
                               QString* cost_not_kept) {
    // Cleared first so that a message left from an earlier call is not shown again.
    if (cost_not_kept) {
        cost_not_kept->clear();
    }
    // Checked and written under the lock, from the files as they are now.
    WriterLock lock(dir);
    QString error;
    // Without the lock nothing is written. The caller gets LogRefused, which keeps the dialog
    // open, with the lock's own message when it is busy.
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        qCWarning(lcMantivo) << "Service update:" << error;
        message = locked.busy() ? error : service_items_write_failure_message();
        return ServiceRecorded::LogRefused;
    }
    // The item must still be the one the main screen showed: another window
    // or a command may have recorded a service for it since.
    if (item_changed_on_disk(state, dir, item)) {
        qCWarning(lcMantivo) << "Service update: item" << item << "of" << state.car_file
                             << "changed since the main screen read it.";
        message = records_changed_message();
        return ServiceRecorded::Stale;
    }

    // The log line and the item are one change: the log never holds a
    // service the schedule does not show, nor the other way round.
    StoreChange change(dir);
    // The log entry is added first. When it is refused, the in-memory item has not been touched
    // yet.
    if (log_entry) {
        if (const Result<void> added = add_maint_entry(change, dir, state.car_file, *log_entry);
            !added) {
            qCWarning(lcMantivo) << "Service update: posting to the maintenance log failed:"
                                 << added.error();
            message =
                added.refused() ? log_capacity_message() : maintenance_log_write_failure_message();
            return ServiceRecorded::LogRefused;
        }
        if (cost) {
            add_service_cost(change, state, dir, *log_entry, *cost, cost_not_kept);
        }
    }
    // add_service_items reads the item from state, so the new item is put there first and put back
    // when writing fails.
    const ServiceItem previous = state.svc_items[item];
    state.svc_items[item] = updated;
    if (const Result<void> added =
            add_service_items(change, state, dir, state.car_file, item, item);
        !added) {
        error = added.error();
    } else if (const Result<void> saved = change.commit(); saved) {
        return ServiceRecorded::Yes;
    } else {
        error = saved.error();
    }
    qCWarning(lcMantivo) << "Service update: writing item" << item << "failed:" << error;
    state.svc_items[item] = previous;
    // A commit that failed on the log file counts as a refused log, and the dialog stays open. Any
    // other failure reports the item as not written.
    if (log_entry && change.failed_file() == maintenance_log_file_name(state.car_file)) {
        message = maintenance_log_write_failure_message();
        return ServiceRecorded::LogRefused;
    }
    message = service_items_write_failure_message();
    return ServiceRecorded::ItemNotWritten;
}

}  // namespace mantivo

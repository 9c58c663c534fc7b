/*
 * Keeps the fuel log window's copy of the log and works out what the window shows from it.
 * read_gas_view fills SharedState::gas_view as a 1-based array sorted by mileage. Every other
 * function here reads entries 1..count of such an array, so slot 0 is never read. The listing
 * functions turn entries into grid rows and totals, and check_refresh_range vets a date range
 * against entry 2 and the last entry. delete_gas_entry rewrites the file from gas_view under the
 * writer lock and changes gas_view only after the change is committed.
 */
#include "fuel/fuel_log_logic.h"

#include "costs/cost_file.h"
#include "fuel/fuel_figures.h"
#include "store/log.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/writer_lock.h"
#include "units/unit_captions.h"

namespace mantivo {
namespace {

QDate date_of(const GasEntry& entry) {
    return ole_to_date(entry.date);
}

QStringList cells_of(const GasEntry& entry, const VehicleUnits& units) {
    return {short_date(date_of(entry)), QString::number(entry.mileage),
            format_picture(entry.gallons, u"###.00"),
            format_picture(shown_economy(entry.mpg, units), u"###.00")};
}

}  // namespace

bool read_gas_view(SharedState& state, const DataDir& dir, QString& error) {
    // Zeroed first, so every failure below leaves the window with no entries rather than the count
    // of an earlier read.
    state.gas_view_count = 0;
    const Result<QString> path = dir.data_file(fuel_log_file_name(state.car_file));
    if (!path) {
        error = path.error();
        return false;
    }
    const Result<QList<GasEntry>> read = record_file::read_all<GasEntry>(*path, kMaxLogEntries);
    if (!read) {
        error = read.error();
        return false;
    }
    const QList<GasEntry>& entries = *read;
    // Entries go in from slot 1, so an entry's number is its index in gas_view.
    std::copy(entries.cbegin(), entries.cend(), state.gas_view.begin() + 1);
    state.gas_view_count = int(entries.size());
    // Sorted by mileage, not by date: entry 1 is the lowest odometer reading and entry N the
    // highest. The distance totals and the range dates rely on that order.
    sort_gas_log_by_mileage(state.gas_view, state.gas_view_count);
    return true;
}

QString fuel_grid_format(const VehicleUnits& units) {
    // Each heading padded to the width of the column for miles and gallons,
    // "<DATE        |<MILEAGE  |<GALLONS|<MPG   ".
    const UnitCaptions captions = unit_captions(units);
    // Each column is '<' followed by its heading padded with spaces to the width. leftJustified
    // does not cut a heading longer than the width.
    const auto column = [](const QString& heading, int width) {
        return QLatin1Char('<') + heading.leftJustified(width);
    };
    return QStringList{column(QStringLiteral("DATE"), 12), column(captions.odometer_heading, 9),
                       column(captions.fuel_heading, 7), column(captions.economy_heading, 6)}
        .join(QLatin1Char('|'));
}

FuelLogListing list_fuel_log(const std::vector<GasEntry>& log, int count,
                             const VehicleUnits& units) {
    FuelLogListing listing;
    double gallons = 0;
    for (int i = 1; i <= count; ++i) {
        listing.rows.append({i, cells_of(log[i], units)});
        gallons += log[i].gallons;
    }
    listing.gallons_text = format_picture(gallons, u"####.00");
    // The log is in mileage order, so the distance is the last entry less the first. For example,
    // mileages 1000, 1300 and 1650 give 650. An empty log gives 0 rather than reading slot 1.
    const double miles = count > 0 ? double(log[count].mileage) - double(log[1].mileage) : 0.0;
    listing.miles_text = format_picture(miles, u"######");
    return listing;
}

FuelLogListing update_log(const std::vector<GasEntry>& log, int count, QDate lo, QDate hi,
                          const VehicleUnits& units) {
    FuelLogListing listing;
    double gallons = 0;
    for (int i = 1; i <= count; ++i) {
        const QDate d = date_of(log[i]);
        // Both ends of the range are inclusive. The rows keep gas_view's mileage order even though
        // the filter is on dates.
        if (lo <= d && d <= hi) {
            listing.rows.append({i, cells_of(log[i], units)});
            gallons += log[i].gallons;
        }
    }
    listing.gallons_text = format_picture(gallons, u"####.00");
    // The distance comes from the first and last rows that passed the filter, found through their
    // entry numbers. For example, rows for entries 3..5 with mileages 1300, 1650 and 1900 give
    // 600. No rows gives 0.
    const double miles = listing.rows.isEmpty()
                             ? 0.0
                             : double(log[listing.rows.constLast().entry].mileage) -
                                   double(log[listing.rows.constFirst().entry].mileage);
    listing.miles_text = format_picture(miles, u"######");
    return listing;
}

QString first_range_date(const std::vector<GasEntry>& log, int count) {
    if (count < 1) {
        return QString();
    }
    // With two or more entries, entry 2 starts the range, the same entry check_refresh_range
    // measures the first date against. A single entry both starts and ends the range.
    return short_date(date_of(log[count == 1 ? 1 : 2]));
}

QString last_range_date(const std::vector<GasEntry>& log, int count) {
    return count < 1 ? QString() : short_date(date_of(log[count]));
}

QString first_date_too_far_back_message() {
    return QStringLiteral("First date is invalid. Too far back! You don't have records that old. ");
}
QString first_date_too_far_forward_message() {
    return QStringLiteral(
        "First date is invalid. Too far forward. You don't have records for that date!");
}
QString second_date_too_far_back_message() {
    return QStringLiteral(
        "Second date is invalid. Too far back! You don't have records that old. ");
}
QString second_date_too_far_forward_message() {
    return QStringLiteral(
        "Second date is invalid. Too far forward. You don't have records for that date!");
}

RangeCheck check_refresh_range(const std::vector<GasEntry>& log, int count, QDate lo, QDate hi) {
    RangeCheck check;
    // With fewer than two entries there is no entry 2 to compare with, so the message stays empty
    // and any range is accepted.
    if (count < 2) {
        return check;
    }
    const QDate second = date_of(log[2]);
    const QDate last = date_of(log[count]);
    // The checks run in order and the first that fails gives the message. A lo earlier than entry
    // 2 still passes when its month number matches entry 2's. For example, with entry 2 on the
    // 15th of month 3, lo on the 1st of month 3 passes and any day of month 2 is refused.
    if (lo < second && lo.month() != second.month()) {
        check.message = first_date_too_far_back_message();
    } else if (lo > last) {
        check.message = first_date_too_far_forward_message();
    } else if (hi < second) {
        // Errors about the second date set first_box to false, which sends the user back to the
        // high box.
        check.message = second_date_too_far_back_message();
        check.first_box = false;
    } else if (hi > last && hi.month() != last.month()) {
        check.message = second_date_too_far_forward_message();
        check.first_box = false;
    }
    return check;
}

QString no_entry_selected_message() {
    return QStringLiteral("Error: No item selected to delete");
}
QString first_record_message() {
    return QStringLiteral("Error: You cannot delete the first record");
}
QString delete_question() {
    return QStringLiteral(
        "Deleting records is NOT recommended! Are you sure you want to delete the selected "
        "entry?");
}
QString deletion_completed_message() {
    return QStringLiteral(
        "Deletion completed. The program will now end. When you restart the program, you will "
        "notice your changes.");
}
QString fuel_log_rewrite_failure_message() {
    return QStringLiteral(
        "Error. Could not write the fuel log file. The entry was not deleted; the file is as "
        "it was.");
}
QString gas_file_failure_message() {
    return QStringLiteral(
        "Fatal Error: Unable to open gas file. You may need to restore from backup.");
}
QString fuel_report_failure_message() {
    return QStringLiteral(
        "Fatal Error: Unable to open fuel file, or printer is not ready or not available.");
}

bool delete_gas_entry(SharedState& state, const DataDir& dir, int index, QString& error,
                      bool* stale) {
    if (stale) {
        *stale = false;
    }
    const int n = state.gas_view_count;
    // Entry numbers are 1-based, as in gas_view. Index 0 or an index past the count is refused
    // before the file is touched.
    if (index < 1 || index > n) {
        error = QStringLiteral("Entry %1 is not in the fuel log of %2 entries.").arg(index).arg(n);
        return false;
    }
    const Result<QString> path = dir.data_file(fuel_log_file_name(state.car_file));
    if (!path) {
        error = path.error();
        return false;
    }
    // The log is rewritten from the window's copy, so the file must still
    // hold exactly that copy: an entry another window or a command added
    // since would be erased.
    WriterLock lock(dir);
    // The lock is taken before the file is read, so the comparison below and the rewrite see the
    // same file.
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        return false;
    }
    const Result<QList<GasEntry>> read = record_file::read_all<GasEntry>(*path, kMaxLogEntries);
    if (!read) {
        error = read.error();
        return false;
    }
    const QList<GasEntry>& on_disk = *read;
    // The file is sorted the same way read_gas_view sorts, so equal logs match position by
    // position. Slot 0 is left unused here as well.
    std::vector<GasEntry> sorted(on_disk.size() + 1);
    std::copy(on_disk.cbegin(), on_disk.cend(), sorted.begin() + 1);
    sort_gas_log_by_mileage(sorted, int(on_disk.size()));
    // Entries are compared as encoded record bytes. A different count or any differing entry makes
    // the view stale.
    bool same = on_disk.size() == n;
    for (int i = 1; same && i <= n; ++i) {
        same = encode_record(sorted[i]) == encode_record(state.gas_view[i]);
    }
    if (!same) {
        error = QStringLiteral("%1 is no longer the fuel log shown.").arg(*path);
        if (stale) {
            *stale = true;
        }
        return false;
    }
    QList<QByteArray> kept_records;
    QList<GasEntry> kept;
    // The kept entries come from gas_view in mileage order, so the rewritten file is in that order
    // too.
    for (int i = 1; i <= n; ++i) {
        if (i != index) {
            kept.append(state.gas_view[i]);
            kept_records.append(encode_record(state.gas_view[i]));
        }
    }
    StoreChange change(dir);
    change.replace(fuel_log_file_name(state.car_file), record_file::whole_file_bytes(kept_records));
    // The costs follow their entries in the same change; costs that cannot be
    // read are left as they are (they find their entries again by their
    // fingerprints once the file is put right).
    const std::optional<CarInfo> car = current_vehicle(state);
    const Result<void> costs =
        car ? add_costs_of_rewrite(change, dir, *car, CostLog::Fuel, kept_records)
            : Result<void>(fail(QStringLiteral("no vehicle record")));
    // A cost failure only logs a warning; the fuel log deletion still goes ahead.
    if (!costs) {
        qCWarning(lcMantivo) << "Fuel log deletion: the costs are left as they are:"
                             << costs.error();
    }
    // A failed commit returns with gas_view and its count untouched, because they are changed only
    // below.
    if (const Result<void> saved = change.commit(); !saved) {
        error = saved.error();
        return false;
    }
    // The kept entries are copied back over slots 1..n-1, which moves later entries up one. For
    // example, with n=4 and index 2, slots 1..3 hold the old entries 1, 3 and 4. Slot 4 is then
    // cleared because it would otherwise duplicate the old entry 4.
    std::copy(kept.cbegin(), kept.cend(), state.gas_view.begin() + 1);
    state.gas_view[n] = GasEntry{};
    state.gas_view_count = n - 1;
    // The old selection no longer points at the same entry, so a new click is needed before
    // another deletion.
    state.gas_row_clicked = false;
    return true;
}

}  // namespace mantivo

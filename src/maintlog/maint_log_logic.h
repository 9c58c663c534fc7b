#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "costs/money.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo {

// The rules of the maintenance log viewer and of its add-entry dialog, kept
// apart from the windows. maint_log is the viewer's table of positions
// 1..maint_count (position 0 unused).

// Sorts positions 1..count by date, earliest first, with a stable sort:
// entries of the same date keep their order; dates that are no number (damaged
// records) go last.
void sort_maint_log(std::vector<MaintEntry>& log, int count);

// Reads the vehicle's log into maint_log positions 1..n, sets maint_count to n
// and sorts the table by date. A missing log reads as a log without entries.
// On a failure (an unreadable or damaged file, more than 1500 records)
// maint_count is 0 and error says why.
bool load_maint_log(SharedState& state, const DataDir& dir, QString& error);

// A date box's text read as a date (the date-field check's reading on
// `today`); an invalid date when the text is no date.
QDate read_box_date(const QString& text, QDate today);

// An entry's date as the table and the report show it: a short date, or
// nothing for a stored value no calendar holds.
QDate entry_date(const MaintEntry& entry);
QString entry_date_text(const MaintEntry& entry);

// The table's column formats: when the viewer loads (widths 14, 14, 107) and
// when the range refills it (14, 14, 87). The mileage column is headed in
// the vehicle's units ("KILOMETRES" for a kilometre vehicle), at its width.
QString load_grid_format(const VehicleUnits& units = VehicleUnits{});
QString refill_grid_format(const VehicleUnits& units = VehicleUnits{});

// update_maint: the positions among 1..cnt whose dates lie from lo to hi,
// both inclusive, after widening the range once to reach the entry of
// position cnt when range_widen is set (which it then clears).
struct RangeFill {
    QDate lo;
    QDate hi;
    bool lo_widened = false;
    bool hi_widened = false;
    QList<int> positions;
};
RangeFill update_maint_range(const std::vector<MaintEntry>& log, int cnt, const QString& lo_text,
                             const QString& hi_text, QDate today, bool& range_widen);

// The positions among 1..count whose dates lie from lo to hi inclusive.
QList<int> positions_in_range(const std::vector<MaintEntry>& log, int count, QDate lo, QDate hi);

// What "Refresh" does for the texts of the two range boxes.
struct RefreshOutcome {
    enum class Step { Nothing, Refill, Refuse };
    Step step = Step::Nothing;
    QString message;        // the warning of a refusal
    bool start_box = true;  // the box a refusal points to
};
RefreshOutcome refresh_outcome(const std::vector<MaintEntry>& log, int count,
                               const QString& lo_text, const QString& hi_text, QDate today);

// What "Delete Entry" does for the grid's current row. row_positions lists
// the position of maint_log shown on each data row, top first.
struct DeleteOutcome {
    enum class Step { Refuse, Ask };
    Step step = Step::Refuse;
    QString message;   // the refusal, or the question
    int position = 0;  // the entry to remove when asked
};
DeleteOutcome delete_outcome(bool row_clicked, int row, int count, const QList<int>& row_positions);

// The entries of positions 1..count without the one at position, in order:
// the log as it is written back after a deletion.
QList<MaintEntry> entries_without(const std::vector<MaintEntry>& log, int count, int position);

// Removes position from the table: the entries behind it move up one place
// and count goes down by one.
void remove_position(std::vector<MaintEntry>& log, int& count, int position);

// How deleting a log entry ended.
enum class MaintDeleted { Yes, Stale, Failed };
// Rewrites the log without the entry at maint_log position `position`.
// Under the writer lock, the file is first checked to hold exactly the log
// the viewer shows (maint_log, maint_count): when another window or a command
// changed it since, nothing is written (Stale). maint_log itself is left to
// the caller.
MaintDeleted delete_maint_entry(const SharedState& state, const DataDir& dir, int position,
                                QString& error);

// "Add to Maintenance Log": appends the entry after the last record of the
// vehicle's log, with its cost (when given) in the same change, under the
// writer lock. A full log is refused with the capacity message. When the
// vehicle's costs cannot be read, the entry is saved without its cost, the
// costs file is left as it is and cost_not_kept receives what to tell the
// user.
Result<void> add_log_entry(const SharedState& state, const DataDir& dir, const MaintEntry& entry,
                           std::optional<Money> cost, QString& cost_not_kept);

// The viewer's messages.
QString maint_load_failure_message();
QString maint_print_failure_message();
QString maint_delete_question();
QString maint_delete_done_message();
QString maint_delete_failure_message();
QString printer_ready_question();

// The add-entry dialog's box checks: an empty text when the box's text passes.
// The date box is given its short-date text through date_text.
QString maint_date_refusal(const QString& text, QDate today, QString& date_text);
QString maint_mileage_refusal(const QString& text, qint32 setup_cur_mi);
// The date box's LostFocus: the text read as a date, written back as a short
// date; nothing when it is no date.
std::optional<QString> maint_date_rewritten(const QString& text, QDate today);

// The questions of "Add to Maintenance Log".
bool is_old_entry_date(QDate date, QDate today);
// More than 1000 miles from the current mileage, either way; the 1000 miles
// scaled to the vehicle's units by scale_threshold (1500 km).
bool is_far_mileage(double mileage, qint32 cur_mi, const VehicleUnits& units = VehicleUnits{});
QString old_date_question();
QString far_mileage_question();
QString add_entry_failure_message();
QString date_lost_focus_message();

// The entry "Add to Maintenance Log" writes: the mileage rounded to a whole
// number (halves to even), the text cut or filled to 70 characters. Nothing
// when the mileage does not fit the record.
std::optional<MaintEntry> new_maint_entry(QDate date, double mileage, const QString& text);

}  // namespace mantivo

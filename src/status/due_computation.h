#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "store/clock.h"
#include "store/records.h"
#include "store/shared_state.h"

namespace mantivo {

struct AppContext;

// A table of service items as the shared state holds them: positions 1..38
// (room for 40), position 0 unused.
using ItemTable = std::array<ServiceItem, kItemTableSize + 1>;

// How a row of a due list stands against the current mileage or today.
enum class DueClass { Due, Overdue, DueSoon, NotDue };

// Which rule worded the service notice; it also picks the status picture.
enum class NoticeRule { Overdue, Due, DueSoon, NoneDue };

// The six counters of one run.
struct DueCounts {
    int due_by_mi = 0;
    int overdue_by_mi = 0;
    int soon_by_mi = 0;
    int due_by_dt = 0;
    int overdue_by_dt = 0;
    int soon_by_dt = 0;

    bool operator==(const DueCounts&) const = default;
};

// Everything the main screen shows of a run: the row texts of both lists in
// row order with each row's class, the service notice, the two count texts and
// the bare file name of the status picture (found in the working directory).
struct DueResult {
    QStringList mi_texts;
    QList<DueClass> mi_classes;
    QStringList dt_texts;
    QList<DueClass> dt_classes;
    DueCounts counts;
    NoticeRule rule = NoticeRule::NoneDue;
    QString notice;
    QString mi_count_text;
    QString dt_count_text;
    QString picture;
};

// Due mileage = last mileage + mileage interval. The sum is held to the 32-bit
// range, so damaged values cannot overflow.
qint32 due_mileage(const ServiceItem& item);

// Due date = last date plus the month interval in calendar months (the day is
// kept and clamped to the month's end). Invalid when the last date is not a
// date any calendar holds (a damaged record).
QDate due_date(const ServiceItem& item);

// Copies positions 1..38 of svc_items into target, descriptions at their full
// 70 characters.
void copy_items(const SharedState& state, ItemTable& target);

// Exchanges the complete records at positions a and b.
void swap_items(int a, int b, ItemTable& target);

// Orders positions 1..38 by due mileage / by due date, smallest first, with a
// stable sort: equal keys keep their item-number order. Items with an
// invalid due date go behind every dated item.
void sort_items_by_mileage(ItemTable& items);
void sort_items_by_date(ItemTable& items);

// Fills the row tables of both due lists from items_by_mi and items_by_dt.
// Only items ticked with exactly 1 are listed; items 10, 11 and 12 are listed
// by date only.
void build_due_lists(SharedState& state);

// Row texts: a mileage row is a blank (the sign place), the due mileage, a
// blank and the description; a date row is the short date, a blank and the
// description. Descriptions are shown at their full 70 characters.
QString mileage_row_text(qint32 due, const QString& description);
QString date_row_text(QDate due, const QString& description);

// Classification of one row; the first rule that holds decides. Mileage: due
// within [due - due_lo, due + due_hi], overdue beyond it, due soon from
// due - due_lo - due_soon. Date: due in the month of today, overdue once today
// reaches due + due_months months (due not in a later year), due soon once
// today reaches due - due_months months (due not in an earlier year).
DueClass classify_mileage(qint32 cur_mi, qint32 due, double due_lo, double due_hi, double due_soon);

// The mileage window of the classification in the vehicle's units. The
// settings give due_lo, due_hi and due_soon in miles and keep them so; a
// vehicle in kilometres compares its own figures with them scaled by
// scale_threshold (250, 500 and 500 miles are 400, 800 and 800 km).
struct MileageWindow {
    double due_lo = 0;
    double due_hi = 0;
    double due_soon = 0;
};
MileageWindow mileage_window(const SharedState& state);
DueClass classify_date(QDate today, QDate due, int due_months);

// The whole months of the date window: due_months rounded halves to even.
int due_window_months(double due_months);

// The notice rule, its text and the two count texts.
NoticeRule notice_rule(const DueCounts& counts);
QString notice_text(const DueCounts& counts);
QString mileage_count_text(const DueCounts& counts);
QString date_count_text(const DueCounts& counts);

// The draw r = int(3u + 1) for a uniform u in [0, 1), held to 1..3.
int draw_picture_number(RandomSource& random);

// The status picture for a notice rule and a draw r of 1..3.
QString status_picture(NoticeRule rule, int r);

// The ten status picture file names.
QStringList status_picture_files();

// Seeds the random source from the time of day, as every run does.
void seed_from_time_of_day(RandomSource& random, double seconds_of_day);

// One run on the shared state: copies and sorts the items, fills the row
// tables, classifies the rows (by mileage in the window of mileage_window),
// words the notice and draws the picture with the given (already seeded)
// random source.
DueResult run_due_computation(SharedState& state, QDate today, RandomSource& random);

// The run as the main screen does it: today from the context's clock, the
// random source seeded afresh from the clock's time of day.
DueResult run_due_computation(AppContext& context);

}  // namespace mantivo

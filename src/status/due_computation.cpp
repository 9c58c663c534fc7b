/*
 * Works out which service items are due. The shared item table is copied twice; one copy is
 * stable-sorted by due mileage and the other by due date, and rows for ticked items are built from
 * each into the state's row arrays. Each row is then classed against the current mileage or
 * today's date, and the classes are counted. The counts choose a notice rule, from which follow
 * the notice text, the two count texts and a status picture drawn with a random number. The
 * AppContext overload seeds the random source from the time of day and then runs the same steps.
 */
#include "status/due_computation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/app_context.h"
#include "store/ole_date.h"
#include "store/values.h"

namespace mantivo {
namespace {

// The description shown for a row: svc_items at the row's item number. The
// date list takes any ticked item whatever its number, so a damaged record may
// carry a number outside the table; such a row shows a blank description.
QString row_description(const SharedState& state, qint16 item_number) {
    // The range includes kItemTableSize, so svc_items must have that many slots plus one.
    if (item_number >= 0 && item_number <= kItemTableSize) {
        return state.svc_items[item_number].description;
    }
    return QString();
}

// Items 10 to 12 are never listed by mileage, only in the date list when ticked.
bool listed_by_mileage(const ServiceItem& item) {
    const int k = item.item_number;
    return item.ticked == 1 && ((k >= 1 && k <= 9) || (k >= 13 && k <= kItemCount));
}

// Sort key of a due date: its day number, invalid dates behind every date.
qint64 due_day_key(const ServiceItem& item) {
    const QDate d = due_date(item);
    // The largest key puts every invalid due date after all valid ones.
    return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::max();
}

}  // namespace

qint32 due_mileage(const ServiceItem& item) {
    // Summed in 64 bits and then clamped to the 32-bit range; for example, 2,000,000,000 +
    // 500,000,000 gives 2,147,483,647.
    const qint64 sum = qint64(item.last_mileage) + qint64(item.mileage_interval);
    const qint64 lowest = std::numeric_limits<qint32>::min();
    const qint64 highest = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::clamp(sum, lowest, highest));
}

QDate due_date(const ServiceItem& item) {
    const QDate last = ole_to_date(item.last_date);
    // With no readable last date there is no due date.
    return last.isValid() ? add_months(last, item.month_interval) : QDate();
}

void copy_items(const SharedState& state, ItemTable& target) {
    // Slots 1 to kItemCount only; slot 0 of the target is left as it was.
    for (int k = 1; k <= kItemCount; ++k) {
        target[k] = state.svc_items[k];
        target[k].description = fixed_text(state.svc_items[k].description);
    }
}

void swap_items(int a, int b, ItemTable& target) {
    // Exchanges whole records, descriptions included.
    std::swap(target[a], target[b]);
}

void sort_items_by_mileage(ItemTable& items) {
    // A stable sort, so items with equal due mileage keep their item order. All items are sorted,
    // ticked or not, and slot 0 stays outside the range.
    std::stable_sort(
        items.begin() + 1, items.begin() + 1 + kItemCount,
        [](const ServiceItem& a, const ServiceItem& b) { return due_mileage(a) < due_mileage(b); });
}

void sort_items_by_date(ItemTable& items) {
    // Also stable; equal due days, and all invalid dates, keep item order.
    std::stable_sort(
        items.begin() + 1, items.begin() + 1 + kItemCount,
        [](const ServiceItem& a, const ServiceItem& b) { return due_day_key(a) < due_day_key(b); });
}

void build_due_lists(SharedState& state) {
    // Rows count from 0 while items count from 1. Each list records the due value and item number
    // per row.
    int row = 0;
    for (int k = 1; k <= kItemCount; ++k) {
        const ServiceItem& item = state.items_by_mi[k];
        if (listed_by_mileage(item)) {
            state.mi_row_due[row] = due_mileage(item);
            state.mi_rows[row] = item.item_number;
            ++row;
        }
    }
    state.mi_row_count = row;

    row = 0;
    for (int k = 1; k <= kItemCount; ++k) {
        const ServiceItem& item = state.items_by_dt[k];
        if (item.ticked == 1) {
            // A damaged last date keeps its value, which reads back as no date.
            const QDate due = due_date(item);
            state.dt_row_due[row] = due.isValid() ? date_to_ole(due) : item.last_date;
            state.dt_rows[row] = item.item_number;
            ++row;
        }
    }
    state.dt_row_count = row;
}

QString mileage_row_text(qint32 due, const QString& description) {
    // The sign takes one column, a blank when the value is not negative. The value is widened
    // before std::abs so the lowest qint32 does not overflow; -1500 gives "-1500 " followed by the
    // description.
    const QString sign = due < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    return sign + QString::number(std::abs(qint64(due))) + QLatin1Char(' ') +
           fixed_text(description);
}

QString date_row_text(QDate due, const QString& description) {
    // A damaged last date has no due date to show; the row keeps its place.
    const QString date = due.isValid() ? short_date(due) : QString();
    // An invalid due date leaves the text starting with the blank.
    return date + QLatin1Char(' ') + fixed_text(description);
}

DueClass classify_mileage(qint32 cur_mi, qint32 due, double due_lo, double due_hi,
                          double due_soon) {
    const double c = cur_mi;
    const double d = due;
    // For example, with due 30000, due_lo 500, due_hi 500 and due_soon 1000: 29600 is Due, 30600
    // is Overdue, 28600 is DueSoon (at least 28500), and 28000 is NotDue.
    if (d - due_lo <= c && c <= d + due_hi) {
        return DueClass::Due;
    }
    if (c > d + due_hi) {
        return DueClass::Overdue;
    }
    if (c >= d - due_lo - due_soon) {
        return DueClass::DueSoon;
    }
    return DueClass::NotDue;
}

MileageWindow mileage_window(const SharedState& state) {
    const auto scaled = [&state](double miles) {
        return scale_threshold(miles, ThresholdKind::Distance, state.units);
    };
    // Each threshold is scaled for the vehicle's units; due_soon is converted to double first.
    return {scaled(state.due_lo), scaled(state.due_hi), scaled(double(state.due_soon))};
}

DueClass classify_date(QDate today, QDate due, int due_months) {
    if (!due.isValid() || !today.isValid()) {
        return DueClass::NotDue;
    }
    // Any day in the due month counts as Due, whatever the window.
    if (due.year() == today.year() && due.month() == today.month()) {
        return DueClass::Due;
    }
    const QDate after = add_months(due, due_months);
    // Overdue needs the due year not after this year and today at or after the due date plus the
    // window. For example, a window of 1 with due on the 15th: the 20th of the next month, same
    // year, is Overdue.
    if (due.year() <= today.year() && after.isValid() && today >= after) {
        return DueClass::Overdue;
    }
    const QDate before = add_months(due, -due_months);
    // DueSoon needs the due year not before this year and today at or after the due date minus the
    // window. For example, due on the 15th with a window of 1: the 20th of the month before, same
    // year, is DueSoon.
    if (due.year() >= today.year() && before.isValid() && today >= before) {
        return DueClass::DueSoon;
    }
    return DueClass::NotDue;
}

int due_window_months(double due_months) {
    // Any whole number of months a calendar can add; a damaged value counts as 0.
    if (!std::isfinite(due_months)) {
        return 0;
    }
    // Clamped and then rounded half to even, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(round_half_even(qBound(-120000.0, due_months, 120000.0)));
}

NoticeRule notice_rule(const DueCounts& c) {
    // Overdue outranks Due, which outranks DueSoon, across both lists together.
    if (c.overdue_by_mi > 0 || c.overdue_by_dt > 0) {
        return NoticeRule::Overdue;
    }
    if (c.due_by_mi > 0 || c.due_by_dt > 0) {
        return NoticeRule::Due;
    }
    if (c.soon_by_mi > 0 || c.soon_by_dt > 0) {
        return NoticeRule::DueSoon;
    }
    return NoticeRule::NoneDue;
}

QString notice_text(const DueCounts& c) {
    // Only the winning class's counts, mileage plus date, appear in the text.
    switch (notice_rule(c)) {
        case NoticeRule::Overdue:
            return QStringLiteral(" %1 service item(s) are OVERDUE!")
                .arg(c.overdue_by_mi + c.overdue_by_dt);
        case NoticeRule::Due:
            return QStringLiteral(" %1 service item(s) are DUE!").arg(c.due_by_mi + c.due_by_dt);
        case NoticeRule::DueSoon:
            return QStringLiteral(" %1 service item(s) are due soon")
                .arg(c.soon_by_mi + c.soon_by_dt);
        case NoticeRule::NoneDue:
            break;
    }
    return QStringLiteral("No service items are due");
}

QString mileage_count_text(const DueCounts& c) {
    // Due soon items are not counted in either count text.
    return QString::number(c.due_by_mi + c.overdue_by_mi);
}

QString date_count_text(const DueCounts& c) {
    return QString::number(c.due_by_dt + c.overdue_by_dt);
}

int draw_picture_number(RandomSource& random) {
    const double u = random.next_uniform();
    // Also catches NaN, which fails every comparison.
    if (!(u >= 0.0)) {
        return 1;
    }
    // u in [0, 1) maps to 1 to 3; for example, 0.5 gives 2. qBound holds u values at or above 1 to
    // 3.
    return qBound(1, static_cast<int>(3.0 * u + 1.0), 3);
}

QString status_picture(NoticeRule rule, int r) {
    static const char* const kPictures[4][3] = {
        {"mybomb.bmp", "fire.ico", "trffc16.ico"},
        {"trffc14.ico", "trffc10c.ico", "trffc19b.ico"},
        {"slow.bmp", "slow.bmp", "trffc10b.ico"},
        {"go!.bmp", "go!.bmp", "trffc10a.ico"},
    };
    // The row is the NoticeRule value, so the table rows follow its order: Overdue, Due, DueSoon,
    // NoneDue. r outside 1 to 3 is held to that range.
    return QString::fromLatin1(kPictures[static_cast<int>(rule)][qBound(1, r, 3) - 1]);
}

QStringList status_picture_files() {
    // Each distinct file of the table, once.
    return {QStringLiteral("mybomb.bmp"),   QStringLiteral("fire.ico"),
            QStringLiteral("trffc16.ico"),  QStringLiteral("trffc14.ico"),
            QStringLiteral("trffc10c.ico"), QStringLiteral("trffc19b.ico"),
            QStringLiteral("slow.bmp"),     QStringLiteral("trffc10b.ico"),
            QStringLiteral("go!.bmp"),      QStringLiteral("trffc10a.ico")};
}

void seed_from_time_of_day(RandomSource& random, double seconds_of_day) {
    // Hundredths of a second, so two loads within one second may still differ.
    const double hundredths =
        std::isfinite(seconds_of_day) ? std::fabs(seconds_of_day) * 100.0 : 0.0;
    // Reduced modulo 2^32 to fit quint32; for example, 45296.57 seconds gives the seed 4529657.
    random.seed(static_cast<quint32>(std::fmod(hundredths, 4294967296.0)));
}

DueResult run_due_computation(SharedState& state, QDate today, RandomSource& random) {
    // The order matters: the copies feed the sorts, the sorts feed the row lists, and the classing
    // loops read only those lists.
    copy_items(state, state.items_by_mi);
    copy_items(state, state.items_by_dt);
    sort_items_by_mileage(state.items_by_mi);
    sort_items_by_date(state.items_by_dt);
    build_due_lists(state);

    DueResult result;
    DueCounts& counts = result.counts;

    const MileageWindow window_by_mi = mileage_window(state);
    for (int row = 0; row < state.mi_row_count; ++row) {
        const qint32 due = state.mi_row_due[row];
        result.mi_texts.append(mileage_row_text(due, row_description(state, state.mi_rows[row])));
        const DueClass c = classify_mileage(state.cur_mi, due, window_by_mi.due_lo,
                                            window_by_mi.due_hi, window_by_mi.due_soon);
        result.mi_classes.append(c);
        counts.due_by_mi += c == DueClass::Due;
        counts.overdue_by_mi += c == DueClass::Overdue;
        counts.soon_by_mi += c == DueClass::DueSoon;
    }

    // Worked out once for all date rows.
    const int window = due_window_months(state.due_months);
    for (int row = 0; row < state.dt_row_count; ++row) {
        const QDate due = ole_to_date(state.dt_row_due[row]);
        result.dt_texts.append(date_row_text(due, row_description(state, state.dt_rows[row])));
        const DueClass c = classify_date(today, due, window);
        result.dt_classes.append(c);
        counts.due_by_dt += c == DueClass::Due;
        counts.overdue_by_dt += c == DueClass::Overdue;
        counts.soon_by_dt += c == DueClass::DueSoon;
    }

    result.rule = notice_rule(counts);
    result.notice = notice_text(counts);
    result.mi_count_text = mileage_count_text(counts);
    result.dt_count_text = date_count_text(counts);
    result.picture = status_picture(result.rule, draw_picture_number(random));
    return result;
}

DueResult run_due_computation(AppContext& context) {
    // Seeded on each call, so the picture drawn depends on the time of the call.
    seed_from_time_of_day(*context.random, context.clock->seconds_of_day());
    return run_due_computation(context.state, context.clock->today(), *context.random);
}

}  // namespace mantivo

#include "cli/import/dates.h"

#include <optional>

#include "store/input_checks.h"
#include "store/values.h"

namespace mantivo::cli {
namespace {

// The three numbers of a date cell, as written.
using DateParts = DateNumbers;
using DatePart = DateNumber;

// A date cell's three numbers (blanks around it left out): 1 to 4 digits,
// a separator (-, / or .), 1 or 2 digits, the same separator, 1 to 4
// digits, then nothing or a time after a blank or a T.
std::optional<DateParts> split_date(const QString& cell) {
    const QStringView text = QStringView(cell).trimmed();
    std::optional<DateParts> parts = read_date_numbers(text, 4, u"-/.");
    if (parts && parts->end < text.size() && text[parts->end] != u' ' && text[parts->end] != u'T') {
        return std::nullopt;
    }
    return parts;
}

// A year as written: four digits keep their value, one or two go through the
// moving window; three digits are no year.
std::optional<int> year_of(const DatePart& year, QDate today) {
    if (year.digits == 4) {
        return year.value;
    }
    if (year.digits <= 2) {
        return expand_two_digit_year(year.value, today);
    }
    return std::nullopt;
}

QDate read_in_order(const DateParts& p, DateOrder order, QDate today) {
    if (p.first.digits == 4 || order == DateOrder::YearFirst) {
        // Year first: the third number is the day, at most two digits.
        const std::optional<int> year = year_of(p.first, today);
        if (!year || p.third.digits > 2) {
            return {};
        }
        return QDate(*year, p.second.value, p.third.value);
    }
    if (p.first.digits > 2) {
        return {};
    }
    const std::optional<int> year = year_of(p.third, today);
    if (!year) {
        return {};
    }
    return order == DateOrder::DayFirst ? QDate(*year, p.second.value, p.first.value)
                                        : QDate(*year, p.first.value, p.second.value);
}

QString iso(QDate date) {
    return date.toString(Qt::ISODate);
}

}  // namespace

bool date_order_from_option(const QString& text, DateOrder& order) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("mdy")) {
        order = DateOrder::MonthFirst;
    } else if (t == QLatin1String("dmy")) {
        order = DateOrder::DayFirst;
    } else if (t == QLatin1String("ymd")) {
        order = DateOrder::YearFirst;
    } else {
        return false;
    }
    return true;
}

Result<DateOrder> settle_date_order(const QList<DateCell>& cells, DateOrder order, QDate today) {
    if (order == DateOrder::Unsettled) {
        // What the file's own dates say.
        const DateCell* month_first_only = nullptr;
        const DateCell* day_first_only = nullptr;
        const DateCell* both_ways = nullptr;
        QDate one_reading;
        QDate other_reading;
        for (const DateCell& cell : cells) {
            const std::optional<DateParts> parts = split_date(cell.text);
            if (!parts || parts->first.digits == 4) {
                continue;  // no date, or year first
            }
            const QDate mdy = read_in_order(*parts, DateOrder::MonthFirst, today);
            const QDate dmy = read_in_order(*parts, DateOrder::DayFirst, today);
            // Three short numbers may also be a year first (24-06-15): such a
            // date settles nothing, even with a number above 12.
            const QDate ymd = parts->third.digits <= 2
                                  ? read_in_order(*parts, DateOrder::YearFirst, today)
                                  : QDate();
            const QDate year_last = mdy.isValid() ? mdy : dmy;
            if (ymd.isValid() && year_last.isValid() && ymd != mdy && ymd != dmy) {
                if (!both_ways) {
                    both_ways = &cell;
                    one_reading = year_last;
                    other_reading = ymd;
                }
                continue;
            }
            if (mdy.isValid() && !dmy.isValid() && !month_first_only) {
                month_first_only = &cell;
            } else if (dmy.isValid() && !mdy.isValid() && !day_first_only) {
                day_first_only = &cell;
            } else if (mdy.isValid() && dmy.isValid() && mdy != dmy && !both_ways) {
                both_ways = &cell;
                one_reading = mdy;
                other_reading = dmy;
            }
        }
        if (month_first_only && day_first_only) {
            return fail(QStringLiteral("the dates are not of one order: line %1 (%2) can only be "
                                       "month first, line %3 (%4) only day first")
                            .arg(month_first_only->line)
                            .arg(month_first_only->text.trimmed())
                            .arg(day_first_only->line)
                            .arg(day_first_only->text.trimmed()));
        }
        if (month_first_only) {
            order = DateOrder::MonthFirst;
        } else if (day_first_only) {
            order = DateOrder::DayFirst;
        } else if (both_ways) {
            return fail(QStringLiteral("the file's dates read more than one way (line %1: %2 is %3 "
                                       "or %4), and no date settles which; say which with "
                                       "--date-order mdy, dmy or ymd")
                            .arg(both_ways->line)
                            .arg(both_ways->text.trimmed(), iso(one_reading), iso(other_reading)));
        }
        // Otherwise every date reads the same either way (or is year first):
        // none needs an order, and read_in_order reads them month first.
    }
    return order;
}

Result<QList<QDate>> read_dates(const QList<DateCell>& cells, DateOrder given, QDate today) {
    const Result<DateOrder> order = settle_date_order(cells, given, today);
    if (!order) {
        return order.failure();
    }
    QList<QDate> dates;
    for (const DateCell& cell : cells) {
        const std::optional<DateParts> parts = split_date(cell.text);
        dates.append(parts ? read_in_order(*parts, *order, today) : QDate());
    }
    return dates;
}

DateOrder order_of_date_pattern(const QString& pattern) {
    const qsizetype day = pattern.indexOf(QLatin1String("dd"));
    const qsizetype month = pattern.indexOf(QLatin1String("MM"));
    if (day < 0 || month < 0 || pattern.startsWith(QLatin1String("yy"))) {
        return DateOrder::Unsettled;
    }
    return day < month ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

QString no_date_reason(const QString& cell) {
    return QStringLiteral("\"%1\" is no date (write 2024-06-15 or 6/15/2024)").arg(cell);
}

}  // namespace mantivo::cli

#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "store/result.h"

namespace mantivo::cli {

// The order of day, month and year in the dates of an import file.
enum class DateOrder {
    Unsettled,   // not given: the file's own dates must settle it
    MonthFirst,  // 6/15/2024
    DayFirst,    // 15/6/2024, 15.06.2024
    YearFirst,   // 24-06-15 (four-digit years first are always read so)
};

// --date-order mdy|dmy|ymd. False for any other text.
bool date_order_from_option(const QString& text, DateOrder& order);

// The dates step of the import: the dates of a file's rows, all read in one
// order. A date is three numbers
// joined by "-", "/" or "." (the same twice), a time after it (a blank or a
// "T" and anything) is left out; a four-digit first number is a year
// (2024-06-15); otherwise the year comes last, with two digits read through
// the moving window of expand_two_digit_year on today. Whether such a date is
// month or day first is settled, for the whole file, by the order given
// (the --date-order option, or one the file declares), else by the file's own
// dates: a date whose first number is above 12 can only be day first, one
// whose second is above 12 only month first (unless its three numbers are
// short enough to be year first too: 13/06/24 may be 2013-06-24). A file
// whose dates read more than one way, where nothing settles the order, is
// refused (never a silent guess); so is one with dates of both kinds. Dates
// that read the same every way (5/5/2024) need nothing settled.
// The dates come back one per cell, invalid where the cell is no date in
// that order (the row is then refused with no_date_reason).
struct DateCell {
    int line = 0;
    QString text;
};
Result<QList<QDate>> read_dates(const QList<DateCell>& cells, DateOrder order, QDate today);

// The order read_dates reads the cells in: the one given, else the one the
// cells settle (Unsettled when every date reads the same either way: none
// needs an order); the same failure as read_dates where they do not settle
// it.
Result<DateOrder> settle_date_order(const QList<DateCell>& cells, DateOrder order, QDate today);

// The order a date pattern declares ("dd.MM.yyyy" day first, "MM/dd/yyyy"
// month first); Unsettled for a pattern that begins with the year or lacks
// the day or the month.
DateOrder order_of_date_pattern(const QString& pattern);

// Why a row's date cell is no date.
QString no_date_reason(const QString& cell);

}  // namespace mantivo::cli

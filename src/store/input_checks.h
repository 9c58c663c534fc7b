#pragma once

#include <QDate>
#include <QString>

namespace mantivo {

// Turns the ways a user types a date into month/day/year text: commas,
// backslashes and full stops become "/", and a run of digits such as 120501
// is split into 12/05/01. Never fails; text that is no date comes back in a
// form the date conversion refuses.
QString normalize_date_text(const QString& text);

// True when every character is a digit 0..9; true for the empty text.
bool is_digits_only(const QString& text);

// Month-first date conversion: month/day/year or month-day-year, one or two
// digits for month and day and one to four for the year, blanks around the
// text ignored. Two-digit (and shorter) years follow the 00-29 / 30-99 rule.
// Anything else, and dates the calendar does not have (2/30/01, 13/1/01),
// give an invalid date.
QDate parse_month_first_date(const QString& text);

// The check every date box runs when the focus leaves it: normalise, convert
// month first, keep only the last two digits of the year (00-29 are 20yy,
// 30-99 are 19yy), and give the box its new short-date text.
struct DateFieldResult {
    bool ok = false;
    QDate date;
    QString text;  // the box's new text (short date) when ok
};
DateFieldResult check_date_field(const QString& text);

// The message of a failed date-field check.
QString invalid_date_message();

}  // namespace mantivo

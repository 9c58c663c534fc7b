#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace mantivo {

// Turns the ways a user types a date into month/day/year text: commas,
// backslashes and full stops become "/", and a run of digits such as 120501
// is split into 12/05/01. Never fails; text that is no date comes back in a
// form the date conversion refuses.
QString normalize_date_text(const QString& text);

// True when every character is a digit 0..9; true for the empty text.
bool is_digits_only(const QString& text);

// A number of a date as written: its value and how many digits it has.
struct DateNumber {
    int value = 0;
    int digits = 0;
};

// Three numbers of a date as written from the start of text: 1 to
// first_digits digits, a separator (one of separators), 1 or 2 digits, the
// same separator, 1 to 4 digits. Nothing when text does not begin so; end is
// where the date stopped (the caller says what may follow it).
struct DateNumbers {
    DateNumber first;
    DateNumber second;
    DateNumber third;
    qsizetype end = 0;
};
std::optional<DateNumbers> read_date_numbers(QStringView text, int first_digits,
                                             QStringView separators);

// Month-first date conversion: month/day/year or month-day-year, one or two
// digits for month and day and one to four for the year, blanks around the
// text ignored. A year of 1000 or more keeps its value; any other is read by
// its last two digits with expand_two_digit_year on `today`. Anything else,
// and dates the calendar does not have (2/30/01, 13/1/01), give an invalid
// date.
QDate parse_month_first_date(const QString& text, QDate today);

// The text a date box shows for a date: short date text (month/day/two-digit
// year) when its two digits read back as the same year on `today`, otherwise
// month/day/four-digit year, so that reading the box again gives the same date.
QString date_box_text(QDate date, QDate today);

// The check every date box runs when the focus leaves it: normalise, convert
// month first (two-digit years through the moving window of `today`), and
// give the box its new text.
struct DateFieldResult {
    bool ok = false;
    QDate date;
    QString text;  // the box's new text when ok
};
DateFieldResult check_date_field(const QString& text, QDate today);

// The message of a failed date-field check.
QString invalid_date_message();

}  // namespace mantivo

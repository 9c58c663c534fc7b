#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace mantivo {

// The leading decimal number of a text, as typed into a box: blanks are
// ignored, a sign, digits, one decimal point and an exponent are taken, and
// the text is read up to the first character that cannot continue the number.
// A text that does not begin with a number gives 0.
double leading_number(QStringView text);

// The value of a text of ASCII digits with at most one decimal point ("12",
// "12.5", ".5", "12."), as the nearest double; nothing for any other text
// (signs, blanks, exponents, other characters, no digit at all).
std::optional<double> decimal_text_value(QStringView text);

// Rounding to the nearest whole number with halves to the even neighbour.
double round_half_even(double value);
// Rounding to a number of decimals with halves to even (on the decimal value).
double round_half_even(double value, int decimals);

// Whole numbers of 16 and 32 bits, rounded halves to even; nothing when the
// value does not fit.
std::optional<qint16> to_int16(double value);
std::optional<qint32> to_int32(double value);

// Picture formats such as "##.00", "#00.00", "######", "##.##": the value is
// rounded to the picture's decimals; "0" always shows a digit, "#" only where
// the number has one (so 0 with "##.00" gives ".00" and 7 with "##.##" gives
// "7."). Integer digits beyond the picture are still shown. A value that is
// no number or infinite (damaged data) shows as damaged_figure_text().
QString format_picture(double value, QStringView picture);
QString damaged_figure_text();

// Short date text: month/day/two-digit year, no leading zeros (6/5/01).
QString short_date(QDate date);
// "mm-dd-yy" (06-05-01).
QString mm_dd_yy(QDate date);

// Adds calendar months keeping the day, clamped to the end of the month.
QDate add_months(QDate date, int months);

// The year a two-digit year yy (0..99) stands for on the day `today` (the
// Clock's date): the year ending in those digits from 80 years before today's
// year to 19 years after it, so in 2026 46..99 are 1946..1999 and 00..45 are
// 2000..2045. The window moves with the clock, so the program keeps working
// after 2029. Every two-digit year the program reads goes through here.
int expand_two_digit_year(int yy, QDate today);

// A single-precision figure as the double its shortest decimal text reads as,
// so that an MPG stored as 33.335f works out like the 33.335 it stands for.
// A value that is no number or infinite is returned as it is.
double single_as_decimal(float value);

// Plain decimal text of a number: no exponent, no leading blank, "." as the
// decimal point, no trailing zeros ("250", "12.5", "-0.25").
QString plain_decimal(double value);

}  // namespace mantivo

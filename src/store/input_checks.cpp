/*
 * Turns typed date text into dates and back into box text. normalize_date_text rewrites separators
 * and splits bare runs of digits. read_date_numbers picks month, day and year joined by one
 * repeated separator. parse_month_first_date requires the whole trimmed text to be such a date and
 * widens short years. date_box_text writes the date so that it reads back the same.
 * check_date_field runs them in this order.
 */
#include "store/input_checks.h"

#include "store/values.h"

namespace mantivo {
namespace {

// Mid$-like access that stays inside the text: characters past its end are empty.
QString mid(const QString& text, qsizetype start, qsizetype length) {
    // A start at or past the end, or a length of zero or less, gives empty text.
    if (start >= text.size() || length <= 0) {
        return {};
    }
    return text.mid(start, length);
}

bool is_separator_to_replace(QChar c) {
    return c == QLatin1Char(',') || c == QLatin1Char('\\') || c == QLatin1Char('.');
}

}  // namespace

QString normalize_date_text(const QString& input) {
    QString text = input;
    const qsizetype n = text.size();

    // 1. Separators after the first position become "/".
    for (qsizetype p = 1; p < n; ++p) {
        // Position 0 is left alone here; step 2 deals with a backslash or full stop there.
        if (is_separator_to_replace(text[p])) {
            text[p] = QLatin1Char('/');
        }
    }

    // 2. A text that already has separators is returned as it stands; a
    // backslash or full stop in first position takes the next character with
    // it and becomes one "/".
    for (qsizetype p = 0; p < n; ++p) {
        // Step 2 can shorten the text by one character, so the current size is checked, not n.
        if (p >= text.size()) {
            break;
        }
        const QChar c = text[p];
        if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
            return text;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('.')) {
            // ".12" becomes "/2": the separator and the character after it make one slash.
            text = text.left(p) + QLatin1Char('/') + text.mid(p + 2);
        }
    }

    // 3. Digits typed without separators.
    if (n < 4) {
        // n is the length before step 2; shorter texts are returned unsplit.
        return text;
    }
    const QString year = text.right(2);
    const qsizetype head = n - 2;
    if (head == 2) {
        // "1501" becomes "1/5/01".
        return mid(text, 0, 1) + QLatin1Char('/') + mid(text, 1, 1) + QLatin1Char('/') + year;
    }
    if (head == 3) {
        bool is_number = false;
        const int first_two = mid(text, 0, 2).trimmed().toInt(&is_number);
        // A first pair that is not a number (as in "a1201") leaves the text unsplit.
        if (!is_number) {
            return text;
        }
        // "12501" becomes "12/5/01", while "13101" has no month 13 and becomes "1/31/01".
        if (first_two < 13) {
            return mid(text, 0, 2) + QLatin1Char('/') + mid(text, 2, 1) + QLatin1Char('/') + year;
        }
        return mid(text, 0, 1) + QLatin1Char('/') + mid(text, 1, 2) + QLatin1Char('/') + year;
    }
    if (head == 4) {
        // "120501" becomes "12/05/01"; runs of seven or more characters come back unchanged.
        return mid(text, 0, 2) + QLatin1Char('/') + mid(text, 2, 2) + QLatin1Char('/') + year;
    }
    return text;
}

bool is_digits_only(const QString& text) {
    for (QChar c : text) {
        // Only ASCII 48..57 ('0'..'9') pass; other Unicode digits fail.
        if (c.unicode() < 48 || c.unicode() > 57) {
            return false;
        }
    }
    return true;
}

namespace {

// Reads 1 to max_digits ASCII digits at text[at], moving at past them.
std::optional<DateNumber> read_date_number(QStringView text, qsizetype& at, int max_digits) {
    DateNumber number;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // A digit beyond max_digits fails the whole number instead of ending it, so "123/4/05"
        // with two month digits gives nothing.
        if (number.digits == max_digits) {
            return std::nullopt;
        }
        number.value = number.value * 10 + (text[at].unicode() - u'0');
        ++number.digits;
        ++at;
    }
    return number.digits > 0 ? std::optional<DateNumber>(number) : std::nullopt;
}

}  // namespace

std::optional<DateNumbers> read_date_numbers(QStringView text, int first_digits,
                                             QStringView separators) {
    qsizetype at = 0;
    const std::optional<DateNumber> first = read_date_number(text, at, first_digits);
    if (!first || at == text.size() || !separators.contains(text[at])) {
        return std::nullopt;
    }
    const QChar separator = text[at++];
    const std::optional<DateNumber> second = read_date_number(text, at, 2);
    // The second separator must match the first, so "1/2-03" gives nothing.
    if (!second || at == text.size() || text[at++] != separator) {
        return std::nullopt;
    }
    const std::optional<DateNumber> third = read_date_number(text, at, 4);
    if (!third) {
        return std::nullopt;
    }
    // end is the position just after the year; text after it is left to the caller to judge.
    return DateNumbers{*first, *second, *third, at};
}

QDate parse_month_first_date(const QString& text, QDate today) {
    const QStringView date = QStringView(text).trimmed();
    const std::optional<DateNumbers> numbers = read_date_numbers(date, 2, u"/-");
    // Anything after the year, such as "1/2/03x", makes the date invalid.
    if (!numbers || numbers->end != date.size()) {
        return {};
    }
    const int month = numbers->first.value;
    const int day = numbers->second.value;
    int year = numbers->third.value;
    // "5/1/2024" keeps 2024; "5/1/0099" is read as 99 and widened like "5/1/99".
    if (year < 1000) {
        // Short years, and zero-padded ones, keep only their last two digits.
        year = expand_two_digit_year(year % 100, today);
    }
    return QDate(year, month, day);  // invalid when the calendar has no such day
}

QString date_box_text(QDate date, QDate today) {
    // A year whose two digits widen to a different year on today is shown with all four digits.
    if (expand_two_digit_year(date.year() % 100, today) == date.year()) {
        return short_date(date);
    }
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

DateFieldResult check_date_field(const QString& text, QDate today) {
    // Normalising first lets "120501" and "12.05.01" pass just like "12/05/01".
    const QDate date = parse_month_first_date(normalize_date_text(text), today);
    if (!date.isValid()) {
        return {};
    }
    return {true, date, date_box_text(date, today)};
}

QString invalid_date_message() {
    return QStringLiteral("Invalid date! Date must be in mm/dd/yy format!");
}

}  // namespace mantivo

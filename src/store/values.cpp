#include "store/values.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace mantivo {

std::optional<double> decimal_text_value(QStringView text) {
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        ascii.push_back(char(c.unicode()));
    }
    double value = 0.0;
    const auto read = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (!digits || read.ec != std::errc() || read.ptr != ascii.data() + ascii.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double leading_number(QStringView text) {
    // The number's text in ASCII: blanks anywhere are left out, the sign,
    // digits, a point and an exponent (E or D) kept up to the first other
    // character.
    std::string number;
    number.reserve(32);
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skip_blanks = [&] {
        while (i < n &&
               (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) {
            ++i;
        }
    };
    const auto is_digit = [&] { return i < n && text[i] >= u'0' && text[i] <= u'9'; };
    const auto take_digits = [&](std::string& into) {
        bool any = false;
        for (skip_blanks(); is_digit(); skip_blanks()) {
            into.push_back(char(text[i++].unicode()));
            any = true;
        }
        return any;
    };
    skip_blanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') {
            number.push_back('-');
        }
        ++i;
    }
    bool digits = take_digits(number);
    skip_blanks();
    if (i < n && text[i] == u'.') {
        number.push_back('.');
        ++i;
        digits = take_digits(number) || digits;
    }
    if (!digits) {
        return 0.0;
    }
    skip_blanks();
    bool exponent = false;
    if (i < n && (text[i].toLower() == u'e' || text[i].toLower() == u'd')) {
        std::string power = "e";
        ++i;
        skip_blanks();
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            power.push_back(char(text[i++].unicode()));
        }
        if (take_digits(power)) {
            number += power;
            exponent = true;
        }
    }
    // Digits and a point alone read as the nearest double, as any correct
    // reader gives it; the rest (an exponent that may leave the range of a
    // double, a text of many digits) through Qt's reader, which says so.
    if (!exponent && number.size() <= 32) {
        double value = 0.0;
        const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
        if (read.ec == std::errc() && read.ptr == number.data() + number.size()) {
            return value;
        }
    }
    bool ok = false;
    const double value =
        QLocale::c().toDouble(QLatin1StringView(number.data(), qsizetype(number.size())), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

namespace {

// Room for the fixed-point text of any double: up to 309 whole digits, or up
// to 324 decimals for the smallest ones.
constexpr size_t kFixedTextSize = 352;

// The fixed-point text of a value that is a number: the shortest digits that
// read back as the same double, or exactly `decimals` decimals.
std::string_view fixed_text(char (&buffer)[kFixedTextSize], double value) {
    const auto written =
        std::to_chars(buffer, buffer + kFixedTextSize, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string_view(buffer, size_t(written.ptr - buffer))
                                     : std::string_view();
}
std::string_view fixed_text(char (&buffer)[kFixedTextSize], double value, int decimals) {
    const auto written =
        std::to_chars(buffer, buffer + kFixedTextSize, value, std::chars_format::fixed, decimals);
    return written.ec == std::errc() ? std::string_view(buffer, size_t(written.ptr - buffer))
                                     : std::string_view();
}

// Whether round_half_even can round a value on its decimal text.
bool in_decimal_range(double value, int decimals) {
    return decimals >= 0 && decimals <= 9 && std::fabs(value) * std::pow(10.0, decimals) < 1e17;
}

// A magnitude (within in_decimal_range) rounded to `decimals` decimals, in
// units of the last decimal kept. The rounding works on the decimal text of
// the value, the shortest digits that read back as the same double, so that
// 2.675 (stored as 2.67499999...) rounds as the user sees it written: it is a
// half, and goes to the even 2.68. Scaling the double instead misjudges halves
// once the value has more than a few digits (1234567.015).
struct RoundedUnits {
    qint64 units = 0;
    bool cut = false;  // the text had digits beyond the decimals kept
};
RoundedUnits rounded_units(double magnitude, int decimals) {
    char buffer[kFixedTextSize];
    const std::string_view text = fixed_text(buffer, magnitude);
    const size_t dot = std::min(text.find('.'), text.size());
    const std::string_view fraction = dot < text.size() ? text.substr(dot + 1) : std::string_view();
    qint64 units = 0;
    for (const char digit : text.substr(0, dot)) {
        units = units * 10 + (digit - '0');
    }
    for (size_t i = 0; i < size_t(decimals); ++i) {
        units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    const bool cut = fraction.size() > size_t(decimals);
    if (cut) {
        const std::string_view rest = fraction.substr(decimals);
        bool up = rest.front() > '5';
        if (rest.front() == '5') {
            const bool beyond_half = rest.find_first_not_of('0', 1) != std::string_view::npos;
            up = beyond_half || units % 2 != 0;
        }
        if (up) {
            ++units;
        }
    }
    return {units, cut};
}

}  // namespace

double round_half_even(double value) {
    return std::nearbyint(value);
}

double round_half_even(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    if (!in_decimal_range(value, decimals)) {
        // Beyond the range of the decimal rounding; no picture asks for it.
        const double scale = std::pow(10.0, decimals);
        return std::nearbyint(value * scale) / scale;
    }
    const RoundedUnits rounded = rounded_units(std::fabs(value), decimals);
    if (!rounded.cut) {
        return value;  // nothing beyond the decimals kept
    }
    const double magnitude = static_cast<double>(rounded.units) / std::pow(10.0, decimals);
    return value < 0 ? -magnitude : magnitude;
}

std::optional<qint16> to_int16(double value) {
    const double r = round_half_even(value);
    if (!std::isfinite(r) || r < std::numeric_limits<qint16>::min() ||
        r > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return static_cast<qint16>(r);
}

std::optional<qint32> to_int32(double value) {
    const double r = round_half_even(value);
    if (!std::isfinite(r) || r < std::numeric_limits<qint32>::min() ||
        r > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(r);
}

QString damaged_figure_text() {
    return QStringLiteral("damaged");
}

QString format_picture(double value, QStringView picture) {
    if (!std::isfinite(value)) {
        return damaged_figure_text();
    }
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QStringView int_part = point < 0 ? picture : picture.first(point);
    const QStringView dec_part = point < 0 ? QStringView() : picture.sliced(point + 1);
    const int decimals = static_cast<int>(dec_part.size());
    const int min_int_digits = static_cast<int>(int_part.count(QLatin1Char('0')));

    // The digits of the rounded magnitude with exactly `decimals` decimals.
    char buffer[kFixedTextSize];
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
    if (in_decimal_range(value, decimals)) {
        const qint64 units = rounded_units(std::fabs(value), decimals).units;
        negative = value < 0 && units != 0;
        // The units' digits, with leading zeros up to one whole digit.
        char* const start = buffer + decimals + 1;
        const auto written = std::to_chars(start, buffer + kFixedTextSize, units);
        char* first = start;
        while (written.ptr - first < decimals + 1) {
            *--first = '0';
        }
        whole = std::string_view(first, size_t(written.ptr - first - decimals));
        fraction = std::string_view(written.ptr - decimals, size_t(decimals));
    } else {
        const double rounded = round_half_even(value, decimals);
        negative = rounded < 0;
        const std::string_view digits = fixed_text(buffer, std::fabs(rounded), decimals);
        const size_t dot = digits.find('.');
        whole = digits.substr(0, dot);
        fraction = dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
    }

    // Leading zeros of the whole part show only where the picture has a "0".
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    // Trailing zeros of the fraction show only where the picture has a "0".
    while (!fraction.empty() && dec_part[qsizetype(fraction.size()) - 1] == QLatin1Char('#') &&
           fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    QString text;
    text.reserve(qsizetype(1 + min_int_digits + whole.size() + 1 + fraction.size()));
    if (negative) {
        text += QLatin1Char('-');
    }
    if (qsizetype(whole.size()) < min_int_digits) {
        text += QString(min_int_digits - qsizetype(whole.size()), QLatin1Char('0'));
    }
    text += QLatin1StringView(whole.data(), qsizetype(whole.size()));
    if (point >= 0) {
        text += QLatin1Char('.');
        text += QLatin1StringView(fraction.data(), qsizetype(fraction.size()));
    }
    return text;
}

QString short_date(QDate date) {
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0) {
        // A year before the common era keeps its minus sign.
        return QStringLiteral("%1/%2/%3")
            .arg(month)
            .arg(day)
            .arg(year % 100, 2, 10, QLatin1Char('0'));
    }
    // Written digit by digit: a fuel log's 1500 dates went through QString::arg
    // three times each, the largest part of listing the log.
    char text[8];
    int n = 0;
    const auto put = [&](int value, bool two_digits) {
        if (value >= 10 || two_digits) {
            text[n++] = char('0' + value / 10);
        }
        text[n++] = char('0' + value % 10);
    };
    put(month, false);
    text[n++] = '/';
    put(day, false);
    text[n++] = '/';
    put(year % 100, true);
    return QString::fromLatin1(text, n);
}

QString mm_dd_yy(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QDate add_months(QDate date, int months) {
    return date.addMonths(months);
}

int expand_two_digit_year(int yy, QDate today) {
    const int first = today.year() - 80;
    const int year = first - first % 100 + yy;
    return year < first ? year + 100 : year;
}

double single_as_decimal(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    // The figures of the logs have a few decimals: the shortest text is then
    // the nearest number of k decimals, for the smallest k, that reads back as
    // the same single; n / 10^k, both exact in a double, is the double that
    // text reads as (a division rounds correctly, as reading a text does).
    // This spares the text round trip below for nearly every figure.
    const double exact = value;
    if (std::fabs(exact) >= 1e-3 && std::fabs(exact) < 1e6) {
        double scale = 1.0;
        for (int k = 0; k <= 9; ++k, scale *= 10.0) {
            const double candidate = std::nearbyint(exact * scale) / scale;
            if (static_cast<float>(candidate) == value) {
                return candidate;
            }
        }
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = exact;
    std::from_chars(text, written.ptr, result);
    return result;
}

QString plain_decimal(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    // The shortest digits that read back as the same double, never an exponent.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace mantivo

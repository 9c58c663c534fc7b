#include "store/values.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace mantivo {

double leading_number(QStringView text) {
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r')) {
            compact.append(c);
        }
    }
    qsizetype i = 0;
    const qsizetype n = compact.size();
    QString number;
    if (i < n && (compact[i] == QLatin1Char('+') || compact[i] == QLatin1Char('-'))) {
        number.append(compact[i++]);
    }
    bool digits = false;
    while (i < n && compact[i].isDigit() && compact[i].unicode() < 128) {
        number.append(compact[i++]);
        digits = true;
    }
    if (i < n && compact[i] == QLatin1Char('.')) {
        number.append(compact[i++]);
        while (i < n && compact[i].isDigit() && compact[i].unicode() < 128) {
            number.append(compact[i++]);
            digits = true;
        }
    }
    if (!digits) {
        return 0.0;
    }
    if (i < n &&
        (compact[i].toLower() == QLatin1Char('e') || compact[i].toLower() == QLatin1Char('d'))) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (compact[j] == QLatin1Char('+') || compact[j] == QLatin1Char('-'))) {
            exponent.append(compact[j++]);
        }
        bool exp_digits = false;
        while (j < n && compact[j].isDigit() && compact[j].unicode() < 128) {
            exponent.append(compact[j++]);
            exp_digits = true;
        }
        if (exp_digits) {
            number.append(exponent);
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double round_half_even(double value) {
    return std::nearbyint(value);
}

double round_half_even(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    if (decimals < 0 || decimals > 9 || std::fabs(value) * std::pow(10.0, decimals) >= 1e17) {
        // Beyond the range of the decimal rounding below; no picture asks for it.
        const double scale = std::pow(10.0, decimals);
        return std::nearbyint(value * scale) / scale;
    }
    // Round on the decimal text of the value, the shortest digits that read
    // back as the same double, so that 2.675 (stored as 2.67499999...) rounds
    // as the user sees it written: it is a half, and goes to the even 2.68.
    // Scaling the double instead misjudges halves once the value has more
    // than a few digits (1234567.015).
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0 || text.size() - dot - 1 <= decimals) {
        return value;  // nothing beyond the decimals kept
    }
    const QString kept = text.left(dot) + text.mid(dot + 1, decimals);
    const QStringView rest = QStringView(text).sliced(dot + 1 + decimals);
    qint64 scaled = kept.toLongLong();
    bool up = rest.front() > QLatin1Char('5');
    if (rest.front() == QLatin1Char('5')) {
        const QStringView after_five = rest.sliced(1);
        const bool beyond_half = std::any_of(after_five.begin(), after_five.end(),
                                             [](QChar c) { return c != QLatin1Char('0'); });
        up = beyond_half || scaled % 2 != 0;
    }
    if (up) {
        ++scaled;
    }
    const double magnitude = static_cast<double>(scaled) / std::pow(10.0, decimals);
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

    const double rounded = round_half_even(value, decimals);
    const bool negative = rounded < 0;
    const QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.first(dot);
    QString fraction = dot < 0 ? QString() : digits.sliced(dot + 1);

    // Leading zeros of the whole part show only where the picture has a "0".
    while (whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
    }
    if (whole.size() < min_int_digits) {
        whole.prepend(QString(min_int_digits - whole.size(), QLatin1Char('0')));
    }
    // Trailing zeros of the fraction show only where the picture has a "0".
    while (!fraction.isEmpty() && dec_part[fraction.size() - 1] == QLatin1Char('#') &&
           fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    QString text = negative ? QStringLiteral("-") : QString();
    text += whole;
    if (point >= 0) {
        text += QLatin1Char('.') + fraction;
    }
    return text;
}

QString short_date(QDate date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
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

int expand_two_digit_year(int yy) {
    return yy <= 29 ? 2000 + yy : 1900 + yy;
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

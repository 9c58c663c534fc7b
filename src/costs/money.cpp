#include "costs/money.h"

#include <QStringList>

#include <limits>

namespace mantivo {

namespace {

// U+00A0 no-break space and U+202F narrow no-break space, which French and
// other locales group thousands with; the user types an ordinary space.
bool is_space(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

qint64 power_of_ten(int digits) {
    qint64 p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
}

// The symbol shown and accepted for `currency` in `locale`.
QString shown_symbol(const QString& currency, const QLocale& locale) {
    if (!currency.isEmpty() && currency == locale.currencySymbol(QLocale::CurrencyIsoCode))
        return locale.currencySymbol(QLocale::CurrencySymbol);
    return currency;
}

// Removes `mark` from the start or the end of `text` (and the spaces beside
// it). Both in compatibility form, so the full-width yen sign that ja_JP shows
// and the ¥ a user types are the same mark.
void strip_mark(QString& text, const QString& shown_mark) {
    const QString mark = shown_mark.normalized(QString::NormalizationForm_KC);
    if (mark.isEmpty())
        return;
    if (text.startsWith(mark, Qt::CaseInsensitive))
        text.remove(0, mark.size());
    else if (text.endsWith(mark, Qt::CaseInsensitive))
        text.chop(mark.size());
    while (!text.isEmpty() && is_space(text.front())) text.remove(0, 1);
    while (!text.isEmpty() && is_space(text.back())) text.chop(1);
}

}  // namespace

int currency_minor_digits(const QString& iso_code) {
    static const QStringList none = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG",
                                     "RWF", "UGX", "UYI", "VND", "VUV", "XAF", "XOF", "XPF"};
    static const QStringList three = {"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};
    const QString code = iso_code.toUpper();
    if (none.contains(code))
        return 0;
    if (three.contains(code))
        return 3;
    return 2;
}

QString default_currency(const QLocale& locale) {
    return locale.currencySymbol(QLocale::CurrencyIsoCode);
}

namespace {

// The amount in units of 10^-(the currency's decimals + extra_digits).
Result<qint64> parse_scaled(const QString& text, const QString& currency, const QLocale& locale,
                            int extra_digits) {
    QString number = text.normalized(QString::NormalizationForm_KC).trimmed();
    while (!number.isEmpty() && is_space(number.back())) number.chop(1);
    if (number.isEmpty())
        return refuse(QStringLiteral("Type an amount."));
    strip_mark(number, locale.currencySymbol(QLocale::CurrencySymbol));
    strip_mark(number, shown_symbol(currency, locale));
    strip_mark(number, currency);
    if (number.isEmpty())
        return refuse(QStringLiteral("Type an amount."));

    const QString point = locale.decimalPoint().normalized(QString::NormalizationForm_KC);
    const QString group = locale.groupSeparator().normalized(QString::NormalizationForm_KC);
    const bool space_groups = group.size() == 1 && is_space(group.front());
    if (number.startsWith(locale.negativeSign()) || number.startsWith(u'-') ||
        number.endsWith(u'-'))
        return refuse(QStringLiteral("An amount cannot be negative."));

    // Whole part, minor part, and the digits of each group of the whole part.
    QList<int> group_sizes{0};
    QString minor_digits_typed;
    bool after_point = false;
    qint64 whole = 0;
    for (int i = 0; i < number.size();) {
        const QChar c = number.at(i);
        if (c.isDigit()) {
            if (after_point) {
                minor_digits_typed += QChar(u'0' + c.digitValue());
            } else {
                if (whole > (std::numeric_limits<qint64>::max() - c.digitValue()) / 10)
                    return refuse(QStringLiteral("%1 is too large an amount.").arg(text.trimmed()));
                whole = whole * 10 + c.digitValue();
                ++group_sizes.back();
            }
            ++i;
        } else if (number.mid(i, point.size()) == point && !after_point) {
            after_point = true;
            i += point.size();
        } else if (!after_point &&
                   (number.mid(i, group.size()) == group || (space_groups && is_space(c)))) {
            group_sizes.append(0);
            i += space_groups ? 1 : group.size();
        } else {
            return refuse(QStringLiteral("%1 is not an amount: write it as %2.")
                              .arg(text.trimmed(), format_money(Money{123456}, currency, locale)));
        }
    }
    // Thousands groups: a first group of one to three digits, then groups of
    // three (two or three before the last, for locales that group by two).
    for (int g = 0; g < group_sizes.size(); ++g) {
        const int size = group_sizes.at(g);
        const bool first = g == 0, last = g == group_sizes.size() - 1;
        const bool fits = group_sizes.size() == 1 ? size > 0 || !minor_digits_typed.isEmpty()
                          : first                 ? size >= 1 && size <= 3
                          : last                  ? size == 3
                                                  : size == 2 || size == 3;
        if (!fits)
            return refuse(QStringLiteral("%1 is not an amount: write it as %2.")
                              .arg(text.trimmed(), format_money(Money{123456}, currency, locale)));
    }

    const int digits = currency_minor_digits(currency) + extra_digits;
    if (minor_digits_typed.size() > digits) {
        const QString code = currency.isEmpty() ? QStringLiteral("This currency") : currency;
        if (extra_digits > 0) {
            return refuse(QStringLiteral("A price in %1 has at most %2 decimals; %3 has more.")
                              .arg(currency.isEmpty() ? QStringLiteral("this currency") : code)
                              .arg(digits)
                              .arg(text.trimmed()));
        }
        return refuse(digits == 0 ? QStringLiteral("%1 has no decimals: type %2 without any.")
                                        .arg(code, text.trimmed())
                                  : QStringLiteral("%1 has %2 decimals; %3 has more.")
                                        .arg(code)
                                        .arg(digits)
                                        .arg(text.trimmed()));
    }
    const qint64 scale = power_of_ten(digits);
    const qint64 minor = minor_digits_typed.leftJustified(digits, u'0').toLongLong();
    if (whole > (std::numeric_limits<qint64>::max() - minor) / scale)
        return refuse(QStringLiteral("%1 is too large an amount.").arg(text.trimmed()));
    return whole * scale + minor;
}

}  // namespace

Result<Money> parse_money(const QString& text, const QString& currency, const QLocale& locale) {
    const Result<qint64> minor = parse_scaled(text, currency, locale, 0);
    if (!minor) {
        return minor.failure();
    }
    return Money{*minor};
}

Result<qint64> parse_unit_price(const QString& text, const QString& currency,
                                const QLocale& locale) {
    return parse_scaled(text, currency, locale, kUnitPriceExtraDigits);
}

QString format_money(Money amount, const QString& currency, const QLocale& locale) {
    const int digits = currency_minor_digits(currency);
    const qint64 scale = power_of_ten(digits);
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude =
        amount.minor < 0 ? quint64(0) - quint64(amount.minor) : quint64(amount.minor);
    QString number = locale.toString(qulonglong(magnitude / quint64(scale)));
    if (digits > 0) {
        const QString minor =
            QString::number(magnitude % quint64(scale)).rightJustified(digits, u'0');
        QString local_minor;
        for (QChar c : minor) local_minor += locale.toString(c.digitValue());
        number += locale.decimalPoint() + local_minor;
    }
    // The locale's currency pattern (symbol place, spacing, sign) around the
    // number: formatted for one unit, the one replaced by the number.
    const QString pattern = locale.toCurrencyString(qlonglong(amount.minor < 0 ? -1 : 1),
                                                    shown_symbol(currency, locale));
    const QString one = locale.toString(1);
    const int at = pattern.lastIndexOf(one);
    return at < 0 ? number : QString(pattern).replace(at, one.size(), number);
}

}  // namespace mantivo

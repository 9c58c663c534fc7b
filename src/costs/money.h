#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <compare>

#include "store/result.h"

namespace mantivo {

// An amount of money as exact whole minor units of its currency (cents for
// USD, EUR, GBP; yen for JPY). Never floating point: sums of many entries stay
// exact, and what the user typed is what is kept.
struct Money {
    qint64 minor = 0;

    friend Money operator+(Money a, Money b) { return Money{a.minor + b.minor}; }
    friend Money operator-(Money a, Money b) { return Money{a.minor - b.minor}; }
    Money& operator+=(Money other) {
        minor += other.minor;
        return *this;
    }
    friend bool operator==(Money, Money) = default;
    friend auto operator<=>(Money, Money) = default;
};

// The number of minor digits of an ISO 4217 currency: 0 for JPY, KRW and the
// other whole-unit currencies, 3 for the dinars of Bahrain, Iraq, Jordan,
// Kuwait, Libya, Tunisia and the Omani rial, 2 for the rest (USD, EUR, GBP,
// and a code we do not know).
int currency_minor_digits(const QString& iso_code);

// The currency a new data folder starts with: the system locale's ISO code.
// Empty when the locale names none (the C locale): amounts are then shown
// without a symbol, with two decimals.
QString default_currency(const QLocale& locale = QLocale::system());

// An amount typed as `locale` writes it: its decimal mark and group separator
// (any kind of space where the locale groups with a space), with or without
// the currency's symbol or ISO code before or after the number. Refused, with
// the reason in the user's words: empty text, a minus sign, letters or other
// marks, a group separator where no thousands group is (so "12,50" in en_US is
// not read as 1250), more decimals than the currency has, an amount too large
// to keep.
Result<Money> parse_money(const QString& text, const QString& currency, const QLocale& locale);

// A price per unit of fuel, which pumps show with a decimal more than the
// currency has (3.499 a gallon, 1,899 EUR a litre): read as parse_money reads
// an amount, with up to kUnitPriceExtraDigits more decimals, in tenths of a
// minor unit (3.499 USD is 3499).
inline constexpr int kUnitPriceExtraDigits = 1;
Result<qint64> parse_unit_price(const QString& text, const QString& currency,
                                const QLocale& locale);

// The amount as `locale` shows money in `currency`: the locale's own symbol
// when the currency is the locale's, else the ISO code. Built from the whole
// and minor parts as integers, so no amount is ever rounded.
QString format_money(Money amount, const QString& currency, const QLocale& locale);

}  // namespace mantivo

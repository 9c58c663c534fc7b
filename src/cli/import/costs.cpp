/*
 * Turns each row's cost cell, or its price-per-unit cell times its fuel cell, into whole minor
 * units of the data folder's currency, and writes amounts back as the export does. decimal_of
 * reads a cell into exact digits and a scale, never through floating point, and in_minor_units
 * rounds that to the currency's decimals. row_cost chooses which cells to read, and read_costs
 * puts its result and any problem on each row. cost_cell and cost_column give the export's text
 * and header for the same amounts.
 */
#include "cli/import/costs.h"

#include "cli/import/units.h"

#include <optional>

namespace mantivo::cli {
namespace {

// A decimal as written: its digits as one whole number and how many of them
// stand after the mark (41.50: 4150 and 2).
struct Decimal {
    qint64 digits = 0;
    int scale = 0;
};

// Nothing for a text that is no plain number, or one too long to keep.
std::optional<Decimal> decimal_of(const QString& cell, bool decimal_comma) {
    const std::optional<QString> text = plain_number_text(cell, decimal_comma);
    if (!text) {
        return std::nullopt;
    }
    Decimal d;
    bool after_mark = false;
    for (const QChar c : *text) {
        if (c == QLatin1Char('.')) {
            after_mark = true;
            continue;
        }
        // A number with more digits than a qint64 holds gives nothing rather than a wrapped value.
        if (__builtin_mul_overflow(d.digits, 10, &d.digits) ||
            __builtin_add_overflow(d.digits, c.digitValue(), &d.digits)) {
            return std::nullopt;
        }
        d.scale += after_mark ? 1 : 0;
    }
    // Trailing zeros of the decimals change nothing: 41.500 is 41.50.
    while (d.scale > 0 && d.digits % 10 == 0) {
        d.digits /= 10;
        --d.scale;
    }
    return d;
}

// The decimal in whole minor units of a currency of minor_digits decimals,
// halves rounded up; nothing when it does not fit.
std::optional<qint64> in_minor_units(Decimal d, int minor_digits) {
    // Fewer decimals than the currency are padded: 41.5 in a two-digit currency becomes 4150 at
    // scale 2.
    for (; d.scale < minor_digits; ++d.scale) {
        if (__builtin_mul_overflow(d.digits, 10, &d.digits)) {
            return std::nullopt;
        }
    }
    const int dropped = d.scale - minor_digits;
    // More than 18 dropped digits would take the divisor past what a qint64 holds.
    if (dropped > 18) {
        return 0;
    }
    qint64 divisor = 1;
    for (int i = 0; i < dropped; ++i) {
        divisor *= 10;
    }
    const qint64 rest = d.digits % divisor;
    // Halves round up: 41.505 in two digits is 41505 at scale 3, divisor 10, rest 5, so 4150 + 1 =
    // 4151.
    return d.digits / divisor + (divisor > 1 && rest >= divisor / 2 ? 1 : 0);
}

QString currency_name(const QString& currency) {
    return currency.isEmpty() ? QStringLiteral("the data folder's currency") : currency;
}

// The row's cost from its cells; its problem set when a cell cannot be read.
std::optional<Money> row_cost(const ShapeTable& table, const ShapeRow& cells,
                              const QString& currency, QString& problem) {
    const int minor_digits = currency_minor_digits(currency);
    // A zero counts as no cost unless the table says its zeros are real costs; a zero total then
    // falls through to the price cells.
    const auto none = [&](const Decimal& d) { return d.digits == 0 && !table.zero_cost_counts; };
    if (!cells.cost.isEmpty()) {
        const std::optional<Decimal> total = decimal_of(cells.cost, table.decimal_comma);
        if (!total) {
            problem = QStringLiteral("the cost \"%1\" is no number").arg(cells.cost);
            return std::nullopt;
        }
        if (!none(*total)) {
            // Extra decimals are refused rather than rounded; trailing zeros were already dropped,
            // so 41.500 passes as 41.50.
            if (total->scale > minor_digits) {
                problem = minor_digits == 0
                              ? QStringLiteral("the cost \"%1\" has decimals, and %2 has none")
                                    .arg(cells.cost, currency_name(currency))
                              : QStringLiteral("the cost \"%1\" has more decimals than %2 (%3)")
                                    .arg(cells.cost, currency_name(currency))
                                    .arg(minor_digits);
                return std::nullopt;
            }
            const std::optional<qint64> minor = in_minor_units(*total, minor_digits);
            if (!minor) {
                problem = QStringLiteral("the cost \"%1\" is too large").arg(cells.cost);
                return std::nullopt;
            }
            return Money{*minor};
        }
    }
    if (cells.unit_price.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<Decimal> price = decimal_of(cells.unit_price, table.decimal_comma);
    if (!price) {
        problem = QStringLiteral("the price \"%1\" is no number").arg(cells.unit_price);
        return std::nullopt;
    }
    const std::optional<Decimal> fuel = decimal_of(cells.fuel, table.decimal_comma);
    // A zero price also means no cost, and the row keeps no problem here.
    if (none(*price) || !fuel) {
        return std::nullopt;  // a fuel figure that is no number is refused already
    }
    // The scales add: a price of 1.899 times 10.5 of fuel is 199395 at scale 4, which rounds to
    // 1994 minor units (19.94).
    Decimal product{0, price->scale + fuel->scale};
    std::optional<qint64> minor;
    if (!__builtin_mul_overflow(price->digits, fuel->digits, &product.digits)) {
        minor = in_minor_units(product, minor_digits);
    }
    if (!minor) {
        problem = QStringLiteral("the price \"%1\" times the fuel \"%2\" is too large")
                      .arg(cells.unit_price, cells.fuel);
        return std::nullopt;
    }
    return Money{*minor};
}

}  // namespace

QString cost_cell(Money amount, const QString& currency) {
    const int digits = currency_minor_digits(currency);
    const bool negative = amount.minor < 0;
    // Negating in unsigned arithmetic gives the lowest qint64 a magnitude as well.
    const quint64 magnitude = negative ? quint64(0) - quint64(amount.minor) : quint64(amount.minor);
    quint64 scale = 1;
    for (int i = 0; i < digits; ++i) {
        scale *= 10;
    }
    QString text =
        (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale);
    if (digits > 0) {
        // The minor part is zero-padded to the currency's decimals, so 5 minor units in two digits
        // read "0.05".
        text += QLatin1Char('.') +
                QString::number(magnitude % scale).rightJustified(digits, QLatin1Char('0'));
    }
    return text;
}

QString cost_column(const QString& currency) {
    return currency.isEmpty() ? QStringLiteral("cost")
                              : QStringLiteral("cost_") + currency.toLower();
}

void read_costs(const ShapeTable& table, const QString& currency, QList<FuelRow>& rows) {
    // Only pairs present in both lists are read; a longer rows list keeps its other rows' costs as
    // they were.
    for (qsizetype r = 0; r < rows.size() && r < table.rows.size(); ++r) {
        QString problem;
        rows[r].cost = row_cost(table, table.rows[r], currency, problem);
        // A problem found by an earlier step stays; the cost's problem is only recorded on a row
        // that had none.
        if (rows[r].problem.isEmpty()) {
            rows[r].problem = problem;
        }
    }
}

}  // namespace mantivo::cli

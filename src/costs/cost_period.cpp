#include "costs/cost_period.h"

#include <algorithm>
#include <cmath>

namespace mantivo {

std::optional<double> distance_in_period(QList<OdometerReading> readings,
                                         const CostPeriod& period) {
    // In the order driven: by day, and on one day by the odometer.
    std::sort(readings.begin(), readings.end(), [](const auto& a, const auto& b) {
        return a.date != b.date ? a.date < b.date : a.odometer < b.odometer;
    });
    std::optional<double> before, first_in, last_in;
    for (const OdometerReading& r : readings) {
        if (r.date < period.from) {
            before = r.odometer;
        } else if (period.contains(r.date)) {
            if (!first_in)
                first_in = r.odometer;
            last_in = r.odometer;
        }
    }
    if (!last_in)
        return std::nullopt;
    const double distance = *last_in - (before ? *before : *first_in);
    if (distance < 0)
        return std::nullopt;
    return distance;
}

QList<DatedCost> fixed_cost_parts(const FixedCost& cost, const CostPeriod& period) {
    QList<DatedCost> parts;
    if (!cost.date.isValid())
        return parts;
    const int months = std::max(cost.repeat_months, 1);
    const qint64 share = cost.amount.minor / months;
    const qint64 remainder = cost.amount.minor % months;  // same sign as the amount
    const qint64 extra = remainder < 0 ? -1 : 1;
    for (int k = 0;; ++k) {
        const QDate paid = cost.date.addMonths(k * months);
        if (!paid.isValid() || paid > period.to || (cost.until && paid > *cost.until))
            break;
        // Only the covered months near the period are visited, so a damaged
        // repeat of a billion months costs no more than a yearly one.
        const int before_period =
            (period.from.year() - paid.year()) * 12 + period.from.month() - paid.month() - 1;
        for (int m = std::clamp(before_period, 0, months); m < months; ++m) {
            const QDate day = paid.addMonths(m);
            if (!day.isValid() || day > period.to)
                break;
            if (!period.contains(day))
                continue;
            const Money part{share + (m < std::abs(remainder) ? extra : 0)};
            if (part.minor != 0)  // a month left nothing by the spreading
                parts.append({day, cost.category, part});
        }
        if (cost.repeat_months <= 0)
            break;
    }
    return parts;
}

double months_in_period(const CostPeriod& period) {
    double months = 0;
    for (QDate first(period.from.year(), period.from.month(), 1); first <= period.to;
         first = first.addMonths(1)) {
        const QDate last = first.addDays(first.daysInMonth() - 1);
        const qint64 days = std::min(last, period.to).toJulianDay() -
                            std::max(first, period.from).toJulianDay() + 1;
        months += double(days) / first.daysInMonth();
    }
    return months;
}

PeriodCosts period_costs(const CostPeriod& period, const QList<DatedCost>& costs,
                         const QList<FuelPurchase>& fuel, const QList<FixedCost>& fixed,
                         const QList<OdometerReading>& readings) {
    PeriodCosts result;
    auto count = [&](const DatedCost& c) {
        if (!period.contains(c.date))
            return;
        result.by_category[c.category] += c.amount;
        result.total += c.amount;
    };
    for (const DatedCost& c : costs) count(c);
    for (const FixedCost& f : fixed)
        for (const DatedCost& part : fixed_cost_parts(f, period)) count(part);

    // The price per fuel unit: what the period's fill-ups with a cost paid,
    // over the fuel those same fill-ups bought.
    Money fuel_paid;
    double fuel_bought = 0;
    for (const FuelPurchase& p : fuel) {
        if (!period.contains(p.date))
            continue;
        fuel_paid += p.cost;
        fuel_bought += p.fuel;
    }
    if (fuel_bought > 0)
        result.per_fuel_unit = double(fuel_paid.minor) / fuel_bought;

    // Money over distance (never the other way round), and the distance of
    // this period only, never the vehicle's whole life.
    result.distance = distance_in_period(readings, period);
    if (result.by_category.empty())
        return result;
    if (result.distance && *result.distance > 0)
        result.per_distance = double(result.total.minor) / *result.distance;

    const qint64 days = period.to.toJulianDay() - period.from.toJulianDay() + 1;
    if (days > 0) {
        result.per_day = double(result.total.minor) / double(days);
        result.per_month = double(result.total.minor) / months_in_period(period);
    }
    return result;
}

QString format_rate(std::optional<double> minor_units, const QString& currency,
                    const QLocale& locale) {
    if (!minor_units || !std::isfinite(*minor_units))
        return QStringLiteral("—");
    return format_money(Money{std::llround(*minor_units)}, currency, locale);
}

namespace {

// Each category with its code in the costs file.
constexpr std::pair<CostCategory, const char*> kCategoryCodes[] = {
    {CostCategory::Fuel, "fuel"},
    {CostCategory::Service, "service"},
    {CostCategory::Insurance, "insurance"},
    {CostCategory::Tax, "tax"},
    {CostCategory::Registration, "registration"},
    {CostCategory::Loan, "loan"},
    {CostCategory::ParkingTolls, "parking-tolls"},
    {CostCategory::Other, "other"},
};

}  // namespace

QString category_code(CostCategory category) {
    for (const auto& [known, code] : kCategoryCodes) {
        if (known == category) {
            return QString::fromLatin1(code);
        }
    }
    return QStringLiteral("other");
}

std::optional<CostCategory> category_from_code(const QString& code) {
    for (const auto& [category, known] : kCategoryCodes) {
        if (code == QLatin1String(known)) {
            return category;
        }
    }
    return std::nullopt;
}

}  // namespace mantivo

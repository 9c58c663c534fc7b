#include "costs/cost_period.h"

#include <algorithm>
#include <cmath>

namespace mantivo {

std::optional<double> distance_in_period(const QList<OdometerReading>& readings,
                                         const CostPeriod& period) {
    // In the order driven: by day, and on one day by the odometer. One pass
    // finds the last reading before the period and the first and last in it.
    const auto earlier = [](const OdometerReading& a, const OdometerReading& b) {
        return a.date != b.date ? a.date < b.date : a.odometer < b.odometer;
    };
    const OdometerReading* before = nullptr;
    const OdometerReading* first_in = nullptr;
    const OdometerReading* last_in = nullptr;
    for (const OdometerReading& r : readings) {
        if (r.date < period.from) {
            if (!before || !earlier(r, *before))
                before = &r;
        } else if (period.contains(r.date)) {
            if (!first_in || earlier(r, *first_in))
                first_in = &r;
            if (!last_in || !earlier(r, *last_in))
                last_in = &r;
        }
    }
    if (!last_in)
        return std::nullopt;
    const double distance = last_in->odometer - (before ? before->odometer : first_in->odometer);
    if (distance < 0)
        return std::nullopt;
    return distance;
}

namespace {

// A day of the Gregorian calendar as year, month and day: moving it by whole
// months without QDate's round trip through the day number, which is most of
// the time of spreading a hundred monthly costs over years.
struct YearMonthDay {
    int year = 0;
    int month = 0;
    int day = 0;

    static YearMonthDay of(QDate date) {
        YearMonthDay d;
        date.getDate(&d.year, &d.month, &d.day);
        return d;
    }
    // As QDate::addMonths: the same day of the month, or that month's last.
    YearMonthDay plus_months(qint64 months) const {
        const qint64 total = qint64(year) * 12 + (month - 1) + months;
        YearMonthDay d;
        d.year = int(total / 12);
        d.month = int(total % 12) + 1;
        d.day = std::min(day, days_in_month(d.year, d.month));
        return d;
    }
    QDate date() const { return QDate(year, month, day); }

    static int days_in_month(int year, int month) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : kDays[month - 1];
    }
};

}  // namespace

QList<DatedCost> fixed_cost_parts(const FixedCost& cost, const CostPeriod& period) {
    QList<DatedCost> parts;
    if (!cost.date.isValid() || cost.date.year() < 1)
        return parts;
    const int months = std::max(cost.repeat_months, 1);
    const qint64 share = cost.amount.minor / months;
    const qint64 remainder = cost.amount.minor % months;  // same sign as the amount
    const qint64 extra = remainder < 0 ? -1 : 1;
    const YearMonthDay first = YearMonthDay::of(cost.date);
    const YearMonthDay from = YearMonthDay::of(period.from);
    for (int k = 0;; ++k) {
        const YearMonthDay paid_on = first.plus_months(qint64(k) * months);
        const QDate paid = paid_on.date();
        if (!paid.isValid() || paid > period.to || (cost.until && paid > *cost.until))
            break;
        // Only the covered months near the period are visited, so a damaged
        // repeat of a billion months costs no more than a yearly one.
        const int before_period = (from.year - paid_on.year) * 12 + from.month - paid_on.month - 1;
        for (int m = std::clamp(before_period, 0, months); m < months; ++m) {
            const QDate day = paid_on.plus_months(m).date();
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
    Money total;
    CategorySums sums;
    auto count = [&](const DatedCost& c) {
        if (!period.contains(c.date))
            return;
        sums.add(c.category, c.amount);
        total += c.amount;
    };
    for (const DatedCost& c : costs) count(c);
    for (const FixedCost& f : fixed)
        for (const DatedCost& part : fixed_cost_parts(f, period)) count(part);
    result.by_category = sums.by_category();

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
    result.total = total;
    if (result.distance && *result.distance > 0)
        result.per_distance = double(total.minor) / *result.distance;

    const qint64 days = period.to.toJulianDay() - period.from.toJulianDay() + 1;
    if (days > 0) {
        result.per_day = double(total.minor) / double(days);
        result.per_month = double(total.minor) / months_in_period(period);
    }
    return result;
}

QString format_rate(std::optional<double> minor_units, const QString& currency,
                    const QLocale& locale) {
    if (!minor_units || !std::isfinite(*minor_units))
        return QStringLiteral("—");
    return format_money(Money{std::llround(*minor_units)}, currency, locale);
}

QString format_amount(const std::optional<Money>& amount, const QString& currency,
                      const QLocale& locale) {
    return amount ? format_money(*amount, currency, locale) : QStringLiteral("—");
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

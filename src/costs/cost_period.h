#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <optional>

#include "costs/money.h"

namespace mantivo {

// The arithmetic of a vehicle's costs over a period. Unit-free: distances and
// fuel are in the vehicle's own units (miles and gallons, or kilometres and
// litres), so a ratio is per the vehicle's distance or fuel unit.

// From and to, both days included.
struct CostPeriod {
    QDate from;
    QDate to;
    bool contains(QDate day) const { return day >= from && day <= to; }
};

// An odometer reading of the fuel or the maintenance log.
struct OdometerReading {
    QDate date;
    double odometer = 0;
};

enum class CostCategory {
    Fuel,
    Service,  // service and repairs: the maintenance log's costs
    Insurance,
    Tax,
    Registration,
    Loan,
    ParkingTolls,
    Other,
};

// Sums by category while costs are counted: every cost of a history passes
// through, so an array by category rather than a map, which is made once
// the counting is done (only the categories that had a cost).
class CategorySums {
public:
    void add(CostCategory category, Money amount) {
        const auto k = static_cast<std::size_t>(category);
        sums_[k] += amount;
        counted_[k] = true;
    }
    std::map<CostCategory, Money> by_category() const {
        std::map<CostCategory, Money> map;
        for (std::size_t k = 0; k < kCount; ++k) {
            if (counted_[k]) {
                map.emplace(static_cast<CostCategory>(k), sums_[k]);
            }
        }
        return map;
    }

private:
    static constexpr std::size_t kCount = std::size_t(CostCategory::Other) + 1;
    std::array<Money, kCount> sums_{};
    std::array<bool, kCount> counted_{};
};

// A cost on a day: a fill-up's or a service's (entries without a cost are
// left out, never counted as zero), or one month's part of a fixed cost.
struct DatedCost {
    QDate date;
    CostCategory category = CostCategory::Fuel;
    Money amount;
};

// A fill-up that has a cost: what it cost and how much fuel it bought.
struct FuelPurchase {
    QDate date;
    double fuel = 0;
    Money cost;
};

// A fixed cost: paid on `date`, and again every `repeat_months` months while
// the day is on or before `until` (open-ended without it). A repeating
// payment covers the months up to the next one (a yearly premium its twelve);
// a one-off payment (repeat_months 0) covers its own month.
struct FixedCost {
    CostCategory category = CostCategory::Insurance;
    Money amount;
    QDate date;
    int repeat_months = 0;
    std::optional<QDate> until;
    QString note = {};  // the user's words, kept with it

    bool operator==(const FixedCost&) const = default;
};

// A category's code in the costs file ("insurance", "parking-tolls", ...),
// and the category a code names (nothing for a code it does not know).
QString category_code(CostCategory category);
std::optional<CostCategory> category_from_code(const QString& code);

// The distance driven in the period: the last reading in it less the last
// reading before it, or less the first reading in it when there is none
// before. None when no reading falls in the period, or when the readings go
// backwards (a typo or a changed odometer: no honest figure then).
std::optional<double> distance_in_period(const QList<OdometerReading>& readings,
                                         const CostPeriod& period);

// The fixed cost's monthly parts that fall in the period. Each payment is
// spread over the months it covers in whole minor units, the remainder going
// one each to the first months, so the parts add up to the payment exactly.
// Part k of a payment is dated k months after it (the same day of the month,
// or that month's last day), so a period that cuts a premium counts the parts
// of the covered months whose day falls in the period, and no others.
QList<DatedCost> fixed_cost_parts(const FixedCost& cost, const CostPeriod& period);

// The figures of the Costs window for one period.
struct PeriodCosts {
    std::map<CostCategory, Money> by_category;  // only categories with a cost
    // None when the period holds no cost: an entry without a cost is never a
    // cost of zero, so a period of such entries has no total, not a total of 0.
    std::optional<Money> total;
    std::optional<double> distance;
    // Rates, derived for display only (never summed or kept): fractions of a
    // minor unit. None where there is no figure: no cost in the period (an
    // entry without a cost is never a cost of zero), no distance, no fuel.
    std::optional<double> per_distance;   // minor units per distance unit
    std::optional<double> per_fuel_unit;  // fuel cost per fuel unit bought
    std::optional<double> per_month;      // minor units per calendar month
    std::optional<double> per_day;        // minor units per day
};

// `costs` are the entries' costs (any dates: those outside the period are left
// out), `fuel` the fill-ups with a cost, `readings` every odometer reading.
PeriodCosts period_costs(const CostPeriod& period, const QList<DatedCost>& costs,
                         const QList<FuelPurchase>& fuel, const QList<FixedCost>& fixed,
                         const QList<OdometerReading>& readings);

// The period's length in calendar months: whole months count one, a cut
// month the share of its days in the period (a calendar year is exactly 12).
double months_in_period(const CostPeriod& period);

// A ratio in minor units as shown: rounded to whole minor units with the
// currency, or "—" when there is none (no distance, no fuel), never infinity
// or zero.
QString format_rate(std::optional<double> minor_units, const QString& currency,
                    const QLocale& locale);
// An amount as shown, or "—" when there is none.
QString format_amount(const std::optional<Money>& amount, const QString& currency,
                      const QLocale& locale);

}  // namespace mantivo

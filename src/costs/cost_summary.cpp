/*
 * Reads one vehicle's fuel log, maintenance log, costs file and folder currency into a
 * VehicleCostData, then flattens that into the CostInputs that all the period arithmetic works on.
 * read_vehicle_cost_data comes first. cost_inputs turns each matched cost into a dated cost by
 * finding its entry from a 1-based position, and gathers the odometer readings of both logs.
 * period_for, monthly_costs and fuel_prices then take a CostPeriod and those inputs, and never
 * touch the files again. The category functions give each category its name and the order in which
 * the categories are listed.
 */
#include "costs/cost_summary.h"

#include <algorithm>

#include "costs/currency_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"

namespace mantivo {

namespace {

// A log the vehicle keeps; a log file not made yet holds no entries.
template <typename Entry>
Result<QList<Entry>> read_log(const DataDir& dir, const QString& name, bool kept) {
    // A log whose flag is off, or whose file has not been made yet, gives an empty list rather
    // than a failure, so the vehicle's other costs can still be shown.
    if (!kept || !dir.data_file_exists(name)) {
        return QList<Entry>{};
    }
    // Working out the path can fail on its own; that failure is passed on unchanged.
    const Result<QString> path = dir.data_file(name);
    if (!path) {
        return path.failure();
    }
    // kMaxLogEntries is handed to the reader as its limit for this log.
    return record_file::read_all<Entry>(*path, kMaxLogEntries);
}

QDate first_of_month(QDate day) {
    return QDate(day.year(), day.month(), 1);
}

}  // namespace

// The reads are checked in turn and the first failure is returned. data is filled only after all
// four reads succeed, so a failure never gives partly read data. Both logs are read before the
// costs file because read_vehicle_costs is given them to match the costs against.
Result<VehicleCostData> read_vehicle_cost_data(const DataDir& dir, const CarInfo& car) {
    VehicleCostData data;
    Result<QList<GasEntry>> fuel = read_log<GasEntry>(dir, car.file_name + QStringLiteral(".gas"),
                                                      car.gas_log_flag == QLatin1String("YES"));
    if (!fuel) {
        return fuel.failure();
    }
    Result<QList<MaintEntry>> maint = read_log<MaintEntry>(
        dir, car.file_name + QStringLiteral(".log"), car.maint_log_flag == QLatin1String("YES"));
    if (!maint) {
        return maint.failure();
    }
    Result<VehicleCosts> costs = read_vehicle_costs(dir, car, *fuel, *maint);
    if (!costs) {
        return costs.failure();
    }
    Result<QString> currency = read_folder_currency(dir);
    if (!currency) {
        return currency.failure();
    }
    data.fuel = std::move(*fuel);
    data.maint = std::move(*maint);
    data.costs = std::move(*costs);
    data.currency = *currency;
    return data;
}

// A matched cost names its entry by log and 1-based position. A Fuel cost at position 3 takes
// data.fuel[2], a dated Fuel cost and a purchase of that entry's gallons. Readings of 0 or less
// are never taken, so a blank odometer does not pull the distance down.
CostInputs cost_inputs(const VehicleCostData& data) {
    CostInputs inputs;
    inputs.readings.reserve(data.fuel.size() + data.maint.size());
    inputs.entry_costs.reserve(data.costs.matched.size());
    inputs.purchases.reserve(data.fuel.size());
    for (const GasEntry& e : data.fuel) {
        if (e.mileage > 0) {
            inputs.readings.append({ole_to_date(e.date), double(e.mileage)});
        }
    }
    for (const MaintEntry& e : data.maint) {
        if (e.mileage > 0) {
            inputs.readings.append({ole_to_date(e.date), double(e.mileage)});
        }
    }
    for (const EntryCost& cost : data.costs.matched) {
        const Money amount{cost.cents};
        // A position of 0 or past the end of its log is dropped silently, so that cost counts in
        // no figure.
        if (cost.log == CostLog::Fuel && cost.position >= 1 && cost.position <= data.fuel.size()) {
            const GasEntry& e = data.fuel[cost.position - 1];
            const QDate day = ole_to_date(e.date);
            inputs.entry_costs.append({day, CostCategory::Fuel, amount});
            // Only fill-ups that have a cost become purchases, so a fill-up with no price never
            // enters the price per fuel unit.
            inputs.purchases.append({day, double(e.gallons), amount});
        } else if (cost.log == CostLog::Maint && cost.position >= 1 &&
                   cost.position <= data.maint.size()) {
            const MaintEntry& e = data.maint[cost.position - 1];
            inputs.entry_costs.append({ole_to_date(e.date), CostCategory::Service, amount});
        }
    }
    inputs.fixed = data.costs.fixed;
    // Only the number of kept-aside costs goes on, for the notice that says how many are not
    // counted.
    inputs.kept_aside = int(data.costs.kept_aside.size());
    return inputs;
}

// Each choice except All gives its period without looking at the inputs.
CostPeriod period_for(PeriodChoice choice, QDate today, const CostInputs& inputs, QDate from,
                      QDate to) {
    switch (choice) {
        case PeriodChoice::ThisYear:
            return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
        case PeriodChoice::LastYear:
            return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
        case PeriodChoice::Last12Months:
            // Runs twelve months back, then one day forward, so today is counted once: on the 15th
            // of a month the period starts on the 16th of that month a year earlier.
            return {today.addMonths(-12).addDays(1), today};
        case PeriodChoice::Dates:
            return {from, to};
        case PeriodChoice::All:
            break;
    }
    // Both ends start at today, so All always includes today and is today alone when there is no
    // data. Invalid dates are skipped so they cannot stretch the period.
    QDate first = today, last = today;
    const auto take = [&](QDate day) {
        if (day.isValid()) {
            first = std::min(first, day);
            last = std::max(last, day);
        }
    };
    for (const DatedCost& c : inputs.entry_costs) take(c.date);
    for (const OdometerReading& r : inputs.readings) take(r.date);
    for (const FixedCost& f : inputs.fixed) take(f.date);
    return {first, last};
}

QList<MonthCosts> monthly_costs(const CostPeriod& period, const CostInputs& inputs) {
    QList<MonthCosts> months;
    // An invalid or reversed period gives no months at all, not an empty month.
    if (!period.from.isValid() || !period.to.isValid() || period.to < period.from) {
        return months;
    }
    const QDate first = first_of_month(period.from);
    // One entry for each month that touches the period, starting on the 1st. A period from the
    // 20th of May to the 3rd of July gives May, June and July, because the 1st of July is still on
    // or before the 3rd.
    for (QDate m = first; m <= period.to; m = m.addMonths(1)) {
        months.append({m, {}, {}});
    }
    QList<CategorySums> sums(months.size());
    // Each cost's month from its year and month, worked out once per cost:
    // a history at capacity has thousands of them.
    const int first_month = first.year() * 12 + first.month();
    const auto count = [&](const DatedCost& c) {
        // Only dates inside the period are counted, and each such date falls in a listed month, so
        // k stays within months.
        if (!period.contains(c.date)) {
            return;
        }
        int year = 0;
        int month_of_year = 0;
        c.date.getDate(&year, &month_of_year, nullptr);
        const qsizetype k = year * 12 + month_of_year - first_month;
        // The sum by category and the month's total are kept separately. The map in by_category is
        // filled only once every cost has been added.
        sums[k].add(c.category, c.amount);
        months[k].total += c.amount;
    };
    for (const DatedCost& c : inputs.entry_costs) count(c);
    for (const FixedCost& f : inputs.fixed) {
        // Each part that fixed_cost_parts gives for this period is counted like an entry's cost,
        // in its own month.
        for (const DatedCost& part : fixed_cost_parts(f, period)) count(part);
    }
    for (qsizetype k = 0; k < months.size(); ++k) {
        months[k].by_category = sums[k].by_category();
    }
    return months;
}

// The price is in minor units per fuel unit: 4500 minor units for 30 gallons gives 150. Purchases
// of no fuel are skipped, which also avoids dividing by zero.
QList<FuelPricePoint> fuel_prices(const CostPeriod& period, const CostInputs& inputs) {
    QList<FuelPricePoint> points;
    for (const FuelPurchase& p : inputs.purchases) {
        if (period.contains(p.date) && p.fuel > 0) {
            points.append({p.date, double(p.cost.minor) / p.fuel});
        }
    }
    // A stable sort keeps fill-ups on the same day in the order the inputs list them.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    return points;
}

QString category_name(CostCategory category) {
    switch (category) {
        case CostCategory::Fuel:
            return QStringLiteral("Fuel");
        case CostCategory::Service:
            return QStringLiteral("Service and repairs");
        case CostCategory::Insurance:
            return QStringLiteral("Insurance");
        case CostCategory::Tax:
            return QStringLiteral("Tax");
        case CostCategory::Registration:
            return QStringLiteral("Registration");
        case CostCategory::Loan:
            return QStringLiteral("Loan");
        case CostCategory::ParkingTolls:
            return QStringLiteral("Parking and tolls");
        case CostCategory::Other:
            return QStringLiteral("Other");
    }
    // Reached only for a value outside the listed categories.
    return QStringLiteral("Other");
}

// Also the order of the category rows in the Costs window's figures.
QList<CostCategory> all_categories() {
    return {CostCategory::Fuel,         CostCategory::Service,      CostCategory::Insurance,
            CostCategory::Tax,          CostCategory::Registration, CostCategory::Loan,
            CostCategory::ParkingTolls, CostCategory::Other};
}

QList<CostCategory> fixed_categories() {
    QList<CostCategory> categories = all_categories();
    categories.removeAll(CostCategory::Fuel);
    categories.removeAll(CostCategory::Service);
    return categories;
}

}  // namespace mantivo

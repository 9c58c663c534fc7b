#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <optional>

#include "costs/cost_file.h"
#include "costs/cost_period.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"

namespace mantivo {

// One vehicle's costs as the Costs window, the cost report and the costs
// command show them: read from its files once, then worked out for any
// period. The one place where entries, their costs and the fixed costs meet.

// What the figures are made from, read from the vehicle's files.
struct VehicleCostData {
    QList<GasEntry> fuel;     // the fuel log, record 1 first (empty when it is off)
    QList<MaintEntry> maint;  // the maintenance log, record 1 first (empty when off)
    VehicleCosts costs;
    QString currency;
};

// Reads the vehicle's logs (those its flags say it keeps), its costs file and
// the folder's currency. Fails, naming the file, when one cannot be read or
// is damaged.
Result<VehicleCostData> read_vehicle_cost_data(const DataDir& dir, const CarInfo& car);

// The data as the period arithmetic takes it.
struct CostInputs {
    QList<DatedCost> entry_costs;   // each fill-up's and service's cost, by its entry's date
    QList<FuelPurchase> purchases;  // the fill-ups that have a cost
    QList<FixedCost> fixed;
    QList<OdometerReading> readings;  // every reading of both logs (none of 0)
    int kept_aside = 0;               // costs whose entry was changed or deleted elsewhere
};
CostInputs cost_inputs(const VehicleCostData& data);

// The periods the user can choose.
enum class PeriodChoice { ThisYear, LastYear, Last12Months, All, Dates };

// The period a choice names on `today`. "All" runs from the first day any
// cost or reading names to today (or to the last such day when it is later);
// today alone when there is none. Dates uses from and to as given.
CostPeriod period_for(PeriodChoice choice, QDate today, const CostInputs& inputs, QDate from = {},
                      QDate to = {});

// One calendar month of the period: its costs by category (only categories
// with a cost), their sum, and the first day of the month.
struct MonthCosts {
    QDate month;
    std::map<CostCategory, Money> by_category;
    Money total;
};
// Every month the period touches, in order, empty months included.
QList<MonthCosts> monthly_costs(const CostPeriod& period, const CostInputs& inputs);

// The price per fuel unit of each fill-up with a cost in the period (minor
// units per gallon or litre), in date order; fill-ups of no fuel are left out.
struct FuelPricePoint {
    QDate date;
    double price = 0;
};
QList<FuelPricePoint> fuel_prices(const CostPeriod& period, const CostInputs& inputs);

// A category's name as the windows and reports show it.
QString category_name(CostCategory category);
// The categories in the order they are listed.
QList<CostCategory> all_categories();
// The categories a fixed cost can have (all but fuel and service).
QList<CostCategory> fixed_categories();

}  // namespace mantivo

#pragma once

// Vehicles with costs, for the costs command and the cost report, on 15 June
// 2024, in US dollars:
//   Blue Sedan (miles, US gallons): fill-ups of $35.00 (10 gal, 2/10) and
//     $42.00 (12 gal, 3/15) after its first reading (10000 mi, 1/5), the last
//     at 10600 mi; an oil change of $89.99 (3/1, 10450 mi); insurance of
//     $600.00 a year from 1/1 ($50.00 a month); one cost kept aside (its
//     fill-up was deleted by another program).
//   Red Wagon (km, litres, km/L): one fill-up of $60.00 for 40 L on 5/1,
//     500 km after its first reading (4/1); no fixed costs.
//   Green Coupe: no logs, no costs.
#include <QDate>
#include <QList>

#include "costs/cost_file.h"
#include "costs/cost_summary.h"
#include "costs/currency_file.h"
#include "record_file_bytes.h"
#include "store/ole_date.h"
#include "store/store_files.h"
#include "temp_workdir.h"
#include "units/units_file.h"

namespace mantivo::test {

inline const CarInfo kSedan{QStringLiteral("1999"),
                            QStringLiteral("Blue Sedan"),
                            QStringLiteral("10600"),
                            QStringLiteral("YES"),
                            QStringLiteral("YES"),
                            QStringLiteral("Blueedan"),
                            0.0};
inline const CarInfo kWagon{QStringLiteral("2005"),
                            QStringLiteral("Red Wagon"),
                            QStringLiteral("50500"),
                            QStringLiteral("YES"),
                            QStringLiteral("NO"),
                            QStringLiteral("Red agon"),
                            0.0};
inline const CarInfo kCoupe{QStringLiteral("2010"),
                            QStringLiteral("Green Coupe"),
                            QStringLiteral("5000"),
                            QStringLiteral("NO"),
                            QStringLiteral("NO"),
                            QStringLiteral("Greeoupe"),
                            0.0};
inline const VehicleUnits kKmLitres{DistanceUnit::Kilometres, FuelUnit::Litres,
                                    EconomyFigure::KmPerLitre};

inline GasEntry fill_up(QDate day, qint32 odometer, float fuel) {
    return GasEntry{date_to_ole(day), odometer, fuel, 0.0f};
}

inline VehicleCostData sedan_data() {
    VehicleCostData data;
    data.fuel = {fill_up(QDate(2024, 1, 5), 10000, 0.0f), fill_up(QDate(2024, 2, 10), 10300, 10.0f),
                 fill_up(QDate(2024, 3, 15), 10600, 12.0f)};
    data.maint = {MaintEntry{date_to_ole(QDate(2024, 3, 1)), 10450,
                             fixed_text(QStringLiteral("Oil change"))}};
    data.costs.matched = {
        EntryCost{CostLog::Fuel, 2, entry_fingerprint(data.fuel[1]), 3500},
        EntryCost{CostLog::Fuel, 3, entry_fingerprint(data.fuel[2]), 4200},
        EntryCost{CostLog::Maint, 1, entry_fingerprint(data.maint[0]), 8999},
    };
    data.costs.kept_aside = {EntryCost{CostLog::Fuel, 4, 0x0123456789abcdefULL, 999}};
    data.costs.fixed = {FixedCost{CostCategory::Insurance, Money{60000}, QDate(2024, 1, 1), 12,
                                  std::nullopt, QStringLiteral("Yearly premium")}};
    data.currency = QStringLiteral("USD");
    return data;
}

inline VehicleCostData wagon_data() {
    VehicleCostData data;
    data.fuel = {fill_up(QDate(2024, 4, 1), 50000, 0.0f), fill_up(QDate(2024, 5, 1), 50500, 40.0f)};
    data.costs.matched = {EntryCost{CostLog::Fuel, 2, entry_fingerprint(data.fuel[1]), 6000}};
    data.currency = QStringLiteral("USD");
    return data;
}

// The three vehicles' files in the work folder, the folder's currency USD.
inline void write_cost_garage(const TempWorkDir& work) {
    work.write_data(kCarInfoFile, record_file_bytes(QList<CarInfo>{kSedan, kWagon, kCoupe}));
    const auto write_vehicle = [&](const CarInfo& car, const VehicleCostData& data) {
        work.write_data(car.file_name + QStringLiteral(".gas"), record_file_bytes(data.fuel));
        if (!data.maint.isEmpty()) {
            work.write_data(car.file_name + QStringLiteral(".log"), record_file_bytes(data.maint));
        }
        work.write_data(cost_file_name(car.file_name), cost_file_bytes(data.costs, car));
    };
    write_vehicle(kSedan, sedan_data());
    write_vehicle(kWagon, wagon_data());
    work.write_data(units_file_name(kWagon.file_name), units_file_bytes(kKmLitres, kWagon));
    work.write_data(kCurrencyFileName, currency_file_bytes(QStringLiteral("USD")));
}

}  // namespace mantivo::test

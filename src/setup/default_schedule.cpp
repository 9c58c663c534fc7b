#include "setup/default_schedule.h"

#include <array>
#include <cmath>

#include "store/ole_date.h"
#include "store/records.h"
#include "store/values.h"

namespace mantivo {

namespace {

struct BuiltInItem {
    const char* description;
    qint16 ticked;
    qint16 months;
    qint32 miles;  // 0 for the date-only items
};

// Items 1 to 30 in item order: phase 1 routine maintenance (1-5), phase 2
// routine inspections (6-9), phase 3 other items (10-12, by date only),
// phase 4 fluid level checks (13-18), phase 5 non-routine maintenance (19-30).
constexpr std::array<BuiltInItem, kBuiltInItemCount> kBuiltIn{{
    {"Change oil and replace oil filter", 1, 6, 3000},
    {"Replace timing belt", 0, 48, 60000},
    {"Inspect/Replace air cleaner element", 1, 12, 15000},
    {"Replace spark plugs (engine tune-up)", 1, 24, 30000},
    {"Replace fuel filter and inspect entire fuel system", 1, 36, 45000},
    {"Inspect/Replace all brake pads/shoes & braking components", 1, 12, 15000},
    {"Inspect steering system and suspension components for wear", 1, 24, 30000},
    {"Inspect entire exhaust system and all components for leaks", 1, 12, 15000},
    {"Inspect and service air conditioning system", 1, 24, 30000},
    {"Check operation of lights and horn", 1, 6, 0},
    {"Replace windshield wiper blades", 1, 6, 0},
    {"Wax/Polish exterior of vehicle; clean interior", 0, 12, 0},
    {"Check windshield wiper/washer fluid level", 0, 6, 7500},
    {"Check power steering fluid level", 0, 6, 7500},
    {"Check oil level", 0, 2, 2500},
    {"Check antifreeze/engine coolant level", 0, 3, 4500},
    {"Check transmission/differential fluid level", 0, 6, 7500},
    {"Check brake/clutch fluid level", 0, 6, 7500},
    {"Inspect or replace spark plug wires", 0, 48, 60000},
    {"Inspect or replace distributor cap and rotor", 0, 48, 60000},
    {"Inspect emission system -- replace PCV valve if necessary", 0, 24, 30000},
    {"Replace oxygen sensor", 0, 60, 75000},
    {"Replace transmission fluid and filter", 0, 48, 60000},
    {"Replace thermostat", 0, 48, 60000},
    {"Clean and repack front and/or rear wheel bearings", 0, 36, 45000},
    {"Inspect or replace drivebelts and hoses", 0, 12, 15000},
    {"Flush engine cooling system", 0, 36, 45000},
    {"Check C/V boots, steering boots, and all suspension seals", 0, 12, 15000},
    {"Flush brake fluid", 0, 60, 75000},
    {"Rotate tires", 0, 6, 7500},
}};

constexpr double kDefaultYearlyMileage = 15000.0;

// Last service of an item due by mileage and date.
void estimate_by_mileage(ServiceItem& item, qint32 mileage, double yearly, int year, QDate today) {
    if (mileage == 0) {
        item.last_date = date_to_ole(today);
        item.last_mileage = 0;
        return;
    }
    const qint32 interval = item.mileage_interval;
    if (interval <= 0) {
        return;  // no interval to place the last service on: keep what the item has
    }
    // The last whole multiple of the interval at or below the reading.
    const qint32 last_mileage = (mileage / interval) * interval;
    // Months the vehicle needs to drive the miles since then, halves to the
    // even neighbour. The miles since then are fewer than the reading, so the
    // number stays within the vehicle's age in months (or the interval over
    // 1250 at the default yearly mileage) and always fits.
    const double months = (static_cast<double>(mileage) - last_mileage) / (yearly / 12.0);
    QDate last = add_months(today, -to_int32(months).value_or(0));
    // Never earlier than January of the year before the model year. Moving
    // month by month keeps the clamped day, as the month rule does.
    while (last.year() < year - 1) {
        last = add_months(last, 1);
    }
    item.last_mileage = last_mileage;
    item.last_date = date_to_ole(last);
}

// Last service of a date-only item: about half an interval before today.
void estimate_by_date(ServiceItem& item, int year, QDate today) {
    item.last_mileage = kDateOnlyMileage;
    item.mileage_interval = kDateOnlyMileage;
    const int this_year = today.year();
    QDate last;
    if (year > this_year) {
        last = QDate(this_year, 6, 1);
    } else if (year == this_year) {
        last = today;
    } else {
        const int age = 12 * (this_year - year);  // months
        const int k = item.month_interval;
        if (k == 0 || static_cast<double>(age) / k < 1.0) {
            last = QDate(year, 6, 1);
        } else {
            const int n = age / k;  // whole intervals in the vehicle's age, at least 1
            const int half = static_cast<int>(std::trunc(static_cast<double>(age) / n / 2.0));
            last = add_months(today, -half);
        }
    }
    item.last_date = date_to_ole(last);
}

}  // namespace

QString own_item_placeholder() {
    return QStringLiteral("Add your own maintenance item here");
}

void load_default_schedule(SharedState& state, QDate today, const VehicleUnits& units) {
    for (int i = 1; i <= kBuiltInItemCount; ++i) {
        const BuiltInItem& row = kBuiltIn[static_cast<size_t>(i - 1)];
        ServiceItem& item = state.svc_items[static_cast<size_t>(i)];
        item.item_number = static_cast<qint16>(i);
        item.ticked = row.ticked;
        item.description = fixed_text(QString::fromLatin1(row.description));
        item.month_interval = row.months;
        item.mileage_interval = scale_schedule_interval(row.miles, units);
        item.last_mileage = 0;
        item.last_date = 0.0;
    }
    for (int i = kFirstOwnItem; i <= kItemCount; ++i) {
        ServiceItem& item = state.svc_items[static_cast<size_t>(i)];
        item.item_number = static_cast<qint16>(i);
        item.ticked = 0;
        item.description = fixed_text(own_item_placeholder());
        item.month_interval = 0;
        item.mileage_interval = 0;
        item.last_mileage = 0;
        item.last_date = date_to_ole(today);
    }
}

void estimate_last_service(SharedState& state, qint32 mileage, qint16 year, QDate today,
                           const VehicleUnits& units) {
    const int this_year = today.year();
    // A new vehicle, or one with few miles, is taken to drive 15000 miles a
    // year; otherwise its own average since the model year.
    const double default_yearly =
        scale_threshold(kDefaultYearlyMileage, ThresholdKind::Distance, units);
    const double yearly = (mileage <= default_yearly || year == this_year)
                              ? default_yearly
                              : static_cast<double>(mileage) / (this_year - year);
    for (int i = 1; i <= kBuiltInItemCount; ++i) {
        ServiceItem& item = state.svc_items[static_cast<size_t>(i)];
        if (is_date_only_item(i)) {
            estimate_by_date(item, year, today);
        } else {
            estimate_by_mileage(item, mileage, yearly, year, today);
        }
    }
}

}  // namespace mantivo

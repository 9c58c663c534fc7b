#pragma once

#include <QDate>
#include <QString>

#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo {

// Items 10 to 12 fall due by date only: their mileage interval and last
// mileage hold this value, which no odometer reaches.
inline constexpr qint32 kDateOnlyMileage = 9999999;
inline constexpr int kFirstDateOnlyItem = 10;
inline constexpr int kLastDateOnlyItem = 12;

// Items 31 to 38 are the user's own; 1 to 30 are built in.
inline constexpr int kBuiltInItemCount = 30;
inline constexpr int kFirstOwnItem = 31;

// Description of an own item that the user has not named yet.
QString own_item_placeholder();

inline bool is_date_only_item(int item) {
    return item >= kFirstDateOnlyItem && item <= kLastDateOnlyItem;
}

// Fills svc_items 1 to 38 with the built-in schedule: descriptions filled
// with blanks to 70 characters, the ticked state and both intervals of
// items 1 to 30 (the date-only items 10 to 12 get mileage interval 0 until
// estimate_last_service sets it), and eight empty own items dated today.
// The last service of items 1 to 30 is cleared; estimate_last_service
// fills it in. Positions 0, 39 and 40 are not touched. The mileage
// intervals are given in miles; a vehicle in kilometres gets them scaled by
// the units' one rule for thresholds (3000 miles is 5000 km).
void load_default_schedule(SharedState& state, QDate today, const VehicleUnits& units = {});

// Estimates when items 1 to 30 were last done on a vehicle of model year
// `year` that shows `mileage` on its odometer today. Items due by mileage
// are placed on the last whole multiple of their interval at or below the
// reading and dated back by the time the vehicle takes to drive the rest
// at its yearly mileage; items 10 to 12 become date-only items placed about
// half an interval before today. Items 31 to 38 are not touched. The
// yearly mileage taken for a new vehicle (15000 miles) is scaled to the
// vehicle's units as the intervals are.
void estimate_last_service(SharedState& state, qint32 mileage, qint16 year, QDate today,
                           const VehicleUnits& units = {});

}  // namespace mantivo

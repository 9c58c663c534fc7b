#pragma once

#include <QDate>
#include <QString>

#include "costs/cost_summary.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"

namespace mantivo {

// The changes the Costs window makes to a vehicle's costs file. Each works
// from the files as they are when it runs, under the writer lock, never from
// what the window read earlier: another window or a command may have changed
// them since.

enum class FixedCostEdit { Add, Change, Delete };

// Adds `edited` to the vehicle's fixed costs, changes `shown` into `edited`,
// or deletes `shown`, in one journaled change. The vehicle's cost data is
// read again under the lock first: a read that fails (a costs file damaged
// since) fails the save and writes nothing; a `shown` that is no longer among
// the fixed costs (changed or deleted meanwhile) is refused with
// records_changed_message(). Returns the cost data as saved.
Result<VehicleCostData> save_fixed_cost(const DataDir& dir, const CarInfo& car, FixedCostEdit edit,
                                        const FixedCost& shown, const FixedCost& edited);

// The name a costs file that cannot be read is set aside under:
// "<name>.damaged-<yyyy-MM-dd>" of today, with "-2", "-3"... when one of that
// name is there already.
QString set_aside_name(const DataDir& dir, const QString& name, QDate today);

// Sets the vehicle's costs file aside, as it is now, under set_aside_name()
// (its bytes copied whole, then the file removed, in one journaled change),
// so the vehicle starts afresh without costs and nothing of the old file is
// lost. Returns the name it was set aside under.
Result<QString> set_aside_cost_file(const DataDir& dir, const CarInfo& car, QDate today);

}  // namespace mantivo

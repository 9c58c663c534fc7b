#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "costs/cost_period.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/store_change.h"

namespace mantivo {

// The costs file: a file of the store's own beside the vehicle's files, named
// after its base file name (Blueedan.costs), so the record files stay exactly
// as the older program writes them and the older program never opens it. It
// is an ordinary file, so backups and restores carry it. Plain text, UTF-8,
// CR LF, one line each:
//   mantivo-costs 1
//   vehicle=Blue Sedan
//   fuel=2;9c1e0f4a7b3d2e18;4150
//   maint=1;0d4c7e2a9f11b356;12999
//   fixed=insurance;45000;2024-01-01;6;;Half-yearly premium
// An entry's cost names the entry's position in its log (record k of the
// file) and a fingerprint of the entry's stored bytes, so a cost whose entry
// was deleted or changed by a program that does not know this file (the
// older program, a restore of an old backup) is kept aside, never put onto
// another entry. Amounts are whole cents. A fixed cost: category, amount,
// first date, repeat every N months (0: once), end date (empty: none), note;
// in texts (and the vehicle's name) '%', ';', CR and LF are written as %25, %3B, %0D
// and %0A.

enum class CostLog { Fuel, Maint };

struct EntryCost {
    CostLog log = CostLog::Fuel;
    int position = 0;  // record number in its log, from 1
    QByteArray fingerprint;
    qint64 cents = 0;

    bool operator==(const EntryCost&) const = default;
};

// A vehicle's costs as read against its logs of today: the costs whose entry
// is still there (position as today's log numbers it), the costs whose entry
// is gone or changed (kept in the file and reported, never guessed onto
// another entry) and the fixed costs.
struct VehicleCosts {
    QList<EntryCost> matched;
    QList<EntryCost> kept_aside;
    QList<FixedCost> fixed;

    bool empty() const { return matched.isEmpty() && kept_aside.isEmpty() && fixed.isEmpty(); }
    bool operator==(const VehicleCosts&) const = default;
};

// The fingerprint of an entry as stored: a fill-up's date, mileage and
// gallons (its mpg is left out: the log works it out again from the entry
// before it), a maintenance entry's date, mileage and text.
QByteArray entry_fingerprint(const GasEntry& entry);
QByteArray entry_fingerprint(const MaintEntry& entry);

QString cost_file_name(const QString& car_file);
QByteArray cost_file_bytes(const VehicleCosts& costs, const CarInfo& car);

// Reads the bytes against today's logs (fuel and maint as their files hold
// them, record 1 first). A cost takes the entry at its position when the
// fingerprints agree; else the one entry of its log with that fingerprint
// (another program deleted entries before it); else it is kept aside. No two
// costs take the same entry. Fails with a reason when the bytes are damaged,
// were written for another vehicle or by a newer version. A caller that got
// a failure must leave the file as it is (no change may replace it) until
// the user says otherwise: it may hold costs this version cannot read.
Result<VehicleCosts> decode_cost_file(const QByteArray& bytes, const CarInfo& car,
                                      const QList<GasEntry>& fuel, const QList<MaintEntry>& maint);

// The vehicle's costs from its file; none when it has no file. Fails as
// decode_cost_file does, and when the file cannot be read.
Result<VehicleCosts> read_vehicle_costs(const DataDir& dir, const CarInfo& car,
                                        const QList<GasEntry>& fuel,
                                        const QList<MaintEntry>& maint);

// Steps of a larger change, so that an entry and its cost are saved whole or
// not at all. Each updates costs (which must come from a successful read, or
// be empty for a vehicle without a file) and puts the whole file into the
// change; a vehicle left without costs has its file removed. The cost of an
// entry written anew (added or edited) is set with the entry as it is stored.
void add_entry_cost_change(StoreChange& change, const CarInfo& car, VehicleCosts& costs,
                           int position, const GasEntry& entry, qint64 cents);
void add_entry_cost_change(StoreChange& change, const CarInfo& car, VehicleCosts& costs,
                           int position, const MaintEntry& entry, qint64 cents);
// The entry keeps no cost.
void add_entry_cost_removal(StoreChange& change, const CarInfo& car, VehicleCosts& costs,
                            CostLog log, int position);
// The entry at position is deleted from its log: its costs go, and the costs
// of the entries after it move down one place as the log's rewrite moves
// their entries.
void add_entry_deletion(StoreChange& change, const CarInfo& car, VehicleCosts& costs, CostLog log,
                        int position);
// The log is rewritten in another order (a deletion that writes the log
// sorted): the entry at position p is now at new_positions[p - 1], 0 when it
// was deleted (its costs go). A cost kept aside keeps its position: it only
// ever takes an entry again by its fingerprint.
void add_log_rewrite(StoreChange& change, const CarInfo& car, VehicleCosts& costs, CostLog log,
                     const QList<int>& new_positions);
// The fixed costs or anything else changed in costs, written as they are.
void add_costs_change(StoreChange& change, const CarInfo& car, const VehicleCosts& costs);
// The vehicle is deleted: its costs file goes with it.
void add_costs_removal(StoreChange& change, const CarInfo& car);

}  // namespace mantivo

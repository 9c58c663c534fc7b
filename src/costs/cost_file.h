#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "costs/cost_period.h"
#include "costs/money.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "store/side_file_text.h"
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
    quint64 fingerprint = 0;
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

// A fingerprint as the costs file writes it: 16 lower-case hex digits.
QByteArray fingerprint_text(quint64 fingerprint);

// The file's lines as written, before they are matched to the logs; fails
// on a damaged file or one of a newer format, saying why.
struct StoredCosts {
    QString vehicle;
    QList<EntryCost> entries;
    QList<FixedCost> fixed;
};
Result<StoredCosts> read_cost_lines(const QByteArray& bytes);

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
// The cost of the fill-up at position (from 1) set in costs only: for many
// entries at once (an import), whose costs file then goes into the change
// once, by add_costs_change, rather than once per entry.
void set_entry_cost(VehicleCosts& costs, int position, const GasEntry& entry, qint64 cents);
void set_entry_cost(VehicleCosts& costs, int position, const MaintEntry& entry, qint64 cents);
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

// The vehicle's logs, as their files hold them now (record 1 first; a log
// file not made yet holds none), and its costs read against them: what a
// change that writes an entry with its cost, or moves entries, works from.
// The caller holds the writer lock. Fails with the reason when a log or the
// costs file cannot be read; the change then leaves the costs file as it is.
struct CostsNow {
    QList<GasEntry> fuel;
    QList<MaintEntry> maint;
    VehicleCosts costs;
};
Result<CostsNow> read_costs_now(const DataDir& dir, const CarInfo& car);

// The cost of an entry a change appends to its log as record count + 1,
// count being the complete records the log file holds now: set in the same
// change, from the costs as they are now. Fails, with the reason, when the
// costs cannot be read (read_costs_now) or the log does not hold count
// entries; nothing is added to the change then.
Result<void> add_appended_entry_cost(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                     qint64 count, const GasEntry& entry, Money cost);
Result<void> add_appended_entry_cost(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                     qint64 count, const MaintEntry& entry, Money cost);

// The costs of a log rewritten as `after` (its records as written, in the
// new file order) follow their entries in the same change: each entry of the
// log as its file holds it now goes where rewritten_positions puts it, a
// deleted entry's cost goes. A vehicle without costs gets no costs file. Fails,
// with the reason, when the costs cannot be read; nothing is added then, and
// the costs file stays as it is.
Result<void> add_costs_of_rewrite(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                  CostLog log, const QList<QByteArray>& after);

// The costs of logs whose entries were rewritten in place (a change of
// units: every entry keeps its position, its bytes change): each cost is set
// anew on its converted entry in the same change. A null list names a log
// left as it is. Fails like add_costs_of_rewrite.
Result<void> add_costs_of_conversion(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                     const QList<GasEntry>* fuel_after,
                                     const QList<MaintEntry>* maint_after);

// The vehicle the windows work on: car_list at car_index, when its files
// are car_file; nothing else.
std::optional<CarInfo> current_vehicle(const SharedState& state);

// Where a log's entries go when it is rewritten in another order: for each
// record of before (as stored, file order), its record number in after, 0
// when it is not there (deleted). Equal records keep their order, so of two
// identical entries the later one is taken as the one deleted.
QList<int> rewritten_positions(const QList<QByteArray>& before, const QList<QByteArray>& after);

// What a window tells the user when an entry was saved but the cost typed
// for it could not be: the reason, and that the costs file is as it was.
QString cost_not_kept_message(const QString& reason);
// Why a window's cost boxes are off: the folder's currency cannot be read.
QString currency_unreadable_tip();

}  // namespace mantivo

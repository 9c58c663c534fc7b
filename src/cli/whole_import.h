#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/fuel_import.h"
#include "costs/cost_period.h"
#include "costs/money.h"
#include "store/records.h"

namespace mantivo::cli {

// A maintenance record of the file as the maintenance log will hold it.
// The entry's text is the record's description cut to the log's 70
// characters; when the description is longer, or the record has a note, the
// whole description and the note are kept beside the entry in the vehicle's
// notes file (store/notes_file.h): full_text, empty when the entry's text
// says everything.
struct MaintRecord {
    int line = 0;
    MaintEntry entry;
    QString full_text;
    std::optional<Money> cost;
};

struct PlannedFixedCost {
    int line = 0;
    FixedCost cost;
};

// What `import` would bring across from one file, as one change: the
// fill-ups as import-fuel plans them, the maintenance records with their
// costs, the fixed costs, and the fill-ups' notes; what it leaves out and
// refuses, named.
struct WholeImportPlan {
    std::optional<ImportPlan> fuel;  // none when the file holds no fill-ups
    QList<MaintRecord> maint;
    QList<PlannedFixedCost> fixed;
    QMap<int, QString> fuel_notes;  // by the line of their fill-up
    int maint_log_count = 0;        // the maintenance log's entries the plan was made on
    int maint_repeated = 0;         // records written twice in the file
    int maint_in_log = 0;           // records the maintenance log holds already
    int fixed_in_costs = 0;         // fixed costs held already (or twice in the file)
    QStringList left_out;           // "line 9: an income ..."
    QStringList columns_not_kept;   // the records' columns kept nowhere, each once
    QStringList refusals;           // "line 4: reason": nothing is imported then
    QString currency;
};

// Plans the whole import of the file into the current vehicle (its state
// loaded as plan_fuel_import wants it): the fill-ups by plan_fuel_import
// (the dates' order settled over the whole file), the records of
// import/records.h. A maintenance record needs a date no later than today
// and a whole odometer reading; its cost is read in the data folder's
// currency, never with more decimals than it has. A record is the same as
// another (written twice, or a re-export of one the log holds) when its
// odometer is the same, its date within a day, and its text, as the log
// keeps it, the same in any case: it is taken once and counted. A fixed cost
// is the same as one the vehicle has when its category, amount and date are.
// maint_log: the maintenance log as its file holds it; costs: the vehicle's.
Result<WholeImportPlan> plan_whole_import(const SharedState& state, const VehicleUnits& units,
                                          const QList<MaintEntry>& maint_log,
                                          const VehicleCosts& costs, const QString& text,
                                          const ImportOptions& options, const QString& currency,
                                          QDate today);

// Whether the plan adds anything.
bool adds_anything(const WholeImportPlan& plan);

// The report of the plan, a line each: what it adds, per kind, and each
// fill-up (in units, the vehicle's, with the update dialog's questions) and
// record (dry: as it would be added), then what it skips and leaves out.
QStringList whole_report_lines(const WholeImportPlan& plan, const VehicleUnits& units, bool dry);

// Writes the whole plan as one change of the store: the fuel log (as
// apply_fuel_import), the maintenance records after the log's last complete
// entry, their costs, the fixed costs and the notes: all or none are saved.
// Under the writer lock; fails without writing when the logs, the vehicle's
// record, its costs, its notes or the folder's currency changed since they
// were read.
Result<void> apply_whole_import(SharedState& state, const DataDir& dir, const WholeImportPlan& plan,
                                QDate today);

}  // namespace mantivo::cli

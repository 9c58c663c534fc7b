#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "cli/import/decimals.h"
#include "costs/cost_period.h"
#include "store/result.h"

namespace mantivo::cli {

// What a record of a file that is no fill-up becomes: an entry of the
// maintenance log (a service, a repair, an upgrade) or a fixed cost
// (insurance, tax, registration, parking, anything else paid for the
// vehicle).
enum class RecordKind { Maintenance, Fixed };

// One such record, its cells as written.
struct FileRecord {
    int line = 0;
    RecordKind kind = RecordKind::Maintenance;
    QString date;
    QString odometer;  // empty for a fixed cost
    QString title;     // the description, as long as the file writes it
    QString note;
    QString cost;  // in all, as written: "1,234.50", "$89.99", "89,99 €"
    // The currency the cost cell names by its sign or code ("89,99 €": EUR),
    // empty when it names none or only "$" (the sign of many currencies).
    QString cost_currency;
    CostCategory category = CostCategory::Other;  // a fixed cost's
    int repeat_months = 0;                        // a fixed cost the file says repeats
};

// The records step of the whole import: what the file holds besides its
// fill-ups, found by the trackers' section markers and header names (in the
// languages of their exports), never by the place of a column:
//   LubeLogger  a service, repair or upgrade export (Date, Description, Cost,
//               Notes, Odometer, Tags, extrafield_...) into the maintenance
//               log; a tax export (no Odometer) as fixed costs;
//   Fuelio      "## Costs" (CostTitle, Date, Odo, CostTypeID, Notes, Cost,
//               RepeatMonths, isIncome), each cost's kind named by
//               "## CostCategories": a service, maintenance or repair
//               category into the maintenance log, any other as a fixed
//               cost (its RepeatMonths kept); an income is left out;
//   Drivvo      "##Service" into the maintenance log, "##Expense" as fixed
//               costs, their headers in the app's language;
//   Fuelly      its services export (service_date, odometer, services,
//               price, notes).
// And the fill-ups' notes, by the line of their fill-up (the Notes column of
// LubeLogger's and Fuelly's fuel exports, Fuelio's "Notes (optional)",
// Drivvo's "Note").
struct RecordTable {
    bool has_fill_ups = false;  // the file holds a fuel section or is a fuel export
    QString fuel_note_header;   // the fill-ups' note column as headed, empty when none
    QMap<int, QString> fuel_notes;
    QList<FileRecord> records;
    QStringList left_out;  // rows of the file kept nowhere, "line 9: an income"
    // The headers of the records' columns not read where a record holds
    // something in them, each once.
    QStringList dropped;
    bool decimal_comma = false;
};

// The category a fixed cost's words name (insurance, tax, registration,
// loan, parking or tolls, in English, Portuguese, Spanish, German and
// French); Other when they name none.
CostCategory fixed_category_of(const QString& words);
// Whether a kind of cost names maintenance (service, repair, oil, tyres...).
bool names_maintenance(const QString& words);

// Reads the records of the CSV text. Fails on a file that is no CSV or whose
// cost figures' decimal mark cannot be settled (--decimal).
Result<RecordTable> read_records(const QString& text, DecimalMark given);

}  // namespace mantivo::cli

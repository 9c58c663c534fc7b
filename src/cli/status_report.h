#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include "status/due_computation.h"
#include "store/data_dir.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo::cli {

// One row of a due list that needs the owner's attention.
struct StatusRow {
    int item = 0;
    QString description;  // without the trailing blanks of the stored text
    DueClass due_class = DueClass::NotDue;
    qint32 due_mileage = 0;  // rows of the mileage list
    QDate due_date;          // rows of the date list
};

// A vehicle's status as its main screen works it out.
struct VehicleStatus {
    QString line;  // as on the selection screen
    QString description;
    qint32 mileage = 0;  // in the vehicle's distance unit, as are the due mileages
    DistanceUnit distance = DistanceUnit::Miles;
    QDate mileage_date;
    QString notice;  // the service notice, without its leading blank
    DueCounts counts;
    QList<StatusRow> by_mileage;  // rows due, overdue or due soon, in list order
    QList<StatusRow> by_date;

    bool overdue() const { return counts.overdue_by_mi + counts.overdue_by_dt > 0; }
};

// Works out the status of car_list position index the way the main screen's
// load does: the vehicle's part of the shared state, its service items, the
// due computation for today with the thresholds of the shared state. Fails on
// a mileage that is no number, an item file that is missing, unreadable,
// cut off or damaged (it is only read, never created), or a units file that
// cannot be read.
Result<VehicleStatus> vehicle_status(SharedState& state, const DataDir& dir, int index,
                                     QDate today);

// The class as the report words it: "OVERDUE", "DUE", "DUE SOON".
QString class_word(DueClass due_class);

// The report for people and the one for scripts (JSON, UTF-8). A vehicle in
// miles is reported as it always was; one in kilometres has "km" after its
// mileages, and "distance_unit": "km" in the JSON.
QString status_text(const QList<VehicleStatus>& vehicles);
QByteArray status_json(const QList<VehicleStatus>& vehicles, QDate today);

}  // namespace mantivo::cli

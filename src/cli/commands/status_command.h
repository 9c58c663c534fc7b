#pragma once

#include <QList>
#include <QStringList>

#include "cli/commands/command.h"
#include "cli/status_report.h"

namespace mantivo::cli {

// The status of the vehicles a command reports on; failed when one's status
// could not be worked out (told on err as it happened; the others are still
// in vehicles).
struct StatusCollection {
    QList<VehicleStatus> vehicles;
    bool failed = false;
};

// The status of the vehicle named (the first of names), or of every listed
// vehicle when none is. Fails when the vehicle named is none.
Result<StatusCollection> collect_status(Session& session, const QStringList& names);

// 2 when a status could not be worked out, else 1 when something is
// overdue, else 0.
int status_exit(const StatusCollection& status);

// The help paragraph's word for the vehicle status and remind take.
Argument optional_vehicle();

}  // namespace mantivo::cli

#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include "costs/cost_figures.h"
#include "costs/cost_summary.h"
#include "units/units.h"

namespace mantivo::cli {

// The period the costs command reports on for a vehicle: from and to as
// given (either may be invalid, not given). Without dates, all of the
// vehicle's history (period_for's "All"); with --from only, from it to today;
// with --to only, from the start of its history (or from `to` itself when its
// history begins later).
CostPeriod command_period(QDate from, QDate to, QDate today, const CostInputs& inputs);

// One vehicle's costs as the command tells them.
struct VehicleCostReport {
    QString line;  // as on the selection screen
    QString description;
    VehicleUnits units;
    CostFigures figures;
};

// The report for people and the one for scripts (JSON, UTF-8): amounts in
// whole minor units with the currency's code and minor digits, rates in
// minor units per unit (null where there is no figure), dates ISO.
QString costs_text(const QList<VehicleCostReport>& vehicles, const QString& currency,
                   const QLocale& locale);
QByteArray costs_json(const QList<VehicleCostReport>& vehicles, const QString& currency);

}  // namespace mantivo::cli

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "cli/status_report.h"

namespace mantivo::cli {

// What the remind command tells: a summary naming how many vehicles need
// service and one line per such vehicle naming its items by how urgent they
// are ("1999 Blue Sedan: overdue: Rotate tires; due: Change oil").
struct Reminder {
    int vehicles = 0;
    QString summary;
    QStringList lines;

    bool empty() const { return vehicles == 0; }
    // The notification's body: the vehicles' lines.
    QString body() const { return lines.join(QLatin1Char('\n')); }
    // The same as plain text, for standard output: the summary, then the body.
    QString text() const;
};

// The reminder of a status report: every vehicle with an item overdue, due
// or due soon by mileage or by date. An item in both lists is named once,
// with the more urgent of its two classes.
Reminder reminder_for(const QList<VehicleStatus>& vehicles);

// The icon the notification names: the program's own, as installed.
inline constexpr char kReminderIcon[] = "org.mantivo.Mantivo";
// The caption of the notification's action that opens the window.
inline constexpr char kOpenAction[] = "Open Mantivo";
// How long remind waits, at most, for the "Open Mantivo" action once its
// notification is shown: it ends earlier when the notification is closed or
// the action taken. A run from a timer or from cron is thus never held up
// longer than this.
inline constexpr int kActionWaitMs = 5 * 60 * 1000;

// Posts the reminder as one desktop notification through the freedesktop
// notification service on the session bus. Where the service offers actions,
// it carries "Open Mantivo", which starts program on working_folder; it then
// waits for the action for at most wait_ms. False, with the reason, when
// there is no session bus, no notification service, or the service refused
// it: nothing was shown then.
[[nodiscard]] bool notify_desktop(const Reminder& reminder, const QString& program,
                                  const QString& working_folder, int wait_ms, QString& why);

}  // namespace mantivo::cli

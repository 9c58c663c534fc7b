#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "cli/status_report.h"

namespace mantivo::cli {

// One vehicle that needs service: its items grouped by how urgent they are,
// the most urgent group first (overdue, due, due soon; empty groups left out).
struct VehicleReminder {
    QString vehicle;  // its line on the selection screen
    QList<std::pair<DueClass, QStringList>> groups;

    DueClass most_urgent() const { return groups.first().first; }
    // "1999 Blue Sedan: overdue: Rotate tires; due: Change oil and filter".
    // With max_chars above 0, the items that would make the line longer are
    // counted instead of named ("...: overdue: Rotate tires and 3 more"); the
    // first item is always named.
    QString line(qsizetype max_chars = 0) const;
};

// What the remind command tells: a summary naming how many vehicles need
// service, and the vehicles, the most urgent first.
struct Reminder {
    QString summary;
    QList<VehicleReminder> vehicles;

    bool empty() const { return vehicles.isEmpty(); }
    // Something is overdue: the notification is sent as critical.
    bool overdue() const;
    // The notification's body, kept short for the daemons that cut a long
    // one: one line of at most kLineChars per vehicle, at most kBodyLines
    // lines, the vehicles left out counted on the last ("and 2 more
    // vehicles"). What is cut then is the least urgent.
    QString body() const;
    // As plain text, for standard output (cron mails it whole): the summary,
    // then every vehicle's line with all its items.
    QString text() const;

    static constexpr qsizetype kLineChars = 80;
    static constexpr qsizetype kBodyLines = 4;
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

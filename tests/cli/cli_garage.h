#pragma once

// The folder the command-line tests run the program on: three vehicles on
// 15 June 2024 with the default thresholds.
//   Blue Sedan  (1999) overdue: item 5 overdue by mileage and date, item 1 due
//                      by both (the status screen's fixture schedule)
//   Red Wagon   (2005) due: item 1 due at 1300 miles, due by date in 12/2024
//   Green Coupe (2010) nothing due
// With logs, Blue Sedan keeps both logs; the files are not in the order the
// windows show them.
#include <QDate>
#include <QList>
#include <QString>

#include "../status/status_fixtures.h"
#include "store/maint_log_file.h"

namespace mantivo::test {

inline const QList<GasEntry> kGarageFuel = {
    GasEntry{date_to_ole(QDate(2024, 3, 1)), 27000, 0.0f, 0.0f},
    GasEntry{date_to_ole(QDate(2024, 4, 2)), 27300, 10.0f, 30.0f},
    GasEntry{date_to_ole(QDate(2024, 6, 1)), 27999, 12.25f, 28.4898f},
    GasEntry{date_to_ole(QDate(2024, 5, 3)), 27650, 11.5f, 30.4348f},
};
inline const QList<MaintEntry> kGarageMaint = {
    make_maint_entry(QDate(2024, 3, 1), 27000, QStringLiteral("Maintenance Log Started")),
    make_maint_entry(QDate(2024, 5, 20), 27700, QStringLiteral("Rotate tires")),
    make_maint_entry(QDate(2024, 4, 10), 27350, QStringLiteral("Oil change, 5W-30 \"synthetic\"")),
};

// A schedule of plain items with this one in its place.
inline QList<ServiceItem> schedule_with(const ServiceItem& one) {
    QList<ServiceItem> items;
    for (int k = 1; k <= kItemCount; ++k) {
        items.append(item(k, QStringLiteral("Item %1").arg(k), 0, 0, 0, QDate(2024, 1, 1), false));
    }
    items[one.item_number - 1] = one;
    return items;
}

inline CarInfo vehicle(const QString& year, const QString& description, const QString& file,
                       const QString& mileage, const QString& logs = QStringLiteral("NO")) {
    CarInfo c = car(description, file, mileage, logs, logs, QDate(2024, 6, 1));
    c.year = year;
    return c;
}

// The three vehicles; wagon names the second one.
inline void write_garage(const TempWorkDir& work, bool with_logs,
                         const QString& wagon = QStringLiteral("Red Wagon")) {
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("1999", "Blue Sedan", "Blueedan", "27999",
                                         with_logs ? QStringLiteral("YES") : QStringLiteral("NO")),
                                 vehicle("2005", wagon, "Red agon", "1200"),
                                 vehicle("2010", "Green Coupe", "Greeoupe", "5000")});
    write_records(work, QStringLiteral("Blueedan"), fixture_schedule());
    if (with_logs) {
        write_records(work, QStringLiteral("Blueedan.gas"), kGarageFuel);
        write_records(work, QStringLiteral("Blueedan.log"), kGarageMaint);
    }
    write_records(
        work, QStringLiteral("Red agon"),
        schedule_with(item(1, QStringLiteral("Change oil"), 1300, 12, 0, QDate(2023, 12, 20))));
    write_records(
        work, QStringLiteral("Greeoupe"),
        schedule_with(item(1, QStringLiteral("Change oil"), 3000, 12, 4000, QDate(2024, 5, 1))));
}

}  // namespace mantivo::test

#pragma once

// Fixture files for the screens of the service status: the vehicle list, an
// item file, the two logs and the status pictures, written into a test's
// temporary working folder.

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QtTest>

#include "status/due_computation.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/records.h"
#include "temp_workdir.h"

namespace mantivo::test {

// The ten status pictures, each a small valid image of its kind (.bmp or
// .ico), except those named in skip.
inline void write_status_pictures(const TempWorkDir& work, const QStringList& skip = {}) {
    for (const QString& name : status_picture_files()) {
        if (skip.contains(name)) {
            continue;
        }
        QImage image(49, 47, QImage::Format_ARGB32);
        image.fill(QColor(0, 160, 60));
        const bool icon = name.endsWith(QStringLiteral(".ico"));
        QVERIFY2(image.save(work.path() + QLatin1Char('/') + name, icon ? "ICO" : "BMP"),
                 qPrintable(name));
    }
}

inline CarInfo car(const QString& description, const QString& file,
                   const QString& mileage = QStringLiteral("27999"),
                   const QString& gas = QStringLiteral("YES"),
                   const QString& maint = QStringLiteral("YES"),
                   QDate mileage_date = QDate(2024, 6, 1)) {
    return CarInfo{QStringLiteral("1999"),   description, mileage, gas, maint, file,
                   date_to_ole(mileage_date)};
}

inline ServiceItem item(int k, const QString& description, qint32 interval, int months,
                        qint32 last_mileage, QDate last_date, bool ticked = true) {
    return ServiceItem{qint16(k),      qint16(ticked ? 1 : 0), fixed_text(description), interval,
                       qint16(months), last_mileage,           date_to_ole(last_date)};
}

// The schedule of the fixture vehicle; at 27999 miles on 15 June 2024 with
// the default thresholds:
//   item 1  due at 28000 and on 6/15/24       due by mileage and by date
//   item 5  due at 22500 and on 4/1/24        overdue by mileage and by date
//   item 11 due on 8/1/24 (by date only)      not yet due
//   item 20 due at 35000 and on 1/10/25       not yet due
// Mileage rows: items 5, 1, 20; date rows: items 5, 1, 11, 20.
inline QList<ServiceItem> fixture_schedule(bool with_item_20 = true) {
    QList<ServiceItem> items;
    for (int k = 1; k <= kItemCount; ++k) {
        items.append(item(k, QStringLiteral("Item %1").arg(k), 0, 0, 0, QDate(2024, 1, 1), false));
    }
    items[0] = item(1, QStringLiteral("Change oil and filter"), 3000, 3, 25000, QDate(2024, 3, 15));
    items[4] = item(5, QStringLiteral("Rotate tires"), 7500, 6, 15000, QDate(2023, 10, 1));
    items[10] = item(11, QStringLiteral("Replace wiper blades"), 9999999, 12, 0, QDate(2023, 8, 1));
    items[19] = item(20, QStringLiteral("Replace air filter"), 15000, 24, 20000, QDate(2023, 1, 10),
                     with_item_20);
    return items;
}

template <typename Record>
void write_records(const TempWorkDir& work, const QString& name, const QList<Record>& records) {
    work.write_data(name, record_file_bytes(records));
}

// The fixture vehicle "Blue Sedan" (files Blueedan, .gas and .log) after a
// "Red Wagon", with the schedule above, a fuel log of the creation record
// and one fill-up (30 miles per gallon), and a maintenance log of its first
// entry.
inline void write_fixture_vehicle(const TempWorkDir& work,
                                  const CarInfo& blue = car("Blue Sedan", "Blueedan")) {
    write_records(work, kCarInfoFile, QList<CarInfo>{car("Red Wagon", "Red agon", "1200"), blue});
    write_records(work, blue.file_name, fixture_schedule());
    write_records(work, blue.file_name + QStringLiteral(".gas"),
                  QList<GasEntry>{GasEntry{date_to_ole(QDate(2024, 3, 1)), 27700, 0.0f, 0.0f},
                                  GasEntry{date_to_ole(QDate(2024, 6, 1)), 27999, 10.0f, 29.9f}});
    write_records(
        work, blue.file_name + QStringLiteral(".log"),
        QList<MaintEntry>{MaintEntry{date_to_ole(QDate(2024, 3, 1)), 27700,
                                     fixed_text(QStringLiteral("Maintenance Log Started"))}});
}

// A mileage row and a date row as the lists show them.
inline QString mileage_row(int due, const QString& description) {
    return QStringLiteral(" %1 ").arg(due) + fixed_text(description);
}
inline QString date_row(const QString& due, const QString& description) {
    return due + QLatin1Char(' ') + fixed_text(description);
}

}  // namespace mantivo::test

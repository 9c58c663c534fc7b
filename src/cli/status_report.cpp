/*
 * Builds the status report of vehicles the way the main screen works it out. vehicle_status loads
 * one vehicle's part of the shared state with take_vehicle, reads its units and its item file
 * read-only, runs the due computation for today, and keeps the rows of the mileage and date lists
 * that are not "not due". status_text and status_json then render a list of those VehicleStatus
 * values, one for people and one for scripts. vehicle_status writes into the shared state (units,
 * svc_items and the vehicle's part), so each call overwrites what the previous vehicle left there.
 */
#include "cli/status_report.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>

#include "cli/needed_files.h"
#include "shell/vehicle_selection_logic.h"
#include "status/main_screen_logic.h"
#include "store/ole_date.h"
#include "units/units_file.h"

namespace mantivo::cli {
namespace {

// Walks back from the end over whitespace only, so leading blanks stay: "  Oil  " becomes "  Oil",
// and an all-blank text becomes empty.
QString trimmed_right(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    return text.left(end);
}

// An invalid date gives an empty string, so the JSON holds "" and the text report shows nothing in
// its place.
QString iso(QDate date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Records 1..38 of the item file into svc_items, as the main screen reads
// them (slots beyond the end of a short file are zero records), but opened for
// reading only: a missing file is an error here, not one to create.
Result<void> read_items_as_stored(SharedState& state, const DataDir& dir, const QString& file) {
    const Result<QString> named = dir.data_file(file);
    if (!named) {
        return named.failure();
    }
    const QString& path = *named;
    // Rejects a missing file, a folder in its place, or a last record shorter than
    // kServiceItemSize, so only whole records reach decoding below.
    if (Result<void> needed = check_needed_file(path, kServiceItemSize); !needed) {
        return needed;
    }
    QFile item_file(path);
    if (!item_file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("%1 cannot be read: %2.").arg(path, item_file.errorString()));
    }
    // At most kItemCount slots are read and anything after them is ignored; a file two and a half
    // slots long yields three slots, the third short.
    const qint64 wanted = qMin<qint64>(item_file.size(), qint64(kItemCount) * kSlotSize);
    const QByteArray bytes = item_file.read(wanted);
    if (bytes.size() != wanted) {
        return fail(QStringLiteral("%1 cannot be read: %2.").arg(path, item_file.errorString()));
    }
    // Index 0 is unused so item k lands at items[k]; the items are value-initialized, so slots
    // past the end of a short file stay zero records.
    std::array<ServiceItem, kItemCount + 1> items{};
    for (int k = 1; k <= kItemCount; ++k) {
        const qsizetype offset = qsizetype(k - 1) * kSlotSize;
        if (offset >= bytes.size()) {
            break;
        }
        // Only the last slot of a short file can be shorter than kSlotSize, and check_needed_file
        // has already made sure it holds a whole record.
        const QByteArrayView slot =
            QByteArrayView(bytes).sliced(offset, qMin<qsizetype>(kSlotSize, bytes.size() - offset));
        // A slot that fails to decode fails the whole read before svc_items is touched, so the
        // shared state keeps its earlier items.
        if (!decode_record(slot, items[k])) {
            return fail(QStringLiteral("Service item %1 of %2 is damaged.").arg(k).arg(path));
        }
    }
    // Copies slots 1..kItemCount; element 0 of svc_items is left as it was.
    std::copy(items.begin() + 1, items.end(), state.svc_items.begin() + 1);
    return success();
}

QJsonObject row_json(const StatusRow& row, bool by_mileage) {
    QJsonObject o;
    o[QStringLiteral("item")] = row.item;
    o[QStringLiteral("description")] = row.description;
    // "DUE SOON" becomes "due_soon", "OVERDUE" becomes "overdue".
    o[QStringLiteral("status")] =
        class_word(row.due_class).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    // Each row carries only the due field of its own list: due_mileage for mileage rows, due_date
    // for date rows.
    if (by_mileage) {
        o[QStringLiteral("due_mileage")] = row.due_mileage;
    } else {
        o[QStringLiteral("due_date")] = iso(row.due_date);
    }
    return o;
}

}  // namespace

QString class_word(DueClass due_class) {
    switch (due_class) {
        case DueClass::Overdue:
            return QStringLiteral("OVERDUE");
        case DueClass::Due:
            return QStringLiteral("DUE");
        case DueClass::DueSoon:
            return QStringLiteral("DUE SOON");
        case DueClass::NotDue:
            break;
    }
    // NotDue, and any value the switch does not name, fall through to "NOT DUE".
    return QStringLiteral("NOT DUE");
}

Result<VehicleStatus> vehicle_status(SharedState& state, const DataDir& dir, int index,
                                     QDate today) {
    QString name;
    // Anything but Found means the stored mileage did not read as a number; the line and
    // description are still taken first so the failure names the vehicle.
    const VehicleLookup lookup = take_vehicle(state, index, name);
    const CarInfo& car = state.car_list[index];
    VehicleStatus out;
    out.line = vehicle_list_line(car);
    out.description = car.description;
    if (lookup != VehicleLookup::Found) {
        return fail(QStringLiteral("%1: the mileage \"%2\" in carinfo.dat is no number.")
                        .arg(out.line, car.mileage));
    }
    const Result<VehicleUnits> read_units = read_vehicle_units(dir, car);
    if (!read_units) {
        return fail(out.line + QStringLiteral(": ") + read_units.error());
    }
    const VehicleUnits units = *read_units;
    out.distance = units.distance;
    // The due computation compares in the vehicle's units.
    state.units = units;
    out.mileage = state.cur_mi;
    out.mileage_date = ole_to_date(state.last_mi_date);
    // Reads the item file named by state.car_file, which take_vehicle has just set for this
    // vehicle.
    if (const Result<void> items = read_items_as_stored(state, dir, state.car_file); !items) {
        return fail(out.line + QStringLiteral(": ") + items.error());
    }

    // The picture draw plays no part here; any seeded source serves.
    SeededRandom random;
    const DueResult due = run_due_computation(state, today, random);
    out.notice = due.notice.trimmed();
    out.counts = due.counts;
    // mi_classes runs parallel to state.mi_rows and state.mi_row_due: row r is item mi_rows[r],
    // due at mi_row_due[r]. Skipping NotDue rows keeps the others in list order.
    for (int r = 0; r < due.mi_classes.size(); ++r) {
        if (due.mi_classes[r] == DueClass::NotDue) {
            continue;
        }
        const int item = state.mi_rows[r];
        out.by_mileage.append({item, trimmed_right(state.svc_items[item].description),
                               due.mi_classes[r], state.mi_row_due[r], QDate()});
    }
    for (int r = 0; r < due.dt_classes.size(); ++r) {
        if (due.dt_classes[r] == DueClass::NotDue) {
            continue;
        }
        const int item = state.dt_rows[r];
        // Date rows carry 0 as due mileage and the due date converted from its stored OLE form.
        out.by_date.append({item, trimmed_right(state.svc_items[item].description),
                            due.dt_classes[r], 0, ole_to_date(state.dt_row_due[r])});
    }
    return out;
}

QString status_text(const QList<VehicleStatus>& vehicles) {
    QString text;
    // Vehicles are separated by a blank line.
    for (const VehicleStatus& v : vehicles) {
        if (!text.isEmpty()) {
            text += QLatin1Char('\n');
        }
        // Miles go without a word, as they always did; kilometres are named.
        const QString unit = v.distance == DistanceUnit::Miles
                                 ? QString()
                                 : QLatin1Char(' ') + distance_name(v.distance);
        text += v.line + QLatin1Char('\n');
        text += QStringLiteral("  Mileage: %1").arg(v.mileage) + unit;
        if (v.mileage_date.isValid()) {
            text += QStringLiteral(" (updated %1)").arg(iso(v.mileage_date));
        }
        text += QLatin1Char('\n');
        text += QStringLiteral("  Service notice: ") + v.notice + QLatin1Char('\n');
        // An empty list is reported on its heading line: "  Due by mileage: nothing".
        const auto list = [&text, &unit](const QString& heading, const QList<StatusRow>& rows,
                                         bool by_mileage) {
            text += QStringLiteral("  ") + heading;
            if (rows.isEmpty()) {
                text += QStringLiteral(" nothing\n");
                return;
            }
            text += QLatin1Char('\n');
            for (const StatusRow& row : rows) {
                const QString when =
                    by_mileage ? QString::number(row.due_mileage) + unit : iso(row.due_date);
                // Negative field widths pad on the right: class to 8, due to 10, giving "
                // OVERDUE  12000 km   Rotate tires".
                text += QStringLiteral("    %1 %2 %3\n")
                            .arg(class_word(row.due_class), -8)
                            .arg(when, -10)
                            .arg(row.description);
            }
        };
        list(QStringLiteral("Due by mileage:"), v.by_mileage, true);
        list(QStringLiteral("Due by date:"), v.by_date, false);
    }
    return text;
}

QByteArray status_json(const QList<VehicleStatus>& vehicles, QDate today) {
    QJsonArray list;
    for (const VehicleStatus& v : vehicles) {
        QJsonObject o;
        o[QStringLiteral("vehicle")] = v.line;
        o[QStringLiteral("description")] = v.description;
        o[QStringLiteral("mileage")] = v.mileage;
        // The key appears only for a vehicle not in miles.
        if (v.distance != DistanceUnit::Miles) {
            o[QStringLiteral("distance_unit")] = distance_code(v.distance);
        }
        o[QStringLiteral("mileage_date")] = iso(v.mileage_date);
        o[QStringLiteral("notice")] = v.notice;
        // True when either overdue count, by mileage or by date, is above zero.
        o[QStringLiteral("overdue")] = v.overdue();
        QJsonObject counts;
        counts[QStringLiteral("due_by_mileage")] = v.counts.due_by_mi;
        counts[QStringLiteral("overdue_by_mileage")] = v.counts.overdue_by_mi;
        counts[QStringLiteral("soon_by_mileage")] = v.counts.soon_by_mi;
        counts[QStringLiteral("due_by_date")] = v.counts.due_by_dt;
        counts[QStringLiteral("overdue_by_date")] = v.counts.overdue_by_dt;
        counts[QStringLiteral("soon_by_date")] = v.counts.soon_by_dt;
        o[QStringLiteral("counts")] = counts;
        QJsonArray mi;
        for (const StatusRow& row : v.by_mileage) {
            mi.append(row_json(row, true));
        }
        QJsonArray dt;
        for (const StatusRow& row : v.by_date) {
            dt.append(row_json(row, false));
        }
        o[QStringLiteral("by_mileage")] = mi;
        o[QStringLiteral("by_date")] = dt;
        list.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("date")] = iso(today);
    root[QStringLiteral("vehicles")] = list;
    // toJson writes UTF-8; the root holds today's date and the vehicle list.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace mantivo::cli

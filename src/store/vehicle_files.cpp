/*
 * Reads and writes a vehicle's store files: the vehicle list in carinfo.dat and the numbered
 * service-item slots of an item file, each slot kSlotSize bytes and turned into a record by
 * decode_record or encode_record. Reads fill SharedState's car_list and svc_items, whose positions
 * start at 1. Writes go through a StoreChange, which commits all its steps together.
 * write_service_items takes the writer lock and commits its own change, while add_service_items
 * only adds a step, so a caller joining several files must hold the lock and commit. The names of
 * a vehicle's files and the screens' failure messages are here too.
 */
#include "store/vehicle_files.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "store/log.h"
#include "store/record_file.h"
#include "store/writer_lock.h"

namespace mantivo {
Result<void> read_car_list(SharedState& state, const DataDir& dir, int& count) {
    // Reset first, so a failure before any record is decoded reports 0.
    count = 0;
    QList<QByteArray> slot_list;
    // An overfull file still gives the 50 vehicles that fit, with the failure.
    Result<void> read =
        record_file::read_slots(*dir.data_file(kCarInfoFile), kMaxVehicles, slot_list);
    // Slot k goes to position k + 1. A damaged record returns at once and replaces the read
    // result; count keeps the records stored before it, so a damaged third record leaves count at
    // 2.
    for (qsizetype k = 0; k < slot_list.size(); ++k) {
        CarInfo car;
        if (!decode_record(slot_list[k], car)) {
            return fail(QStringLiteral("Vehicle record %1 of carinfo.dat is damaged.").arg(k + 1));
        }
        state.car_list[k + 1] = std::move(car);
        // Set inside the loop so it stays right when a later record fails.
        count = static_cast<int>(k + 1);
    }
    return read;
}

Result<void> read_service_items(SharedState& state, const DataDir& dir, const QString& file) {
    const Result<QString> path = dir.data_file(file);
    if (!path) {
        return path.failure();
    }
    QFile item_file(*path);
    // Opening creates a missing file, as a random-access open does.
    if (!item_file.open(QIODevice::ReadWrite) && !item_file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("Could not open %1: %2").arg(*path, item_file.errorString()));
    }
    // At most kItemCount slots are read; any bytes beyond them are ignored.
    const QByteArray bytes = item_file.read(qint64(kItemCount) * kSlotSize);
    // The expected size is the smaller of the file and the full span, so a short file passes but a
    // read that stops early fails.
    if (bytes.size() != qMin<qint64>(item_file.size(), qint64(kItemCount) * kSlotSize)) {
        return fail(QStringLiteral("Could not read %1: %2").arg(*path, item_file.errorString()));
    }
    // Decoded into a local array and copied only once every slot has decoded, so a damaged record
    // leaves svc_items as it was; position 0 is unused.
    std::array<ServiceItem, kItemCount + 1> items{};
    for (int k = 1; k <= kItemCount; ++k) {
        const qsizetype offset = qsizetype(k - 1) * kSlotSize;
        if (offset >= bytes.size()) {
            break;  // beyond the end of a short file: a zero record
        }
        // The last slot of a short file may be partial, so decode_record can get fewer than
        // kSlotSize bytes.
        if (!decode_record(QByteArrayView(bytes).sliced(
                               offset, qMin<qsizetype>(kSlotSize, bytes.size() - offset)),
                           items[k])) {
            return fail(QStringLiteral("Service item %1 of %2 is damaged.").arg(k).arg(*path));
        }
    }
    std::copy(items.begin() + 1, items.end(), state.svc_items.begin() + 1);
    return success();
}

Result<void> write_service_items(const SharedState& state, const DataDir& dir, const QString& file,
                                 int first, int last) {
    // The lock is held from reading the item file in add_service_items until the commit.
    WriterLock lock(dir);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    StoreChange change(dir);
    // On failure the change is never committed, so nothing is written.
    if (Result<void> added = add_service_items(change, state, dir, file, first, last); !added) {
        return added;
    }
    return change.commit();
}

Result<void> add_service_items(StoreChange& change, const SharedState& state, const DataDir& dir,
                               const QString& file, int first, int last) {
    const Result<QString> path = dir.data_file(file);
    if (!path) {
        return path.failure();
    }
    // Items are numbered 1..kItemCount; first = 5 with last = 3 fails, and so does 0 or kItemCount
    // + 1.
    if (first < 1 || last > kItemCount || first > last) {
        return fail(QStringLiteral("Items %1 to %2 are not a range of service items.")
                        .arg(first)
                        .arg(last));
    }
    // The slots are replaced in a copy of the file's bytes: what writing each
    // record in place gives, every other byte as the file held it, zeros
    // where it grows.
    QByteArray bytes;
    // A missing file starts as no bytes and is grown with zeros below.
    if (QFileInfo::exists(*path)) {
        QFile item_file(*path);
        if (!item_file.open(QIODevice::ReadOnly)) {
            return fail(
                QStringLiteral("Could not open %1: %2").arg(*path, item_file.errorString()));
        }
        bytes = item_file.readAll();
        if (item_file.error() != QFileDevice::NoError) {
            return fail(
                QStringLiteral("Could not read %1: %2").arg(*path, item_file.errorString()));
        }
    }
    for (int k = first; k <= last; ++k) {
        const QByteArray record = encode_record(state.svc_items[k]);
        const qsizetype offset = qsizetype(k - 1) * kSlotSize;
        if (bytes.size() < offset + record.size()) {
            // Zero bytes fill any gap: writing only item 3 into an empty file gives two zero slots
            // before it.
            bytes.resize(offset + record.size(), '\0');
        }
        bytes.replace(offset, record.size(), record);
    }
    // In place from the first slot on: the journal makes the write whole or
    // absent, so no temporary copy and rename are needed.
    const qsizetype from = qsizetype(first - 1) * kSlotSize;
    // Writes from slot first to the end of the copy. Earlier slots are not rewritten, and slots
    // after last go back as they were read.
    change.write_at(file, from, bytes.mid(from));
    return success();
}

QStringList vehicle_file_names(const CarInfo& car) {
    QStringList names{car.file_name};
    // The comparison is exact and case-sensitive: only "YES" adds the file.
    if (car.gas_log_flag == QLatin1String("YES")) {
        names.append(car.file_name + QStringLiteral(".gas"));
    }
    if (car.maint_log_flag == QLatin1String("YES")) {
        names.append(car.file_name + QStringLiteral(".log"));
    }
    return names;
}

QString service_items_read_failure_message() {
    return QStringLiteral(
        "Fatal file system error. The file you tried to access is corrupt or missing. You may "
        "have exited the program improperly. Please restore from backup, or delete this vehicle "
        "and set it up again.");
}

QString service_items_write_failure_message() {
    return QStringLiteral("Fatal Error. Could not write to vehicle information file.");
}

QString car_list_failure_message() {
    return QStringLiteral(
        "Fatal Error: Could not open or find file carinfo.dat in the MNVDATA directory.");
}

}  // namespace mantivo

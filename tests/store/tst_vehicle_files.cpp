// The shared operations on the vehicle files: read_car_list over carinfo.dat,
// and read_service_items / write_service_items over a vehicle's item file.
#include <QtTest>

#include "file_size_limit.h"
#include "result_checks.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/vehicle_files.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::FileSizeLimit;
using mantivo::test::TempWorkDir;

namespace {

// Turns a hex text into raw bytes; QByteArray::fromHex skips characters that are not hex digits,
// so the spaces inside the worked record's last field are ignored.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Builds a distinct vehicle for each k: for k = 3 the year is "1993" (1990 + 3 % 30), the
// description "Vehicle 3", the mileage "3000", the flags "YES" and "NO", the file name "Vehi3" and
// the date 40003.0.
CarInfo vehicle(int k) {
    const QString description = QStringLiteral("Vehicle %1").arg(k);
    return {QString::number(1990 + k % 30),
            description,
            QString::number(1000 * k),
            QStringLiteral("YES"),
            QStringLiteral("NO"),
            QStringLiteral("Vehi%1").arg(k),
            40000.0 + k};
}

// carinfo.dat with `count` vehicles, non-zero bytes between them, and the last
// slot ending with its record.
QByteArray car_file_bytes(int count) {
    // Each record but the last is padded to kSlotSize with 0x5a bytes, so a reader that skips slot
    // gaps is tested against non-zero filler, and the file stops right where the last record ends.
    QByteArray bytes;
    for (int k = 1; k <= count; ++k) {
        const QByteArray rec = encode_record(vehicle(k));
        bytes += rec;
        if (k < count) {
            bytes += QByteArray(kSlotSize - rec.size(), '\x5a');
        }
    }
    return bytes;
}

// Gives each k its own values: for k = 5 the fields are 5, 1, "Item 5", 5000, 5, 2500 and 44005.0.
ServiceItem item(int k) {
    return {qint16(k), qint16(k % 2), QStringLiteral("Item %1").arg(k), 1000 * k, qint16(k % 12),
            500 * k,   44000.0 + k};
}

// The item as read back: its fixed text is filled with spaces to 70.
ServiceItem stored(ServiceItem it) {
    // A record read back from disk has its description padded with spaces to kDescriptionWidth, so
    // comparisons use this form rather than item(k) itself.
    it.description = it.description.leftJustified(kDescriptionWidth);
    return it;
}

// A marker item put into the table before a read, so a test can tell whether the read replaced,
// cleared or left each position.
ServiceItem leftover() {
    return {99, 1, QStringLiteral("left over"), 1, 1, 1, 1.0};
}

}  // namespace

// Each slot ending in _data feeds rows to the slot of the same name without it; QTest runs that
// slot once per row.
class VehicleFilesTest : public QObject {
    Q_OBJECT

private slots:
    void read_car_list_counts_data();
    void read_car_list_counts();
    void read_car_list_reads_the_worked_record();
    void write_range_on_missing_item_file();
    void write_range_in_place();
    void write_range_refused_data();
    void write_range_refused();
    void failed_write_leaves_the_file_as_it_was_data();
    void failed_write_leaves_the_file_as_it_was();
    void whole_file_write_gives_the_in_place_bytes_data();
    void whole_file_write_gives_the_in_place_bytes();
    void read_items_from_missing_file();
    void read_items_from_short_file();
    void read_items_from_damaged_file_data();
    void read_items_from_damaged_file();
    void item_file_name_cannot_leave_the_data_directory_data();
    void item_file_name_cannot_leave_the_data_directory();
};

void VehicleFilesTest::read_car_list_counts_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");

    // A missing carinfo.dat fails with a count of 0, while an existing empty one succeeds with a
    // count of 0.
    QTest::newRow("missing") << false << QByteArray() << 0 << false;
    QTest::newRow("empty") << true << QByteArray() << 0 << true;
    QTest::newRow("one vehicle") << true << car_file_bytes(1) << 1 << true;
    QTest::newRow("3 x 128 + last record") << true << car_file_bytes(4) << 4 << true;
    // Pads the fourth slot to its full size too, so the reader must give 4 both when the file ends
    // on the last record and when it ends on a slot boundary.
    QTest::newRow("4 x 128") << true
                             << car_file_bytes(4) +
                                    QByteArray(4 * kSlotSize - car_file_bytes(4).size(), '\x5a')
                             << 4 << true;
    QTest::newRow("50 vehicles") << true << car_file_bytes(50) << 50 << true;
    // Only kMaxVehicles are read; the list is full, the count stays at 50 and the result still
    // reports failure.
    QTest::newRow("51 vehicles: the first 50 are read")
        << true << car_file_bytes(51) << 50 << false;

    QByteArray damaged = car_file_bytes(3);
    damaged[kSlotSize] = '\x7f';  // the year of vehicle 2 claims 127 bytes
    // The length byte placed at the start of slot 2 points beyond that slot, so only vehicle 1
    // counts and the read fails.
    QTest::newRow("length field of vehicle 2 runs past its slot") << true << damaged << 1 << false;
    // Dropping the last three bytes cuts vehicle 3, so two vehicles are read before the failure.
    QTest::newRow("vehicle 3 cut short") << true << car_file_bytes(3).chopped(3) << 2 << false;
}

void VehicleFilesTest::read_car_list_counts() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(bool, ok);

    TempWorkDir work;
    if (exists) {
        work.write_data(QStringLiteral("carinfo.dat"), bytes);
    }
    auto context = work.make_context();
    SharedState& state = context->state;
    // The list is indexed from 1; every position gets a marker first, so the check below can prove
    // that a read never touches positions above the count.
    for (int k = 1; k <= kMaxVehicles; ++k) {
        state.car_list[k].description = QStringLiteral("held %1").arg(k);
    }

    // Starts at -1 so the compare shows that read_car_list sets the count on every path, including
    // a missing file.
    int read = -1;
    const Result<void> result = read_car_list(state, context->dir, read);
    QCOMPARE(result.ok(), ok);
    QCOMPARE(read, count);
    // A failed result must carry an error text and a successful one must not.
    QCOMPARE(result.error().isEmpty(), ok);
    for (int k = 1; k <= count; ++k) {
        QVERIFY2(state.car_list[k] == vehicle(k), qPrintable(QString::number(k)));
    }
    for (int k = count + 1; k <= kMaxVehicles;
         ++k) {  // positions above the count keep their values
        QCOMPARE(state.car_list[k].description, QStringLiteral("held %1").arg(k));
    }
}

void VehicleFilesTest::read_car_list_reads_the_worked_record() {
    TempWorkDir work;
    // Each text is preceded by a two-byte length, low byte first, matching its character count,
    // e.g. 0a00 before the ten characters of "Blue Sedan"; the last eight bytes hold the date that
    // the test expects as 45458.0.
    work.write_data(QStringLiteral("carinfo.dat"),
                    hex("0400") + "1999" + hex("0a00") + "Blue Sedan" + hex("0500") + "27999" +
                        hex("0300") + "YES" + hex("0300") + "YES" + hex("0800") + "Blueedan" +
                        hex("0000000040 32 e6 40"));
    auto context = work.make_context();
    int count = 0;
    QVERIFY_OK(read_car_list(context->state, context->dir, count));
    QCOMPARE(count, 1);
    const CarInfo& car = context->state.car_list[1];
    QCOMPARE(car.year, QStringLiteral("1999"));
    QCOMPARE(car.description, QStringLiteral("Blue Sedan"));
    QCOMPARE(car.mileage, QStringLiteral("27999"));
    QCOMPARE(car.gas_log_flag, QStringLiteral("YES"));
    QCOMPARE(car.maint_log_flag, QStringLiteral("YES"));
    QCOMPARE(car.file_name, QStringLiteral("Blueedan"));
    QCOMPARE(car.mileage_date, 45458.0);
}

void VehicleFilesTest::write_range_on_missing_item_file() {
    TempWorkDir work;
    auto context = work.make_context();
    SharedState& state = context->state;
    for (int k = 1; k <= kItemCount; ++k) {
        state.svc_items[k] = item(k);
    }
    // Items 13..18 are written into a file that does not exist yet, so the store must create it
    // and fill the twelve slots before with zeros.
    QVERIFY_OK(write_service_items(state, context->dir, QStringLiteral("Blueedan"), 13, 18));

    const QByteArray bytes = work.read_data(QStringLiteral("Blueedan"));
    // The last record is not padded to a full slot: with 128-byte slots and 92-byte records the
    // size is 17 * 128 + 92 = 2268.
    QCOMPARE(bytes.size(), 17 * kSlotSize + kServiceItemSize);
    QCOMPARE(bytes.left(12 * kSlotSize), QByteArray(12 * kSlotSize, '\0'));  // slots 1..12
    for (int k = 13; k <= 18; ++k) {
        const QByteArray slot = bytes.mid((k - 1) * kSlotSize, kSlotSize);
        QCOMPARE(slot.left(kServiceItemSize), encode_record(item(k)));
        if (k < 18) {
            QCOMPARE(slot.mid(kServiceItemSize), QByteArray(kSlotSize - kServiceItemSize, '\0'));
        }
    }

    // Read back into a fresh state: slots 1..12 are zero records, 19..38 lie
    // beyond the end of the file.
    auto fresh = work.make_context();
    // Filling with leftover() shows that the read replaces every position: zero slots decode as
    // zero numbers and positions past the end of the file become default items.
    fresh->state.svc_items.fill(leftover());
    QVERIFY_OK(read_service_items(fresh->state, fresh->dir, QStringLiteral("Blueedan")));
    for (int k = 1; k <= 12; ++k) {
        const ServiceItem& it = fresh->state.svc_items[k];
        QCOMPARE(it.item_number, qint16(0));
        QCOMPARE(it.ticked, qint16(0));
        QCOMPARE(it.mileage_interval, 0);
        QCOMPARE(it.last_date, 0.0);
    }
    for (int k = 13; k <= 18; ++k) {
        QVERIFY(fresh->state.svc_items[k] == stored(item(k)));
    }
    for (int k = 19; k <= kItemCount; ++k) {
        QVERIFY(fresh->state.svc_items[k] == ServiceItem{});
    }
}

void VehicleFilesTest::write_range_in_place() {
    // A full item file with garbage between the items: writing items 6..12
    // changes only their 92-byte records.
    QByteArray before;
    for (int k = 1; k <= kItemCount; ++k) {
        // Gap bytes differ per slot (0xc1, 0xc2, ...), so any write that spills into a gap or a
        // wrong slot changes the compared bytes.
        before += encode_record(item(k)) + QByteArray(kSlotSize - kServiceItemSize, char(0xc0 + k));
    }
    TempWorkDir work;
    work.write_data(QStringLiteral("Vanan"), before);
    auto context = work.make_context();
    QByteArray expected = before;
    for (int k = 6; k <= 12; ++k) {
        ServiceItem changed = item(k);
        changed.last_mileage = 77777;
        changed.description = QStringLiteral("Changed %1").arg(k);
        context->state.svc_items[k] = changed;
        // Only the record part of each slot is replaced in the expectation; the gap after it must
        // stay as it was.
        expected.replace((k - 1) * kSlotSize, kServiceItemSize, encode_record(changed));
    }
    QVERIFY_OK(write_service_items(context->state, context->dir, QStringLiteral("Vanan"), 6, 12));
    QCOMPARE(work.read_data(QStringLiteral("Vanan")), expected);
}

void VehicleFilesTest::write_range_refused_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Rejected ranges: item 0 lies below the first item, item 39 lies past kItemCount, and a first
    // above last is empty.
    QTest::newRow("item 0") << 0 << 5;
    QTest::newRow("item 39") << 31 << 39;
    QTest::newRow("first after last") << 6 << 5;
}

void VehicleFilesTest::write_range_refused() {
    QFETCH(int, first);
    QFETCH(int, last);
    TempWorkDir work;
    auto context = work.make_context();
    const Result<void> written =
        write_service_items(context->state, context->dir, QStringLiteral("Vanan"), first, last);
    QVERIFY(!written);
    QVERIFY(!written.error().isEmpty());
    // A rejected range fails before anything is created, so no item file appears.
    QVERIFY(!work.data_exists(QStringLiteral("Vanan")));
}

void VehicleFilesTest::failed_write_leaves_the_file_as_it_was_data() {
    QTest::addColumn<QByteArray>("before");
    QByteArray full;
    for (int k = 1; k <= kItemCount; ++k) {
        // Gap bytes 0xa1, 0xa2, ... make any change to the old file visible; the short file stops
        // 30 bytes into slot 15.
        full += encode_record(item(k)) + QByteArray(kSlotSize - kServiceItemSize, char(0xa0 + k));
    }
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("short file") << full.left(14 * kSlotSize + 30);
    QTest::newRow("full file") << full;
}

void VehicleFilesTest::failed_write_leaves_the_file_as_it_was() {
    // Items 13..18 with the file size limit below item 15: before, item 13 and
    // 14 stayed written and the rest of the file was left old.
    QFETCH(QByteArray, before);
    TempWorkDir work;
    if (!before.isEmpty()) {
        work.write_data(QStringLiteral("Blueedan"), before);
    }
    auto context = work.make_context();
    for (int k = 1; k <= kItemCount; ++k) {
        context->state.svc_items[k] = item(k);
        context->state.svc_items[k].last_mileage = 91919;
    }
    // Holds a success value only until the call inside the block replaces it.
    Result<void> written = success();
    {
        // The limit lets the file grow to 14 slots, so items 13 and 14 fit but item 15, which
        // starts at offset 14 * kSlotSize, cannot be written; the block ends the limit before the
        // checks run.
        FileSizeLimit limit(14 * kSlotSize);
        QVERIFY2(limit.active(), "could not lower the file size limit");
        written =
            write_service_items(context->state, context->dir, QStringLiteral("Blueedan"), 13, 18);
    }
    QVERIFY(!written);
    QVERIFY(!written.error().isEmpty());
    // After the failed write a missing file must still be missing and an existing one must be
    // byte-for-byte the old content.
    QCOMPARE(work.data_exists(QStringLiteral("Blueedan")), !before.isEmpty());
    if (!before.isEmpty()) {
        QCOMPARE(work.read_data(QStringLiteral("Blueedan")), before);
    }
    // No temporary copy is left; the store's own journal is no data file.
    QStringList left = QDir(work.data_path(QString())).entryList(QDir::Files | QDir::Hidden);
    // The store's own files are filtered out, so only a stray temporary copy of the item file
    // would make the lists differ.
    left.removeIf([](const QString& name) { return is_store_own_file(name); });
    QCOMPARE(left, before.isEmpty() ? QStringList() : QStringList{QStringLiteral("Blueedan")});
}

void VehicleFilesTest::whole_file_write_gives_the_in_place_bytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QByteArray full;
    for (int k = 1; k <= kItemCount; ++k) {
        full += encode_record(item(k)) + QByteArray(kSlotSize - kServiceItemSize, char(0xc0 + k));
    }
    // Adds 3 slots and 17 bytes of 0x77 past slot 38, which a write of items 37..38 must keep.
    const QByteArray longer = full + QByteArray(3 * kSlotSize + 17, '\x77');
    QTest::newRow("missing, 13..18") << QByteArray() << false << 13 << 18;
    QTest::newRow("empty, 1..1") << QByteArray() << true << 1 << 1;
    QTest::newRow("empty, 38..38") << QByteArray() << true << 38 << 38;
    // These rows place the old end of the file before, inside and after the range 5..7, to cover
    // growth from a partial slot, a cut record and a gap.
    QTest::newRow("ends inside slot 3, 5..7") << full.left(2 * kSlotSize + 40) << true << 5 << 7;
    QTest::newRow("ends inside item 6, 5..7") << full.left(5 * kSlotSize + 40) << true << 5 << 7;
    QTest::newRow("ends in gap of 6, 5..7") << full.left(5 * kSlotSize + 100) << true << 5 << 7;
    QTest::newRow("ends inside item 9, 5..7") << full.left(8 * kSlotSize + 10) << true << 5 << 7;
    QTest::newRow("full, gap bytes kept, 6..12") << full << true << 6 << 12;
    QTest::newRow("full, all items") << full << true << 1 << 38;
    QTest::newRow("longer than 38 slots, 37..38") << longer << true << 37 << 38;
}

void VehicleFilesTest::whole_file_write_gives_the_in_place_bytes() {
    QFETCH(QByteArray, before);
    QFETCH(bool, exists);
    QFETCH(int, first);
    QFETCH(int, last);
    TempWorkDir work;
    auto context = work.make_context();
    for (int k = 1; k <= kItemCount; ++k) {
        context->state.svc_items[k] = item(k);
        context->state.svc_items[k].description = QStringLiteral("New %1").arg(k);
    }
    // The reference: each record written into its slot in place, a step of
    // its own.
    if (exists) {
        work.write_data(QStringLiteral("Reference"), before);
    }
    // Builds the expected file with separate StoreChange writes, one record per item at its slot
    // offset, so the whole-file path of write_service_items must give the same bytes as those
    // in-place writes.
    StoreChange reference(context->dir);
    for (int k = first; k <= last; ++k) {
        // Slots are counted from 1, so item k starts at (k - 1) * kSlotSize; item 5, for example,
        // starts at 4 * 128 = 512.
        reference.write_at(QStringLiteral("Reference"), qint64(k - 1) * kSlotSize,
                           encode_record(context->state.svc_items[k]));
    }
    QVERIFY_OK(reference.commit());
    if (exists) {
        work.write_data(QStringLiteral("Vanan"), before);
    }
    QVERIFY_OK(
        write_service_items(context->state, context->dir, QStringLiteral("Vanan"), first, last));
    QCOMPARE(work.read_data(QStringLiteral("Vanan")), work.read_data(QStringLiteral("Reference")));
}

void VehicleFilesTest::read_items_from_missing_file() {
    TempWorkDir work;
    auto context = work.make_context();
    context->state.svc_items.fill(leftover());
    // Reading a vehicle that has no item file yet succeeds, creates an empty file and clears every
    // position of the table.
    QVERIFY_OK(read_service_items(context->state, context->dir, QStringLiteral("Newcar")));
    QVERIFY(work.data_exists(QStringLiteral("Newcar")));
    QCOMPARE(work.read_data(QStringLiteral("Newcar")).size(), 0);
    for (int k = 1; k <= kItemCount; ++k) {
        QVERIFY(context->state.svc_items[k] == ServiceItem{});
    }
}

void VehicleFilesTest::read_items_from_short_file() {
    TempWorkDir work;
    QByteArray bytes;
    for (int k = 1; k <= 3; ++k) {
        bytes += encode_record(item(k));
        // No gap follows the third record, so the file ends exactly on a record boundary, which
        // the reader must accept as complete.
        if (k < 3) {
            bytes += QByteArray(kSlotSize - kServiceItemSize, '\x33');
        }
    }
    work.write_data(QStringLiteral("Shorty"), bytes);
    auto context = work.make_context();
    context->state.svc_items.fill(leftover());
    QVERIFY_OK(read_service_items(context->state, context->dir, QStringLiteral("Shorty")));
    for (int k = 1; k <= 3; ++k) {
        QVERIFY(context->state.svc_items[k] == stored(item(k)));
    }
    for (int k = 4; k <= kItemCount; ++k) {
        QVERIFY2(context->state.svc_items[k] == ServiceItem{}, qPrintable(QString::number(k)));
    }
    QCOMPARE(work.read_data(QStringLiteral("Shorty")), bytes);  // reading changes nothing
}

void VehicleFilesTest::read_items_from_damaged_file_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray three;
    for (int k = 1; k <= 3; ++k) {
        three += encode_record(item(k)) + QByteArray(kSlotSize - kServiceItemSize, '\0');
    }
    // A record cut after 50 bytes and a single byte at the start of slot 4 are both partial
    // records, and reading either one must fail.
    QTest::newRow("item 4 cut short") << three + encode_record(item(4)).left(50);
    QTest::newRow("one stray byte in slot 4") << three + "\x01";
}

void VehicleFilesTest::read_items_from_damaged_file() {
    QFETCH(QByteArray, bytes);
    TempWorkDir work;
    work.write_data(QStringLiteral("Broken"), bytes);
    auto context = work.make_context();
    context->state.svc_items.fill(leftover());
    const Result<void> read =
        read_service_items(context->state, context->dir, QStringLiteral("Broken"));
    QVERIFY(!read);
    QVERIFY(!read.error().isEmpty());
    for (int k = 1; k <= kItemCount; ++k) {  // a failed read leaves the table as it was
        QVERIFY(context->state.svc_items[k] == leftover());
    }
}

void VehicleFilesTest::item_file_name_cannot_leave_the_data_directory_data() {
    QTest::addColumn<QString>("name");
    // Names with a parent step, a forward or back slash, ".." alone, or nothing at all must all be
    // refused.
    QTest::newRow("parent") << QStringLiteral("../escaped");
    QTest::newRow("sub folder") << QStringLiteral("sub/escaped");
    QTest::newRow("backslash") << QStringLiteral("..\\escaped");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("empty") << QString();
}

void VehicleFilesTest::item_file_name_cannot_leave_the_data_directory() {
    QFETCH(QString, name);
    TempWorkDir work;
    auto context = work.make_context();
    context->state.svc_items[1] = item(1);
    const Result<void> written = write_service_items(context->state, context->dir, name, 1, 1);
    QVERIFY(!written);
    QVERIFY(!written.error().isEmpty());
    const Result<void> read = read_service_items(context->state, context->dir, name);
    QVERIFY(!read);
    QVERIFY(!read.error().isEmpty());
    // Checks both that nothing was made next to the data directory and that the data directory
    // itself stays empty after the refused write and read.
    QVERIFY(!QFileInfo::exists(work.path() + QStringLiteral("/escaped")));
    QCOMPARE(QDir(work.data_path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(VehicleFilesTest)
#include "tst_vehicle_files.moc"

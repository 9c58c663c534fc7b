// The record rules on real files: the counting rule, reading logs that are
// short, long, cut off or damaged, and the bytes the program's writers leave
// (appends, rewrites of one record and of the whole file, each a change
// through the store's journal), also when a file cannot be written.
#include <QtTest>

#include "file_size_limit.h"
#include "result_checks.h"
#include "store/maint_log_file.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::FileSizeLimit;
using mantivo::test::record_file_bytes;
using mantivo::test::TempWorkDir;

namespace {

const QString kCar = QStringLiteral("Blueedan");

GasEntry gas(int k) {
    return {45000.0 + k, 20000 + 300 * k, 10.0f + k, 25.5f + k};
}

MaintEntry job(int k) {
    return {45000.0 + k, 20000 + 300 * k, fixed_text(QStringLiteral("Job %1").arg(k))};
}

// Records 1..count made by make.
template <typename Record>
QList<Record> first_records(Record (*make)(int), int count) {
    QList<Record> records;
    for (int k = 1; k <= count; ++k) {
        records.append(make(k));
    }
    return records;
}

// Bytes that belong to no record, different in every gap so that a moved or
// rewritten gap shows.
QByteArray garbage(qsizetype n, int k) {
    return QByteArray(n, static_cast<char>(0xa0 + k));
}

// A log of these records with garbage between them; the last slot is filled
// out to 128 bytes when fill_last is set.
template <typename Record>
QByteArray log_fixture(const QList<Record>& records, bool fill_last) {
    QByteArray bytes;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray record = encode_record(records[i]);
        bytes += record;
        if (i + 1 < records.size() || fill_last) {
            bytes += garbage(kSlotSize - record.size(), int(i + 1));
        }
    }
    return bytes;
}

// A fuel log of `count` records with garbage between them.
QByteArray gas_log_fixture(int count, bool fill_last) {
    return log_fixture(first_records(gas, count), fill_last);
}

CarInfo car(const QString& description) {
    return {QStringLiteral("2001"),
            description,
            QStringLiteral("12000"),
            QStringLiteral("YES"),
            QStringLiteral("NO"),
            description.left(4) + description.right(4),
            40000.0};
}

// A whole record file rewritten as the program rewrites one: the bytes of
// exactly these records replace the file in one change through the journal.
template <typename Record>
bool rewrite_file(const TempWorkDir& work, const QString& name, const QList<Record>& records,
                  QString& error) {
    const Result<void> saved = save_data_file(work.data_dir(), name, record_file_bytes(records));
    error = saved.error();
    return saved.ok();
}

// The files of MNVDATA but the store's journal and lock, so that a temporary
// copy left behind shows.
QStringList data_files(const TempWorkDir& work) {
    QStringList names = QDir(work.data_path(QString())).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(kJournalFileName);
    names.removeAll(kLockFileName);
    return names;
}

}  // namespace

class RecordFileTest : public QObject {
    Q_OBJECT

private slots:
    void counting_rule_data();
    void counting_rule();
    void missing_file_holds_no_record();
    void log_append_data();
    void log_append();
    void rewrite_one_data();
    void rewrite_one();
    void rewrite_whole_file_data();
    void rewrite_whole_file();
    void failed_rewrite_leaves_old_file();
    void rewrite_onto_a_directory_fails();
    void log_capacity_data();
    void log_capacity();
    void truncated_log_keeps_complete_records_data();
    void truncated_log_keeps_complete_records();
    void damaged_record_before_the_last_fails();
    void log_append_takes_the_place_of_a_cut_off_record_data();
    void log_append_takes_the_place_of_a_cut_off_record();
    void read_then_rewrite_keeps_bytes_data();
    void read_then_rewrite_keeps_bytes();
    void digest_tells_every_change_data();
    void digest_tells_every_change();
};

void RecordFileTest::counting_rule_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("records");

    QTest::newRow("empty") << qint64(0) << qint64(0);
    QTest::newRow("one byte") << qint64(1) << qint64(1);
    QTest::newRow("one CarInfo") << qint64(53) << qint64(1);
    QTest::newRow("one full slot") << qint64(128) << qint64(1);
    QTest::newRow("one byte into slot 2") << qint64(129) << qint64(2);
    QTest::newRow("3 x 128 + 53") << qint64(3 * 128 + 53) << qint64(4);
    QTest::newRow("4 x 128") << qint64(4 * 128) << qint64(4);
    QTest::newRow("4 x 128 + 1") << qint64(4 * 128 + 1) << qint64(5);
}

void RecordFileTest::counting_rule() {
    QFETCH(qint64, size);
    QFETCH(qint64, records);

    QCOMPARE(record_file::count_for_size(size), records);

    TempWorkDir work;
    work.write_data(QStringLiteral("x.gas"), QByteArray(size, '\x01'));
    const QString path = work.data_path(QStringLiteral("x.gas"));
    QCOMPARE(record_file::count(path), records);

    QList<QByteArray> slot_list;
    QVERIFY_OK(record_file::read_slots(path, kMaxLogEntries, slot_list));
    QCOMPARE(slot_list.size(), records);
    qint64 total = 0;
    for (const QByteArray& s : slot_list) {
        QVERIFY(s.size() <= kSlotSize);
        total += s.size();
    }
    QCOMPARE(total, size);  // every byte of the file lies in one of the slots
}

void RecordFileTest::missing_file_holds_no_record() {
    TempWorkDir work;
    const QString path = work.data_path(QStringLiteral("none.gas"));
    QCOMPARE(record_file::count(path), qint64(0));
    const Result<QList<GasEntry>> entries = record_file::read_all<GasEntry>(path, kMaxLogEntries);
    QVERIFY(!entries);
    QVERIFY(!entries.error().isEmpty());
    QVERIFY(!work.data_exists(QStringLiteral("none.gas")));  // reading creates nothing
}

void RecordFileTest::log_append_data() {
    QTest::addColumn<bool>("fill_last");
    QTest::newRow("last slot ends with its record") << false;
    QTest::newRow("last slot filled out to 128 bytes") << true;
}

void RecordFileTest::log_append() {
    QFETCH(bool, fill_last);

    TempWorkDir work;
    const QString name = maintenance_log_file_name(kCar);
    const QByteArray before = log_fixture(first_records(job, 3), fill_last);
    work.write_data(name, before);

    const MaintEntry added = job(4);
    const Result<void> appended = append_maint_entry(work.data_dir(), kCar, added);
    QVERIFY2(appended, qPrintable(appended.error()));
    QVERIFY(!appended.refused());

    const QByteArray after = work.read_data(name);
    QCOMPARE(after.size(), 384 + kMaintEntrySize);
    QCOMPARE(after.left(before.size()), before);             // earlier bytes untouched
    QCOMPARE(after.mid(before.size(), 384 - before.size()),  // zeros where it grew
             QByteArray(384 - before.size(), '\0'));
    QCOMPARE(after.mid(384).toHex(' '), encode_record(added).toHex(' '));  // bytes 384..465

    const Result<QList<MaintEntry>> read = read_maint_log(work.data_dir(), kCar);
    QVERIFY2(read, qPrintable(read.error()));
    const QList<MaintEntry>& entries = *read;
    QCOMPARE(entries.size(), 4);
    QVERIFY(entries[3] == added);
    QVERIFY(entries[0] == job(1));
}

void RecordFileTest::rewrite_one_data() {
    QTest::addColumn<int>("record_number");
    QTest::newRow("first") << 1;
    QTest::newRow("middle") << 2;
    QTest::newRow("last") << 3;
}

void RecordFileTest::rewrite_one() {
    QFETCH(int, record_number);

    TempWorkDir work;
    const QByteArray before = gas_log_fixture(3, false);
    work.write_data(QStringLiteral("car.gas"), before);

    // A record rewritten as the program rewrites one: in place at its slot.
    const GasEntry changed{46000.0, 99999, 1.25f, 2.5f};
    StoreChange change(work.data_dir());
    change.write_at(QStringLiteral("car.gas"), qint64(record_number - 1) * kSlotSize,
                    encode_record(changed));
    QString error;
    QVERIFY_OK(change.commit());

    QByteArray expected = before;
    expected.replace((record_number - 1) * kSlotSize, kGasEntrySize, encode_record(changed));
    QCOMPARE(work.read_data(QStringLiteral("car.gas")).toHex(' '), expected.toHex(' '));
}

void RecordFileTest::rewrite_whole_file_data() {
    QTest::addColumn<QList<int>>("kept");  // indexes into the old records, in the new order

    QTest::newRow("one deleted from the middle") << QList<int>{0, 1, 3, 4};
    QTest::newRow("last deleted") << QList<int>{0, 1, 2, 3};
    QTest::newRow("first deleted") << QList<int>{1, 2, 3, 4};
    QTest::newRow("only one left") << QList<int>{2};
    QTest::newRow("none left") << QList<int>{};
}

void RecordFileTest::rewrite_whole_file() {
    QFETCH(QList<int>, kept);

    // Vehicles of different lengths, with garbage between them and after the last.
    const QList<CarInfo> old_cars{car(QStringLiteral("Blue Sedan")), car(QStringLiteral("Van")),
                                  car(QStringLiteral("A rather long pickup")),
                                  car(QStringLiteral("Mini")), car(QStringLiteral("Wagon 2"))};
    QByteArray before;
    for (int k = 0; k < old_cars.size(); ++k) {
        const QByteArray rec = encode_record(old_cars[k]);
        before += rec + garbage(kSlotSize - rec.size(), k);
    }
    TempWorkDir work;
    work.write_data(QStringLiteral("carinfo.dat"), before);
    const QString path = work.data_path(QStringLiteral("carinfo.dat"));

    QList<CarInfo> new_cars;
    for (int i : kept) {
        new_cars.append(old_cars[i]);
    }
    QString error;
    QVERIFY2(rewrite_file(work, QStringLiteral("carinfo.dat"), new_cars, error), qPrintable(error));

    // Delete, then write records 1..n: each record at the start of its slot,
    // zero bytes up to the next slot, nothing after the last record.
    QByteArray expected;
    for (int i = 0; i < new_cars.size(); ++i) {
        const QByteArray rec = encode_record(new_cars[i]);
        expected += rec;
        if (i + 1 < new_cars.size()) {
            expected += QByteArray(kSlotSize - rec.size(), '\0');
        }
    }
    QVERIFY(work.data_exists(QStringLiteral("carinfo.dat")));
    QCOMPARE(work.read_data(QStringLiteral("carinfo.dat")).toHex(' '), expected.toHex(' '));

    const Result<QList<CarInfo>> read_back = record_file::read_all<CarInfo>(path, kMaxVehicles);
    QVERIFY2(read_back, qPrintable(read_back.error()));
    QVERIFY(*read_back == new_cars);

    // No temporary file is left beside it.
    QCOMPARE(data_files(work), QStringList{QStringLiteral("carinfo.dat")});
}

void RecordFileTest::failed_rewrite_leaves_old_file() {
    TempWorkDir work;
    const QByteArray before = gas_log_fixture(5, true);
    work.write_data(QStringLiteral("car.gas"), before);
    const QList<GasEntry> shorter{gas(7), gas(8), gas(9)};  // 276 bytes to write

    QString error;
    bool written = true;
    {
        // Files may not grow beyond 200 bytes now, so the new content cannot be written.
        FileSizeLimit limit(200);
        QVERIFY2(limit.active(), "could not lower the file size limit");
        written = rewrite_file(work, QStringLiteral("car.gas"), shorter, error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(work.read_data(QStringLiteral("car.gas")), before);
    QCOMPARE(data_files(work), QStringList{QStringLiteral("car.gas")});
}

void RecordFileTest::rewrite_onto_a_directory_fails() {
    TempWorkDir work;
    QVERIFY(QDir(work.data_path(QString())).mkdir(QStringLiteral("car.gas")));
    QString error;
    QVERIFY(!rewrite_file(work, QStringLiteral("car.gas"), QList<GasEntry>{gas(1)}, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(work.data_path(QStringLiteral("car.gas"))).isDir());
    QCOMPARE(data_files(work), QStringList());  // the new bytes' temporary copy went again
}

void RecordFileTest::log_capacity_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("readable");
    QTest::newRow("1500 entries") << 1500 << true;
    QTest::newRow("1501 entries") << 1501 << false;
}

void RecordFileTest::log_capacity() {
    QFETCH(int, records);
    QFETCH(bool, readable);

    TempWorkDir work;
    QByteArray bytes(qsizetype(records - 1) * kSlotSize, '\0');
    bytes += encode_record(gas(records));
    work.write_data(QStringLiteral("car.gas"), bytes);

    const Result<QList<GasEntry>> entries =
        record_file::read_all<GasEntry>(work.data_path(QStringLiteral("car.gas")), kMaxLogEntries);
    QCOMPARE(entries.ok(), readable);
    if (readable) {
        QCOMPARE(entries->size(), records);
        QVERIFY(entries->last() == gas(records));
    } else {
        QVERIFY(!entries.error().isEmpty());
    }
}

void RecordFileTest::truncated_log_keeps_complete_records_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("complete");

    const QByteArray two = gas_log_fixture(2, true);
    QTest::newRow("last record whole") << two + encode_record(gas(3)) << 3;
    QTest::newRow("last record one byte short") << two + encode_record(gas(3)).left(19) << 2;
    QTest::newRow("one stray byte after the last slot") << two + "\x01" << 2;
    QTest::newRow("only record cut short") << encode_record(gas(1)).left(7) << 0;
    QTest::newRow("1500th record cut short")
        << QByteArray(qsizetype(kMaxLogEntries - 1) * kSlotSize, '\0') +
               encode_record(gas(3)).left(12)
        << kMaxLogEntries - 1;
}

void RecordFileTest::truncated_log_keeps_complete_records() {
    // An append cut off by an older program leaves a piece of a record at the
    // end: the log still opens with its complete records, the piece is logged.
    QFETCH(QByteArray, bytes);
    QFETCH(int, complete);

    TempWorkDir work;
    work.write_data(QStringLiteral("car.gas"), bytes);
    if (complete * kSlotSize < bytes.size()) {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("Record %1 of .* is cut off").arg(complete + 1)));
    }
    const Result<QList<GasEntry>> read =
        record_file::read_all<GasEntry>(work.data_path(QStringLiteral("car.gas")), kMaxLogEntries);
    QVERIFY2(read, qPrintable(read.error()));
    const QList<GasEntry>& entries = *read;
    QCOMPARE(entries.size(), complete);
    if (complete > 0 && bytes.startsWith(encode_record(gas(1)))) {
        QCOMPARE(entries[0], gas(1));
    }
    QCOMPARE(work.read_data(QStringLiteral("car.gas")), bytes);  // reading changes nothing
}

void RecordFileTest::log_append_takes_the_place_of_a_cut_off_record_data() {
    QTest::addColumn<int>("piece");  // bytes of record 3 left by a cut-off append
    QTest::addColumn<int>("slot");   // where the new record goes
    QTest::newRow("piece of 1 byte") << 1 << 3;
    QTest::newRow("piece one byte short") << kMaintEntrySize - 1 << 3;
    QTest::newRow("no piece: last record whole") << kMaintEntrySize << 4;
}

void RecordFileTest::log_append_takes_the_place_of_a_cut_off_record() {
    // Read all leaves the piece out; were the append to follow it, the piece
    // would become an entry of its own, filled out with zeros.
    QFETCH(int, piece);
    QFETCH(int, slot);
    TempWorkDir work;
    const QString name = maintenance_log_file_name(kCar);
    const QByteArray two = log_fixture(first_records(job, 2), true);
    work.write_data(name, two + encode_record(job(3)).left(piece));
    QVERIFY_OK(append_maint_entry(work.data_dir(), kCar, job(7)));
    const QByteArray after = work.read_data(name);
    QCOMPARE(after.left(two.size()), two);
    QCOMPARE(after.size(), (slot - 1) * kSlotSize + kMaintEntrySize);
    QCOMPARE(after.mid((slot - 1) * kSlotSize), encode_record(job(7)));
    const Result<QList<MaintEntry>> entries = read_maint_log(work.data_dir(), kCar);
    QVERIFY2(entries, qPrintable(entries.error()));
    QCOMPARE(entries->size(), slot);
    QCOMPARE(entries->last(), job(7));
}

void RecordFileTest::damaged_record_before_the_last_fails() {
    // A vehicle record whose length field runs past a full slot is damage, not
    // a cut-off end: the read fails.
    QByteArray bytes = encode_record(CarInfo{"1999", "Clio", "0", "NO", "NO", "Clio", 1.0});
    bytes += QByteArray(kSlotSize - bytes.size(), '\0');
    QByteArray bad = QByteArray::fromHex("7f00") + QByteArray(kSlotSize - 2, 'x');
    TempWorkDir work;
    work.write_data(QStringLiteral("carinfo.dat"), bytes + bad + bytes);
    const Result<QList<CarInfo>> cars =
        record_file::read_all<CarInfo>(work.data_path(QStringLiteral("carinfo.dat")), kMaxVehicles);
    QVERIFY(!cars);
    QVERIFY(cars.error().contains(QStringLiteral("Record 2")));
}

void RecordFileTest::read_then_rewrite_keeps_bytes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");

    auto hex = [](const char* text) { return QByteArray::fromHex(text); };

    // Fuel entries whose dates carry a time of day (6 a.m., 6 p.m.).
    QByteArray fuel =
        hex("0000000048 32 e6 40") + hex("be6e0000") + hex("00004841") + hex("0000ca41");
    fuel += QByteArray(kSlotSize - fuel.size(), '\0');
    fuel += hex("0000000058 32 e6 40") + hex("1a700000") + hex("00007040") + hex("0000ca41");
    QTest::newRow("fuel log with times of day") << 1 << fuel;

    // Maintenance texts made of every byte from 0x80 to 0xFF.
    QByteArray first_half;
    QByteArray second_half;
    for (int b = 0x80; b <= 0xff; ++b) {
        (b < 0x80 + 70 ? first_half : second_half).append(static_cast<char>(b));
    }
    QByteArray maint = hex("0000000040 32 e6 40") + hex("5f6d0000") + first_half;
    maint += QByteArray(kSlotSize - maint.size(), '\0');
    maint += hex("0000000040 32 e6 40") + hex("606d0000") + second_half +
             QByteArray(70 - second_half.size(), ' ');
    QTest::newRow("maintenance log with bytes 0x80-0xFF") << 2 << maint;

    QByteArray cars = hex("0400") + "1999" + hex("0700") + "Clio " + hex("e980") + hex("0100") +
                      "0" + hex("0200") + "NO" + hex("0300") + "YES" + hex("0400") + "Clio" +
                      hex("0000000048 32 e6 40");
    QTest::newRow("vehicle with é, € and a time of day") << 3 << cars;
}

void RecordFileTest::read_then_rewrite_keeps_bytes() {
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);

    TempWorkDir work;
    work.write_data(QStringLiteral("f"), bytes);
    const QString path = work.data_path(QStringLiteral("f"));
    QString error;
    bool ok = false;
    switch (kind) {
        case 1: {
            const auto entries = record_file::read_all<GasEntry>(path, kMaxLogEntries);
            error = entries.error();
            ok = entries && rewrite_file(work, QStringLiteral("f"), *entries, error);
            if (ok) {
                QCOMPARE((*entries)[0].date, 45458.25);
                QCOMPARE((*entries)[1].date, 45458.75);
            }
            break;
        }
        case 2: {
            const auto entries = record_file::read_all<MaintEntry>(path, kMaxLogEntries);
            error = entries.error();
            ok = entries && rewrite_file(work, QStringLiteral("f"), *entries, error);
            if (ok) {
                QCOMPARE((*entries)[0].text.size(), 70);
                QCOMPARE((*entries)[0].text.at(0), QChar(0x20ac));
            }
            break;
        }
        default: {
            const auto cars = record_file::read_all<CarInfo>(path, kMaxVehicles);
            error = cars.error();
            ok = cars && rewrite_file(work, QStringLiteral("f"), *cars, error);
            if (ok) {
                QCOMPARE((*cars)[0].description, QStringLiteral("Clio \u00e9\u20ac"));
            }
            break;
        }
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(work.read_data(QStringLiteral("f")).toHex(' '), bytes.toHex(' '));
}

// A window compares digests of its files to tell whether another window or
// a command changed them: any change of bytes, of size or of presence must
// show, the same bytes in the same files must not.
void RecordFileTest::digest_tells_every_change_data() {
    QTest::addColumn<QByteArray>("a_before");
    QTest::addColumn<QByteArray>("a_after");
    QTest::addColumn<QByteArray>("b_after");
    QTest::addColumn<bool>("same");
    // b is "def" before.
    const QByteArray abc("abc");
    QTest::newRow("unchanged") << abc << QByteArray("abc") << QByteArray("def") << true;
    QTest::newRow("one byte in place") << abc << QByteArray("abd") << QByteArray("def") << false;
    QTest::newRow("a byte moved to the next file")
        << abc << QByteArray("ab") << QByteArray("cdef") << false;
    QTest::newRow("emptied") << abc << QByteArray("") << QByteArray("def") << false;
    QTest::newRow("removed") << abc << QByteArray() << QByteArray("def") << false;
    // A log at capacity is read in several pieces: the same bytes read
    // again, and one byte changed far past the first piece.
    const QByteArray log(192'000, 'r');
    QByteArray changed = log;
    changed[150'000] = 's';
    QTest::newRow("large file, unchanged") << log << log << QByteArray("def") << true;
    QTest::newRow("large file, one byte far in") << log << changed << QByteArray("def") << false;
}

void RecordFileTest::digest_tells_every_change() {
    QFETCH(QByteArray, a_before);
    QFETCH(QByteArray, a_after);
    QFETCH(QByteArray, b_after);
    QFETCH(bool, same);
    TempWorkDir work;
    const QStringList names{QStringLiteral("a.gas"), QStringLiteral("b.gas")};
    work.write_data(names[0], a_before);
    work.write_data(names[1], "def");
    const QByteArray before = files_digest(work.data_dir().data_dir(), names);

    if (a_after.isNull()) {
        QVERIFY(QFile::remove(work.data_path(names[0])));
    } else {
        work.write_data(names[0], a_after);
    }
    work.write_data(names[1], b_after);
    QCOMPARE(files_digest(work.data_dir().data_dir(), names) == before, same);
}

QTEST_GUILESS_MAIN(RecordFileTest)
#include "tst_record_files.moc"

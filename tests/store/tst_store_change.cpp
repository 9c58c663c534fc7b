// The store layer on its own: a change of several files is whole or absent,
// a journal left by a stopped writer is finished when complete and dropped
// when not, stale temporary copies go at the next opening, and the writer
// lock keeps a second process out until its holder ends, however it ends.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <csignal>

#include "file_size_limit.h"
#include "garage_fixture.h"
#include "store/journal.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/writer_lock.h"
#include "temp_workdir.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The store's results as these tests read them: whether it went well, with
// the failure's words in error (and whether an open finished a change).
bool committed(StoreChange& change, QString& error) {
    const Result<void> saved = change.commit();
    error = saved.error();
    return saved.ok();
}

bool opened(const DataDir& dir, QString& error, bool* repaired = nullptr) {
    const Result<bool> result = open_store(dir);
    error = result.error();
    if (repaired && result) {
        *repaired = *result;
    }
    return result.ok();
}

using Steps = QList<StoreChange::Step>;

const QByteArray kCars("cars: the old list");
const QByteArray kGas(60, 'g');
const QByteArray kLog("the maintenance log");
const QByteArray kSettings("250,500,1,500\r\n");

// Four files of the kinds a change touches.
void write_old_files(const TempWorkDir& work) {
    work.write_data(kCarInfoFile, kCars);
    work.write_data(QStringLiteral("Blueedan.gas"), kGas);
    work.write_data(QStringLiteral("Blueedan.log"), kLog);
    work.write_data(kSettingsFile, kSettings);
}

StoreChange::Step step(StoreChange::Step::Kind kind, const QString& name, qint64 offset = 0,
                       const QByteArray& bytes = {}) {
    StoreChange::Step s;
    s.kind = kind;
    s.name = name;
    s.offset = offset;
    s.bytes = bytes;
    return s;
}

// A change of every kind of step: a whole file replaced, an append and a
// rewrite in place, a file removed and one created past a gap.
Steps mixed_steps() {
    return {step(StoreChange::Step::Replace, kCarInfoFile, 0, "cars: the new list, longer"),
            step(StoreChange::Step::WriteAt, QStringLiteral("Blueedan.gas"), 60, "appended"),
            step(StoreChange::Step::WriteAt, QStringLiteral("Blueedan.gas"), 0, "HEAD"),
            step(StoreChange::Step::Remove, QStringLiteral("Blueedan.log")),
            step(StoreChange::Step::WriteAt, QStringLiteral("Silvevan.gas"), 128, "new")};
}

// The data folder after mixed_steps(), store files left out.
Snapshot mixed_result(const TempWorkDir& work) {
    Snapshot expected = snapshot(work.data_dir().data_dir());
    expected[kCarInfoFile] = "cars: the new list, longer";
    expected[QStringLiteral("Blueedan.gas")] = "HEAD" + kGas.mid(4) + "appended";
    expected.remove(QStringLiteral("Blueedan.log"));
    expected[QStringLiteral("Silvevan.gas")] = QByteArray(128, '\0') + "new";
    return expected;
}

void add_steps(StoreChange& change, const Steps& steps) {
    for (const StoreChange::Step& s : steps) {
        switch (s.kind) {
            case StoreChange::Step::Replace:
                change.replace(s.name, s.bytes);
                break;
            case StoreChange::Step::WriteAt:
                change.write_at(s.name, s.offset, s.bytes);
                break;
            case StoreChange::Step::Remove:
                change.remove(s.name);
                break;
        }
    }
}

// A process that holds the writer lock of the folder until it is told to
// let go (a line on its input) or killed.
class LockHolder {
public:
    explicit LockHolder(const QString& work) {
        process_.setProcessEnvironment(child_environment());
        process_.start(QStringLiteral(MANTIVO_STORE_DRIVER), {QStringLiteral("hold-lock"), work});
    }
    ~LockHolder() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool wait_until_held() {
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        return process_.readLine() == "held\n";
    }
    void let_go() {
        process_.write("\n");
        process_.waitForBytesWritten(5000);  // before the caller blocks in a wait
        process_.closeWriteChannel();
    }
    void kill_hard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished();
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

}  // namespace

class StoreChangeTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void commits_every_file_whole();
    void refuses_names_outside_the_folder_data();
    void refuses_names_outside_the_folder();
    void failure_puts_every_file_back_data();
    void failure_puts_every_file_back();
    void open_finishes_a_complete_journal();
    void journal_entries_carry_their_sha256();
    void open_drops_a_damaged_journal_data();
    void open_drops_a_damaged_journal();
    void open_removes_stale_temporary_files();
    void open_makes_the_round_of_a_lost_boot_data();
    void open_makes_the_round_of_a_lost_boot();
    void next_writer_finishes_a_stopped_one_first();
    void changes_share_the_journal_until_it_fills();
    void second_process_waits_then_gets_busy();
    void lock_of_a_killed_process_is_taken_over();
};

void StoreChangeTest::cleanup() {
    qunsetenv("MANTIVO_LOCK_WAIT_MS");
}

void StoreChangeTest::commits_every_file_whole() {
    TempWorkDir work;
    write_old_files(work);
    const Snapshot expected = mixed_result(work);

    StoreChange change(work.data_dir());
    add_steps(change, mixed_steps());
    QString error;
    QVERIFY2(committed(change, error), qPrintable(error));

    const Snapshot after = snapshot(work.data_dir().data_dir());
    QVERIFY2(after == expected, qPrintable(snapshot_difference(expected, after)));
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());
    // The lock went with the change: another process has it at once.
    LockHolder other(work.path());
    QVERIFY(other.wait_until_held());
}

void StoreChangeTest::refuses_names_outside_the_folder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << QStringLiteral("../outside");
    QTest::newRow("sub folder") << QStringLiteral("sub/file");
    QTest::newRow("empty") << QString();
    QTest::newRow("the journal") << kJournalFileName;
    QTest::newRow("the lock") << kLockFileName;
    QTest::newRow("a temporary copy") << kTempFilePrefix + kCarInfoFile;
}

void StoreChangeTest::refuses_names_outside_the_folder() {
    QFETCH(QString, name);
    TempWorkDir work;
    write_old_files(work);
    const Snapshot before = snapshot(work.data_dir().data_dir(), true);

    StoreChange change(work.data_dir());
    change.replace(kCarInfoFile, "new");
    change.replace(name, "stray");
    QString error;
    QVERIFY(!committed(change, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(snapshot(work.data_dir().data_dir(), true), before);
    QVERIFY(!QFileInfo::exists(work.path() + QStringLiteral("/outside")));
}

void StoreChangeTest::failure_puts_every_file_back_data() {
    QTest::addColumn<int>("failing_kind");
    QTest::addColumn<QString>("failing_name");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("name_is_folder");
    QTest::addColumn<qint64>("size_limit");

    using K = StoreChange::Step;
    // A folder where the step's file should be: no write, rewrite or
    // removal of it can succeed, whoever runs the program.
    QTest::newRow("write into a folder")
        << int(K::WriteAt) << QStringLiteral("Blueedan.log") << qint64(0) << true << qint64(0);
    QTest::newRow("replace a folder")
        << int(K::Replace) << QStringLiteral("Blueedan.log") << qint64(0) << true << qint64(0);
    QTest::newRow("remove a folder")
        << int(K::Remove) << QStringLiteral("Blueedan.log") << qint64(0) << true << qint64(0);
    // A file size limit stops even root: the step's file may not grow past it.
    QTest::newRow("existing file past the size limit")
        << int(K::WriteAt) << QStringLiteral("Blueedan.log") << qint64(200000) << false
        << qint64(100000);
    QTest::newRow("new file past the size limit")
        << int(K::WriteAt) << QStringLiteral("Silvevan.log") << qint64(200000) << false
        << qint64(100000);
}

void StoreChangeTest::failure_puts_every_file_back() {
    QFETCH(int, failing_kind);
    QFETCH(QString, failing_name);
    QFETCH(qint64, offset);
    QFETCH(bool, name_is_folder);
    QFETCH(qint64, size_limit);
    TempWorkDir work;
    write_old_files(work);
    const QString data = work.data_dir().data_dir();
    if (name_is_folder) {
        QVERIFY(QFile::remove(work.data_path(failing_name)));
        QVERIFY(QDir(data).mkdir(failing_name));
    }
    const Snapshot before = snapshot(data);

    // Two steps that succeed, the one that fails, and one never reached.
    StoreChange change(work.data_dir());
    change.replace(kCarInfoFile, "cars: the new list");
    change.write_at(QStringLiteral("Blueedan.gas"), kGas.size(), "appended");
    Steps failing{step(StoreChange::Step::Kind(failing_kind), failing_name, offset, "x")};
    add_steps(change, failing);
    change.replace(kSettingsFile, "300,600,1,400\r\n");
    QString error;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (size_limit > 0) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(size_limit));
            QVERIFY(limit->active());
        }
        QVERIFY(!committed(change, error));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(change.failed_file(), failing_name);

    Snapshot after = snapshot(data);
    QVERIFY2(after == before, qPrintable(snapshot_difference(before, after)));
    QCOMPARE(QFileInfo(work.data_path(failing_name)).isDir(), name_is_folder);

    // The next start must not bring back any part of the change the user
    // was told had failed.
    bool repaired = true;
    const bool was_opened = opened(work.data_dir(), error, &repaired);
    after = snapshot(data);
    QVERIFY2(after == before, qPrintable(QStringLiteral("after the next start: ") +
                                         snapshot_difference(before, after)));
    QVERIFY2(was_opened, qPrintable(error));
    QVERIFY(!repaired);
    QVERIFY2(store_litter(data).isEmpty(), qPrintable(store_litter(data)));
}

// An entry's checksum is the SHA-256 of its header from the round number on
// and of its payload, worked out here by another implementation: journals
// left by earlier versions of the program stay readable, and theirs by ours.
void StoreChangeTest::journal_entries_carry_their_sha256() {
    const QByteArray entry = journal::encode(mixed_steps());
    constexpr qsizetype kRoundAt = 16;
    constexpr qsizetype kHashAt = 56;
    constexpr qsizetype kHeaderSize = 88;
    QVERIFY(entry.size() > kHeaderSize);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(entry).sliced(kRoundAt, kHashAt - kRoundAt));
    hash.addData(QByteArrayView(entry).sliced(kHeaderSize));
    QCOMPARE(entry.sliced(kHashAt, 32).toHex(), hash.result().toHex());
}

void StoreChangeTest::open_finishes_a_complete_journal() {
    TempWorkDir work;
    write_old_files(work);
    const Snapshot expected = mixed_result(work);
    // A writer stopped right after its journal was synced, before any step.
    const QByteArray journal = journal::encode(mixed_steps());
    work.write_data(kJournalFileName, journal);

    QString error;
    bool repaired = false;
    QVERIFY2(opened(work.data_dir(), error, &repaired), qPrintable(error));
    QVERIFY(repaired);
    const Snapshot first = snapshot(work.data_dir().data_dir());
    QVERIFY2(first == expected, qPrintable(snapshot_difference(expected, first)));
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());

    // A change finished once already (its done mark lost with the power) is
    // finished again to the same bytes.
    work.write_data(kJournalFileName, journal);
    QVERIFY2(opened(work.data_dir(), error, &repaired), qPrintable(error));
    QVERIFY(repaired);
    QCOMPARE(snapshot(work.data_dir().data_dir()), first);
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());

    // Stopped part way through its steps: the rest is done, to the same bytes.
    TempWorkDir half;
    write_old_files(half);
    half.write_data(kCarInfoFile, "cars: the new list, longer");
    half.write_data(QStringLiteral("Blueedan.gas"), kGas + "appe");  // an append cut short
    half.write_data(kJournalFileName, journal);
    QVERIFY2(opened(half.data_dir(), error, &repaired), qPrintable(error));
    QVERIFY(repaired);
    QCOMPARE(snapshot(half.data_dir().data_dir()), first);
}

void StoreChangeTest::open_makes_the_round_of_a_lost_boot_data() {
    QTest::addColumn<QByteArray>("boot");
    QTest::addColumn<bool>("with_cancelled");
    QTest::addColumn<bool>("made");
    const QByteArray other(16, '\x42');
    // After a power loss the files may lack what entries marked applied
    // named: the whole round is made again, cancelled entries left out.
    QTest::newRow("another boot") << other << false << true;
    QTest::newRow("another boot, a cancelled change") << other << true << true;
    // In this boot an applied entry is in the files: nothing is rewritten.
    QTest::newRow("this boot") << journal::this_boot() << false << false;
}

void StoreChangeTest::open_makes_the_round_of_a_lost_boot() {
    QFETCH(QByteArray, boot);
    QFETCH(bool, with_cancelled);
    QFETCH(bool, made);
    TempWorkDir work;
    write_old_files(work);
    const QString data = work.data_dir().data_dir();
    const Snapshot old_files = snapshot(data);
    Snapshot expected = mixed_result(work);
    expected[kSettingsFile] = "300,600,1,400\r\n";

    const Steps settings{step(StoreChange::Step::Replace, kSettingsFile, 0, "300,600,1,400\r\n")};
    const Steps cancelled{step(StoreChange::Step::Replace, kSettingsFile, 0, "cancelled")};
    QList<Steps> changes{mixed_steps(), settings};
    if (with_cancelled) {
        changes.append(cancelled);
    }
    QByteArray bytes = journal::encode_round(changes, journal::State::Applied, boot);
    if (with_cancelled) {
        // The third entry starts where a round of the first two ends; its
        // state byte lies 8 bytes into it.
        const qsizetype third =
            journal::encode_round({mixed_steps(), settings}, journal::State::Applied, boot).size();
        bytes[third + 8] = 'X';
    }
    work.write_data(kJournalFileName, bytes);

    QString error;
    bool repaired = true;
    QVERIFY2(opened(work.data_dir(), error, &repaired), qPrintable(error));
    QVERIFY(!repaired);  // every entry had been marked applied
    const Snapshot after = snapshot(data);
    const Snapshot& wanted = made ? expected : old_files;
    QVERIFY2(after == wanted, qPrintable(snapshot_difference(wanted, after)));
    QCOMPARE(store_litter(data), QString());
    // Made once: the next opening has nothing to make.
    QVERIFY2(opened(work.data_dir(), error, &repaired), qPrintable(error));
    QCOMPARE(snapshot(data), after);
}

void StoreChangeTest::next_writer_finishes_a_stopped_one_first() {
    TempWorkDir work;
    write_old_files(work);
    Snapshot expected = mixed_result(work);
    // A writer stopped right after it synced its entry, before any step.
    work.write_data(kJournalFileName, journal::encode(mixed_steps()));

    // The next writer's lock makes that change before the writer reads.
    WriterLock lock(work.data_dir());
    QString error;
    QVERIFY(lock.acquire());
    QCOMPARE(lock.finished_changes(), 1);
    const Snapshot made = snapshot(work.data_dir().data_dir());
    QVERIFY2(made == expected, qPrintable(snapshot_difference(expected, made)));

    // Its own change follows in the same round.
    StoreChange change(work.data_dir());
    change.replace(kSettingsFile, "300,600,1,400\r\n");
    QVERIFY2(committed(change, error), qPrintable(error));
    lock.release();
    expected[kSettingsFile] = "300,600,1,400\r\n";
    QCOMPARE(snapshot(work.data_dir().data_dir()), expected);
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());
}

void StoreChangeTest::changes_share_the_journal_until_it_fills() {
    TempWorkDir work;
    write_old_files(work);
    QByteArray gas = kGas;
    // Appends as a fill-up makes them, far more than one round holds.
    for (int i = 0; i < 400; ++i) {
        const QByteArray record = QByteArray::number(i).rightJustified(200, '.');
        StoreChange change(work.data_dir());
        change.write_at(QStringLiteral("Blueedan.gas"), gas.size(), record);
        QString error;
        QVERIFY2(committed(change, error), qPrintable(error));
        gas += record;
    }
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas);
    // The journal kept its size: each round was checkpointed as it filled.
    QCOMPARE(QFileInfo(work.data_path(kJournalFileName)).size(), qint64(64 * 1024));
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());
}

void StoreChangeTest::open_drops_a_damaged_journal_data() {
    QTest::addColumn<QByteArray>("journal");
    const QByteArray whole = journal::encode(mixed_steps());
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = whole;
        bytes[at] = char(bytes[at] ^ 0x20);
        return bytes;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("magic only") << whole.left(8);
    QTest::newRow("header only") << whole.left(88);
    QTest::newRow("cut in half") << whole.left(whole.size() / 2);
    QTest::newRow("last byte missing") << whole.chopped(1);
    QTest::newRow("a byte of the new bytes changed") << flipped(whole.size() - 10);
    QTest::newRow("a byte of the checksum changed") << flipped(60);
    QTest::newRow("size field changed") << flipped(55);
    QTest::newRow("round number changed") << flipped(20);
    QTest::newRow("index changed") << flipped(27);
    QTest::newRow("unknown state") << flipped(8);
    QTest::newRow("marked done") << QByteArray(8, '\0') + whole.mid(8);
    QTest::newRow("not a journal") << QByteArray("250,500,1,500\r\n").repeated(10);
    // Whole and checked, but naming files the store never writes.
    QTest::newRow("a file outside the folder") << journal::encode(
        {step(StoreChange::Step::Replace, QStringLiteral("../outside"), 0, "stray")});
    QTest::newRow("the store's own file")
        << journal::encode({step(StoreChange::Step::Replace, kLockFileName, 0, "stray")});
}

void StoreChangeTest::open_drops_a_damaged_journal() {
    QFETCH(QByteArray, journal);
    TempWorkDir work;
    write_old_files(work);
    const Snapshot before = snapshot(work.data_dir().data_dir());
    work.write_data(kJournalFileName, journal);

    QString error;
    bool repaired = true;
    QVERIFY2(opened(work.data_dir(), error, &repaired), qPrintable(error));
    QVERIFY(!repaired);
    QCOMPARE(snapshot(work.data_dir().data_dir()), before);
    QVERIFY(!QFileInfo::exists(work.path() + QStringLiteral("/outside")));
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());

    // The writer after it makes its change as usual.
    StoreChange change(work.data_dir());
    change.replace(kSettingsFile, "300,600,1,400\r\n");
    QVERIFY2(committed(change, error), qPrintable(error));
    QCOMPARE(work.read_data(kSettingsFile), QByteArray("300,600,1,400\r\n"));
}

void StoreChangeTest::open_removes_stale_temporary_files() {
    TempWorkDir work;
    write_old_files(work);
    const Snapshot before = snapshot(work.data_dir().data_dir());
    work.write_data(kTempFilePrefix + kCarInfoFile, "cars: half a copy");
    work.write_data(kTempFilePrefix + QStringLiteral("Blueedan"), QByteArray(92, '\1'));
    work.write_data(kLockFileName, QByteArray());  // as the stopped writer left it

    QString error;
    QVERIFY2(opened(work.data_dir(), error), qPrintable(error));
    QCOMPARE(snapshot(work.data_dir().data_dir()), before);
    QCOMPARE(store_litter(work.data_dir().data_dir()), QString());
}

void StoreChangeTest::second_process_waits_then_gets_busy() {
    TempWorkDir work;
    write_old_files(work);
    const Snapshot before = snapshot(work.data_dir().data_dir());
    LockHolder holder(work.path());
    QVERIFY(holder.wait_until_held());
    qputenv("MANTIVO_LOCK_WAIT_MS", "300");

    WriterLock lock(work.data_dir());
    QString error;
    QElapsedTimer waited;
    waited.start();
    const Result<void> locked = lock.acquire();
    QVERIFY(locked.busy());
    error = locked.error();
    QVERIFY2(waited.elapsed() >= 250, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(error, WriterLock::busy_message());
    QVERIFY(!lock.held());

    // A change and a start give up the same way and write nothing.
    StoreChange change(work.data_dir());
    change.replace(kCarInfoFile, "cars: the new list");
    QVERIFY(!committed(change, error));
    QVERIFY(is_busy_failure(error));
    QVERIFY(!opened(work.data_dir(), error));
    QCOMPARE(error, WriterLock::busy_message());
    QCOMPARE(snapshot(work.data_dir().data_dir()), before);

    // A holder that lets go within the wait hands the lock over.
    qputenv("MANTIVO_LOCK_WAIT_MS", "10000");
    holder.let_go();
    waited.restart();
    QVERIFY(lock.acquire());
    QVERIFY(waited.elapsed() < 9000);
    QVERIFY(holder.process().waitForFinished(10000));
    QCOMPARE(holder.process().exitCode(), 0);
}

void StoreChangeTest::lock_of_a_killed_process_is_taken_over() {
    TempWorkDir work;
    write_old_files(work);
    LockHolder holder(work.path());
    QVERIFY(holder.wait_until_held());
    holder.kill_hard();
    qputenv("MANTIVO_LOCK_WAIT_MS", "2000");

    QElapsedTimer waited;
    waited.start();
    StoreChange change(work.data_dir());
    change.replace(kSettingsFile, "300,600,1,400\r\n");
    QString error;
    QVERIFY2(committed(change, error), qPrintable(error));
    QVERIFY(waited.elapsed() < 1500);  // taken over, not waited out
    QCOMPARE(work.read_data(kSettingsFile), QByteArray("300,600,1,400\r\n"));
}

QTEST_GUILESS_MAIN(StoreChangeTest)
#include "tst_store_change.moc"

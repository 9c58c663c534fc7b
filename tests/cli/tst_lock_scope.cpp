// A command holds the data folder only while it reads and writes it: its
// results go out after it let go, so a reader that takes its time (a pager, a
// full pipe) keeps no window or other command waiting. And the help options
// and a wrong option of the window program answer without a display.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QtTest>

#include "cli/fuel_import.h"
#include "cli_garage.h"
#include "cli_process.h"
#include "store/ole_date.h"
#include "store/shared_state.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The read end of a named pipe that holds at most one page: a command that
// writes more into it than that stops until the test reads.
class SmallPipe {
public:
    explicit SmallPipe(const QString& path) : path_(path) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fd_ >= 0);
        QVERIFY(::fcntl(fd_, F_SETPIPE_SZ, 4096) >= 0);
    }
    ~SmallPipe() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Bytes written into the pipe and not read yet.
    int waiting() const {
        int bytes = 0;
        return ::ioctl(fd_, FIONREAD, &bytes) == 0 ? bytes : -1;
    }
    // Everything until the writer closes its end.
    QByteArray read_all(QProcess& writer) {
        QByteArray all;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                all.append(buffer, got);
            } else if (got == 0 && writer.state() == QProcess::NotRunning) {
                return all;
            } else {
                writer.waitForFinished(5);
            }
        }
    }

private:
    QString path_;
    int fd_ = -1;
};

// The mantivo program with its output into path, on the fixture folder.
void start_into(QProcess& process, const QString& path, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-display-here"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(path);
    process.start(QStringLiteral(MANTIVO_EXE), arguments);
}

}  // namespace

class LockScopeTest : public QObject {
    Q_OBJECT

private slots:
    void output_is_written_after_the_lock_is_let_go_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("lines");  // the output's lines, all told
        QTest::newRow("export of the fuel log")
            << QStringList{QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                           QStringLiteral("--fuel")}
            << 1400;
        QTest::newRow("export of the maintenance log")
            << QStringList{QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                           QStringLiteral("--maintenance")}
            << 1501;
    }

    void output_is_written_after_the_lock_is_let_go() {
        QFETCH(QStringList, command);
        QFETCH(int, lines);
        TempWorkDir work;
        write_garage(work, true);
        // Logs near and at capacity (the fuel log keeps room for the fill-up
        // below): far more text than the pipe holds.
        QList<GasEntry> fuel;
        QList<MaintEntry> maint;
        for (int i = 0; i < 1500; ++i) {
            const double date = date_to_ole(QDate(2010, 1, 1).addDays(i));
            if (i < 1399) {
                fuel.append(
                    GasEntry{date, 10000 + 300 * i, i == 0 ? 0.0f : 10.0f, i == 0 ? 0 : 30.0f});
            }
            maint.append(
                MaintEntry{date, 10000 + 300 * i,
                           QStringLiteral("Changed the oil and the filter, entry %1").arg(i)});
        }
        write_records(work, QStringLiteral("Blueedan.gas"), fuel);
        write_records(work, QStringLiteral("Blueedan.log"), maint);

        const QString fifo = work.path() + QStringLiteral("/output");
        SmallPipe pipe(fifo);
        QProcess reader_waits;
        start_into(reader_waits, fifo, on(work, command));
        QVERIFY(reader_waits.waitForStarted());
        // The command has begun to tell: the pipe is full, and it waits.
        QElapsedTimer told;
        told.start();
        while (pipe.waiting() < 4096 && told.elapsed() < 20000) {
            QTest::qWait(10);
        }
        QCOMPARE(pipe.waiting(), 4096);
        QCOMPARE(reader_waits.state(), QProcess::Running);

        // A fill-up from another process meanwhile is saved at once.
        const QString csv = work.path() + QStringLiteral("/fill-up.csv");
        write_file(csv, "date,odometer,gallons\n2024-06-05,429650,10\n");
        QElapsedTimer saving;
        saving.start();
        const Run fill_up = run_program(
            on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}), QString(),
            QString(), QStringLiteral("2000"));
        QCOMPARE(fill_up.err, QString());
        QCOMPARE(fill_up.status, 0);
        QVERIFY2(saving.elapsed() < 1500, qPrintable(QString::number(saving.elapsed())));
        QCOMPARE(reader_waits.state(), QProcess::Running);

        // The slow reader still gets all of it, as it was when it was read.
        const QByteArray output = pipe.read_all(reader_waits);
        QCOMPARE(reader_waits.exitCode(), 0);
        QCOMPARE(output.count('\n'), lines);
        QVERIFY(!output.contains("429650"));
    }

    // The help options answer, and a wrong option is told with exit status
    // 2, where no display can be had, and nothing is read.
    void help_and_wrong_options_without_a_display_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");  // the start of the output, or the error
        const QString usage = QStringLiteral("Usage: ");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage;
        QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << 0 << usage;
        QTest::newRow("-?") << QStringList{QStringLiteral("-?")} << 0 << usage;
        QTest::newRow("status --help-all")
            << QStringList{QStringLiteral("status"), QStringLiteral("--help-all")} << 0 << usage;
        QTest::newRow("export -?")
            << QStringList{QStringLiteral("export"), QStringLiteral("-?")} << 0 << usage;
        const QString bogus =
            QStringLiteral("mantivo: Unknown option 'bogus'. (mantivo --help tells more)\n");
        QTest::newRow("the window's wrong option")
            << QStringList{QStringLiteral("--bogus")} << 2 << bogus;
        QTest::newRow("the window's wrong option after a toolkit option")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                           QStringLiteral("--bogus")}
            << 2 << bogus;
        QTest::newRow("the window's wrong option, a toolkit option with its value")
            << QStringList{QStringLiteral("--platform=xcb"), QStringLiteral("--bogus")} << 2
            << bogus;
    }

    void help_and_wrong_options_without_a_display() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, told);
        TempWorkDir home;  // no Mantivo folder in it: nothing may be read
        const Run run = run_program(arguments, home.path(), home.path());
        QCOMPARE(run.status, status);
        if (status == 0) {
            QVERIFY2(run.out.startsWith(told), qPrintable(run.out));
            QCOMPARE(run.err, QString());
        } else {
            QCOMPARE(run.err, told);
        }
        QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/Mantivo")));
    }

    // An import checks the vehicle's record again as it writes: one that
    // cannot be read is told with its own reason, not as a change made by
    // another writer.
    void an_unreadable_vehicle_record_keeps_its_reason() {
        TempWorkDir work;
        write_garage(work, true);
        auto state = std::make_unique<SharedState>();
        state->car_index = 1;
        state->car_list[1] = vehicle("1999", "Blue Sedan", "Blueedan", "27999", "YES");
        state->car_file = QStringLiteral("Blueedan");
        state->gas_count = int(kGarageFuel.size());
        cli::ImportPlan plan;
        cli::ImportRow row;
        row.line = 2;
        row.entry = GasEntry{date_to_ole(QDate(2024, 6, 5)), 28100, 3.5f, 28.9f};
        row.mileage_text = QStringLiteral("28100");
        plan.rows.append(row);
        plan.mileage_after = row.mileage_text;
        // carinfo.dat cannot be read: a folder stands in its place.
        QVERIFY(QFile::remove(work.data_path(kCarInfoFile)));
        QVERIFY(QDir().mkdir(work.data_path(kCarInfoFile)));
        const auto before = snapshot(work);

        const Result<void> added =
            cli::apply_fuel_import(*state, work.data_dir(), plan, QDate(2024, 6, 15));
        QVERIFY(!added);
        QVERIFY2(!added.error().contains(QStringLiteral("changed while")),
                 qPrintable(added.error()));
        QVERIFY2(added.error().contains(kCarInfoFile), qPrintable(added.error()));
        QVERIFY2(added.error().endsWith(QStringLiteral("; nothing was added.")),
                 qPrintable(added.error()));
        QCOMPARE(snapshot(work), before);
    }
};

QTEST_GUILESS_MAIN(LockScopeTest)
#include "tst_lock_scope.moc"

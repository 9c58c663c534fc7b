// Two writers on one data folder, as real processes, round after round: two
// imports at once, a window's fill-up beside an import, and a window's stale
// copy of the fuel log that deletes an entry after an import. Whatever the
// order the processes meet in, a writer that reports success has all its
// rows in the log afterwards, once, and no other writer's success is undone.
#include <QtTest>

#include "garage_fixture.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

struct Row {
    QDate date;
    qint32 mileage;
    float gallons;
};

QByteArray csv_of(const QList<Row>& rows) {
    QByteArray text("date,odometer,gallons\n");
    for (const Row& r : rows) {
        text += r.date.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(r.mileage) +
                ',' + QByteArray::number(double(r.gallons)) + '\n';
    }
    return text;
}

// Two sets of fill-ups, the second after the first: in the other order the
// first set is refused (its mileage is below the log's last), which is an
// honest failure.
const QList<Row> kFirstRows = {{QDate(2024, 6, 5), 28100, 3.5f}, {QDate(2024, 6, 7), 28200, 4.0f}};
const QList<Row> kSecondRows = {{QDate(2024, 6, 9), 28300, 3.0f},
                                {QDate(2024, 6, 11), 28450, 5.0f}};
// The window's fill-up of today, after both.
const Row kWindowFillUp{QDate(2024, 6, 15), 28500, 2.5f};

// The rows of a writer that said it saved them, each in the log once.
QString missing_rows(const QString& who, const QList<Row>& rows, const QList<GasEntry>& log) {
    QStringList missing;
    for (const Row& r : rows) {
        const int times = times_in_log(log, r.date, r.mileage, r.gallons);
        if (times != 1) {
            missing << QStringLiteral("%1 reported %2 saved, and the log holds it %3 time(s)")
                           .arg(who)
                           .arg(r.mileage)
                           .arg(times);
        }
    }
    return missing.join(QStringLiteral("; "));
}

// A child started now and read when it ends.
class Child {
public:
    Child(const QString& program, const QStringList& arguments) {
        process_.setProcessEnvironment(child_environment());
        process_.start(program, arguments);
    }
    ~Child() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // For a driver started with --wait: until it has read what it shows.
    bool wait_until_loaded() {
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        return process_.readLine() == "loaded\n";
    }
    void go_on() {
        process_.write("\n");
        process_.waitForBytesWritten(5000);
        process_.closeWriteChannel();
    }
    ProcessResult finish() {
        ProcessResult result;
        if (!process_.waitForFinished(60000)) {
            process_.kill();
            process_.waitForFinished();
        }
        result.finished = process_.exitStatus() == QProcess::NormalExit;
        result.status = result.finished ? process_.exitCode() : -1;
        result.out = process_.readAllStandardOutput();
        result.err = process_.readAllStandardError();
        return result;
    }

private:
    QProcess process_;
};

// A fresh garage for one round, with the two import files beside it.
struct Round {
    explicit Round(const QString& folder) : work(folder) {
        QDir(work).removeRecursively();
        write_garage(work);
        write_bytes(first_csv(), csv_of(kFirstRows));
        write_bytes(second_csv(), csv_of(kSecondRows));
    }
    QString first_csv() const { return work + QStringLiteral("/first.csv"); }
    QString second_csv() const { return work + QStringLiteral("/second.csv"); }
    std::unique_ptr<Child> import(const QString& csv) const {
        return std::make_unique<Child>(QStringLiteral(MANTIVO_EXE), import_arguments(work, csv));
    }
    std::unique_ptr<Child> driver(const QString& change, const QStringList& options = {}) const {
        return std::make_unique<Child>(QStringLiteral(MANTIVO_STORE_DRIVER),
                                       QStringList{change, work} + options);
    }
    QString work;
};

QStringList fill_up_options(bool wait) {
    QStringList options{QStringLiteral("--mileage"), QString::number(kWindowFillUp.mileage),
                        QStringLiteral("--gallons"),
                        QString::number(double(kWindowFillUp.gallons))};
    if (wait) {
        options << QStringLiteral("--wait");
    }
    return options;
}

// A writer's end is a success (0), an honest refusal (the status the
// program gives for one), or a test failure: no crash, no other status.
bool ended_honestly(const ProcessResult& r, QList<int> refusals) {
    return r.finished && (r.status == 0 || (refusals.contains(r.status) && !r.err.isEmpty()));
}

constexpr int kImportRefused = 2;  // mantivo's exit status for an error
constexpr int kDriverFailed = 1;
constexpr int kDriverStale = 3;

}  // namespace

class TwoWritersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void two_imports_at_once();
    void fill_up_beside_an_import();
    void stale_fill_up_after_an_import();
    void stale_delete_after_an_import();

private:
    QString round_folder(int round) const {
        return root_.filePath(QStringLiteral("round-%1").arg(round));
    }
    QTemporaryDir root_;
};

void TwoWritersTest::initTestCase() {
    QVERIFY(root_.isValid());
}

void TwoWritersTest::two_imports_at_once() {
    int both_saved = 0;
    for (int round = 0; round < 30; ++round) {
        const Round r(round_folder(round));
        const auto first = r.import(r.first_csv());
        const auto second = r.import(r.second_csv());
        const ProcessResult a = first->finish();
        const ProcessResult b = second->finish();
        QVERIFY2(ended_honestly(a, {kImportRefused}), a.err.constData());
        QVERIFY2(ended_honestly(b, {kImportRefused}), b.err.constData());
        // The one that took the lock first cannot have been refused.
        QVERIFY2(a.status == 0 || b.status == 0,
                 qPrintable(QString::fromUtf8(a.err + "\n" + b.err)));
        const QList<GasEntry> log = fuel_log_now(r.work);
        QString missing;
        if (a.status == 0) {
            missing += missing_rows(QStringLiteral("the first import"), kFirstRows, log);
        }
        if (b.status == 0) {
            missing += missing_rows(QStringLiteral("the second import"), kSecondRows, log);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + missing));
        // Nothing else came or went.
        QCOMPARE(log.size(), garage_fuel_log().size() + (a.status == 0 ? kFirstRows.size() : 0) +
                                 (b.status == 0 ? kSecondRows.size() : 0));
        both_saved += a.status == 0 && b.status == 0;
    }
    qInfo() << "Both imports saved in" << both_saved << "of 30 rounds.";
}

void TwoWritersTest::fill_up_beside_an_import() {
    for (int round = 0; round < 15; ++round) {
        const Round r(round_folder(round));
        const auto window = r.driver(QStringLiteral("fill-up"), fill_up_options(false));
        const auto import = r.import(r.first_csv());
        const ProcessResult w = window->finish();
        const ProcessResult i = import->finish();
        QVERIFY2(ended_honestly(w, {kDriverFailed, kDriverStale}), w.err.constData());
        QVERIFY2(ended_honestly(i, {kImportRefused}), i.err.constData());
        QVERIFY2(w.status == 0 || i.status == 0,
                 qPrintable(QString::fromUtf8(w.err + "\n" + i.err)));
        const QList<GasEntry> log = fuel_log_now(r.work);
        QString missing;
        if (w.status == 0) {
            missing += missing_rows(QStringLiteral("the window"), {kWindowFillUp}, log);
        }
        if (i.status == 0) {
            missing += missing_rows(QStringLiteral("the import"), kFirstRows, log);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + missing));
    }
}

void TwoWritersTest::stale_fill_up_after_an_import() {
    // The window has read the log; the import saves its rows; then OK.
    for (int round = 0; round < 3; ++round) {
        const Round r(round_folder(round));
        const auto window = r.driver(QStringLiteral("fill-up"), fill_up_options(true));
        QVERIFY(window->wait_until_loaded());
        const ProcessResult i = r.import(r.first_csv())->finish();
        QVERIFY2(i.finished && i.status == 0, i.err.constData());
        window->go_on();
        const ProcessResult w = window->finish();
        QVERIFY2(ended_honestly(w, {kDriverStale}), w.err.constData());

        const QList<GasEntry> log = fuel_log_now(r.work);
        QString missing = missing_rows(QStringLiteral("the import"), kFirstRows, log);
        if (w.status == 0) {
            missing += missing_rows(QStringLiteral("the window"), {kWindowFillUp}, log);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QCOMPARE(log.size(),
                 garage_fuel_log().size() + kFirstRows.size() + (w.status == 0 ? 1 : 0));
    }
}

void TwoWritersTest::stale_delete_after_an_import() {
    // The fuel log window shows the log and its entry 2 (27300 miles) is
    // chosen; an import saves its rows; then Delete Entry.
    for (int round = 0; round < 3; ++round) {
        const Round r(round_folder(round));
        const auto window =
            r.driver(QStringLiteral("delete-fuel-entry"),
                     {QStringLiteral("--entry"), QStringLiteral("2"), QStringLiteral("--wait")});
        QVERIFY(window->wait_until_loaded());
        const ProcessResult i = r.import(r.first_csv())->finish();
        QVERIFY2(i.finished && i.status == 0, i.err.constData());
        const QList<GasEntry> imported = fuel_log_now(r.work);
        window->go_on();
        const ProcessResult w = window->finish();
        QVERIFY2(ended_honestly(w, {kDriverStale}), w.err.constData());

        const QList<GasEntry> log = fuel_log_now(r.work);
        QVERIFY2(missing_rows(QStringLiteral("the import"), kFirstRows, log).isEmpty(),
                 qPrintable(missing_rows(QStringLiteral("the import"), kFirstRows, log)));
        if (w.status == 0) {
            // Worked from the file as it is now: only the chosen entry went.
            QCOMPARE(log.size(), imported.size() - 1);
            QCOMPARE(times_in_log(log, QDate(2024, 4, 2), 27300, 10.0f), 0);
        } else {
            QCOMPARE(log, imported);  // refused: nothing written
        }
    }
}

QTEST_GUILESS_MAIN(TwoWritersTest)
#include "tst_two_writers.moc"

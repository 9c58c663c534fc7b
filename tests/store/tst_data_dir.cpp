// The data directory's paths and name rules, and the clocks and random source
// that the context hands to every screen.
#include <QtTest>

#include "store/app_context.h"
#include "store/data_dir.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::TempWorkDir;
using mantivo::test::write_file;

// Each private slot runs as one test case in declaration order, and QtTest feeds file_names the
// rows of file_names_data by the _data suffix.
class DataDirTest : public QObject {
    Q_OBJECT

private slots:
    void file_names_data();
    void file_names();
    void paths();
    void existence_means_an_ordinary_file();
    void installed_files_come_second();
    void fixed_clock();
    void system_clock_time_of_day();
    void seeded_random();
};

// Refusal goes by separators and whole-name dots, not by a ".." substring: "a..b" passes while
// "../x", "." and ".." fail, as do empty names and an embedded NUL.
void DataDirTest::file_names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("base name") << "Blueedan" << true;
    QTest::newRow("with extension") << "Blueedan.gas" << true;
    QTest::newRow("with blank") << "Blue dan" << true;
    QTest::newRow("dots inside") << "a..b" << true;
    QTest::newRow("parent path") << "../x" << false;
    QTest::newRow("sub folder") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("NUL inside") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                << false;
}

// One row checks that is_plain_file_name, data_file and working_file all agree: an accepted name
// joins under MNVDATA for data files and directly under the working folder otherwise.
void DataDirTest::file_names() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);

    QCOMPARE(DataDir::is_plain_file_name(name), accepted);
    // No installed folder is set, so working_file answers with the working folder's path even
    // though /work/here need not exist.
    const DataDir dir(QStringLiteral("/work/here"));
    const auto data = dir.data_file(name);
    const auto working = dir.working_file(name);
    QCOMPARE(data.ok(), accepted);
    QCOMPARE(working.has_value(), accepted);
    if (accepted) {
        QCOMPARE(*data, QStringLiteral("/work/here/MNVDATA/") + name);
        QCOMPARE(*working, QStringLiteral("/work/here/") + name);
    }
}

void DataDirTest::paths() {
    // The constructor cleans the path: "/work/here/../there/" folds the ".." and drops the
    // trailing slash, giving "/work/there".
    const DataDir dir(QStringLiteral("/work/here/../there/"));
    QCOMPARE(dir.working_dir(), QStringLiteral("/work/there"));
    QCOMPARE(dir.data_dir(), QStringLiteral("/work/there/MNVDATA"));
    QCOMPARE(*dir.data_file(kCarInfoFile), QStringLiteral("/work/there/MNVDATA/carinfo.dat"));
}

void DataDirTest::existence_means_an_ordinary_file() {
    TempWorkDir work;
    const DataDir dir = work.data_dir();
    QVERIFY(!dir.data_file_exists(kSettingsFile));
    work.write_data(kSettingsFile, "250,500,1,500\r\n");
    QVERIFY(dir.data_file_exists(kSettingsFile));
    // A folder with the file's name makes data_file_exists false, so existence means an ordinary
    // file and not just any entry.
    QVERIFY(QDir(dir.data_dir()).mkdir(kBackupInfoFile));  // a folder of that name is no file
    QVERIFY(!dir.data_file_exists(kBackupInfoFile));
    // This name leads back to the settings.dat just written, yet it is still refused because it
    // leaves the folder.
    QVERIFY(!dir.data_file_exists(QStringLiteral("../MNVDATA/settings.dat")));
}

// Help texts and pictures: the working folder's own first, then those of the
// installed program; names that leave the folder are refused either way.
void DataDirTest::installed_files_come_second() {
    TempWorkDir work;
    QTemporaryDir installed;
    write_file(installed.path() + QStringLiteral("/select.txt"), "installed");
    write_file(installed.path() + QStringLiteral("/go!.bmp"), "installed");
    write_file(work.path() + QStringLiteral("/go!.bmp"), "own");

    DataDir dir(work.path());
    // With no installed folder, a file missing locally still resolves to the working folder.
    QCOMPARE(*dir.working_file(QStringLiteral("select.txt")),
             work.path() + QStringLiteral("/select.txt"));
    dir.set_installed_dir(installed.path());
    // Once the installed folder is set, select.txt, which is missing locally, resolves to the
    // installed copy.
    QCOMPARE(*dir.working_file(QStringLiteral("select.txt")),
             installed.path() + QStringLiteral("/select.txt"));
    // Present in both places, the working folder's copy wins.
    QCOMPARE(*dir.working_file(QStringLiteral("go!.bmp")),
             work.path() + QStringLiteral("/go!.bmp"));
    // Missing in both: the working folder's name, which the caller fails to open.
    QCOMPARE(*dir.working_file(QStringLiteral("rout1.txt")),
             work.path() + QStringLiteral("/rout1.txt"));
    QVERIFY(!dir.working_file(QStringLiteral("../select.txt")));
}

void DataDirTest::fixed_clock() {
    TempWorkDir work;
    // make_context given a date yields a context whose clock is fixed to that day.
    auto context = work.make_context(QDate(2024, 1, 31));
    QCOMPARE(context->clock->today(), QDate(2024, 1, 31));
    QCOMPARE(context->dir.working_dir(), QDir::cleanPath(work.path()));

    // The second argument is the time of day in seconds, so 3600.5 is half a second past one
    // o'clock.
    FixedClock clock(QDate(2024, 1, 31), 3600.5);
    QCOMPARE(clock.seconds_of_day(), 3600.5);
    // From 31 January 2024 a month ahead clamps to 29 February, a leap day, and one day more rolls
    // into 1 March.
    clock.advance_months(1);
    QCOMPARE(clock.today(), QDate(2024, 2, 29));
    clock.advance_days(1);
    QCOMPARE(clock.today(), QDate(2024, 3, 1));
    clock.set_today(QDate(2001, 6, 5));
    QCOMPARE(clock.today(), QDate(2001, 6, 5));
}

void DataDirTest::system_clock_time_of_day() {
    const SystemClock clock;
    const double seconds = clock.seconds_of_day();
    QVERIFY(seconds >= 0.0);
    // The real clock's value is only bounded: 0 up to, but not including, 86400 seconds (24 ×
    // 3600).
    QVERIFY(seconds < 86400.0);
    QVERIFY(clock.today().isValid());
}

void DataDirTest::seeded_random() {
    // Two generators with the same seed must yield the same 100 draws, each in [0, 1).
    SeededRandom a(42);
    SeededRandom b(42);
    QList<double> first;
    for (int i = 0; i < 100; ++i) {
        const double u = a.next_uniform();
        QVERIFY(u >= 0.0 && u < 1.0);
        QCOMPARE(b.next_uniform(), u);
        first.append(u);
    }
    // This guards against a generator that returns a constant.
    QVERIFY(first.first() != first.last());
    a.seed(42);  // seeding again starts the same sequence again
    QCOMPARE(a.next_uniform(), first.first());
    a.seed(43);
    QVERIFY(a.next_uniform() != first.first());
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DataDirTest)
#include "tst_data_dir.moc"

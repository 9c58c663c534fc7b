// The command line run as the user runs it: the program as a process on a
// fixture folder. No display is to be had (the platform plugin named does not
// exist), so a command that made a window would fail. Today is fixed with the
// hidden option --today=2024-06-15, which only tests use.
#include <unistd.h>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include "cli_garage.h"
#include "cli_process.h"
#include "fuel/mileage_update_logic.h"
#include "store/maint_log_file.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/writer_lock.h"
#include "units/units_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The garage with its logs, its folder's costs in US dollars whatever the
// locale the tests run in.
void write_fixture(const TempWorkDir& work) {
    write_garage(work, true);
    work.write_data(QStringLiteral("mantivo.currency"), "USD\r\n");
}

// Effective user id 0 is root, whose file access permission bits do not limit; the slots that take
// read or write permission away skip when this is true, since the refusals they expect would never
// come.
bool running_as_root() {
    return ::geteuid() == 0;
}

// An import file of these rows below the header.
QString import_file(const TempWorkDir& work, const QByteArray& rows) {
    // Each call overwrites fill-ups.csv in the working folder with this program's own header
    // (date, odometer, gallons) followed by the rows as given, so the rows must bring their own
    // line ends; the returned path is what import-fuel is handed.
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, "date,odometer,gallons\n" + rows);
    return csv;
}

// A text that is not JSON is only warned about: fromJson then gives a null document whose object()
// is empty, so the caller's comparisons fail on missing keys while the warning shows the text and
// the parser's reason.
QJsonObject json_of(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "not JSON:" << error.errorString() << text;
    }
    return doc.object();
}

}  // namespace

// Every slot runs the built program as a child process through run_program and judges it only by
// its exit status, its stdout and stderr, and the files left behind, compared through snapshot.
// Across the slots status 0 is success, 1 a status report with something overdue, and 2 an error
// or refusal; a refused write must leave the snapshot equal to the one taken before the run.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void version_and_help();
    void status_text_data();
    void status_text();
    void status_json();
    void status_of_every_vehicle();
    void vehicle_names_data();
    void vehicle_names();
    void data_folder();
    void export_with_range_data();
    void export_with_range();
    void export_refusals();
    void import_good_file_data();
    void import_good_file();
    void import_refuses_bad_rows();
    void import_dry_run();
    void import_refuses_gallons_data();
    void import_refuses_gallons();
    void import_skips_rows_in_the_log_data();
    void import_skips_rows_in_the_log();
    void import_run_again_adds_nothing();
    void import_history_before_a_vehicle_made_today();
    void import_a_newer_export_on_top_of_an_older_one();
    void import_headlines_count_what_they_say_data();
    void import_headlines_count_what_they_say();
    void import_tracker_files_data();
    void import_tracker_files();
    void import_shows_the_columns_of_another_shape();
    void import_date_orders_data();
    void import_date_orders();
    void import_columns_and_units_options_data();
    void import_columns_and_units_options();
    void import_two_digit_years_move_with_today_data();
    void import_two_digit_years_move_with_today();
    void import_into_a_kilometre_vehicle_shows_its_units();
    void import_asks_at_the_vehicles_scaled_jump_data();
    void import_asks_at_the_vehicles_scaled_jump();
    void status_and_export_name_the_units_data();
    void status_and_export_name_the_units();
    void status_and_export_refuse_a_damaged_units_file();
    void an_export_in_other_units_imports_back_data();
    void an_export_in_other_units_imports_back();
    void read_only_commands_refuse_bad_files_data();
    void read_only_commands_refuse_bad_files();
    void commands_finish_a_stopped_change_first();
    void commands_wait_for_another_writer();
    void read_only_data_folder();
};

void CommandsTest::version_and_help() {
    // These three runs get no work folder: the version, the help text and the refusal of an
    // unknown command all come out without any vehicle data to read.
    const Run version = run_program({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("Mantivo 2.0\n"));

    const Run help = run_program({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.contains(QStringLiteral("import-fuel VEHICLE FILE.csv")),
             qPrintable(help.out));
    QVERIFY(!help.out.contains(QStringLiteral("--today")));  // the tests' option stays hidden
    // The export's help names the columns of a vehicle in other units.
    const Run export_help = run_program({QStringLiteral("export"), QStringLiteral("--help")});
    QCOMPARE(export_help.status, 0);
    QVERIFY2(export_help.out.contains(QStringLiteral("mileage_km")) &&
                 export_help.out.contains(QStringLiteral("l_per_100km")),
             qPrintable(export_help.out));

    // An unknown first word is a usage error: exit status 2, with the word quoted in err.
    const Run unknown = run_program({QStringLiteral("frobnicate")});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.contains(QStringLiteral("unknown command \"frobnicate\"")));
}

// Each row is the whole text report for one vehicle on the fixture date 2024-06-15. The exit
// status is 1 only when an item is OVERDUE; a DUE item alone, as for Red Wagon, leaves it at 0.
// The item due by date on 2024-06-15 itself is DUE, not yet OVERDUE. The third row names its
// vehicle by its list line, year and description, and the report heads with that same line.
void CommandsTest::status_text_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report");

    QTest::newRow("overdue") << "Blue Sedan" << 1
                             << "1999 Blue Sedan\n"
                                "  Mileage: 27999 (updated 2024-06-01)\n"
                                "  Service notice: 2 service item(s) are OVERDUE!\n"
                                "  Due by mileage:\n"
                                "    OVERDUE  22500      Rotate tires\n"
                                "    DUE      28000      Change oil and filter\n"
                                "  Due by date:\n"
                                "    OVERDUE  2024-04-01 Rotate tires\n"
                                "    DUE      2024-06-15 Change oil and filter\n";
    QTest::newRow("due") << "Red Wagon" << 0
                         << "2005 Red Wagon\n"
                            "  Mileage: 1200 (updated 2024-06-01)\n"
                            "  Service notice: 1 service item(s) are DUE!\n"
                            "  Due by mileage:\n"
                            "    DUE      1300       Change oil\n"
                            "  Due by date: nothing\n";
    QTest::newRow("nothing due") << "2010 Green Coupe" << 0
                                 << "2010 Green Coupe\n"
                                    "  Mileage: 5000 (updated 2024-06-01)\n"
                                    "  Service notice: No service items are due\n"
                                    "  Due by mileage: nothing\n"
                                    "  Due by date: nothing\n";
}

// err is compared first so that a run which failed shows its message in the test output instead of
// a bare difference in out.
void CommandsTest::status_text() {
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QString, report);
    TempWorkDir work;
    write_fixture(work);

    const Run run = run_program(on(work, {QStringLiteral("status"), name}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, report);
    QCOMPARE(run.status, status);
}

// The JSON form carries the same facts as the text report in machine form: mileage as a number,
// statuses in lower case, due dates as ISO strings and item as a number instead of the item's
// name. The exit status follows the same rule as the text form.
void CommandsTest::status_json() {
    TempWorkDir work;
    write_fixture(work);

    const Run run = run_program(on(
        work, {QStringLiteral("status"), QStringLiteral("Blue Sedan"), QStringLiteral("--json")}));
    QCOMPARE(run.status, 1);
    const QJsonObject root = json_of(run.out);
    QCOMPARE(root[QStringLiteral("date")].toString(), QStringLiteral("2024-06-15"));
    const QJsonArray vehicles = root[QStringLiteral("vehicles")].toArray();
    QCOMPARE(vehicles.size(), 1);
    const QJsonObject blue = vehicles[0].toObject();
    QCOMPARE(blue[QStringLiteral("vehicle")].toString(), QStringLiteral("1999 Blue Sedan"));
    QCOMPARE(blue[QStringLiteral("mileage")].toInt(), 27999);
    QCOMPARE(blue[QStringLiteral("overdue")].toBool(), true);
    QCOMPARE(blue[QStringLiteral("notice")].toString(),
             QStringLiteral("2 service item(s) are OVERDUE!"));
    const QJsonArray mi = blue[QStringLiteral("by_mileage")].toArray();
    QCOMPARE(mi.size(), 2);
    // The first mileage row is the overdue one at 22500 that the text report shows as Rotate
    // tires; its item is 5.
    QCOMPARE(mi[0].toObject()[QStringLiteral("item")].toInt(), 5);
    QCOMPARE(mi[0].toObject()[QStringLiteral("status")].toString(), QStringLiteral("overdue"));
    QCOMPARE(mi[0].toObject()[QStringLiteral("due_mileage")].toInt(), 22500);
    QCOMPARE(mi[1].toObject()[QStringLiteral("status")].toString(), QStringLiteral("due"));
    const QJsonArray dt = blue[QStringLiteral("by_date")].toArray();
    QCOMPARE(dt.size(), 2);
    QCOMPARE(dt[1].toObject()[QStringLiteral("due_date")].toString(), QStringLiteral("2024-06-15"));
    // counts holds totals by kind; overdue_by_date is 1, matching the single OVERDUE row under Due
    // by date in the text report.
    QCOMPARE(blue[QStringLiteral("counts")].toObject()[QStringLiteral("overdue_by_date")].toInt(),
             1);
}

// With no vehicle named, status covers every vehicle of carinfo.dat in file order, and one overdue
// vehicle makes the exit status 1 for the whole run.
void CommandsTest::status_of_every_vehicle() {
    TempWorkDir work;
    write_fixture(work);

    const Run all = run_program(on(work, {QStringLiteral("status"), QStringLiteral("--json")}));
    QCOMPARE(all.status, 1);  // one of them is overdue
    const QJsonArray vehicles = json_of(all.out)[QStringLiteral("vehicles")].toArray();
    // vehicles keeps carinfo.dat's order, so the third entry is Green Coupe.
    QCOMPARE(vehicles.size(), 3);
    QCOMPARE(vehicles[2].toObject()[QStringLiteral("vehicle")].toString(),
             QStringLiteral("2010 Green Coupe"));
    QCOMPARE(vehicles[2].toObject()[QStringLiteral("overdue")].toBool(), false);

    // Without the overdue vehicle nothing is overdue.
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("2005", "Red Wagon", "Red agon", "1200", "NO"),
                                 vehicle("2010", "Green Coupe", "Greeoupe", "5000", "NO")});
    // carinfo.dat now lacks Blue Sedan, so nothing is overdue and the status drops to 0. In text
    // form one report follows another with a blank line between, which the "\n\n" check depends
    // on.
    const Run calm = run_program(on(work, {QStringLiteral("status")}));
    QCOMPARE(calm.status, 0);
    QVERIFY(calm.out.startsWith(QStringLiteral("2005 Red Wagon\n")));
    QVERIFY(calm.out.contains(QStringLiteral("\n\n2010 Green Coupe\n")));

    // An item file that cannot be read is an error, told with the vehicle;
    // the others are still reported.
    QVERIFY(QFile::remove(work.data_path(QStringLiteral("Greeoupe"))));
    QVERIFY(QDir(work.data_path(QString())).mkdir(QStringLiteral("Greeoupe")));
    const Run broken = run_program(on(work, {QStringLiteral("status")}));
    QCOMPARE(broken.status, 2);
    QVERIFY2(broken.err.contains(QStringLiteral("2010 Green Coupe: ")), qPrintable(broken.err));
    QVERIFY(broken.out.startsWith(QStringLiteral("2005 Red Wagon\n")));
}

// A name matches a vehicle by its description, by its list line of year and description, or in
// another letter case. The two 2001 Twin records make both "Twin" and "2001 Twin" ambiguous, so
// both are refused with status 2, while "2002 Twin" picks out the only record of that year.
void CommandsTest::vehicle_names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("first_line");

    QTest::newRow("description") << "Red Wagon" << 0 << "2005 Red Wagon";
    QTest::newRow("list line") << "2005 Red Wagon" << 0 << "2005 Red Wagon";
    QTest::newRow("other case") << "red wagon" << 0 << "2005 Red Wagon";
    QTest::newRow("unknown") << "Yellow Van" << 2 << "";
    QTest::newRow("ambiguous") << "Twin" << 2 << "";
    QTest::newRow("ambiguous by line of the same year") << "2001 Twin" << 2 << "";
    QTest::newRow("by line where the years differ") << "2002 Twin" << 0 << "2002 Twin";
}

// All four records name the same item files and mileage, so any of them could be reported and only
// the name given decides the outcome.
void CommandsTest::vehicle_names() {
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QString, first_line);
    TempWorkDir work;
    write_fixture(work);
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("2005", "Red Wagon", "Red agon", "1200", "NO"),
                                 vehicle("2001", "Twin", "Red agon", "1200", "NO"),
                                 vehicle("2001", "Twin", "Red agon", "1200", "NO"),
                                 vehicle("2002", "Twin", "Red agon", "1200", "NO")});

    const Run run = run_program(on(work, {QStringLiteral("status"), name}));
    QCOMPARE(run.status, status);
    // On success only the heading line of out is compared. On refusal out must stay empty and err
    // must list every vehicle by its list line in file order, duplicates included.
    if (status == 0) {
        QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0), first_line);
    } else {
        QCOMPARE(run.out, QString());
        // The error lists every vehicle by its line.
        QVERIFY2(
            run.err.contains(QStringLiteral("The vehicles are:\n  2005 Red Wagon\n  2001 Twin\n"
                                            "  2001 Twin\n  2002 Twin\n")),
            qPrintable(run.err));
    }
}

void CommandsTest::data_folder() {
    TempWorkDir work;
    write_fixture(work);
    // elsewhere is a second, empty temporary folder. The first run names the data folder itself
    // with --data-dir= and passes --today by hand, since it is not built with on(). Later runs use
    // elsewhere as working folder and home, so no default location holds data until one is made
    // there.
    QTemporaryDir elsewhere;

    // The MNVDATA folder itself named: its parent is the working folder.
    const Run named = run_program({QStringLiteral("status"), QStringLiteral("Red Wagon"),
                                   QStringLiteral("--today=2024-06-15"),
                                   QStringLiteral("--data-dir=") + work.data_path(QString())});
    QCOMPARE(named.status, 0);
    QVERIFY(named.out.startsWith(QStringLiteral("2005 Red Wagon\n")));

    // Started in the working folder, without options.
    const Run here = run_program({QStringLiteral("status"), QStringLiteral("Red Wagon"),
                                  QStringLiteral("--today=2024-06-15")},
                                 work.path(), elsewhere.path());
    QCOMPARE(here.status, 0);

    // Elsewhere, the default is ~/Mantivo, which this home does not have.
    const Run none = run_program({QStringLiteral("status")}, elsewhere.path(), elsewhere.path());
    // With no option and no data folder below the working folder, the run turns to the home's
    // default, fails with status 2 and names in err the full MNVDATA path it looked for.
    QCOMPARE(none.status, 2);
    QVERIFY2(none.err.contains(elsewhere.path() + QStringLiteral("/Mantivo/MNVDATA")),
             qPrintable(none.err));
    QVERIFY(!QFileInfo::exists(elsewhere.path() + QStringLiteral("/Mantivo")));  // nothing made

    // An empty data folder has no vehicles, and nothing is due.
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Mantivo/MNVDATA")));
    const Run empty = run_program({QStringLiteral("status")}, elsewhere.path(), elsewhere.path());
    // An existing but empty MNVDATA, with no carinfo.dat in it, is not an error: status 0 and a
    // one-line report.
    QCOMPARE(empty.status, 0);
    QCOMPARE(empty.out, QStringLiteral("No vehicles.\n"));
}

void CommandsTest::export_with_range_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("csv");

    // The log's first record is its opening reading, 0 gallons and 0.00 mpg. Each later figure is
    // the distance since the record before over the gallons: (27300 - 27000) / 10 = 30.00, 350 /
    // 11.5 = 30.43 and 349 / 12.25 = 28.49. Lines end in CR LF, and cost_usd is empty for fill-ups
    // that keep no cost.
    QTest::newRow("fuel, whole log by mileage") << QStringList{"--fuel"}
                                                << "date,mileage,gallons,mpg,cost_usd\r\n"
                                                   "2024-03-01,27000,0,0.00,\r\n"
                                                   "2024-04-02,27300,10,30.00,\r\n"
                                                   "2024-05-03,27650,11.5,30.43,\r\n"
                                                   "2024-06-01,27999,12.25,28.49,\r\n";
    // Both ends are inclusive: the fill-up dated 2024-04-02 is kept. --to takes the month-first
    // 5/31/2024 as well as ISO dates, and puts the 2024-06-01 record outside.
    QTest::newRow("fuel, range") << QStringList{"--fuel", "--from", "2024-04-02", "--to",
                                                "5/31/2024"}
                                 << "date,mileage,gallons,mpg,cost_usd\r\n"
                                    "2024-04-02,27300,10,30.00,\r\n"
                                    "2024-05-03,27650,11.5,30.43,\r\n";
    // A description holding a comma and quotes is written inside quotes with each inner quote
    // doubled, the usual CSV rule, so it reads back as one field.
    QTest::newRow("maintenance, range in date order")
        << QStringList{"--maintenance", "--from", "2024-04-01", "--to", "2024-06-30"}
        << "date,mileage,description,cost_usd\r\n"
           "2024-04-10,27350,\"Oil change, 5W-30 \"\"synthetic\"\"\",\r\n"
           "2024-05-20,27700,Rotate tires,\r\n";
    // With --from alone the range runs to the end of the log.
    QTest::newRow("maintenance, from only") << QStringList{"--maintenance", "--from", "2024-05-01"}
                                            << "date,mileage,description,cost_usd\r\n"
                                               "2024-05-20,27700,Rotate tires,\r\n";
}

void CommandsTest::export_with_range() {
    QFETCH(QStringList, options);
    QFETCH(QString, csv);
    TempWorkDir work;
    write_fixture(work);
    const QByteArray gas_before = work.read_data(QStringLiteral("Blueedan.gas"));

    // The same export is made twice: to stdout, then with -o into a file. With -o nothing goes to
    // stdout and the file holds exactly the CSV shown, as UTF-8.
    const Run shown = run_program(
        on(work, QStringList{QStringLiteral("export"), QStringLiteral("Blue Sedan")} + options));
    QCOMPARE(shown.err, QString());
    QCOMPARE(shown.status, 0);
    QCOMPARE(shown.out, csv);

    const QString file = work.path() + QStringLiteral("/out.csv");
    const Run written =
        run_program(on(work, QStringList{QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                                         QStringLiteral("-o"), file} +
                                 options));
    QCOMPARE(written.status, 0);
    QCOMPARE(written.out, QString());
    QCOMPARE(read_file(file), csv.toUtf8());
    // The fuel log's bytes are compared with those read before the first run, so neither export,
    // to stdout or to a file, wrote to it.
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
}

// Each refusal exits with status 2, prints nothing on out and gives its reason in err, of which
// only a fragment is checked. The third row's fragment is the start of the second row's message,
// since both get the same refusal. The last row points -o into a folder that does not exist, and
// the message must carry that path.
void CommandsTest::export_refusals() {
    TempWorkDir work;
    write_fixture(work);
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{"export", "Red Wagon", "--fuel"}, "2005 Red Wagon: This vehicle keeps no fuel log."},
        {{"export", "Blue Sedan"}, "export takes one of --fuel and --maintenance"},
        {{"export", "Blue Sedan", "--fuel", "--maintenance"}, "export takes one of --fuel"},
        {{"export", "Blue Sedan", "--fuel", "--from", "2/30/2024"}, "\"2/30/2024\" is no date"},
        {{"export", "Blue Sedan", "--fuel", "--from", "2024-06-01", "--to", "2024-05-01"},
         "--to lies before --from"},
        {{"export", "Blue Sedan", "--fuel", "-o", work.path() + "/no/such/folder/x.csv"},
         "/no/such/folder/x.csv"},
    };
    // The cases share one fixture folder, since every one of them is refused and none may write.
    for (const auto& c : cases) {
        const Run run = run_program(on(work, c.arguments));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(c.error), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
}

// Both rows import the same two fill-ups, 28100 on 3.5 gallons on 2024-06-05 and 28400 on 10 on
// 2024-06-10, so one expected log serves both.
void CommandsTest::import_good_file_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("notes");  // after the "Added" line

    QTest::newRow("comma, ISO dates")
        << QByteArray("Date,Odometer,Gallons\r\n2024-06-05,28100,3.5\r\n2024-06-10,28400,10\r\n")
        << QString();
    // The second file differs from the first in most ways a CSV can: a byte order mark before the
    // header, semicolons between fields, another letter case and column order, an extra Station
    // column with a quoted semicolon, a decimal comma in 3,5, month-first dates and a two-digit
    // year. Only the unknown Station column draws a note.
    QTest::newRow("semicolon, month first, decimal comma, other columns, BOM")
        << QByteArray(
               "\xEF\xBB\xBF"
               "Station;GALLONS;date;mileage\n\"Shell; Main St\";3,5;6/5/2024;28100\n"
               "x;10;6/10/24;28400\n")
        << "The file's column \"Station\" is not kept: the fuel log has no place for it, or works "
           "it out itself.\n";
}

void CommandsTest::import_good_file() {
    QFETCH(QByteArray, file);
    QFETCH(QString, notes);
    TempWorkDir work;
    write_fixture(work);
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, file);

    // 6/5/2024 and 6/10/24 read both ways: the file's order is given.
    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv,
                              QStringLiteral("--date-order"), QStringLiteral("mdy")}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("Added 2 fill-up(s) to 1999 Blue Sedan; its mileage is now 28400.\n") +
                 notes);

    // Appended after the file's last record as the update dialog appends:
    // MPG from the highest mileage before each entry.
    QList<GasEntry> expected = kGarageFuel;
    // Traced: 28100 - 27999 = 101 miles on 3.5 gallons is 28.857 mpg, and 28400 - 28100 = 300
    // miles on 10 gallons is 30; both figures are narrowed to float as the log's records hold
    // them.
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 5)), 28100, 3.5f, float(101 / 3.5)});
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 10)), 28400, 10.0f, float(300 / 10.0)});
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), record_file_bytes(expected));

    // The vehicle's mileage as given, updated today.
    const Result<QList<CarInfo>> read =
        record_file::read_all<CarInfo>(work.data_path(kCarInfoFile), kMaxVehicles);
    QVERIFY(read);
    const QList<CarInfo>& cars = *read;
    // The mileage is kept as text, and its date becomes the run's today, 2024-06-15, not the last
    // fill-up's 2024-06-10.
    QCOMPARE(cars[0].mileage, QStringLiteral("28400"));
    QCOMPARE(cars[0].mileage_date, date_to_ole(QDate(2024, 6, 15)));
    // Red Wagon's record is compared whole to show that only Blue Sedan's record was rewritten.
    QCOMPARE(cars[1], vehicle("2005", "Red Wagon", "Red agon", "1200", "NO"));

    // The status follows the new mileage.
    const Run status =
        run_program(on(work, {QStringLiteral("status"), QStringLiteral("Blue Sedan")}));
    // A later status run reads the new record: the mileage line shows the new reading with today's
    // date.
    QVERIFY(status.out.contains(QStringLiteral("Mileage: 28400 (updated 2024-06-15)")));
}

void CommandsTest::import_refuses_bad_rows() {
    TempWorkDir work;
    write_fixture(work);
    const QByteArray gas_before = work.read_data(QStringLiteral("Blueedan.gas"));
    const QByteArray cars_before = work.read_data(kCarInfoFile);
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv,
               "date,odometer,gallons\n"
               "2024-06-05,28100,3.5\n"
               "2024-06-10,28050,10\n"
               "2024-06-12,28300,10\n");

    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("mantivo: %1: nothing was imported; this row is refused:\n"
                                     "  line 3: You entered an update mileage less than your "
                                     "current mileage. You can't do that. Please re-enter.\n")
                          .arg(csv));
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
    QCOMPARE(work.read_data(kCarInfoFile), cars_before);

    // Every refused row is named, each with its reason.
    write_file(csv,
               "date,odometer,gallons\n"
               "2024-06-20,28100,3.5\n"
               "2024-06-05,28100,0\n"
               "2024-06-06,28,200,3\n"
               "5/1/2024,28300,2\n"
               "someday,28400,2\n"
               "2024-06-14,28500\n");
    const Run many =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv,
                              QStringLiteral("--date-order"), QStringLiteral("mdy")}));
    QCOMPARE(many.status, 2);
    // Empty parts are skipped so the final newline adds no line; lines[0] is the heading, and the
    // six reasons follow in row order.
    const QStringList lines = many.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[1],
             QStringLiteral("  line 2: Invalid Date! Can't be greater than current date!"));
    QCOMPARE(lines[2], QStringLiteral("  line 3: Error. Number of gallons used must be entered!"));
    QCOMPARE(lines[3], QStringLiteral("  line 4: You entered an update mileage less than your "
                                      "current mileage. You can't do that. Please re-enter."));
    QCOMPARE(lines[4], QStringLiteral("  line 5: Error. The date you entered is earlier than "
                                      "your last mileage entry. Please re-enter the date."));
    QCOMPARE(lines[5],
             QStringLiteral("  line 6: \"someday\" is no date (write 2024-06-15 or 6/15/2024)"));
    QCOMPARE(lines[6], QStringLiteral("  line 7: Error. Number of gallons used must be entered!"));
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
    QCOMPARE(work.read_data(kCarInfoFile), cars_before);

    // A file of no shape it knows, and a vehicle without a fuel log. The
    // message shows the command, as called, with the --columns that would
    // read the file (the odometer guessed from its header).
    write_file(csv, "when,odometer\n2024-06-05,28100\n");
    // The suggested command quotes "Blue Sedan" because the name holds a space, fills odometer=
    // from the header's own odometer column and leaves COL where no column could be guessed; the
    // header is shown as written.
    const Run columns =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    QCOMPARE(columns.status, 2);
    QCOMPARE(columns.err,
             QStringLiteral("mantivo: %1: line 1: the header row (when,odometer) is of no shape "
                            "import-fuel knows (this program's date, odometer and gallons, "
                            "LubeLogger, Fuelly, Fuelio, Drivvo); name its columns with "
                            "--columns, as in:\n  mantivo import-fuel \"Blue Sedan\" %1 "
                            "--columns date=COL,odometer=odometer,fuel=COL\n")
                 .arg(csv));
    // Red Wagon keeps no fuel log; the check below that no "Red agon.gas" appeared shows the
    // refusal does not start one.
    const Run no_log =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Red Wagon"), csv}));
    QCOMPARE(no_log.status, 2);
    QVERIFY(no_log.err.contains(QStringLiteral("keeps no fuel log")));
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
    QVERIFY(!work.data_exists(QStringLiteral("Red agon.gas")));
}

// A dry run lists each row with its figure: 101 miles on 3.5 gallons is 28.86 mpg, and 29400 -
// 28100 = 1300 miles on 10 gallons is 130.00 mpg. The second row draws both of the update dialog's
// questions, the mileage jump and the doubtful values, printed under its line; a dry run with
// questions still exits 0 and writes nothing.
void CommandsTest::import_dry_run() {
    TempWorkDir work;
    write_fixture(work);
    const QByteArray gas_before = work.read_data(QStringLiteral("Blueedan.gas"));
    const QByteArray cars_before = work.read_data(kCarInfoFile);
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, "date,odometer,gallons\n2024-06-05,28100,3.5\n2024-06-10,29400,10\n");

    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv,
                              QStringLiteral("--dry-run")}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral(
                 "Would add 2 fill-up(s) to 1999 Blue Sedan:\n"
                 "  line 2: 2024-06-05  28100 miles  3.5 gallons  28.86 mpg\n"
                 "  line 3: 2024-06-10  29400 miles  10 gallons  130.00 mpg\n"
                 "    the update dialog would ask: You entered a substantially higher mileage. Is "
                 "this correct?\n"
                 "    the update dialog would ask: Are you sure the values you entered are "
                 "correct?\n"
                 "Its mileage would become 29400. Nothing was written.\n"));
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
    QCOMPARE(work.read_data(kCarInfoFile), cars_before);
}

void CommandsTest::import_refuses_gallons_data() {
    QTest::addColumn<QString>("mileage");
    QTest::addColumn<QString>("gallons");
    QTest::addColumn<QString>("reason");  // empty: the row is added

    // not_numeric covers values a floating-point parser could read but the gallons box takes none
    // of: infinity, not-a-number, an exponent and a minus sign.
    const QString not_numeric =
        QStringLiteral("Error. No periods, commas, or non-numeric input allowed!");
    const QString too_long = QStringLiteral(
        "the gallons \"%1\" are longer than the 5 characters the update dialog's gallons box "
        "takes");
    const QString mpg_too_big =
        QStringLiteral("its MPG of %1 does not fit the fuel log, which shows at most 999.99");
    QTest::newRow("infinity") << "28100"
                              << "inf" << not_numeric;
    QTest::newRow("not a number") << "28100"
                                  << "nan" << not_numeric;
    QTest::newRow("exponent") << "28100"
                              << "1e41" << not_numeric;
    QTest::newRow("negative") << "28100"
                              << "-5" << not_numeric;
    // Length is judged in characters before the value is: forty-one nines, 0.0000001 (nine
    // characters) and 12.345 (six) are all refused for passing the five characters the gallons box
    // holds.
    const QString digits_41(41, QLatin1Char('9'));
    QTest::newRow("41 digits") << "28100" << digits_41 << too_long.arg(digits_41);
    QTest::newRow("tiny, 9 characters") << "28100"
                                        << "0.0000001" << too_long.arg("0.0000001");
    QTest::newRow("6 characters") << "28100"
                                  << "12.345" << too_long.arg("12.345");
    // .0001 fits in five characters, but 28100 - 27999 = 101 miles on 0.0001 gallons is 1010000.00
    // mpg, far past the 999.99 the log can show.
    QTest::newRow("5 characters, MPG too big") << "28100"
                                               << ".0001" << mpg_too_big.arg("1010000.00");
    // 28998 - 27999 = 999 miles on 0.999 gallons is exactly 1000.00, the smallest figure refused;
    // 28999 - 27999 = 1000 miles on 1.01 gallons is 990.10 and is added.
    QTest::newRow("MPG of exactly 1000") << "28998"
                                         << "0.999" << mpg_too_big.arg("1000.00");
    QTest::newRow("MPG below 1000 is added") << "28999"
                                             << "1.01"
                                             << "";
    QTest::newRow("5 characters are added") << "28100"
                                            << "12.34"
                                            << "";
}

void CommandsTest::import_refuses_gallons() {
    QFETCH(QString, mileage);
    QFETCH(QString, gallons);
    QFETCH(QString, reason);
    TempWorkDir work;
    write_fixture(work);
    const QString csv =
        import_file(work, "2024-06-05," + mileage.toUtf8() + ',' + gallons.toUtf8());
    const auto before = snapshot(work);

    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    // On refusal the exact message is compared and the whole folder snapshot must be unchanged.
    if (!reason.isEmpty()) {
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QStringLiteral("mantivo: %1: nothing was imported; this row is refused:\n"
                                         "  line 2: %2\n")
                              .arg(csv, reason));
        QCOMPARE(snapshot(work), before);
        return;
    }
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The expected entry repeats the import's arithmetic: miles since 27999, the log's last
    // reading, over the gallons given, each narrowed to float.
    const double miles = mileage.toDouble() - 27999;
    QList<GasEntry> expected = kGarageFuel;
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 5)), mileage.toInt(),
                             float(gallons.toDouble()), float(miles / gallons.toDouble())});
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), record_file_bytes(expected));
}

void CommandsTest::import_skips_rows_in_the_log_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("in_log");

    QTest::newRow("the last fill-up") << QByteArray("2024-06-01,27999,12.25") << true;
    QTest::newRow("an earlier one") << QByteArray("2024-04-02,27300,10") << true;
    // The opening record, with its 0 gallons, matches too, so an export's first row does not trip
    // a re-import.
    QTest::newRow("the log's first record, as exported")
        << QByteArray("2024-03-01,27000,0") << true;
    QTest::newRow("month first, gallons written longer")
        << QByteArray("6/1/24,27999,12.250") << true;
    QTest::newRow("gallons equal as stored singles")
        << QByteArray("2024-06-01,27999,12.2500001") << true;
    // A re-export moves dates by a day and rounds the fuel anew.
    QTest::newRow("a day off, fuel rounded anew") << QByteArray("2024-06-02,27999,12.26") << true;
    QTest::newRow("fuel 0.02 apart") << QByteArray("2024-06-01,27999,12.27") << false;
    QTest::newRow("two days off") << QByteArray("2024-06-03,27999,12.25") << false;
    QTest::newRow("another mileage") << QByteArray("2024-06-02,27998,12.25") << false;
}

// A matched row is reported as nothing to add, with status 0. An unmatched one is checked as a new
// fill-up and refused. Either way the folder must stay as it was.
void CommandsTest::import_skips_rows_in_the_log() {
    QFETCH(QByteArray, row);
    QFETCH(bool, in_log);
    TempWorkDir work;
    write_fixture(work);
    const QString csv = import_file(work, row + '\n');
    const auto before = snapshot(work);

    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv,
                              QStringLiteral("--date-order"), QStringLiteral("mdy")}));
    if (in_log) {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("Nothing to add to 1999 Blue Sedan: the file's one row is "
                                         "already in its fuel log. Nothing was written.\n"));
    } else {
        // Not the same fill-up, so it is checked: it is no later than the log's last.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("line 2: ")), qPrintable(run.err));
    }
    // The snapshot is compared in both branches: neither a matched row nor a refused one may
    // write.
    QCOMPARE(snapshot(work), before);
}

void CommandsTest::import_run_again_adds_nothing() {
    TempWorkDir work;
    write_fixture(work);
    // Two fill-ups the log holds (below its last reading, so they would be
    // refused if they were checked) and two new ones.
    const QString csv = import_file(work,
                                    "2024-04-02,27300,10\n"
                                    "2024-06-05,28100,3.5\n"
                                    "2024-06-01,27999,12.25\n"
                                    "2024-06-10,28400,10\n");
    const QStringList import = {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv};
    const auto before = snapshot(work);

    const Run dry = run_program(on(work, import + QStringList{QStringLiteral("--dry-run")}));
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.startsWith(QStringLiteral("Would add 2 fill-up(s) to 1999 Blue Sedan:\n"
                                               "  line 3: 2024-06-05")),
             qPrintable(dry.out));
    QVERIFY2(dry.out.endsWith(QStringLiteral("Would skip 2 rows already in its fuel log.\n"
                                             "Its mileage would become 28400. Nothing was "
                                             "written.\n")),
             qPrintable(dry.out));
    QCOMPARE(snapshot(work), before);

    // The real run appends the two new fill-ups as import_good_file does: 101 miles on 3.5 gallons
    // and 300 on 10.
    const Run first = run_program(on(work, import));
    QCOMPARE(first.err, QString());
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out, QStringLiteral("Added 2 fill-up(s) to 1999 Blue Sedan; its mileage is now "
                                       "28400. Skipped 2 rows already in its fuel log.\n"));
    QList<GasEntry> expected = kGarageFuel;
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 5)), 28100, 3.5f, float(101 / 3.5)});
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 10)), 28400, 10.0f, float(300 / 10.0)});
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), record_file_bytes(expected));
    const auto imported = snapshot(work);

    // Run again, for real and as a dry run: every row is in the log now.
    for (const QStringList& arguments :
         {import, import + QStringList{QStringLiteral("--dry-run")}}) {
        // Every row now matches, the two new ones against what the first run added. Both the real
        // and the dry run exit 0, report nothing to add and leave the folder as the first run left
        // it.
        const Run again = run_program(on(work, arguments));
        QCOMPARE(again.err, QString());
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("Nothing to add to 1999 Blue Sedan: all 4 rows are "
                                           "already in its fuel log. Nothing was written.\n"));
        QCOMPARE(snapshot(work), imported);
    }

    // The log exported and imported again adds nothing either.
    const QString exported = work.path() + QStringLiteral("/exported.csv");
    // The export holds all six log entries, the fixture's four and the two added, the opening one
    // with its 0 gallons included.
    QCOMPARE(run_program(on(work, {QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                                   QStringLiteral("--fuel"), QStringLiteral("-o"), exported}))
                 .status,
             0);
    const Run round_trip = run_program(
        on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), exported}));
    QCOMPARE(round_trip.status, 0);
    // All six exported rows match the log, opening row included; the note on mpg follows because
    // the export carries a column the log does not store.
    QCOMPARE(round_trip.out, QStringLiteral("Nothing to add to 1999 Blue Sedan: all 6 rows are "
                                            "already in its fuel log. Nothing was written.\n"
                                            "The file's column \"mpg\" is not kept: the fuel log "
                                            "has no place for it, or works it out itself.\n"));
    QCOMPARE(snapshot(work), imported);
}

// The commonest road: the vehicle made today at 61000, then its history
// imported. The log becomes the one the user would have typed from the
// first fill-up on, the mileage stays, and only the real outlier is asked.
void CommandsTest::import_history_before_a_vehicle_made_today() {
    TempWorkDir work;
    write_fixture(work);
    const QDate today(2024, 6, 15);
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("1999", "Blue Sedan", "Blueedan", "61000", "YES"),
                                 vehicle("2005", "Red Wagon", "Red agon", "1200")});
    // opening is the vehicle's first log record: today's date, its mileage and no fuel or figure,
    // the same shape as the fixture log's first record.
    const GasEntry opening{date_to_ole(today), 61000, 0.0f, 0.0f};
    write_records(work, QStringLiteral("Blueedan.gas"), QList<GasEntry>{opening});
    // All five fill-ups come before the opening reading of 61000, by date and by mileage.
    const QString csv = import_file(work,
                                    "2024-05-03,59000,12.5\n"
                                    "2024-05-10,59290,9.8\n"
                                    "2024-05-17,59596,10.2\n"
                                    "2024-05-24,60196,10\n"
                                    "2024-05-31,60486,9.7\n");
    const QStringList import = {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv};
    const auto before = snapshot(work);
    const QByteArray cars_before = work.read_data(kCarInfoFile);
    const QString notes = QStringLiteral(
        "Line 2 (2024-05-03 at 59000) is now the log's opening reading: the fuel it bought (12.5) "
        "ran the distance before the log, so it has no figure.\n"
        "The log's opening reading of 2024-06-15 at 61000 gives way to it: its history goes back "
        "further.\n");

    const Run dry = run_program(on(work, import + QStringList{QStringLiteral("--dry-run")}));
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    QCOMPARE(dry.out,
             QStringLiteral("Would add 5 fill-up(s) to 1999 Blue Sedan:\n"
                            "  line 2: 2024-05-03  59000 miles  the log's opening reading\n"
                            "  line 3: 2024-05-10  59290 miles  9.8 gallons  29.59 mpg\n"
                            "  line 4: 2024-05-17  59596 miles  10.2 gallons  30.00 mpg\n"
                            "  line 5: 2024-05-24  60196 miles  10 gallons  60.00 mpg\n"
                            "    the update dialog would ask: Are you sure the values you entered "
                            "are correct?\n"
                            "  line 6: 2024-05-31  60486 miles  9.7 gallons  29.90 mpg\n"
                            "Its mileage stays 61000. Nothing was written.\n") +
                 notes);
    QCOMPARE(snapshot(work), before);

    const Run run = run_program(on(work, import));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("Added 5 fill-up(s) to 1999 Blue Sedan; its mileage stays 61000.\n") +
                 notes);
    // The log as the same fill-ups typed into the dialog one after the other
    // on a vehicle made at the first of them.
    SharedState typed;
    // typed holds the state the dialog would work on: fuel log on and one record, the opening
    // entry at 59000, in gas_log[1]. The log is counted from 1, so each new entry goes to
    // ++gas_count.
    typed.gas_log_on = true;
    typed.gas_count = 1;
    typed.gas_log[1] = GasEntry{date_to_ole(QDate(2024, 5, 3)), 59000, 0.0f, 0.0f};
    QList<GasEntry> expected{typed.gas_log[1]};
    // Each later row goes through mileage_update_checks with a month-first date and two-digit
    // year; update receives the entry and the new mileage, and cur_mi is carried forward so the
    // next figure is taken from this reading.
    for (const auto& [date, mileage, gallons] :
         {std::tuple{"5/10/24", "59290", "9.8"}, std::tuple{"5/17/24", "59596", "10.2"},
          std::tuple{"5/24/24", "60196", "10"}, std::tuple{"5/31/24", "60486", "9.7"}}) {
        MileageUpdate update;
        const QList<MileageCheck> checks =
            mileage_update_checks(typed, QString::fromLatin1(date), QString::fromLatin1(mileage),
                                  QString::fromLatin1(gallons), today, update);
        // Only no checks, or checks ending in a question, are accepted: an error as the last check
        // would mean the row is refused, and the expected log would not be the typed one.
        QVERIFY(checks.isEmpty() || checks.constLast().kind == MileageCheck::Kind::Question);
        typed.gas_log[++typed.gas_count] = update.entry;
        typed.cur_mi = update.mileage;
        expected.append(update.entry);
    }
    // The written log must equal, byte for byte, the opening at 59000 followed by the four entries
    // the checks produced; the 61000 opening entry no longer appears.
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), record_file_bytes(expected));
    // The vehicle's record is left as it was: its mileage never goes down.
    QCOMPARE(work.read_data(kCarInfoFile), cars_before);

    // Imported again: every row is in the log, the first as its opening entry.
    const auto imported = snapshot(work);
    // All five rows now match: the first against the new opening entry, the others against the
    // entries added.
    const Run again = run_program(on(work, import));
    QCOMPARE(again.out, QStringLiteral("Nothing to add to 1999 Blue Sedan: all 5 rows are already "
                                       "in its fuel log. Nothing was written.\n"));
    QCOMPARE(snapshot(work), imported);
}

// A newer Fuelly export of the same account goes on top of an older one:
// Fuelly moved a date by a day and wrote 18.205 as 18.21.
void CommandsTest::import_a_newer_export_on_top_of_an_older_one() {
    TempWorkDir work;
    write_fixture(work);
    // fuelup_date holds a month-first date followed by a time of day; --date-order mdy below
    // settles the order.
    const QByteArray header =
        "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,date_added,"
        "tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,brand\n";
    const QString older = work.path() + QStringLiteral("/fuelly-may.csv");
    write_file(older, header +
                          "Blue,Sedan,0,28100,101,3.5,3.459,50,6/3/2024 8:10,6/3/2024,,,0,0,,,\n"
                          "Blue,Sedan,20.9,28480,380,18.205,3.399,50,6/8/2024 17:45,6/8/2024,"
                          ",,0,0,,,\n");
    const QString newer = work.path() + QStringLiteral("/fuelly-june.csv");
    write_file(newer, header +
                          "Blue,Sedan,0,28100,101,3.5,3.459,50,6/4/2024 8:10,6/4/2024,,,0,0,,,\n"
                          "Blue,Sedan,20.9,28480,380,18.21,3.399,50,6/8/2024 17:45,6/8/2024,,"
                          ",0,0,,,\n"
                          "Blue,Sedan,30,28780,300,10,3.5,50,6/13/2024 9:00,6/13/2024,,,0,0,,,\n");
    const QStringList options{QStringLiteral("--date-order"), QStringLiteral("mdy")};
    // The first import adds 28100 and 28480.
    const Run first = run_program(on(
        work,
        QStringList{QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), older} + options));
    QCOMPARE(first.err, QString());
    QVERIFY2(first.out.startsWith(QStringLiteral("Added 2 fill-up(s)")), qPrintable(first.out));

    // 6/3 against 6/4 is within one day and 18.205 against 18.21 is close enough, so both rows
    // match and only 28780 is new.
    const Run second = run_program(on(
        work,
        QStringList{QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), newer} + options));
    QCOMPARE(second.err, QString());
    QCOMPARE(second.status, 0);
    QVERIFY2(second.out.startsWith(QStringLiteral(
                 "Added 1 fill-up(s) to 1999 Blue Sedan; its mileage is now 28780. Skipped 2 rows "
                 "already in its fuel log.\n")),
             qPrintable(second.out));
    // The log read back holds three entries more than the fixture's, the last one 28780 - 28480 =
    // 300 miles on 10 gallons, 30 mpg.
    const Result<QList<GasEntry>> log =
        record_file::read_all<GasEntry>(work.data_path(QStringLiteral("Blueedan.gas")), 1500);
    QVERIFY(log);
    QCOMPARE(log->size(), kGarageFuel.size() + 3);
    QCOMPARE(log->constLast(),
             (GasEntry{date_to_ole(QDate(2024, 6, 13)), 28780, 10.0f, float(300 / 10.0)}));
}

// headline is the report's first line; each row checks that its counts agree with its wording,
// singular or plural.
void CommandsTest::import_headlines_count_what_they_say_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("headline");  // the report's first line

    const QByteArray lubelogger = "Date,Odometer,FuelConsumed,Cost,IsFillToFull,MissedFuelUp\n";
    // Five partial fill-ups (IsFillToFull False) with no full one after them have nowhere to be
    // folded into, so all five are left out, none is added and the count of full fill-ups reads 0.
    QTest::newRow("only partial fill-ups")
        << lubelogger +
               "5/13/2024,28150,4.5,16.20,False,\n5/15/2024,28250,4,15,False,\n"
               "5/17/2024,28350,4,15,False,\n5/19/2024,28450,4,15,False,\n"
               "5/21/2024,28550,4,15,False,\n"
        << "Nothing to add to 1999 Blue Sedan: 0 full fill-ups: 5 partial fill-ups with no full "
           "one after them were left out. Nothing was written.";
    // The full 2024-06-01 row matches the log's last entry; the partial after it has no full
    // fill-up to fold into.
    QTest::newRow("rows in the log and a partial one after them")
        << lubelogger + "6/1/2024,27999,12.25,0,True,\n6/13/2024,28150,4.5,16.20,False,\n"
        << "Nothing to add to 1999 Blue Sedan: 1 row is already in its fuel log; 1 partial "
           "fill-up with no full one after it was left out. Nothing was written.";
    // A row already in the log and written twice counts once as in the log and once as a repeat of
    // the file's own row.
    QTest::newRow("a row in the log written twice")
        << QByteArray("date,odometer,gallons\n2024-06-01,27999,12.25\n2024-06-01,27999,12.25\n")
        << "Nothing to add to 1999 Blue Sedan: 1 row is already in its fuel log; 1 row repeats "
           "another row of the file. Nothing was written.";
    // A new row written twice is added once, so the headline says 2 fill-ups, not 3, and the note
    // names both of its lines.
    QTest::newRow("a new row written twice: one fill-up, both lines named")
        << QByteArray(
               "date,odometer,gallons\n2024-06-05,28100,3.5\n2024-06-10,28400,10\n"
               "2024-06-05,28100,3.5\n")
        << "Added 2 fill-up(s) to 1999 Blue Sedan; its mileage is now 28400.\n"
           "Fill-ups written more than once in the file are taken once: lines 2 and 4.";
}

void CommandsTest::import_headlines_count_what_they_say() {
    QFETCH(QByteArray, file);
    QFETCH(QString, headline);
    TempWorkDir work;
    write_fixture(work);
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, file);
    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(headline + QLatin1Char('\n')), qPrintable(run.out));
}

namespace {

// The samples of the trackers' exports, made for these tests.
QString sample(const QString& name) {
    // MANTIVO_IMPORT_SAMPLES must be a string literal for the compiler to join it with "/" inside
    // QStringLiteral.
    return QStringLiteral(MANTIVO_IMPORT_SAMPLES "/") + name;
}

// Builds the entry an import should write: the figure is the distance since previous over the
// fuel, worked in double and narrowed to float; fill_up(2024-06-13, 28420, "13.75", 27999) gives
// 421 / 13.75 = 30.62. The fuel comes as text so the expected gallons are read from the same
// digits as the file's.
GasEntry fill_up(QDate date, qint32 mileage, const QString& fuel, qint32 previous) {
    const double gallons = fuel.toDouble();
    return GasEntry{date_to_ole(date), mileage, float(gallons),
                    float((mileage - previous) / gallons)};
}

// Gives Blue Sedan of the fixture the units of codes ("km,l,l/100km").
void set_units(const TempWorkDir& work, const QString& codes) {
    // codes holds three codes, distance, fuel and economy, split at commas; the optionals are
    // dereferenced without a check, so only valid codes may be passed.
    const QStringList c = codes.split(QLatin1Char(','));
    const VehicleUnits units{*distance_from_code(c[0]), *fuel_from_code(c[1]),
                             *economy_from_code(c[2])};
    // The units file is made from the units and Blue Sedan's record as the fixture holds it,
    // mileage 27999.
    write_file(work.data_path(QStringLiteral("Blueedan.units")),
               units_file_bytes(units, vehicle("1999", "Blue Sedan", "Blueedan", "27999", "YES")));
}

}  // namespace

// Each row imports one sample file into Blue Sedan; units, when given, are written to its units
// file first, and costs are the last column of the added entries' lines in export --fuel.
void CommandsTest::import_tracker_files_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("units");  // the vehicle's; empty: miles, US gallons
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<GasEntry>>("added");
    QTest::addColumn<QString>("notes");      // after the "Added" line
    QTest::addColumn<QStringList>("costs");  // the added entries' costs as the export shows them

    // Month first (6/13 settles it), miles and gallons as the vehicle's own;
    // the partial fill-up's fuel goes into the full one after it.
    QTest::newRow("LubeLogger into miles and US gallons")
        << "lubelogger_fuel.csv" << QString() << QStringList()
        << QList<GasEntry>{fill_up(QDate(2024, 6, 13), 28420, "13.75", 27999)}
        << "Costs kept: 1 of the fill-ups, 49.50 USD in all.\n"
           "Read as LubeLogger's export.\n"
           "The file does not name its units: its figures are taken as the vehicle's own "
           "(miles, gallons); --units DIST,FUEL names others.\n"
           "The file's columns \"FuelEconomy\" and \"Notes\" are not kept: the fuel log has no "
           "place for them, or works them out itself.\n"
           "Partial fill-ups are folded into the next full one: line 2 into line 3.\n"
        << QStringList{"49.50"};  // 16.20 of the partial fill-up and 33.30
    // Day first (13/06 settles it), km and litres named by its columns,
    // converted into miles and gallons: 45800 km is 28459 miles, 48.94 litres
    // 12.93 gallons.
    QTest::newRow("Fuelly in km and litres into miles and US gallons")
        << "fuelly_metric.csv" << QString() << QStringList()
        << QList<GasEntry>{fill_up(QDate(2024, 6, 13), 28459, "12.93", 27999)}
        << "Costs kept: 1 of the fill-ups, 87.81 USD in all.\n"
           "Read as Fuelly's export.\n"
           "Its figures were converted from km and litres into the vehicle's miles and gallons "
           "(odometer readings to whole miles).\n"
           "The file's columns \"car_name\", \"model\", \"l/100km\", \"km\", \"city_percentage\", "
           "\"date_added\" and \"tags\" are not kept: the fuel log has no place for them, or "
           "works them out itself.\n"
           "Partial fill-ups are folded into the next full one: line 2 into line 3.\n"
           "Line 3 followed a missed fill-up: the figure counts distance whose fuel was never "
           "recorded.\n"
        << QStringList{"87.81"};  // 20.5 l at 1.80 is 36.90, 28.44 l at 1.79 50.9076
    // Newest first, units by Fuelio's codes (0: km, litres): taken in
    // odometer order into a kilometre and litre vehicle, no conversion.
    QTest::newRow("Fuelio in km and litres into km and litres")
        << "fuelio_km_litres.csv"
        << "km,l,l/100km" << QStringList()
        << QList<GasEntry>{fill_up(QDate(2024, 6, 4), 28100, "30.15", 27999),
                           fill_up(QDate(2024, 6, 14), 28420, "43.2", 28100)}
        << "Costs kept: 2 of the fill-ups, 122.10 USD in all.\n"
           "Read as Fuelio's export.\n"
           "Partial fill-ups are folded into the next full one: line 7 into line 6.\n"
        << QStringList{"50.00", "72.10"};
    // Localised headers, day first, no units in the file: --units says them.
    QTest::newRow("Drivvo in miles and litres into miles and US gallons")
        << "drivvo_refuelling.csv" << QString()
        << QStringList{QStringLiteral("--units"), QStringLiteral("mi,l")}
        << QList<GasEntry>{fill_up(QDate(2024, 6, 14), 28350, "7.661", 27999)}
        << "Costs kept: 1 of the fill-ups, 170.81 USD in all.\n"
           "Read as Drivvo's export.\n"
           "Its figures were converted from miles and litres into the vehicle's miles and "
           "gallons (odometer readings to whole miles).\n"
           "The file's columns \"Combustível\", \"Preço\" and \"Observação\" are not kept: the "
           "fuel log has no place for them, or works them out itself.\n"
        << QStringList{"170.81"};
    // Drivvo as it writes its export, in English and in Portuguese: a byte
    // order mark, CR LF, newest first, a second and third fuel's columns
    // repeating the first's ("Full tank" 2), a note holding a comma, a
    // service section after; the same fill-ups either way.
    const QList<GasEntry> drivvo_added{fill_up(QDate(2024, 6, 4), 28100, "30.15", 27999),
                                       fill_up(QDate(2024, 6, 14), 28420, "43.2", 28100)};
    // The two language rows share the report but for the list of unused columns, whose names
    // follow the header's language.
    const auto drivvo_notes = [](const QString& columns) {
        return "Costs kept: 2 of the fill-ups, 128.33 USD in all.\n"
               "Read as Drivvo's export.\n"
               "The file's columns " +
               columns +
               " are not kept: the fuel log has no place for them, or works them out itself.\n"
               "Partial fill-ups are folded into the next full one: line 4 into line 3.\n";
    };
    // Both headers give the same entries and the same costs, whichever language the columns are
    // named in.
    QTest::newRow("Drivvo in English by its headers' names")
        << "drivvo_en.csv"
        << "km,l,l/100km" << QStringList{QStringLiteral("--units"), QStringLiteral("km,l")}
        << drivvo_added
        << drivvo_notes(QStringLiteral(
               "\"Fuel\", \"Full tank 2\", \"Full tank 3\", \"Distance\", \"Gas station\", "
               "\"Driver\", \"Reason\", \"Payment method\", \"Note\" and \"Vehicle\""))
        << QStringList{"52.73", "75.60"};
    QTest::newRow("Drivvo in Portuguese by its headers' names")
        << "drivvo_pt_br.csv"
        << "km,l,l/100km" << QStringList{QStringLiteral("--units"), QStringLiteral("km,l")}
        << drivvo_added
        << drivvo_notes(QString::fromUtf8(
               "\"Combustível\", \"Completou o tanque 2\", \"Completou o tanque 3\", "
               "\"Posto de combustível\", \"Forma de pagamento\", \"Observação\" and "
               "\"Veiculo\""))
        << QStringList{"52.73", "75.60"};
    // LubeLogger on a server in a French culture: day first, decimals with a
    // comma in quotes ("15,021"), which a tracker that never groups
    // thousands settles.
    QTest::newRow("LubeLogger of a decimal-comma culture into km and litres")
        << "lubelogger_fuel_fr.csv"
        << "km,l,l/100km" << QStringList()
        << QList<GasEntry>{fill_up(QDate(2024, 6, 4), 28100, "30.15", 27999),
                           fill_up(QDate(2024, 6, 14), 28420, "46.22", 28100)}
        << "Costs kept: 2 of the fill-ups, 128.40 USD in all.\n"
           "Read as LubeLogger's export.\n"
           "The file does not name its units: its figures are taken as the vehicle's own (km, "
           "litres); --units DIST,FUEL names others.\n"
           "The file's columns \"FuelEconomy\", \"Notes\" and \"Tags\" are not kept: the fuel "
           "log has no place for them, or works them out itself.\n"
           "Partial fill-ups are folded into the next full one: line 3 into line 4.\n"
           "1 fuel figure(s) rounded to the 5 characters the update dialog's gallons box takes.\n"
        << QStringList{"52.76", "75.64"};  // 21.04 of the partial fill-up and 54.60
    QTest::newRow("Fuelio into imperial gallons: converted")
        << "fuelio_km_litres.csv"
        << "mi,impgal,mpg-imp" << QStringList()
        << QList<GasEntry>{fill_up(QDate(2024, 6, 4), 28100, "6.632", 27999)} << QString()
        << QStringList();
}

// The expected report is built from the number of entries added and the last one's mileage. The
// whole log must equal the fixture's entries followed by the added ones, so nothing before them
// changed and the rows went in by odometer.
void CommandsTest::import_tracker_files() {
    QFETCH(QString, file);
    QFETCH(QString, units);
    QFETCH(QStringList, options);
    QFETCH(QList<GasEntry>, added);
    QFETCH(QString, notes);
    QFETCH(QStringList, costs);
    TempWorkDir work;
    write_fixture(work);
    // An empty units leaves Blue Sedan without a units file, in miles and US gallons.
    if (!units.isEmpty()) {
        set_units(work, units);
    }
    const QStringList import =
        QStringList{QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), sample(file)} +
        options;
    if (units == QLatin1String("mi,impgal,mpg-imp")) {
        // 28100 km is 17461 miles, below the log's 27999: refused, named, nothing written.
        const auto before = snapshot(work);
        const Run run = run_program(on(work, import));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("line 8: You entered an update mileage less "
                                                 "than your current mileage.")),
                 qPrintable(run.err));
        QCOMPARE(snapshot(work), before);
        return;
    }
    const Run run = run_program(on(work, import));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Added %1 fill-up(s) to 1999 Blue Sedan; its mileage is now "
                                     "%2.\n")
                              .arg(added.size())
                              .arg(added.constLast().mileage) +
                          notes);
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")),
             record_file_bytes(kGarageFuel + added));
    // The costs went with their fill-ups: the export's last rows show them.
    const Run exported = run_program(on(
        work, {QStringLiteral("export"), QStringLiteral("Blue Sedan"), QStringLiteral("--fuel")}));
    QCOMPARE(exported.status, 0);
    QStringList shown;
    // mid(1 + kGarageFuel.size()) skips the header line and one line per fixture entry, leaving
    // the added ones; section(',', -1) takes what follows the last comma, the cost column.
    for (const QString& line : exported.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                   .mid(1 + kGarageFuel.size())) {
        shown.append(line.section(QLatin1Char(','), -1));
    }
    QCOMPARE(shown, costs);

    // Run again: every row (the folded partial ones with it) is in the log.
    const auto imported = snapshot(work);
    // The second run matches every row, folded partial ones included, so it reports nothing to add
    // and the folder stays as the first import left it.
    const Run again = run_program(on(work, import));
    QCOMPARE(again.status, 0);
    QVERIFY2(again.out.startsWith(QStringLiteral("Nothing to add to 1999 Blue Sedan")),
             qPrintable(again.out));
    QCOMPARE(snapshot(work), imported);
}

// A file of a shape it does not know (Spritmonitor's fuelings export) is
// refused, naming its header and showing the command, as called, with the
// --columns that would read it; that --columns reads it.
void CommandsTest::import_shows_the_columns_of_another_shape() {
    TempWorkDir work;
    write_fixture(work);
    set_units(work, QStringLiteral("km,l,l/100km"));
    const QString file = sample(QStringLiteral("spritmonitor_fuelings.csv"));
    const auto before = snapshot(work);
    const Run refused =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), file}));
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains(QStringLiteral(
                 "line 1: the header row (Date;Odometer;Trip;Quantity;Total price;Currency;Type;")),
             qPrintable(refused.err));
    QCOMPARE(snapshot(work), before);
    // The suggested command starts on a new line after two spaces; from there to the end, trimmed,
    // it is the whole command line.
    const qsizetype at =
        refused.err.indexOf(QStringLiteral("\n  mantivo import-fuel \"Blue Sedan\" "));
    QVERIFY2(at > 0, qPrintable(refused.err));
    const QString shown = refused.err.mid(at).trimmed();
    QVERIFY2(shown.endsWith(QStringLiteral(" --columns date=Date,odometer=Odometer,fuel=Quantity")),
             qPrintable(shown));

    // Only the part after " --columns " is taken from the suggestion and passed as one argument,
    // so the suggestion must work as it stands.
    const Run run = run_program(
        on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), file,
                  QStringLiteral("--columns"), shown.section(QStringLiteral(" --columns "), 1),
                  QStringLiteral("--units"), QStringLiteral("km,l")}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The two entries added are 101 km on 30.15 litres and 320 km on 31.2, the last at 28420.
    QVERIFY2(run.out.startsWith(QStringLiteral(
                 "Added 2 fill-up(s) to 1999 Blue Sedan; its mileage is now 28420.")),
             qPrintable(run.out));
    // Day first (14.06 settles it), decimal commas (31,2 settles them).
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")),
             record_file_bytes(kGarageFuel +
                               QList<GasEntry>{fill_up(QDate(2024, 6, 4), 28100, "30.15", 27999),
                                               fill_up(QDate(2024, 6, 14), 28420, "31.2", 28100)}));
}

// Each row is the data rows under the default header; error, when set, is the message the whole
// file is refused with, and dates are the dates of the entries added, in order.
void CommandsTest::import_date_orders_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");  // the whole file refused with it; empty: added
    QTest::addColumn<QList<QDate>>("dates");

    // 05/06/2024 is 6 May month first and 5 June day first, and nothing else in the file decides.
    const QString both_ways = QStringLiteral(
        "the file's dates read more than one way (line 2: 05/06/2024 is 2024-05-06 or "
        "2024-06-05), and no date settles which; say which with --date-order mdy, dmy or ymd");
    QTest::newRow("both ways, nothing settles: refused")
        << QByteArray("05/06/2024,28100,3.5\n") << QStringList() << both_ways << QList<QDate>();
    QTest::newRow("both ways, day first given")
        << QByteArray("05/06/2024,28100,3.5\n") << QStringList{"--date-order", "dmy"} << QString()
        << QList<QDate>{QDate(2024, 6, 5)};
    // 13.06.2024 can only be day first, as no month is 13, and that order then holds for every
    // row, so 05/06/2024 becomes 5 June.
    QTest::newRow("a day above 12 settles the whole file")
        << QByteArray("05/06/2024,28100,3.5\n13.06.2024,28400,10\n") << QStringList() << QString()
        << QList<QDate>{QDate(2024, 6, 5), QDate(2024, 6, 13)};
    // 6/14/2024 can only be month first, which makes 6/5/24 5 June; the ISO row reads the same
    // under any order.
    QTest::newRow("month first settled, with ISO and two-digit years")
        << QByteArray("6/5/24,28100,3.5\n2024-06-10,28200,3\n6/14/2024,28400,10\n") << QStringList()
        << QString() << QList<QDate>{QDate(2024, 6, 5), QDate(2024, 6, 10), QDate(2024, 6, 14)};
    // 6/6/2024 is 6 June either way, so no order needs settling.
    QTest::newRow("the same either way needs nothing")
        << QByteArray("6/6/2024,28100,3.5\n") << QStringList() << QString()
        << QList<QDate>{QDate(2024, 6, 6)};
    // 24-06-05 is read year first only because --date-order ymd says so.
    QTest::newRow("year first given")
        << QByteArray("24-06-05,28100,3.5\n") << QStringList{"--date-order", "ymd"} << QString()
        << QList<QDate>{QDate(2024, 6, 5)};
    // 13/06/24 cannot be month first, but with a two-digit year it is 13 June 2024 day first or 24
    // June 2013 year first, so it settles nothing.
    QTest::newRow("short dates above 12 may be year first: refused")
        << QByteArray("13/06/24,28100,3.5\n") << QStringList()
        << QStringLiteral(
               "the file's dates read more than one way (line 2: 13/06/24 is 2024-06-13 or "
               "2013-06-24), and no date settles which; say which with --date-order mdy, dmy or "
               "ymd")
        << QList<QDate>();
    QTest::newRow("short dates, day first given")
        << QByteArray("13/06/24,28100,3.5\n") << QStringList{"--date-order", "dmy"} << QString()
        << QList<QDate>{QDate(2024, 6, 13)};
    // One row that can only be day first and one that can only be month first contradict each
    // other; the message names each line with the order it forces.
    QTest::newRow("dates of both orders: refused")
        << QByteArray("13/06/2024,28100,3.5\n6/14/2024,28400,10\n") << QStringList()
        << QStringLiteral(
               "the dates are not of one order: line 3 (6/14/2024) can only be month "
               "first, line 2 (13/06/2024) only day first")
        << QList<QDate>();
}

// A refused file must print exactly "mantivo: path: error" and leave the folder as it was. An
// accepted one is read back, and the dates of the entries after the fixture's must equal the
// expected dates in order.
void CommandsTest::import_date_orders() {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    QFETCH(QList<QDate>, dates);
    TempWorkDir work;
    write_fixture(work);
    const QString csv = import_file(work, rows);
    const auto before = snapshot(work);
    const Run run = run_program(on(
        work,
        QStringList{QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv} + options));
    if (!error.isEmpty()) {
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QStringLiteral("mantivo: %1: %2\n").arg(csv, error));
        QCOMPARE(snapshot(work), before);
        return;
    }
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const Result<QList<GasEntry>> read = record_file::read_all<GasEntry>(
        work.data_path(QStringLiteral("Blueedan.gas")), kMaxLogEntries);
    QVERIFY(read);
    const QList<GasEntry>& log = *read;
    QCOMPARE(log.size(), kGarageFuel.size() + dates.size());
    for (qsizetype i = 0; i < dates.size(); ++i) {
        QCOMPARE(ole_to_date(log[kGarageFuel.size() + i].date), dates[i]);
    }
}

// An empty file means the metric sample is imported; message is looked for in out when the row is
// added and in err when it is refused.
void CommandsTest::import_columns_and_units_options_data() {
    QTest::addColumn<QByteArray>("file");  // empty: the Fuelly sample
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");  // in err when refused, else in out
    QTest::addColumn<bool>("added");

    // --columns names match the header in any letter case (date=when finds When), and 13,25 can
    // only be a decimal comma.
    QTest::newRow("--columns maps another CSV, --units converts")
        << QByteArray("When;Odo;Litres bought\n2024-06-05;28100;13,25\n")
        << QStringList{"--columns", "date=when,odometer=Odo,fuel=Litres bought", "--units", "mi,l"}
        << "Added 1 fill-up(s) to 1999 Blue Sedan; its mileage is now 28100." << true;
    // Every column --columns names but the header lacks is listed, here Km and Litres.
    QTest::newRow("--columns naming columns the file lacks")
        << QByteArray("When,Odo,Fuel\n2024-06-05,28100,3.5\n")
        << QStringList{"--columns", "date=When,odometer=Km,fuel=Litres"}
        << "line 1: the header row has no \"Km\", \"Litres\" column" << false;
    QTest::newRow("--columns without fuel")
        << QByteArray("When,Odo\n") << QStringList{"--columns", "date=When,odometer=Odo"}
        << "--columns needs all of date=, odometer= and fuel=" << false;
    QTest::newRow("--units of no unit")
        << QByteArray("date,odometer,gallons\n") << QStringList{"--units", "furlongs,l"}
        << "--units takes a distance and a fuel unit" << false;
    // The metric sample names its own units, km and litres; a --units that names others is refused
    // rather than applied on top.
    QTest::newRow("--units against the file's own")
        << QByteArray() << QStringList{"--units", "mi,gal"}
        << "the file names its units (km, litres), and --units names others" << false;
    // The header this program's export writes for a km and litres vehicle names its units through
    // mileage_km and litres, so mi,gal contradicts it.
    QTest::newRow("--units against the units an export's header names")
        << QByteArray("date,mileage_km,litres,l_per_100km\n2024-06-05,45100,13.25,3.00\n")
        << QStringList{"--units", "mi,gal"}
        << "the file names its units (km, litres), and --units names others" << false;
    // An export of a miles and litres vehicle: its "mileage" is miles.
    QTest::newRow("--units that agree with an export's header")
        << QByteArray("date,mileage,litres,km_per_l\n2024-06-05,28100,13.25,0.00\n")
        << QStringList{"--units", "mi,l"}
        << "Added 1 fill-up(s) to 1999 Blue Sedan; its mileage is now 28100." << true;
    QTest::newRow("--date-order of no order")
        << QByteArray("date,odometer,gallons\n") << QStringList{"--date-order", "dym"}
        << "--date-order takes mdy, dmy or ymd" << false;
    // IsFillToFull must read as yes or no; the odd value is quoted in the message with its line.
    QTest::newRow("a flag that is neither yes nor no")
        << QByteArray("Date,Odometer,FuelConsumed,IsFillToFull\n2024-06-05,28100,3.5,maybe\n")
        << QStringList() << "line 2: its IsFillToFull \"maybe\" is neither yes nor no" << false;
    QTest::newRow("a row after a note of two lines keeps its line")
        << QByteArray(
               "Date,Odometer,FuelConsumed,IsFillToFull,Notes\r\n"
               "2024-06-05,28100,3.5,True,\"two\r\nlines\"\r\n"
               "2024-06-06,28200,3,maybe,\r\n")
        << QStringList() << "line 4: its IsFillToFull \"maybe\" is neither yes nor no" << false;
    // A space inside the odometer is not taken as a thousands separator.
    QTest::newRow("an odometer that is no number")
        << QByteArray("Date,Odometer,FuelConsumed\n2024-06-05,\"28 100\",3.5\n") << QStringList()
        << "line 2: the odometer \"28 100\" is no number" << false;
    // LubeLogger never groups thousands: its 28,100 has a decimal comma, and
    // 3.5 a point; --decimal point makes the comma a grouping.
    QTest::newRow("numbers of both decimal marks")
        << QByteArray("Date,Odometer,FuelConsumed\n2024-06-05,\"28,100\",3.5\n") << QStringList()
        << "the numbers are not of one decimal mark: line 2 (3.5) can only have a decimal point, "
           "line 2 (28,100) only a decimal comma; say which the file has with --decimal comma or "
           "point (the other mark then groups thousands)"
        << false;
    // With --decimal point, 28,100 reads as 28100 with a grouping comma and 3.5 stays 3.5, so the
    // row is added.
    QTest::newRow("numbers of both decimal marks, the point given")
        << QByteArray("Date,Odometer,FuelConsumed\n2024-06-05,\"28,100\",3.5\n")
        << QStringList{"--decimal", "point"}
        << "Added 1 fill-up(s) to 1999 Blue Sedan; its mileage is now 28100." << true;
    // 13,250 could be 13.25 or 13250; --decimal comma makes it 13.25 litres.
    QTest::newRow("--decimal for numbers that read two ways")
        << QByteArray("When;Odo;Litres bought\n2024-06-05;28100;13,250\n")
        << QStringList{"--columns", "date=when,odometer=Odo,fuel=Litres bought",
                       "--units",   "mi,l",
                       "--decimal", "comma"}
        << "Added 1 fill-up(s) to 1999 Blue Sedan; its mileage is now 28100." << true;
}

void CommandsTest::import_columns_and_units_options() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFETCH(bool, added);
    TempWorkDir work;
    write_fixture(work);
    // The metric sample is the default file, replaced by other.csv in the work folder when the row
    // brings bytes of its own.
    QString csv = sample(QStringLiteral("fuelly_metric.csv"));
    if (!file.isEmpty()) {
        csv = work.path() + QStringLiteral("/other.csv");
        write_file(csv, file);
    }
    const auto before = snapshot(work);
    const Run run = run_program(on(
        work,
        QStringList{QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv} + options));
    // Every added row writes the same single entry, 28100 on 3.5 gallons, so one expectation
    // serves them all.
    if (added) {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(message), qPrintable(run.out));
        // 13.25 litres are 3.5 gallons as the gallons box takes them.
        QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")),
                 record_file_bytes(kGarageFuel + QList<GasEntry>{fill_up(QDate(2024, 6, 5), 28100,
                                                                         "3.5", 27999)}));
        return;
    }
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(snapshot(work), before);
}

// These rows run with today on 2030-03-01, so the dates are judged against that day, not the
// fixture's 2024-06-15.
void CommandsTest::import_two_digit_years_move_with_today_data() {
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QString>("refusal");  // empty: taken as 20 February 2030

    // 20 February 2030 lies before today and is not refused as a future date.
    QTest::newRow("four-digit year") << QByteArray("2/20/2030") << QString();
    // The two-digit 30 is read as 2030, the same date as the four-digit row.
    QTest::newRow("two-digit year in the window") << QByteArray("2/20/30") << QString();
    // 1949 is refused, and the message names the span of years the program keeps.
    QTest::newRow("before the window")
        << QByteArray("2/20/1949")
        << QStringLiteral("1949-02-20 lies outside the years 1950 to 2049 the program keeps");
}

// Built without on() so --today can be 2030-03-01; --data-dir names the work folder.
void CommandsTest::import_two_digit_years_move_with_today() {
    QFETCH(QByteArray, date);
    QFETCH(QString, refusal);
    TempWorkDir work;
    write_fixture(work);
    const QString csv = import_file(work, date + ",28100,3.5\n");
    const Run run = run_program({QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv,
                                 QStringLiteral("--data-dir"), work.path(),
                                 QStringLiteral("--today=2030-03-01")});
    if (!refusal.isEmpty()) {
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("line 2: ") + refusal), qPrintable(run.err));
        return;
    }
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The expected entry is the usual 101 miles on 3.5 gallons, dated 20 February 2030.
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")),
             record_file_bytes(kGarageFuel +
                               QList<GasEntry>{fill_up(QDate(2030, 2, 20), 28100, "3.5", 27999)}));
}

void CommandsTest::import_into_a_kilometre_vehicle_shows_its_units() {
    TempWorkDir work;
    write_fixture(work);
    set_units(work, QStringLiteral("km,l,l/100km"));
    const auto before = snapshot(work);
    const Run run = run_program(
        on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"),
                  sample(QStringLiteral("fuelio_km_litres.csv")), QStringLiteral("--dry-run")}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // 101 km on 30.15 litres is 29.85 L/100 km; 320 km on 43.2 litres 13.50.
    QVERIFY2(run.out.startsWith(
                 QStringLiteral("Would add 2 fill-up(s) to 1999 Blue Sedan:\n"
                                "  line 8: 2024-06-04  28100 km  30.15 litres  29.85 L/100 km"
                                "  cost 50.00 USD\n")),
             qPrintable(run.out));
    // 320 km on 43.2 litres is 43.2 / 320 × 100 = 13.50 L/100 km.
    QVERIFY2(run.out.contains(
                 QStringLiteral("  line 6: 2024-06-14  28420 km  43.2 litres  13.50 L/100 km  cost "
                                "72.10 USD\n")),
             qPrintable(run.out));
    QCOMPARE(snapshot(work), before);
}

// import-fuel asks what the fill-up dialog asks, at the vehicle's thresholds:
// a jump of 1000 miles is one of 1500 km for a kilometre vehicle.
void CommandsTest::import_asks_at_the_vehicles_scaled_jump_data() {
    QTest::addColumn<QString>("units");  // empty: none chosen
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("asks");

    // The current mileage is 27999; 60 of fuel keeps the figure near the
    // log's average.
    QTest::newRow("miles: 1200 more") << QString() << QByteArray("2024-06-10,29199,60\n") << true;
    // 29199 - 27999 = 1200, past the 1000-mile jump but short of the 1500-km one, so only the
    // miles vehicle is asked.
    QTest::newRow("km: 1200 more") << "km,l,km/l" << QByteArray("2024-06-10,29199,60\n") << false;
    // 29499 - 27999 = 1500 is exactly the kilometre threshold and draws no question; only a larger
    // jump does, as 1501 in the next row.
    QTest::newRow("km: 1500 more") << "km,l,km/l" << QByteArray("2024-06-10,29499,60\n") << false;
    QTest::newRow("km: 1501 more") << "km,l,km/l" << QByteArray("2024-06-10,29500,60\n") << true;
}

// The dry run's report is searched for the mileage question in the same wording
// mileage_far_higher_question() returns; contains() is compared with asks, so both a missing
// question and an unwanted one fail.
void CommandsTest::import_asks_at_the_vehicles_scaled_jump() {
    QFETCH(QString, units);
    QFETCH(QByteArray, row);
    QFETCH(bool, asks);
    TempWorkDir work;
    write_fixture(work);
    if (!units.isEmpty()) {
        set_units(work, units);
    }
    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"),
                              import_file(work, row), QStringLiteral("--dry-run")}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("Would add 1 fill-up(s)")), qPrintable(run.out));
    QCOMPARE(run.out.contains(QStringLiteral("the update dialog would ask: ") +
                              mileage_far_higher_question()),
             asks);
    // The figures run from 1200 / 60 = 20 to 1501 / 60 = 25, so the other question must never
    // show; if it did, the row would be testing the wrong question.
    QVERIFY2(!run.out.contains(values_plausible_question()), qPrintable(run.out));
}

// A vehicle in miles and US gallons is reported as it always was; another
// one's mileages carry its distance unit and its export's header names every
// unit, with its economy in the figure it shows.
void CommandsTest::status_and_export_name_the_units_data() {
    // Each row gives the units, the status lines around the mileage, the whole fuel export and the
    // maintenance export's header. For L/100 km the figure is turned over: 10 / 300 × 100 = 3.33,
    // 11.5 / 350 × 100 = 3.29 and 12.25 / 349 × 100 = 3.51.
    QTest::addColumn<QString>("units");     // empty: none chosen
    QTest::addColumn<QString>("mileages");  // the status's mileage line and first due row
    QTest::addColumn<QString>("fuel");
    QTest::addColumn<QString>("maintenance");  // the header

    QTest::newRow("miles, US gallons") << QString()
                                       << "  Mileage: 27999 (updated 2024-06-01)\n"
                                          "  Service notice: 2 service item(s) are OVERDUE!\n"
                                          "  Due by mileage:\n"
                                          "    OVERDUE  22500      Rotate tires\n"
                                       << "date,mileage,gallons,mpg,cost_usd\r\n"
                                          "2024-03-01,27000,0,0.00,\r\n"
                                          "2024-04-02,27300,10,30.00,\r\n"
                                          "2024-05-03,27650,11.5,30.43,\r\n"
                                          "2024-06-01,27999,12.25,28.49,\r\n"
                                       << "date,mileage,description,cost_usd\r\n";
    // 300 km on 10 litres is 3.33 L/100 km.
    QTest::newRow("km, litres, L/100 km") << "km,l,l/100km"
                                          << "  Mileage: 27999 km (updated 2024-06-01)\n"
                                             "  Service notice: 2 service item(s) are OVERDUE!\n"
                                             "  Due by mileage:\n"
                                             "    OVERDUE  22500 km   Rotate tires\n"
                                          << "date,mileage_km,litres,l_per_100km,cost_usd\r\n"
                                             "2024-03-01,27000,0,0.00,\r\n"
                                             "2024-04-02,27300,10,3.33,\r\n"
                                             "2024-05-03,27650,11.5,3.29,\r\n"
                                             "2024-06-01,27999,12.25,3.51,\r\n"
                                          << "date,mileage_km,description,cost_usd\r\n";
    // The km/L figures are the same numbers mpg gives, distance over fuel, 300 / 10 = 30.00; only
    // the names and the km on the mileages change.
    QTest::newRow("km, litres, km/L") << "km,l,km/l"
                                      << "  Mileage: 27999 km (updated 2024-06-01)\n"
                                         "  Service notice: 2 service item(s) are OVERDUE!\n"
                                         "  Due by mileage:\n"
                                         "    OVERDUE  22500 km   Rotate tires\n"
                                      << "date,mileage_km,litres,km_per_l,cost_usd\r\n"
                                         "2024-03-01,27000,0,0.00,\r\n"
                                         "2024-04-02,27300,10,30.00,\r\n"
                                         "2024-05-03,27650,11.5,30.43,\r\n"
                                         "2024-06-01,27999,12.25,28.49,\r\n"
                                      << "date,mileage_km,description,cost_usd\r\n";
    // Imperial gallons rename the fuel and figure columns but not the mileage, which carries no
    // unit suffix as for miles; the figures are the same numbers.
    QTest::newRow("miles, imperial gallons")
        << "mi,impgal,mpg-imp"
        << "  Mileage: 27999 (updated 2024-06-01)\n"
           "  Service notice: 2 service item(s) are OVERDUE!\n"
           "  Due by mileage:\n"
           "    OVERDUE  22500      Rotate tires\n"
        << "date,mileage,imperial_gallons,mpg_imperial,cost_usd\r\n"
           "2024-03-01,27000,0,0.00,\r\n"
           "2024-04-02,27300,10,30.00,\r\n"
           "2024-05-03,27650,11.5,30.43,\r\n"
           "2024-06-01,27999,12.25,28.49,\r\n"
        << "date,mileage,description,cost_usd\r\n";
}

void CommandsTest::status_and_export_name_the_units() {
    QFETCH(QString, units);
    QFETCH(QString, mileages);
    QFETCH(QString, fuel);
    QFETCH(QString, maintenance);
    TempWorkDir work;
    write_fixture(work);
    if (!units.isEmpty()) {
        set_units(work, units);
    }
    const QString blue = QStringLiteral("Blue Sedan");

    const Run status = run_program(on(work, {QStringLiteral("status"), blue}));
    QCOMPARE(status.err, QString());
    // Rotate tires is overdue under any units, so every row exits 1.
    QCOMPARE(status.status, 1);
    QVERIFY2(status.out.startsWith(QStringLiteral("1999 Blue Sedan\n") + mileages),
             qPrintable(status.out));

    // The JSON mileage is the bare number 27999 in every row.
    const Run json =
        run_program(on(work, {QStringLiteral("status"), blue, QStringLiteral("--json")}));
    QCOMPARE(json.status, 1);
    const QJsonObject shown = json_of(json.out)[QStringLiteral("vehicles")].toArray()[0].toObject();
    QCOMPARE(shown[QStringLiteral("mileage")].toInt(), 27999);
    // Only a vehicle in kilometres names its distance unit: the key is new.
    const bool km = units.startsWith(QStringLiteral("km"));
    QCOMPARE(shown.contains(QStringLiteral("distance_unit")), km);
    if (km) {
        QCOMPARE(shown[QStringLiteral("distance_unit")].toString(), QStringLiteral("km"));
    }

    // The fuel export is compared whole, the maintenance export only by its header, the line that
    // names the units.
    const Run fuel_run =
        run_program(on(work, {QStringLiteral("export"), blue, QStringLiteral("--fuel")}));
    QCOMPARE(fuel_run.err, QString());
    QCOMPARE(fuel_run.status, 0);
    QCOMPARE(fuel_run.out, fuel);
    const Run maint_run =
        run_program(on(work, {QStringLiteral("export"), blue, QStringLiteral("--maintenance")}));
    QCOMPARE(maint_run.status, 0);
    QVERIFY2(maint_run.out.startsWith(maintenance), qPrintable(maint_run.out));
}

// The figures are never reported in units the vehicle does not keep.
void CommandsTest::status_and_export_refuse_a_damaged_units_file() {
    TempWorkDir work;
    write_fixture(work);
    // "damaged" is no units file, so each command that reports Blue Sedan refuses with status 2
    // and names the file.
    write_file(work.data_path(QStringLiteral("Blueedan.units")), "damaged\n");
    const QStringList commands[] = {{"status", "Blue Sedan"},
                                    {"status", "Blue Sedan", "--json"},
                                    {"export", "Blue Sedan", "--fuel"},
                                    {"export", "Blue Sedan", "--maintenance"}};
    for (const QStringList& arguments : commands) {
        const Run run = run_program(on(work, arguments));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("Blueedan.units")), qPrintable(run.err));
    }
}

// An export names the units of a vehicle that keeps other ones in its
// header, and import-fuel takes them from there: into a fresh vehicle of the
// same units as written, into one of other units converted as another
// tracker's figures are. Each fresh vehicle starts on 2024-03-01 at the
// exported log's opening reading (in its own units), so that opening row is
// in its log already.
void CommandsTest::an_export_in_other_units_imports_back_data() {
    QTest::addColumn<QString>("from");  // the exporting vehicle's units; empty: none chosen
    QTest::addColumn<QString>("into");  // the fresh vehicle's
    QTest::addColumn<qint32>("start");  // the fresh vehicle's opening reading
    QTest::addColumn<QList<GasEntry>>("added");
    QTest::addColumn<QString>("notes");      // after the "Added" line
    QTest::addColumn<QStringList>("costs");  // the added entries' costs as the export shows them

    // The exported log: 27000 (opening), 27300 on 10, 27650 on 11.5, 27999
    // on 12.25.
    const auto as_written = [](qint32 start) {
        // as_written(start) gives the entries the three exported rows after the opening become
        // when taken without conversion, the first figure measured from start.
        return QList<GasEntry>{fill_up(QDate(2024, 4, 2), 27300, "10", start),
                               fill_up(QDate(2024, 5, 3), 27650, "11.5", 27300),
                               fill_up(QDate(2024, 6, 1), 27999, "12.25", 27650)};
    };
    // Its economy column is worked out again, and named as not kept.
    const auto not_kept = [](const char* column) {
        // not_kept builds the note naming the one column the import leaves out.
        return QStringLiteral(
                   "The file's column \"%1\" is not kept: the fuel log has no place "
                   "for it, or works it out itself.\n")
            .arg(QLatin1String(column));
    };
    // The km and litres export comes back as written into a vehicle of the same units, and its
    // economy column is named as not kept.
    QTest::newRow("km and litres into km and litres")
        << "km,l,l/100km"
        << "km,l,l/100km" << 27000 << as_written(27000) << not_kept("l_per_100km");
    // The economy column plays no part: each figure is worked out again.
    QTest::newRow("km and litres shown as km/L into km and litres")
        << "km,l,km/l"
        << "km,l,l/100km" << 27000 << as_written(27000) << not_kept("km_per_l");
    // 27000 km are 16777 miles, 27300 16963, 27650 17181, 27999 17398;
    // 10 litres are 2.642 US gallons, 11.5 3.038, 12.25 3.236.
    QTest::newRow("km and litres into miles and US gallons")
        << "km,l,l/100km" << QString() << 16777
        << QList<GasEntry>{fill_up(QDate(2024, 4, 2), 16963, "2.642", 16777),
                           fill_up(QDate(2024, 5, 3), 17181, "3.038", 16963),
                           fill_up(QDate(2024, 6, 1), 17398, "3.236", 17181)}
        << "Its figures were converted from km and litres into the vehicle's miles and gallons "
           "(odometer readings to whole miles).\n" +
               not_kept("l_per_100km");
    // "mileage" beside "imperial_gallons" is miles: 27000 miles are 43452 km,
    // 27300 43935, 27650 44498, 27999 45060; 10 imperial gallons are 45.46
    // litres, 11.5 52.28, 12.25 55.69.
    QTest::newRow("miles and imperial gallons into km and litres")
        << "mi,impgal,mpg-imp"
        << "km,l,km/l" << 43452
        << QList<GasEntry>{fill_up(QDate(2024, 4, 2), 43935, "45.46", 43452),
                           fill_up(QDate(2024, 5, 3), 44498, "52.28", 43935),
                           fill_up(QDate(2024, 6, 1), 45060, "55.69", 44498)}
        << "Its figures were converted from miles and imperial gallons into the vehicle's km and "
           "litres (odometer readings to whole km).\n" +
               not_kept("mpg_imperial");
    // The header of miles and US gallons names no units: its figures are the
    // vehicle's own, as they always were.
    QTest::newRow("the default header into km and litres")
        << QString() << "km,l,l/100km" << 27000 << as_written(27000) << not_kept("mpg");
}

// The export is made from the fixture in the from-units. fresh is another work folder holding one
// new vehicle, Grey Estate, with the schedule from fixture_schedule, a log of only the opening
// entry at start on 2024-03-01, and a units file only when into is set.
void CommandsTest::an_export_in_other_units_imports_back() {
    QFETCH(QString, from);
    QFETCH(QString, into);
    QFETCH(qint32, start);
    QFETCH(QList<GasEntry>, added);
    QFETCH(QString, notes);
    TempWorkDir source;
    write_fixture(source);
    if (!from.isEmpty()) {
        set_units(source, from);
    }
    const QString exported = source.path() + QStringLiteral("/exported.csv");
    const Run export_run =
        run_program(on(source, {QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                                QStringLiteral("--fuel"), QStringLiteral("-o"), exported}));
    QCOMPARE(export_run.err, QString());
    QCOMPARE(export_run.status, 0);

    // A vehicle just set up: its fuel log holds its opening entry only.
    TempWorkDir fresh;
    const CarInfo grey =
        car(QStringLiteral("Grey Estate"), QStringLiteral("Greytate"), QString::number(start),
            QStringLiteral("YES"), QStringLiteral("NO"), QDate(2024, 3, 1));
    const GasEntry opening{date_to_ole(QDate(2024, 3, 1)), start, 0.0f, 0.0f};
    write_records(fresh, kCarInfoFile, QList<CarInfo>{grey});
    write_records(fresh, QStringLiteral("Greytate"), fixture_schedule());
    write_records(fresh, QStringLiteral("Greytate.gas"), QList<GasEntry>{opening});
    // into is split before the empty check; for an empty into, c holds one empty string and is
    // read only inside the branch.
    const QStringList c = into.split(QLatin1Char(','));
    if (!into.isEmpty()) {
        write_file(fresh.data_path(QStringLiteral("Greytate.units")),
                   units_file_bytes(VehicleUnits{*distance_from_code(c[0]), *fuel_from_code(c[1]),
                                                 *economy_from_code(c[2])},
                                    grey));
    }

    const QStringList import = {QStringLiteral("import-fuel"), QStringLiteral("Grey Estate"),
                                exported};
    const Run run = run_program(on(fresh, import));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The exported opening row, 2024-03-01 at start in the fresh vehicle's units, matches the
    // fresh log's opening entry, so one row is skipped and three are added; the mileage named is
    // the last added reading.
    QCOMPARE(run.out, QStringLiteral("Added 3 fill-up(s) to 1999 Grey Estate; its mileage is now "
                                     "%1. Skipped 1 row already in its fuel log.\n")
                              .arg(added.constLast().mileage) +
                          notes);
    QCOMPARE(fresh.read_data(QStringLiteral("Greytate.gas")),
             record_file_bytes(QList<GasEntry>{opening} + added));

    // Run again: every row, the converted ones too, is in the log now.
    const auto imported = snapshot(fresh);
    // The second run adds nothing but repeats the notes: the conversion and the unkept column are
    // reported each time the file is read.
    const Run again = run_program(on(fresh, import));
    QCOMPARE(again.err, QString());
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QStringLiteral("Nothing to add to 1999 Grey Estate: all 4 rows are already "
                                       "in its fuel log. Nothing was written.\n") +
                            notes);
    QCOMPARE(snapshot(fresh), imported);
}

// Each row damages one file in MNVDATA, or MNVDATA itself, and runs a command that only reads;
// message is what err must contain, %1 standing for the damaged path. cut_to is the length a
// cut-off file is truncated to.
void CommandsTest::read_only_commands_refuse_bad_files_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");  // in MNVDATA; empty for MNVDATA itself
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("cut_to");
    QTest::addColumn<QString>("message");  // %1: the file's path

    const QStringList status = {"status", "Blue Sedan"};
    const QStringList fuel = {"export", "Blue Sedan", "--fuel"};
    const QStringList maintenance = {"export", "Blue Sedan", "--maintenance"};
    QTest::newRow("status, item file missing")
        << status << "Blueedan"
        << "missing" << 0 << "1999 Blue Sedan: %1 is missing.";
    QTest::newRow("status, item file a folder")
        << status << "Blueedan"
        << "folder" << 0 << "1999 Blue Sedan: %1 cannot be read: ";
    QTest::newRow("status, item file unreadable")
        << status << "Blueedan"
        << "unreadable" << 0 << "1999 Blue Sedan: %1 cannot be read: ";
    // cut_to leaves the item file ending in a partial record; the message gives that record's
    // number and how many of its bytes remain.
    QTest::newRow("status, item file cut off")
        << status << "Blueedan"
        << "cut off" << 5 * 128 + 50
        << "%1 ends in a cut-off record: record 6 holds 50 of its 92 bytes.";
    QTest::newRow("status of all, vehicle list a folder") << QStringList{"status"} << "carinfo.dat"
                                                          << "folder" << 0 << "%1 cannot be read: ";
    QTest::newRow("status, vehicle list unreadable") << status << "carinfo.dat"
                                                     << "unreadable" << 0 << "%1 cannot be read: ";
    // This message names carinfo.dat without its path and holds no %1, so it is compared as
    // written.
    QTest::newRow("status, vehicle list cut off")
        << status << "carinfo.dat"
        << "cut off" << 128 + 30 << "Vehicle record 2 of carinfo.dat is damaged.";
    QTest::newRow("status, thresholds a folder") << status << "settings.dat"
                                                 << "folder" << 0 << "%1 cannot be read: ";
    // An empty file name points at MNVDATA itself.
    QTest::newRow("status, data folder unreadable")
        << status << ""
        << "unreadable" << 0 << "the data folder %1 cannot be read";
    QTest::newRow("fuel export, log missing")
        << fuel << "Blueedan.gas"
        << "missing" << 0 << "1999 Blue Sedan: %1 is missing.";
    QTest::newRow("fuel export, log a folder")
        << fuel << "Blueedan.gas"
        << "folder" << 0 << "1999 Blue Sedan: %1 cannot be read: ";
    QTest::newRow("fuel export, log unreadable")
        << fuel << "Blueedan.gas"
        << "unreadable" << 0 << "1999 Blue Sedan: %1 cannot be read: ";
    QTest::newRow("fuel export, log cut off")
        << fuel << "Blueedan.gas"
        << "cut off" << 3 * 128 + 10
        << "1999 Blue Sedan: %1 ends in a cut-off record: record 4 holds 10 of its 20 bytes.";
    QTest::newRow("maintenance export, log missing")
        << maintenance << "Blueedan.log"
        << "missing" << 0 << "1999 Blue Sedan: %1 is missing.";
    QTest::newRow("maintenance export, log cut off")
        << maintenance << "Blueedan.log"
        << "cut off" << 2 * 128 + 40
        << "1999 Blue Sedan: %1 ends in a cut-off record: record 3 holds 40 of its 82 bytes.";
}

void CommandsTest::read_only_commands_refuse_bad_files() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(int, cut_to);
    QFETCH(QString, message);
    if (damage == QLatin1String("unreadable") && running_as_root()) {
        QSKIP(
            "Permissions do not stop root from reading; the rows with a folder in the file's "
            "place stand for an unreadable file.");
    }
    TempWorkDir work;
    write_fixture(work);
    // path is MNVDATA when file is empty, otherwise the named file inside it.
    const QString path =
        file.isEmpty() ? work.path() + QStringLiteral("/MNVDATA") : work.data_path(file);
    // missing removes the file; folder removes it and then makes a folder at the same path.
    if (damage == QLatin1String("missing") || damage == QLatin1String("folder")) {
        QFile::remove(path);
    }
    if (damage == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    }
    // QFile::resize truncates the file to cut_to bytes.
    if (damage == QLatin1String("cut off")) {
        QVERIFY(QFile::resize(path, cut_to));
    }
    // The snapshot is taken after the damage, so the comparison at the end shows that the command
    // changed nothing further.
    const auto before = snapshot(work);

    // Permissions are taken away only inside this block; the guard restores them on leaving it,
    // before the snapshot and even when QVERIFY returns early, so the folder can be read and
    // removed afterwards.
    Run run;
    {
        const QFile::Permissions permissions = QFile::permissions(path);
        const auto restore = qScopeGuard([&] { QFile::setPermissions(path, permissions); });
        if (damage == QLatin1String("unreadable")) {
            QVERIFY(QFile::setPermissions(path, {}));
        }
        run = run_program(on(work, arguments));
    }
    QCOMPARE(run.status, 2);
    // Messages without %1 are compared as given; arg() on them would only print a warning.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(path) : message;
    QVERIFY2(run.err.contains(expected), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(snapshot(work), before);
}

void CommandsTest::commands_finish_a_stopped_change_first() {
    TempWorkDir work;
    write_fixture(work);
    // old_cars are carinfo.dat's bytes before any journal exists, the bytes that must remain once
    // the cut-short journal is dropped.
    const QByteArray old_cars = work.read_data(kCarInfoFile);
    // A writer stopped after it journalled a new mileage for Blue Sedan.
    Result<QList<CarInfo>> read =
        record_file::read_all<CarInfo>(work.data_path(kCarInfoFile), kMaxVehicles);
    QVERIFY(read);
    QList<CarInfo> cars = std::move(read).value();
    cars[0].mileage = QStringLiteral("28400");
    const QByteArray new_cars = record_file_bytes(cars);
    // The journal holds one Replace step with carinfo.dat's whole new bytes, Blue Sedan at 28400;
    // carinfo.dat itself is not touched.
    StoreChange::Step step;
    step.kind = StoreChange::Step::Replace;
    step.name = kCarInfoFile;
    step.bytes = new_cars;
    const QByteArray journal = journal::encode({step});
    const QStringList status = {QStringLiteral("status"), QStringLiteral("Blue Sedan")};

    // Cut short, the change never began: it is dropped, and the old files read.
    work.write_data(kJournalFileName, journal.left(journal.size() - 1));
    // With its last byte cut, the journal is incomplete: status reads the old 27999 with nothing
    // in err, and carinfo.dat is unchanged.
    const Run dropped = run_program(on(work, status));
    QCOMPARE(dropped.err, QString());
    QVERIFY2(dropped.out.contains(QStringLiteral("Mileage: 27999")), qPrintable(dropped.out));
    QCOMPARE(work.read_data(kCarInfoFile), old_cars);

    // Whole, it is finished before anything is read.
    work.write_data(kJournalFileName, journal);
    // The whole journal is replayed before status reads anything: err reports it, the report shows
    // 28400, and carinfo.dat now holds exactly the journalled bytes.
    const Run finished = run_program(on(work, status));
    QVERIFY2(finished.err.contains(QStringLiteral("was finished first")), qPrintable(finished.err));
    QVERIFY2(finished.out.contains(QStringLiteral("Mileage: 28400")), qPrintable(finished.out));
    QCOMPARE(work.read_data(kCarInfoFile), new_cars);
}

void CommandsTest::commands_wait_for_another_writer() {
    TempWorkDir work;
    write_fixture(work);
    const QString csv = import_file(work, "2024-06-05,28100,3.5\n");
    const QStringList import = {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv};
    // wait_ms goes to run_program as its fourth argument, where the command table test passes
    // 60000 for a minute; 200 lets each refused run end quickly.
    const QString wait_ms = QStringLiteral("200");

    // Another writer, alive, holds the data folder's lock.
    QLockFile writer(work.data_path(kLockFileName));
    // tryLock(0) takes the lock at once or fails, and this test process stays alive holding it
    // through every run below.
    QVERIFY(writer.tryLock(0));
    const auto before = snapshot(work);
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("status"), QStringLiteral("Blue Sedan")},
          QStringList{QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                      QStringLiteral("--fuel")},
          import}) {
        // status and export only read, yet they wait for the lock as the import does; each gives
        // up with the busy message, status 2 and nothing on out.
        const Run run = run_program(on(work, arguments), QString(), QString(), wait_ms);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(WriterLock::busy_message()), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
    QCOMPARE(snapshot(work), before);

    // Once it lets go, the import runs, and lets go of the lock in turn.
    writer.unlock();
    // The same 200 ms suffice when nobody holds the lock; the missing lock file afterwards shows
    // the import released it.
    const Run run = run_program(on(work, import), QString(), QString(), wait_ms);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY(!work.data_exists(kLockFileName));
}

void CommandsTest::read_only_data_folder() {
    if (running_as_root()) {
        QSKIP("Permissions do not stop root from writing, so no folder is read-only here.");
    }
    TempWorkDir work;
    write_fixture(work);
    const QString csv = import_file(work, "2024-06-05,28100,3.5\n");
    const QStringList import = {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv};
    const auto before = snapshot(work);
    // The guard restores MNVDATA's permissions when the slot ends, so the temporary folder can be
    // removed.
    const QString data = work.path() + QStringLiteral("/MNVDATA");
    const QFile::Permissions permissions = QFile::permissions(data);
    const auto restore = qScopeGuard([&] { QFile::setPermissions(data, permissions); });
    // Read and search for the owner only: files can be listed and read, but none can be created,
    // the lock file included.
    QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));

    // The read-only commands go on without the lock nobody can take.
    const Run status =
        run_program(on(work, {QStringLiteral("status"), QStringLiteral("Blue Sedan")}));
    // Status still exits 1, since Blue Sedan is overdue.
    QCOMPARE(status.err, QString());
    QCOMPARE(status.status, 1);
    QVERIFY(status.out.startsWith(QStringLiteral("1999 Blue Sedan\n")));
    const Run exported = run_program(on(
        work, {QStringLiteral("export"), QStringLiteral("Blue Sedan"), QStringLiteral("--fuel")}));
    QCOMPARE(exported.status, 0);
    QVERIFY(exported.out.startsWith(QStringLiteral("date,mileage,gallons,mpg\r\n")));

    // The import cannot write, and says so before it tries.
    const Run imported = run_program(on(work, import));
    // The refusal names the lock failure and states that nothing was imported.
    QCOMPARE(imported.status, 2);
    QVERIFY2(imported.err.contains(QStringLiteral("Could not lock the data folder")) &&
                 imported.err.contains(QStringLiteral("Nothing was imported.")),
             qPrintable(imported.err));
    // The dry run still lists the fill-up it would add, reports that the real import would fail to
    // lock, and exits 0.
    const Run dry = run_program(on(work, import + QStringList{QStringLiteral("--dry-run")}));
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains(QStringLiteral("Would add 1 fill-up(s)")) &&
                 dry.out.contains(QStringLiteral("The import itself would fail: Could not lock")),
             qPrintable(dry.out));
    // The folder is compared once for all four runs: none of them wrote.
    QCOMPARE(snapshot(work), before);
}

QTEST_GUILESS_MAIN(CommandsTest)
#include "tst_commands.moc"

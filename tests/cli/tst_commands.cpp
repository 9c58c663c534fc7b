// The command line run as the user runs it: the program as a process on a
// fixture folder. No display is to be had (the platform plugin named does not
// exist), so a command that made a window would fail. Today is fixed with the
// hidden option --today=2024-06-15, which only tests use.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "../status/status_fixtures.h"
#include "store/maint_log_file.h"
#include "store/record_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The fixture folder: three vehicles on 15 June 2024 with the default
// thresholds.
//   Blue Sedan  (1999) overdue: item 5 overdue by mileage and date, item 1 due
//                      by both (the status screen's fixture schedule)
//   Red Wagon   (2005) due: item 1 due at 1300 miles, due by date in 12/2024
//   Green Coupe (2010) nothing due
// Blue Sedan keeps both logs; the files are not in the order the windows
// show them.
const QList<GasEntry> kFuel = {
    GasEntry{date_to_ole(QDate(2024, 3, 1)), 27000, 0.0f, 0.0f},
    GasEntry{date_to_ole(QDate(2024, 4, 2)), 27300, 10.0f, 30.0f},
    GasEntry{date_to_ole(QDate(2024, 6, 1)), 27999, 12.25f, 28.4898f},
    GasEntry{date_to_ole(QDate(2024, 5, 3)), 27650, 11.5f, 30.4348f},
};
const QList<MaintEntry> kMaint = {
    make_maint_entry(QDate(2024, 3, 1), 27000, QStringLiteral("Maintenance Log Started")),
    make_maint_entry(QDate(2024, 5, 20), 27700, QStringLiteral("Rotate tires")),
    make_maint_entry(QDate(2024, 4, 10), 27350, QStringLiteral("Oil change, 5W-30 \"synthetic\"")),
};

QList<ServiceItem> schedule_with(const ServiceItem& one) {
    QList<ServiceItem> items;
    for (int k = 1; k <= kItemCount; ++k) {
        items.append(item(k, QStringLiteral("Item %1").arg(k), 0, 0, 0, QDate(2024, 1, 1), false));
    }
    items[one.item_number - 1] = one;
    return items;
}

CarInfo vehicle(const QString& year, const QString& description, const QString& file,
                const QString& mileage, const QString& logs) {
    CarInfo c = car(description, file, mileage, logs, logs, QDate(2024, 6, 1));
    c.year = year;
    return c;
}

void write_fixture(const TempWorkDir& work) {
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("1999", "Blue Sedan", "Blueedan", "27999", "YES"),
                                 vehicle("2005", "Red Wagon", "Red agon", "1200", "NO"),
                                 vehicle("2010", "Green Coupe", "Greeoupe", "5000", "NO")});
    write_records(work, QStringLiteral("Blueedan"), fixture_schedule());
    write_records(work, QStringLiteral("Blueedan.gas"), kFuel);
    write_records(work, QStringLiteral("Blueedan.log"), kMaint);
    write_records(
        work, QStringLiteral("Red agon"),
        schedule_with(item(1, QStringLiteral("Change oil"), 1300, 12, 0, QDate(2023, 12, 20))));
    write_records(
        work, QStringLiteral("Greeoupe"),
        schedule_with(item(1, QStringLiteral("Change oil"), 3000, 12, 4000, QDate(2024, 5, 1))));
}

Run run_program(const QStringList& arguments, const QString& working_dir = QString(),
                const QString& home = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-display-here"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("MANTIVO_HOME"));
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("HOME"), home);
    }
    process.setProcessEnvironment(env);
    if (!working_dir.isEmpty()) {
        process.setWorkingDirectory(working_dir);
    }
    process.start(QStringLiteral(MANTIVO_EXE), arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "mantivo did not finish:" << process.readAllStandardError();
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList on(const TempWorkDir& work, QStringList arguments) {
    arguments << QStringLiteral("--data-dir") << work.path()
              << QStringLiteral("--today=2024-06-15");
    return arguments;
}

QJsonObject json_of(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "not JSON:" << error.errorString() << text;
    }
    return doc.object();
}

}  // namespace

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
};

void CommandsTest::version_and_help() {
    const Run version = run_program({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("Mantivo 2.0\n"));

    const Run help = run_program({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.contains(QStringLiteral("import-fuel VEHICLE FILE.csv")),
             qPrintable(help.out));
    QVERIFY(!help.out.contains(QStringLiteral("--today")));  // the tests' option stays hidden

    const Run unknown = run_program({QStringLiteral("frobnicate")});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.contains(QStringLiteral("unknown command \"frobnicate\"")));
}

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
    QCOMPARE(mi[0].toObject()[QStringLiteral("item")].toInt(), 5);
    QCOMPARE(mi[0].toObject()[QStringLiteral("status")].toString(), QStringLiteral("overdue"));
    QCOMPARE(mi[0].toObject()[QStringLiteral("due_mileage")].toInt(), 22500);
    QCOMPARE(mi[1].toObject()[QStringLiteral("status")].toString(), QStringLiteral("due"));
    const QJsonArray dt = blue[QStringLiteral("by_date")].toArray();
    QCOMPARE(dt.size(), 2);
    QCOMPARE(dt[1].toObject()[QStringLiteral("due_date")].toString(), QStringLiteral("2024-06-15"));
    QCOMPARE(blue[QStringLiteral("counts")].toObject()[QStringLiteral("overdue_by_date")].toInt(),
             1);
}

void CommandsTest::status_of_every_vehicle() {
    TempWorkDir work;
    write_fixture(work);

    const Run all = run_program(on(work, {QStringLiteral("status"), QStringLiteral("--json")}));
    QCOMPARE(all.status, 1);  // one of them is overdue
    const QJsonArray vehicles = json_of(all.out)[QStringLiteral("vehicles")].toArray();
    QCOMPARE(vehicles.size(), 3);
    QCOMPARE(vehicles[2].toObject()[QStringLiteral("vehicle")].toString(),
             QStringLiteral("2010 Green Coupe"));
    QCOMPARE(vehicles[2].toObject()[QStringLiteral("overdue")].toBool(), false);

    // Without the overdue vehicle nothing is overdue.
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("2005", "Red Wagon", "Red agon", "1200", "NO"),
                                 vehicle("2010", "Green Coupe", "Greeoupe", "5000", "NO")});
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
    QCOMPARE(none.status, 2);
    QVERIFY2(none.err.contains(elsewhere.path() + QStringLiteral("/Mantivo/MNVDATA")),
             qPrintable(none.err));
    QVERIFY(!QFileInfo::exists(elsewhere.path() + QStringLiteral("/Mantivo")));  // nothing made

    // An empty data folder has no vehicles, and nothing is due.
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Mantivo/MNVDATA")));
    const Run empty = run_program({QStringLiteral("status")}, elsewhere.path(), elsewhere.path());
    QCOMPARE(empty.status, 0);
    QCOMPARE(empty.out, QStringLiteral("No vehicles.\n"));
}

void CommandsTest::export_with_range_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("csv");

    QTest::newRow("fuel, whole log by mileage") << QStringList{"--fuel"}
                                                << "date,mileage,gallons,mpg\r\n"
                                                   "2024-03-01,27000,0,0.00\r\n"
                                                   "2024-04-02,27300,10,30.00\r\n"
                                                   "2024-05-03,27650,11.5,30.43\r\n"
                                                   "2024-06-01,27999,12.25,28.49\r\n";
    QTest::newRow("fuel, range") << QStringList{"--fuel", "--from", "2024-04-02", "--to",
                                                "5/31/2024"}
                                 << "date,mileage,gallons,mpg\r\n"
                                    "2024-04-02,27300,10,30.00\r\n"
                                    "2024-05-03,27650,11.5,30.43\r\n";
    QTest::newRow("maintenance, range in date order")
        << QStringList{"--maintenance", "--from", "2024-04-01", "--to", "2024-06-30"}
        << "date,mileage,description\r\n"
           "2024-04-10,27350,\"Oil change, 5W-30 \"\"synthetic\"\"\"\r\n"
           "2024-05-20,27700,Rotate tires\r\n";
    QTest::newRow("maintenance, from only") << QStringList{"--maintenance", "--from", "2024-05-01"}
                                            << "date,mileage,description\r\n"
                                               "2024-05-20,27700,Rotate tires\r\n";
}

void CommandsTest::export_with_range() {
    QFETCH(QStringList, options);
    QFETCH(QString, csv);
    TempWorkDir work;
    write_fixture(work);
    const QByteArray gas_before = work.read_data(QStringLiteral("Blueedan.gas"));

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
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
}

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
    for (const auto& c : cases) {
        const Run run = run_program(on(work, c.arguments));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(c.error), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
}

void CommandsTest::import_good_file_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("comma, ISO dates")
        << QByteArray("Date,Odometer,Gallons\r\n2024-06-05,28100,3.5\r\n2024-06-10,28400,10\r\n");
    QTest::newRow("semicolon, month first, decimal comma, other columns, BOM") << QByteArray(
        "\xEF\xBB\xBF"
        "Station;GALLONS;date;mileage\n\"Shell; Main St\";3,5;6/5/2024;28100\n"
        "x;10;6/10/24;28400\n");
}

void CommandsTest::import_good_file() {
    QFETCH(QByteArray, file);
    TempWorkDir work;
    write_fixture(work);
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, file);

    const Run run =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("Added 2 fill-up(s) to 1999 Blue Sedan; its mileage is now 28400.\n"));

    // Appended after the file's last record as the update dialog appends:
    // MPG from the highest mileage before each entry.
    QList<GasEntry> expected = kFuel;
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 5)), 28100, 3.5f, float(101 / 3.5)});
    expected.append(GasEntry{date_to_ole(QDate(2024, 6, 10)), 28400, 10.0f, float(300 / 10.0)});
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), record_file_bytes(expected));

    // The vehicle's mileage as given, updated today.
    QList<CarInfo> cars;
    QString error;
    QVERIFY(record_file::read_all(work.data_path(kCarInfoFile), kMaxVehicles, cars, error));
    QCOMPARE(cars[0].mileage, QStringLiteral("28400"));
    QCOMPARE(cars[0].mileage_date, date_to_ole(QDate(2024, 6, 15)));
    QCOMPARE(cars[1], vehicle("2005", "Red Wagon", "Red agon", "1200", "NO"));

    // The status follows the new mileage.
    const Run status =
        run_program(on(work, {QStringLiteral("status"), QStringLiteral("Blue Sedan")}));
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
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    QCOMPARE(many.status, 2);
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

    // A file without the columns, and a vehicle without a fuel log.
    write_file(csv, "when,odometer\n2024-06-05,28100\n");
    const Run columns =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Blue Sedan"), csv}));
    QCOMPARE(columns.status, 2);
    QVERIFY2(
        columns.err.contains(QStringLiteral("line 1: the header row has no date, gallons column")),
        qPrintable(columns.err));
    const Run no_log =
        run_program(on(work, {QStringLiteral("import-fuel"), QStringLiteral("Red Wagon"), csv}));
    QCOMPARE(no_log.status, 2);
    QVERIFY(no_log.err.contains(QStringLiteral("keeps no fuel log")));
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.gas")), gas_before);
    QVERIFY(!work.data_exists(QStringLiteral("Red agon.gas")));
}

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

QTEST_GUILESS_MAIN(CommandsTest)
#include "tst_commands.moc"

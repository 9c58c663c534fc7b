// The costs through export and import-fuel, the program run as a process on
// the garage fixture: the export's cost column (its place, its header named
// after the folder's currency, its amounts whatever the locale), an export
// read back by import-fuel keeping every cost, the costs import-fuel refuses,
// and a damaged costs file, which stops both commands.
#include <QtTest>

#include "cli_garage.h"
#include "cli_process.h"
#include "costs/cost_file.h"
#include "costs/currency_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

const QString kBlue = QStringLiteral("Blue Sedan");

CarInfo blue_sedan(const QString& mileage = QStringLiteral("27999")) {
    return vehicle("1999", "Blue Sedan", "Blueedan", mileage, "YES");
}

// A cost of the fixture's logs: the log, the entry's record number in its
// file, and the amount in minor units.
struct Cost {
    CostLog log;
    int position;
    qint64 minor;
};

// The garage with its logs, the folder's currency (none: no currency file)
// and these costs in Blue Sedan's costs file.
void write_costs(const TempWorkDir& work, const QString& currency, const QList<Cost>& costs) {
    VehicleCosts file;
    for (const Cost& c : costs) {
        const quint64 print = c.log == CostLog::Fuel
                                  ? entry_fingerprint(kGarageFuel[c.position - 1])
                                  : entry_fingerprint(kGarageMaint[c.position - 1]);
        file.matched.append(EntryCost{c.log, c.position, print, c.minor});
    }
    if (!file.empty()) {
        work.write_data(cost_file_name(QStringLiteral("Blueedan")),
                        cost_file_bytes(file, blue_sedan()));
    }
    if (!currency.isNull()) {
        work.write_data(kCurrencyFileName, currency_file_bytes(currency));
    }
}

QStringList export_of(const TempWorkDir& work, const QStringList& options) {
    return on(work, QStringList{QStringLiteral("export"), kBlue} + options);
}

// The fixture's fuel log is in the file as 27000, 27300, 27999, 27650; the
// export lists it by mileage. Each fill-up's cost: none, 0, 41.50, 0.05.
const QList<Cost> kFuelCosts = {
    {CostLog::Fuel, 2, 0}, {CostLog::Fuel, 3, 4150}, {CostLog::Fuel, 4, 5}};

}  // namespace

class CostColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void export_writes_each_cost_data();
    void export_writes_each_cost();
    void an_export_imports_back_with_its_costs_data();
    void an_export_imports_back_with_its_costs();
    void import_refuses_costs_data();
    void import_refuses_costs();
    void dry_run_reports_the_costs();
    void history_merged_keeps_each_cost_on_its_fill_up();
    void a_damaged_costs_file_stops_both_commands_data();
    void a_damaged_costs_file_stops_both_commands();
};

void CostColumnsTest::export_writes_each_cost_data() {
    QTest::addColumn<QString>("currency");  // null: no currency file, the locale's (C: none)
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("csv");

    const QList<Cost> maint = {{CostLog::Maint, 3, 12999}};
    // The columns before the cost are those of an export without costs.
    QTest::newRow("fuel in euros, an empty cell for none, 0.00 for nothing paid")
        << "EUR" << QStringList{"--fuel"}
        << "date,mileage,gallons,mpg,cost_eur\r\n"
           "2024-03-01,27000,0,0.00,\r\n"
           "2024-04-02,27300,10,30.00,0.00\r\n"
           "2024-05-03,27650,11.5,30.43,0.05\r\n"
           "2024-06-01,27999,12.25,28.49,41.50\r\n";
    QTest::newRow("fuel in yen: whole units")
        << "JPY" << QStringList{"--fuel", "--from", "2024-05-01"}
        << "date,mileage,gallons,mpg,cost_jpy\r\n"
           "2024-05-03,27650,11.5,30.43,5\r\n"
           "2024-06-01,27999,12.25,28.49,4150\r\n";
    QTest::newRow("fuel in dinars: three decimals")
        << "KWD" << QStringList{"--fuel", "--to", "2024-05-31"}
        << "date,mileage,gallons,mpg,cost_kwd\r\n"
           "2024-03-01,27000,0,0.00,\r\n"
           "2024-04-02,27300,10,30.00,0.000\r\n"
           "2024-05-03,27650,11.5,30.43,0.005\r\n";
    QTest::newRow("maintenance in date order, its cost with its entry")
        << "GBP" << QStringList{"--maintenance", "--from", "2024-04-01"}
        << "date,mileage,description,cost_gbp\r\n"
           "2024-04-10,27350,\"Oil change, 5W-30 \"\"synthetic\"\"\",129.99\r\n"
           "2024-05-20,27700,Rotate tires,\r\n";
    QTest::newRow("a folder without a currency")
        << "" << QStringList{"--maintenance", "--to", "2024-04-30"}
        << "date,mileage,description,cost\r\n"
           "2024-03-01,27000,Maintenance Log Started,\r\n"
           "2024-04-10,27350,\"Oil change, 5W-30 \"\"synthetic\"\"\",129.99\r\n";
}

void CostColumnsTest::export_writes_each_cost() {
    QFETCH(QString, currency);
    QFETCH(QStringList, options);
    QFETCH(QString, csv);
    TempWorkDir work;
    write_garage(work, true);
    write_costs(work, currency, kFuelCosts + QList<Cost>{{CostLog::Maint, 3, 12999}});
    const Run run = run_program(export_of(work, options));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, csv);
}

void CostColumnsTest::an_export_imports_back_with_its_costs_data() {
    QTest::addColumn<QString>("currency");
    QTest::newRow("euros") << "EUR";
    QTest::newRow("yen") << "JPY";
    QTest::newRow("dinars") << "KWD";
}

// The export of one folder imported into a folder whose Blue Sedan has only
// its opening entry: the second folder's export is the first one's, every
// cost as it was (a cost of 0 too), and a fill-up without one still has none.
void CostColumnsTest::an_export_imports_back_with_its_costs() {
    QFETCH(QString, currency);
    TempWorkDir source;
    write_garage(source, true);
    write_costs(source, currency, kFuelCosts);
    const Run exported = run_program(export_of(source, {QStringLiteral("--fuel")}));
    QCOMPARE(exported.status, 0);
    const QString file = source.path() + QStringLiteral("/fuel.csv");
    write_file(file, exported.out.toUtf8());

    TempWorkDir target;
    write_garage(target, true);
    write_records(target, kCarInfoFile, QList<CarInfo>{blue_sedan(QStringLiteral("27000"))});
    write_records(target, QStringLiteral("Blueedan.gas"), QList<GasEntry>{kGarageFuel[0]});
    target.write_data(kCurrencyFileName, currency_file_bytes(currency));
    const Run imported = run_program(on(target, {QStringLiteral("import-fuel"), kBlue, file}));
    QCOMPARE(imported.err, QString());
    QCOMPARE(imported.status, 0);
    QVERIFY2(imported.out.contains(QStringLiteral("Costs kept: 3 of the fill-ups, ")),
             qPrintable(imported.out));

    const Run again = run_program(export_of(target, {QStringLiteral("--fuel")}));
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, exported.out);
}

void CostColumnsTest::import_refuses_costs_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    // A row whose cost cannot be read is refused with the reason, like a
    // row whose fuel cannot be: the cost is never taken as 0.
    QTest::newRow("a cost that is no number")
        << QByteArray(
               "date,odometer,gallons,cost\n2024-06-05,28100,3.5,12.50\n"
               "2024-06-10,28400,10,4l.50\n")
        << "nothing was imported; this row is refused:\n"
           "  line 3: the cost \"4l.50\" is no number\n";
    QTest::newRow("more decimals than dollars have")
        << QByteArray("date,odometer,gallons,cost_usd\n2024-06-05,28100,3.5,12.505\n")
        << "nothing was imported; this row is refused:\n"
           "  line 2: the cost \"12.505\" has more decimals than USD (2)\n";
    // An export of a folder in another currency would be relabelled.
    QTest::newRow("costs in another currency")
        << QByteArray("date,mileage,gallons,mpg,cost_eur\n2024-06-05,28100,3.5,0.00,12.50\n")
        << "its costs are in EUR, and this data folder keeps its costs in USD: they would be "
           "relabelled, not converted. Change the folder's currency in Settings, or leave the "
           "cost column out.\n";
}

void CostColumnsTest::import_refuses_costs() {
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    TempWorkDir work;
    write_garage(work, true);
    write_costs(work, QStringLiteral("USD"), {});
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, file);
    const auto before = snapshot(work);
    const Run run = run_program(on(work, {QStringLiteral("import-fuel"), kBlue, csv}));
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("mantivo: %1: ").arg(csv) + error);
    QCOMPARE(snapshot(work), before);
}

void CostColumnsTest::dry_run_reports_the_costs() {
    TempWorkDir work;
    write_garage(work, true);
    write_costs(work, QStringLiteral("USD"), {});
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv,
               "date,odometer,gallons,cost\n2024-06-05,28100,3.5,12.5\n"
               "2024-06-10,28400,10,\n2024-06-12,28500,3,0.05\n");
    const auto before = snapshot(work);
    const Run run = run_program(
        on(work, {QStringLiteral("import-fuel"), kBlue, csv, QStringLiteral("--dry-run")}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The questions the update dialog would ask are another matter.
    QStringList lines = run.out.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("    the")); });
    QCOMPARE(lines.join(QLatin1Char('\n')),
             QStringLiteral("Would add 3 fill-up(s) to 1999 Blue Sedan:\n"
                            "  line 2: 2024-06-05  28100 miles  3.5 gallons  28.86 mpg  cost "
                            "12.50 USD\n"
                            "  line 3: 2024-06-10  28400 miles  10 gallons  30.00 mpg\n"
                            "  line 4: 2024-06-12  28500 miles  3 gallons  33.33 mpg  cost "
                            "0.05 USD\n"
                            "Costs found: 2 of the fill-ups, 12.55 USD in all.\n"
                            "Its mileage would become 28500. Nothing was written.\n"));
    QCOMPARE(snapshot(work), before);
}

// Rows merged below the log's last entry: the log is written anew in
// odometer order, and every cost, old or new, stays on its own fill-up; the
// row that becomes the opening entry keeps neither its fuel nor its cost.
void CostColumnsTest::history_merged_keeps_each_cost_on_its_fill_up() {
    TempWorkDir work;
    write_garage(work, true);
    write_costs(work, QStringLiteral("EUR"), kFuelCosts);
    const QString csv = work.path() + QStringLiteral("/history.csv");
    write_file(csv,
               "date,mileage,gallons,cost_eur\n"
               "2024-02-10,26600,9.5,30.00\n"
               "2024-04-20,27480,6,12.34\n");
    const Run run = run_program(on(work, {QStringLiteral("import-fuel"), kBlue, csv}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(
                 QStringLiteral("Added 2 fill-up(s) to 1999 Blue Sedan; its mileage stays 27999.\n"
                                "Costs kept: 1 of the fill-ups, 12.34 EUR in all.\n")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("no figure, and its cost is not kept.")),
             qPrintable(run.out));

    const Run exported = run_program(export_of(work, {QStringLiteral("--fuel")}));
    QCOMPARE(exported.status, 0);
    QCOMPARE(exported.out, QStringLiteral("date,mileage,gallons,mpg,cost_eur\r\n"
                                          "2024-02-10,26600,0,0.00,\r\n"
                                          "2024-04-02,27300,10,70.00,0.00\r\n"
                                          "2024-04-20,27480,6,30.00,12.34\r\n"
                                          "2024-05-03,27650,11.5,14.78,0.05\r\n"
                                          "2024-06-01,27999,12.25,28.49,41.50\r\n"));
}

void CostColumnsTest::a_damaged_costs_file_stops_both_commands_data() {
    QTest::addColumn<QStringList>("arguments");  // after the vehicle; FILE: an import file
    QTest::addColumn<QString>("end");            // how the message ends
    QTest::newRow("fuel export") << QStringList{"export", "--fuel"}
                                 << "Nothing was exported: the export would leave out its costs.";
    QTest::newRow("maintenance export")
        << QStringList{"export", "--maintenance"}
        << "Nothing was exported: the export would leave out its costs.";
    QTest::newRow("import") << QStringList{"import-fuel", "FILE"} << "Nothing was imported.";
    QTest::newRow("import's dry run")
        << QStringList{"import-fuel", "FILE", "--dry-run"} << "Nothing was imported.";
}

// A costs file that cannot be read may hold costs this version does not
// know: an export without them would be wrong, and an import must not
// replace it. Both refuse, naming the file, and nothing changes.
void CostColumnsTest::a_damaged_costs_file_stops_both_commands() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, end);
    TempWorkDir work;
    write_garage(work, true);
    work.write_data(cost_file_name(QStringLiteral("Blueedan")), "mantivo-costs 1\r\nfuel=x\r\n");
    const QString csv = work.path() + QStringLiteral("/fill-ups.csv");
    write_file(csv, "date,odometer,gallons,cost\n2024-06-05,28100,3.5,12.50\n");
    arguments.insert(1, kBlue);
    arguments.replaceInStrings(QStringLiteral("FILE"), csv);
    const auto before = snapshot(work);
    const Run run = run_program(on(work, arguments));
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(
        run.err.startsWith(QStringLiteral("mantivo: 1999 Blue Sedan: ") +
                           work.data_path(QStringLiteral("Blueedan.costs")) + QStringLiteral(": ")),
        qPrintable(run.err));
    QVERIFY2(run.err.endsWith(end + QLatin1Char('\n')), qPrintable(run.err));
    QCOMPARE(snapshot(work), before);
}

QTEST_GUILESS_MAIN(CostColumnsTest)
#include "tst_cost_columns.moc"

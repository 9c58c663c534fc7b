// mantivo costs: the figures of cost_summary for each vehicle or the one
// named, over all of its history or the dates given, as text and as JSON;
// wrong dates refused before the data folder is touched; a damaged costs file
// or an unknown vehicle told, with nothing written on standard output.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "../costs/cost_fixtures.h"
#include "cli/command_line.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The "today" handed to cli::run: a period without --to ends on it, so 2024-06-16 is the first
// date that lies after today.
const QDate kToday(2024, 6, 15);

// Status stays -1 until cli::run returns, so a Run that was never filled in can't pass for success
// (0) or for any exit code.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the costs command in this process rather than as a child process: the argument list is
// "mantivo costs", the caller's arguments, then --data-dir and the folder, and both streams write
// into the returned Run's strings.
Run costs(const QString& folder, const QStringList& arguments) {
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    QStringList line{QStringLiteral("mantivo"), QStringLiteral("costs")};
    line << arguments << QStringLiteral("--data-dir") << folder;
    run.status = cli::run(line, out, err, kToday, QString(), folder, folder);
    // QTextStream buffers what it writes, so out and err hold the whole report only after these
    // flushes.
    out.flush();
    err.flush();
    return run;
}

// A figure line of the text: the caption and its colon as wide as the widest
// of the report ("Fuel price per gallon:" 22 columns, "... per litre:" 21).
QString figure(const QString& caption, const QString& value, int width = 22) {
    // The caption and its colon are padded to the width, then two spaces and the value: "Fuel:" (5
    // columns) gets 17 spaces at width 22. leftJustified does not cut, so a caption wider than the
    // width would push its value right.
    return QStringLiteral("  %1  %2\n")
        .arg((caption + QLatin1Char(':')).leftJustified(width), value);
}

// A period without costs or distance, in miles and gallons or in km and litres.
QString no_figures(const QString& period, bool km = false) {
    // With no figures the category lines (Fuel, Insurance, …) are missing altogether, while each
    // rate line is still there with a dash.
    return figure("Period", period) + figure("Total", "—") + figure("Distance driven", "—") +
           figure(km ? "Cost per km" : "Cost per mile", "—") +
           figure(km ? "Fuel price per litre" : "Fuel price per gallon", "—") +
           figure("Cost per month", "—") + figure("Cost per day", "—");
}

// Worked out: 77.00 + 89.99 + 150.00 = 316.99; over 600 miles that is 0.528, shown as $0.53; over
// 3 months $105.66; over the 91 days of the leap-year quarter 3.483, shown as $3.48.
const QString kSedanFirstQuarter =
    QStringLiteral("1999 Blue Sedan\n") + figure("Period", "2024-01-01 to 2024-03-31") +
    figure("Fuel", "$77.00") + figure("Service and repairs", "$89.99") +
    figure("Insurance", "$150.00") + figure("Total", "$316.99") +
    figure("Distance driven", "600 miles") + figure("Cost per mile", "$0.53") +
    figure("Fuel price per gallon", "$3.50") + figure("Cost per month", "$105.66") +
    figure("Cost per day", "$3.48") +
    figure("Costs kept aside", "1 (entries changed elsewhere; not counted)");

// Width 21, since "Fuel price per litre:" is this report's widest caption. $60.00 over 500 km is
// $0.12; $24.00 a month means 2.5 months, and 76 days from April 1 to June 15 give $0.79 a day.
const QString kWagonText =
    QStringLiteral("2005 Red Wagon\n") + figure("Period", "2024-04-01 to 2024-06-15", 21) +
    figure("Fuel", "$60.00", 21) + figure("Total", "$60.00", 21) +
    figure("Distance driven", "500 km", 21) + figure("Cost per km", "$0.12", 21) +
    figure("Fuel price per litre", "$1.50", 21) + figure("Cost per month", "$24.00", 21) +
    figure("Cost per day", "$0.79", 21);

// A vehicle with no costs at all gets a period of today alone.
const QString kCoupeText =
    QStringLiteral("2010 Green Coupe\n") + no_figures(QStringLiteral("2024-06-15 to 2024-06-15"));

// The vehicle's object of the JSON report, parsed back.
QJsonObject json_vehicle(const Run& run, const QString& line) {
    // Returns an empty object when the vehicle is not in the array, and also when the output is
    // not a JSON object, so callers check isEmpty before comparing.
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
    for (const QJsonValue& v : root[QStringLiteral("vehicles")].toArray()) {
        if (v[QStringLiteral("vehicle")].toString() == line) {
            return v.toObject();
        }
    }
    return {};
}

}  // namespace

class CostsCommandTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts write amounts with "$" and accept dates like 3/31/2024, so the default
    // locale is set once, before any test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void text_data();
    void text();
    void json_data();
    void json();
    void every_vehicle();
    void wrong_dates_are_refused_before_the_folder_is_read_data();
    void wrong_dates_are_refused_before_the_folder_is_read();
    void a_damaged_costs_file_is_told_and_nothing_written_data();
    void a_damaged_costs_file_is_told_and_nothing_written();
    void an_unknown_vehicle_is_told();
};

void CostsCommandTest::text_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // --from and --to take either date form: ISO here, month/day/year there.
    QTest::newRow("miles, the first quarter")
        << QStringList{"Blue Sedan", "--from", "2024-01-01", "--to", "3/31/2024"}
        << kSedanFirstQuarter;
    QTest::newRow("km and litres, all its history") << QStringList{"Red Wagon"} << kWagonText;
    QTest::newRow("no costs at all") << QStringList{"Green Coupe"} << kCoupeText;
    // No cost counted in a period of readings only: the rates have no figure.
    QTest::newRow("a period without costs")
        << QStringList{"Red Wagon", "--to", "2024-04-15"}
        << QStringLiteral("2005 Red Wagon\n") + figure("Period", "2024-04-01 to 2024-04-15", 21) +
               figure("Total", "—", 21) + figure("Distance driven", "0 km", 21) +
               figure("Cost per km", "—", 21) + figure("Fuel price per litre", "—", 21) +
               figure("Cost per month", "—", 21) + figure("Cost per day", "—", 21);
}

void CostsCommandTest::text() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    TempWorkDir work;
    write_cost_garage(work);
    const Run run = costs(work.path(), arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.status, cli::kExitOk);
}

// Each expected object holds only the keys that row checks; json() ignores any other key in the
// report.
void CostsCommandTest::json_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("vehicle");
    QTest::addColumn<QJsonObject>("expected");  // each key as the report must give it
    // Builds a by_category object from code and amount pairs, amounts in minor units (cents).
    const auto categories = [](std::initializer_list<std::pair<const char*, qint64>> amounts) {
        QJsonObject o;
        for (const auto& [code, minor] : amounts) {
            o[QLatin1String(code)] = minor;
        }
        return o;
    };
    // Blue Sedan over its whole history: 1/1 (the premium's first day) to
    // today, six months of insurance, 5.5 months and 167 days.
    QTest::newRow("miles, all its history")
        << QStringList{"Blue Sedan", "--json"} << "1999 Blue Sedan"
        << QJsonObject{{"description", "Blue Sedan"},
                       {"from", "2024-01-01"},
                       {"to", "2024-06-15"},
                       {"distance_unit", "mi"},
                       {"fuel_unit", "gal"},
                       {"by_category",
                        categories({{"fuel", 7700}, {"service", 8999}, {"insurance", 30000}})},
                       {"total", 46699},
                       {"distance", 600},
                       {"per_distance", 46699.0 / 600},
                       {"per_fuel_unit", 350},
                       {"per_month", 46699.0 / 5.5},
                       {"per_day", 46699.0 / 167},
                       {"kept_aside", 1}};
    // The vehicle comes after the options, so its place on the line is free. Insurance here is 4 ×
    // 5000, for March to June; 4200 + 8999 + 20000 = 33199.
    QTest::newRow("from a date to today")
        << QStringList{"--json", "--from", "2024-03-01", "Blue Sedan"} << "1999 Blue Sedan"
        << QJsonObject{{"from", "2024-03-01"},
                       {"to", "2024-06-15"},
                       {"by_category",
                        categories({{"fuel", 4200}, {"service", 8999}, {"insurance", 20000}})},
                       {"total", 33199},
                       // The last reading before March is 10300 (2/10).
                       {"distance", 300},
                       {"per_fuel_unit", 350}};
    // No distance in January, so both per-distance and per-fuel rates are null rather than 0,
    // while the time rates still have figures: one month, 5000 / 31 a day.
    QTest::newRow("from the start to a date")
        << QStringList{"Blue Sedan", "--json", "--to", "2024-01-31"} << "1999 Blue Sedan"
        << QJsonObject{{"from", "2024-01-01"},
                       {"to", "2024-01-31"},
                       {"by_category", categories({{"insurance", 5000}})},
                       {"total", 5000},
                       {"distance", 0},
                       {"per_distance", QJsonValue::Null},
                       {"per_fuel_unit", QJsonValue::Null},
                       {"per_month", 5000},
                       {"per_day", 5000.0 / 31}};
    // 6000 cents over 500 km gives 12 a km; fuel at 150 cents a litre.
    QTest::newRow("km and litres") << QStringList{"Red Wagon", "--json"} << "2005 Red Wagon"
                                   << QJsonObject{{"distance_unit", "km"},
                                                  {"fuel_unit", "l"},
                                                  {"by_category", categories({{"fuel", 6000}})},
                                                  {"total", 6000},
                                                  {"distance", 500},
                                                  {"per_distance", 12},
                                                  {"per_fuel_unit", 150},
                                                  {"kept_aside", 0}};
    // With no costs, total and distance are null, not 0, and the months array still lists the
    // period's one month, with an empty by_category.
    QTest::newRow("no costs at all")
        << QStringList{"Green Coupe", "--json"} << "2010 Green Coupe"
        << QJsonObject{{"from", "2024-06-15"},
                       {"to", "2024-06-15"},
                       {"by_category", QJsonObject{}},
                       {"total", QJsonValue::Null},
                       {"distance", QJsonValue::Null},
                       {"per_distance", QJsonValue::Null},
                       {"per_fuel_unit", QJsonValue::Null},
                       {"per_month", QJsonValue::Null},
                       {"per_day", QJsonValue::Null},
                       {"months", QJsonArray{QJsonObject{{"month", "2024-06"},
                                                         {"by_category", QJsonObject{}},
                                                         {"total", QJsonValue::Null}}}}};
}

void CostsCommandTest::json() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, vehicle);
    QFETCH(QJsonObject, expected);
    TempWorkDir work;
    write_cost_garage(work);
    const Run run = costs(work.path(), arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, cli::kExitOk);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root[QStringLiteral("currency")].toString(), QStringLiteral("USD"));
    QCOMPARE(root[QStringLiteral("minor_digits")].toInt(), 2);
    QCOMPARE(root[QStringLiteral("vehicles")].toArray().size(), 1);
    const QJsonObject got = json_vehicle(run, vehicle);
    QVERIFY2(!got.isEmpty(), qPrintable(run.out));
    // Every number is compared within 1e-9, since the rates are fractions; objects, strings and
    // nulls must be equal outright.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QJsonValue value = got.value(it.key());
        // Undefined means the report lacks the key, which fails with the key's name.
        QVERIFY2(!value.isUndefined(), qPrintable(it.key()));
        if (it->isDouble() && value.isDouble()) {
            QVERIFY2(qAbs(value.toDouble() - it->toDouble()) < 1e-9,
                     qPrintable(QStringLiteral("%1: %2, not %3")
                                    .arg(it.key())
                                    .arg(value.toDouble())
                                    .arg(it->toDouble())));
        } else {
            QVERIFY2(value == *it, qPrintable(it.key() + QStringLiteral(": ") +
                                              QJsonDocument(got).toJson(QJsonDocument::Compact)));
        }
    }
}

void CostsCommandTest::every_vehicle() {
    TempWorkDir work;
    write_cost_garage(work);
    // No vehicle named: every vehicle is reported in file order, a blank line between two reports.
    // Red Wagon has no figures for the first quarter, since its history starts in April, and keeps
    // its km and litre captions.
    const Run text = costs(work.path(), {"--from", "2024-01-01", "--to", "2024-03-31"});
    QCOMPARE(text.err, QString());
    QCOMPARE(text.status, cli::kExitOk);
    QCOMPARE(text.out, kSedanFirstQuarter + QLatin1Char('\n') + QStringLiteral("2005 Red Wagon\n") +
                           no_figures(QStringLiteral("2024-01-01 to 2024-03-31"), true) +
                           QLatin1Char('\n') + QStringLiteral("2010 Green Coupe\n") +
                           no_figures(QStringLiteral("2024-01-01 to 2024-03-31")));

    const Run json = costs(work.path(), {"--json"});
    QCOMPARE(json.status, cli::kExitOk);
    const QJsonArray vehicles =
        QJsonDocument::fromJson(json.out.toUtf8()).object()[QStringLiteral("vehicles")].toArray();
    QStringList lines;
    for (const QJsonValue& v : vehicles) {
        lines << v[QStringLiteral("vehicle")].toString();
    }
    QCOMPARE(lines, (QStringList{"1999 Blue Sedan", "2005 Red Wagon", "2010 Green Coupe"}));
    // Each month of the sedan's history, with its costs by category: the
    // months' totals add up to the period's.
    const QJsonArray months = json_vehicle(json, "1999 Blue Sedan")["months"].toArray();
    // Six months, January to June 2024; index 2 is March: 4200 + 8999 + 5000 = 18199.
    QCOMPARE(months.size(), 6);
    QCOMPARE(months[2].toObject(),
             (QJsonObject{{"month", "2024-03"},
                          {"by_category",
                           QJsonObject{{"fuel", 4200}, {"service", 8999}, {"insurance", 5000}}},
                          {"total", 18199}}));
    qint64 sum = 0;
    for (const QJsonValue& m : months) {
        sum += m[QStringLiteral("total")].toInteger();
    }
    // The months' totals must add up to the whole history's total, 46699.
    QCOMPARE(sum, 46699);
}

void CostsCommandTest::wrong_dates_are_refused_before_the_folder_is_read_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // 2/30/2024 has the right form but is no real day.
    QTest::newRow("--from no date") << QStringList{"--from", "2/30/2024"}
                                    << "\"2/30/2024\" is no date (write 2024-06-15 or 6/15/2024).";
    QTest::newRow("--to no date") << QStringList{"Blue Sedan", "--json", "--to", "June"}
                                  << "\"June\" is no date (write 2024-06-15 or 6/15/2024).";
    QTest::newRow("--to before --from")
        << QStringList{"--from", "2024-05-01", "--to", "2024-04-30"} << "--to lies before --from";
    // A --from after today with no --to would end the period before it starts.
    QTest::newRow("--from after today alone")
        << QStringList{"--from", "2024-06-16"} << "--from lies after today: give --to as well";
    // A second vehicle name is refused alongside the date errors, before the folder is read.
    QTest::newRow("two vehicles")
        << QStringList{"Blue Sedan", "Red Wagon"}
        << "costs takes at most one vehicle (mantivo costs --help tells more)";
}

void CostsCommandTest::wrong_dates_are_refused_before_the_folder_is_read() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // No data folder at all: a command that went on to open it would say so.
    TempWorkDir work;
    // With the data folder removed, any command that went on to read it would fail with a
    // different message, so the exact message shows the arguments were checked first.
    QVERIFY(QDir(work.path() + QStringLiteral("/MNVDATA")).removeRecursively());
    const Run run = costs(work.path(), arguments);
    QCOMPARE(run.err, QStringLiteral("mantivo: %1\n").arg(message));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, cli::kExitError);
}

void CostsCommandTest::a_damaged_costs_file_is_told_and_nothing_written_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the vehicle named") << QStringList{"Blue Sedan"};
    QTest::newRow("every vehicle, as JSON") << QStringList{"--json"};
}

void CostsCommandTest::a_damaged_costs_file_is_told_and_nothing_written() {
    QFETCH(QStringList, arguments);
    TempWorkDir work;
    write_cost_garage(work);
    const QString name = cost_file_name(kSedan.file_name);
    // The fuel line's value can't be read, which makes the file damaged.
    const QByteArray damaged = "mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfuel=two;x;y\r\n";
    work.write_data(name, damaged);
    const Run run = costs(work.path(), arguments);
    // The message names the vehicle and the file's full path; what follows "damaged (" is not
    // checked.
    QVERIFY2(run.err.startsWith(QStringLiteral("mantivo: 1999 Blue Sedan: %1: the costs file is "
                                               "damaged (")
                                    .arg(work.data_path(name))),
             qPrintable(run.err));
    QVERIFY(run.err.endsWith(QLatin1Char('\n')));
    // Even for every vehicle as JSON, nothing reaches standard output: no partial report for the
    // other vehicles.
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, cli::kExitError);
    // The damaged file is left byte for byte as it was.
    QCOMPARE(work.read_data(name), damaged);
}

void CostsCommandTest::an_unknown_vehicle_is_told() {
    TempWorkDir work;
    write_cost_garage(work);
    // "Blue Coupe" shares a word with two vehicles yet matches none of them; the error lists every
    // vehicle, and --json does not put it on standard output.
    const Run run = costs(work.path(), {"Blue Coupe", "--json"});
    QCOMPARE(run.err, QStringLiteral("mantivo: No vehicle is named \"Blue Coupe\".\nThe vehicles "
                                     "are:\n  1999 Blue Sedan\n  2005 Red Wagon\n  2010 Green "
                                     "Coupe\n"));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, cli::kExitError);
}

QTEST_GUILESS_MAIN(CostsCommandTest)
#include "tst_costs_command.moc"

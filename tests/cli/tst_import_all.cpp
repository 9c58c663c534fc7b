// import, the program run as a process on the garage fixture: everything a
// tracker's export holds comes across as one change (fill-ups, services,
// repairs and upgrades with their costs, fixed costs, notes), read back by
// export, costs --json and the notes file; repeated records and re-exports
// taken once; refusals leave every file as it was. Samples of our own
// making, modelled on what each tracker writes, in English, French and
// Portuguese.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "cli/import/records.h"
#include "cli_garage.h"
#include "cli_process.h"
#include "result_checks.h"
#include "store/notes_file.h"
#include "store/record_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Appends the name to the sample folder, which the build supplies as the string literal
// MANTIVO_IMPORT_SAMPLES, so the two literals join at compile time.
QString sample(const QString& name) {
    return QStringLiteral(MANTIVO_IMPORT_SAMPLES "/") + name;
}

// Every test starts from the garage fixture plus a currency file; the currency decides which
// amounts the import accepts, so "12.3456" is refused in USD and a "€" cost is refused when the
// folder is in USD.
void write_fixture(const TempWorkDir& work, const QByteArray& currency) {
    write_garage(work, true);
    work.write_data(QStringLiteral("mantivo.currency"), currency + "\r\n");
}

// Imports always target "Blue Sedan"; extra options such as --dry-run go after the file.
QStringList import_of(const QString& file, const QStringList& options = {}) {
    return QStringList{QStringLiteral("import"), QStringLiteral("Blue Sedan"), file} + options;
}

// Reads a whole log as the program stores it, up to kMaxLogEntries; a log that cannot be read
// comes back empty, so the size checks that follow fail instead of dereferencing an error.
template <typename Entry>
QList<Entry> log_of(const TempWorkDir& work, const QString& name) {
    const auto read = record_file::read_all<Entry>(work.data_path(name), kMaxLogEntries);
    return read ? *read : QList<Entry>{};
}

}  // namespace

// Each slot ending in _data fills a table whose rows QtTest feeds, one at a time, to the slot of
// the same name without the suffix.
class ImportAllTest : public QObject {
    Q_OBJECT

private slots:
    void samples_report_what_they_add_data();
    void samples_report_what_they_add();
    void a_whole_file_is_read_back();
    void a_record_is_the_same_only_within_the_rule_data();
    void a_record_is_the_same_only_within_the_rule();
    void dates_settle_over_the_whole_file();
    void fill_up_notes_are_kept_or_named();
    void refusals_leave_every_file_data();
    void refusals_leave_every_file();
    void cost_words_name_their_kind_data();
    void cost_words_name_their_kind();
};

// Each row names a sample file, the currency written into the fixture, and the report lines that
// must appear. Report lines not listed here are not checked, so a row may check only part of the
// report.
void ImportAllTest::samples_report_what_they_add_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("currency");
    QTest::addColumn<QStringList>("lines");  // each a line of the dry run's report
    // One record is skipped because the fixture's maintenance log already has it, and one is taken
    // once because it appears twice in the file. The Tags and extrafield_Shop columns are named as
    // not kept.
    QTest::newRow("LubeLogger services, en-US")
        << "lubelogger_service.csv" << QByteArray("USD")
        << QStringList{
               "Would add 0 fill-ups, 2 maintenance records and 0 fixed costs.",
               "  line 2: 2024-06-03  28050  Oil and filter change  cost 89.99 USD",
               // The description cut to the log's 70 characters.
               "  line 3: 2024-06-10  28390  Front brake pads and rotors replaced, caliper slide "
               "pins cleaned and l  cost 1249.00 USD",
               "2 notes kept beside their entries in the notes file.",
               "Skipped 1 maintenance record already in its maintenance log.",
               "Took once 1 maintenance record written twice in the file.",
               "The records' columns \"Tags\", \"extrafield_Shop\" are not kept: the maintenance "
               "log and the costs have no place for them."};
    QTest::newRow("LubeLogger taxes, fr-FR")
        << "lubelogger_tax_fr.csv" << QByteArray("EUR")
        << QStringList{"Would add 0 fill-ups, 0 maintenance records and 2 fixed costs.",
                       "  line 2: 2024-01-15  Insurance  612.40 EUR once  Assurance auto "
                       "annuelle - Contrat 2024",
                       "  line 3: 2024-03-02  Registration  276.76 EUR once  Carte grise"};
    // The record's odometer 45200 km divided by 1.609344 is about 28086.1, which is reported as
    // 28086 miles.
    QTest::newRow("Drivvo, pt-BR")
        << "drivvo_pt_br_all.csv" << QByteArray("BRL")
        << QStringList{"Would add 1 fill-up, 1 maintenance record and 2 fixed costs.",
                       // The fill-up as import-fuel words it, with the dialog's question.
                       "  line 3: 2024-06-14  28272 miles  29 gallons  9.41 mpg  cost 170.81 BRL",
                       "    the update dialog would ask: Are you sure the values you entered are "
                       "correct?",
                       // 45200 km in the vehicle's miles.
                       "  line 6: 2024-06-02  28086  Troca de óleo  cost 350.00 BRL",
                       "  line 9: 2024-06-05  Tax  1250.00 BRL once  IPVA - parcela única",
                       "  line 10: 2024-06-05  Parking and tolls  25.00 BRL once  Estacionamento",
                       "2 notes kept beside their entries in the notes file.",
                       "The records' column \"Local\" is not kept: the maintenance log and the "
                       "costs have no place for it."};
    QTest::newRow("Fuelly services")
        << "fuelly_services.csv" << QByteArray("USD")
        << QStringList{"Would add 0 fill-ups, 1 maintenance record and 0 fixed costs.",
                       "  line 2: 2024-06-14  28080  Air filter  cost 32.10 USD",
                       "Skipped 1 maintenance record already in its maintenance log."};
}

// A dry run must print the report with an empty stderr and exit 0. Comparing snapshots before and
// after shows it writes nothing, not even the notes file.
void ImportAllTest::samples_report_what_they_add() {
    QFETCH(QString, file);
    QFETCH(QByteArray, currency);
    QFETCH(QStringList, lines);
    TempWorkDir work;
    write_fixture(work, currency);
    const auto before = snapshot(work);
    const Run run = run_program(on(work, import_of(sample(file), {QStringLiteral("--dry-run")})));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // Splitting on newlines and using contains means each expected line must match a whole output
    // line exactly, including its leading spaces and any cut description.
    const QStringList out = run.out.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral("\nnot in:\n") + run.out));
    }
    QCOMPARE(snapshot(work), before);
}

// A real import, with no --dry-run. The written files are then read back directly, through export
// and costs --json, and a second import of the same file must find everything already present.
void ImportAllTest::a_whole_file_is_read_back() {
    TempWorkDir work;
    write_fixture(work, "USD");
    const Run run = run_program(on(work, import_of(sample(QStringLiteral("fuelio_all.csv")))));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QStringList out = run.out.split(QLatin1Char('\n'));
    QVERIFY2(out.contains("Added 2 fill-ups, 1 maintenance record and 2 fixed costs."),
             qPrintable(run.out));
    QVERIFY2(out.contains("Left out: line 18: an income (Fuelio's isIncome), no cost."),
             qPrintable(run.out));

    // The logs as the windows read them: the fill-ups after the log's last
    // entry, the service after the maintenance log's.
    const QList<GasEntry> fuel = log_of<GasEntry>(work, QStringLiteral("Blueedan.gas"));
    QCOMPARE(fuel.size(), kGarageFuel.size() + 2);
    QCOMPARE(fuel[4].mileage, 28150);
    QCOMPARE(fuel[5].mileage, 28420);
    const QList<MaintEntry> maint = log_of<MaintEntry>(work, QStringLiteral("Blueedan.log"));
    QCOMPARE(maint.size(), kGarageMaint.size() + 1);
    QCOMPARE(maint.last(), make_maint_entry(QDate(2024, 6, 6), 28160, "Wiper blades"));

    // The notes beside their entries.
    const Result<QList<EntryNote>> notes =
        decode_notes_file(work.read_data(QStringLiteral("Blueedan.notes")));
    QVERIFY_OK(notes);
    // Note positions count from one: maint.size() is the last maintenance entry, and fuel position
    // 5 is fuel[4], the 28150 fill-up. Position 6, the second new fill-up, has no note.
    QCOMPARE(note_of(*notes, NoteLog::Maint, maint, int(maint.size())),
             std::optional<QString>("Wiper blades\nBosch, both sides"));
    QCOMPARE(note_of(*notes, NoteLog::Fuel, fuel, 5), std::optional<QString>("Roof box on"));
    QCOMPARE(note_of(*notes, NoteLog::Fuel, fuel, 6), std::nullopt);

    // export shows the service with its cost, the fill-ups with theirs.
    const Run maint_export =
        run_program(on(work, {QStringLiteral("export"), QStringLiteral("Blue Sedan"),
                              QStringLiteral("--maintenance")}));
    QCOMPARE(maint_export.status, 0);
    // A maintenance export line reads date, odometer, description, cost; the service's 24.50
    // matches the 2450 cents that costs --json reports below.
    QVERIFY2(maint_export.out.contains(QStringLiteral("2024-06-06,28160,Wiper blades,24.50")),
             qPrintable(maint_export.out));
    const Run fuel_export = run_program(on(
        work, {QStringLiteral("export"), QStringLiteral("Blue Sedan"), QStringLiteral("--fuel")}));
    // The fuel checks look for each fill-up's cost at the end of a CRLF-terminated line, 18.20 and
    // 33.30, rather than parsing the CSV.
    QVERIFY2(fuel_export.out.contains(QStringLiteral("28150,5.2")) &&
                 fuel_export.out.contains(QStringLiteral(",18.20\r\n")) &&
                 fuel_export.out.contains(QStringLiteral(",33.30\r\n")),
             qPrintable(fuel_export.out));

    // costs --json counts every cost in its category: the two fill-ups, the
    // service, six months of the yearly premium, the parking permit.
    const Run costs = run_program(
        on(work, {QStringLiteral("costs"), QStringLiteral("Blue Sedan"), QStringLiteral("--json"),
                  QStringLiteral("--from"), QStringLiteral("2024-01-01")}));
    QCOMPARE(costs.status, 0);
    // Walks vehicles[0].by_category. A missing key yields an empty object, so the comparison fails
    // rather than crashing.
    const QJsonObject by_category = QJsonDocument::fromJson(costs.out.toUtf8())
                                        .object()[QStringLiteral("vehicles")]
                                        .toArray()
                                        .first()
                                        .toObject()[QStringLiteral("by_category")]
                                        .toObject();
    // Amounts are in cents: fuel is 1820 + 3330 = 5150. Insurance counts six shares of 4500 cents,
    // 27000, for the months from the --from date of 2024-01-01 that the costs command covers.
    QCOMPARE(by_category, QJsonObject({{"fuel", 1820 + 3330},
                                       {"service", 2450},
                                       {"insurance", 6 * 4500},
                                       {"parking-tolls", 1500}}));

    // The same file again is a re-export: nothing is added, every kind counted.
    const auto after = snapshot(work);
    const Run again = run_program(on(work, import_of(sample(QStringLiteral("fuelio_all.csv")))));
    QCOMPARE(again.status, 0);
    const QStringList again_out = again.out.split(QLatin1Char('\n'));
    // Even without --dry-run, the report of an import that adds nothing reads "Would add 0 …" and
    // ends with "Nothing was written."; each record kind is reported as skipped on its own line.
    for (const char* line :
         {"Would add 0 fill-ups, 0 maintenance records and 0 fixed costs.",
          "Skipped 2 fill-ups already in its fuel log.",
          "Skipped 1 maintenance record already in its maintenance log.",
          "Skipped 2 fixed costs the vehicle has already.", "Nothing was written."}) {
        QVERIFY2(again_out.contains(QLatin1String(line)), qPrintable(line + again.out));
    }
    QCOMPARE(snapshot(work), after);
}

// The rows trace the rule for a maintenance record that is already logged: the date may differ by
// at most one day in either direction, the odometer must be equal, and the text is compared
// without regard to case, so "ROTATE TIRES" matches but "Rotate tyres" does not.
void ImportAllTest::a_record_is_the_same_only_within_the_rule_data() {
    // Against the log's "Rotate tires" at 27700 on 2024-05-20.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("same");
    QTest::newRow("a day later, in capitals")
        << QByteArray("5/21/2024,ROTATE TIRES,,,27700,,") << true;
    QTest::newRow("a day earlier") << QByteArray("5/19/2024,Rotate tires,,,27700,,") << true;
    QTest::newRow("two days later") << QByteArray("5/22/2024,Rotate tires,,,27700,,") << false;
    QTest::newRow("another odometer") << QByteArray("5/20/2024,Rotate tires,,,27701,,") << false;
    QTest::newRow("another text") << QByteArray("5/20/2024,Rotate tyres,,,27700,,") << false;
}

void ImportAllTest::a_record_is_the_same_only_within_the_rule() {
    QFETCH(QByteArray, row);
    QFETCH(bool, same);
    TempWorkDir work;
    write_fixture(work, "USD");
    const QString csv = work.path() + QStringLiteral("/services.csv");
    // The header is LubeLogger's service layout. The row fields follow its order, so 27700 lands
    // in the Odometer column.
    write_file(csv, "Date,Description,Cost,Notes,Odometer,Tags\n" + row + "\n");
    const Run run = run_program(on(work, import_of(csv, {QStringLiteral("--dry-run")})));
    QCOMPARE(run.err, QString());
    const QStringList out = run.out.split(QLatin1Char('\n'));
    QVERIFY2(out.contains(same ? "Would add 0 fill-ups, 0 maintenance records and 0 fixed costs."
                               : "Would add 0 fill-ups, 1 maintenance record and 0 fixed costs."),
             qPrintable(run.out));
    // The Skipped line appears only when the row matched; a new record adds one maintenance record
    // and reports nothing as skipped.
    QCOMPARE(out.contains("Skipped 1 maintenance record already in its maintenance log."), same);
}

void ImportAllTest::dates_settle_over_the_whole_file() {
    // The service's date reads both ways; the fill-up's (14/06) settles the
    // file as day first.
    TempWorkDir work;
    write_fixture(work, "USD");
    const QString csv = work.path() + QStringLiteral("/drivvo.csv");
    write_file(csv,
               "##Refuelling\n"
               "Odometer (mi),Date,Total cost,Volume,Full tank,Note\n"
               "28300,14/06/2024 09:05,40.00,10.5,Yes,\n"
               "##Service\n"
               "Odometer (mi),Date,Total cost,Type of service,Note\n"
               "28100,02/06/2024 10:00,60.00,Oil change,\n");
    const Run run = run_program(on(work, import_of(csv, {QStringLiteral("--dry-run")})));
    QCOMPARE(run.err, QString());
    QVERIFY2(
        run.out.split(QLatin1Char('\n'))
            .contains(QStringLiteral("  line 6: 2024-06-02  28100  Oil change  cost 60.00 USD")),
        qPrintable(run.out));
}

// The first row is not a full tank and the second is, so a single fill-up is added. Only the full
// one's note reaches the notes file, which is why the notes count is 1 and the note sits at the
// last fuel position.
void ImportAllTest::fill_up_notes_are_kept_or_named() {
    // A partial fill-up's note has no entry of its own to go beside: named.
    TempWorkDir work;
    write_fixture(work, "USD");
    const QString csv = work.path() + QStringLiteral("/gas.csv");
    write_file(csv,
               "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
               "6/13/2024,28150,4.5,16.20,0,False,False,half tank only,\n"
               "6/14/2024,28420,9.250,33.30,30.10,True,False,\"Costco, pump 4\",\n");
    const Run run = run_program(on(work, import_of(csv)));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QStringList out = run.out.split(QLatin1Char('\n'));
    QVERIFY2(out.contains(QStringLiteral(
                 "Left out: line 2: the note \"half tank only\" of a fill-up not added on its own "
                 "(folded into the next full one, written twice, or in the log already).")),
             qPrintable(run.out));
    // The Notes column is used for notes, so it must not show up in the message about columns that
    // are not kept.
    QVERIFY2(!run.out.contains(QStringLiteral("\"Notes\"")), qPrintable(run.out));
    const QList<GasEntry> fuel = log_of<GasEntry>(work, QStringLiteral("Blueedan.gas"));
    QCOMPARE(fuel.size(), kGarageFuel.size() + 1);
    const Result<QList<EntryNote>> notes =
        decode_notes_file(work.read_data(QStringLiteral("Blueedan.notes")));
    QVERIFY_OK(notes);
    QCOMPARE(notes->size(), 1);
    QCOMPARE(note_of(*notes, NoteLog::Fuel, fuel, int(fuel.size())),
             std::optional<QString>("Costco, pump 4"));
}

void ImportAllTest::refusals_leave_every_file_data() {
    QTest::addColumn<QByteArray>("rows");  // below LubeLogger's service header
    QTest::addColumn<QString>("reason");
    QTest::newRow("a cost of more decimals than the currency")
        << QByteArray("6/13/2024,Oil,$12.3456,,28050,,\n")
        << "line 2: its cost \"12.3456\" is no amount in USD";
    QTest::newRow("a date after today") << QByteArray("6/20/2024,Oil,$12.34,,28050,,\n")
                                        << "line 2: its date 2024-06-20 is after today";
    QTest::newRow("no odometer") << QByteArray("6/13/2024,Oil,$12.34,,,,\n")
                                 << "line 2: it has no odometer reading";
    QTest::newRow("a cost in another currency")
        << QByteArray("6/13/2024,Oil,\"12,34 €\",,28050,,\n")
        << "line 2: its costs are in EUR, and this data folder keeps its costs in USD";
    QTest::newRow("no description, after a good row")
        << QByteArray("6/13/2024,Oil,$12.34,,28050,,\n6/14/2024,,$1.00,,28060,,\n")
        << "line 3: it has no description";
}

void ImportAllTest::refusals_leave_every_file() {
    QFETCH(QByteArray, rows);
    QFETCH(QString, reason);
    TempWorkDir work;
    write_fixture(work, "USD");
    const QString csv = work.path() + QStringLiteral("/services.csv");
    // The header has seven columns to match the seven fields in each row; extrafield_Shop is an
    // extra column like the one in the LubeLogger sample.
    write_file(csv, "Date,Description,Cost,Notes,Odometer,Tags,extrafield_Shop\n" + rows);
    const auto before = snapshot(work);
    const Run run = run_program(on(work, import_of(csv)));
    // Only the exit status being non-zero is checked, not its value, and the reason is matched as
    // a substring of stderr, so text around it may vary.
    QVERIFY(run.status != 0);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QCOMPARE(snapshot(work), before);
}

// The category is stored and compared as an int, so the table column needs no metatype for
// CostCategory.
void ImportAllTest::cost_words_name_their_kind_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("insurance") << "Car insurance" << int(CostCategory::Insurance) << false;
    QTest::newRow("seguro") << "Seguro obrigatório" << int(CostCategory::Insurance) << false;
    QTest::newRow("IPVA") << "IPVA" << int(CostCategory::Tax) << false;
    QTest::newRow("Kfz-Steuer") << "Kfz-Steuer" << int(CostCategory::Tax) << false;
    QTest::newRow("Maut") << "Maut A7" << int(CostCategory::ParkingTolls) << false;
    QTest::newRow("car wash") << "Car wash" << int(CostCategory::Other) << false;
    QTest::newRow("Service") << "Service" << int(CostCategory::Other) << true;
    QTest::newRow("Manutenção") << "Manutenção" << int(CostCategory::Other) << true;
    QTest::newRow("Reifenwechsel") << "Reifenwechsel" << int(CostCategory::Other) << true;
}

// Calls the two word classifiers directly, with no process. The rows show they are independent:
// "Car wash" is Other and not maintenance, while "Service", "Manutenção" and "Reifenwechsel" are
// Other and are maintenance, across English, Portuguese and German.
void ImportAllTest::cost_words_name_their_kind() {
    QFETCH(QString, words);
    QFETCH(int, category);
    QFETCH(bool, maintenance);
    QCOMPARE(int(cli::fixed_category_of(words)), category);
    QCOMPARE(cli::names_maintenance(words), maintenance);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(ImportAllTest)
#include "tst_import_all.moc"

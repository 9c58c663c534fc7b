// The table of commands: mantivo --help lists the commands the registry
// holds, in its order, and a command's options and arguments are all checked
// before the data folder is touched, so a wrong one is told at once, while
// another writer holds the folder, and leaves a change a stopped writer
// began for the next real run to finish.
#include <QLockFile>
#include <QtTest>

#include "cli/command_line.h"
#include "cli/commands/registry.h"
#include "cli_garage.h"
#include "cli_process.h"
#include "store/store_change.h"
#include "store/store_files.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// A writer stopped after it journalled a new mileage for Blue Sedan: the
// journal holds the whole change, carinfo.dat is as it was.
void leave_a_stopped_change(const TempWorkDir& work) {
    // The journal holds one Replace step carrying the whole new carinfo.dat, three vehicles with
    // Blue Sedan at 28400. Only the journal is written, so carinfo.dat still reads as before until
    // some command replays the step.
    StoreChange::Step step;
    step.kind = StoreChange::Step::Replace;
    step.name = kCarInfoFile;
    step.bytes = record_file_bytes(
        QList<CarInfo>{vehicle("1999", "Blue Sedan", "Blueedan", "28400", QStringLiteral("YES")),
                       vehicle("2005", "Red Wagon", "Red agon", "1200"),
                       vehicle("2010", "Green Coupe", "Greeoupe", "5000")});
    work.write_data(kJournalFileName, journal::encode({step}));
}

}  // namespace

// One slot checks the help text against the registry by calling cli::run inside the test process;
// the other runs the program as a child process on a fixture folder whose lock and journal it
// controls.
class CommandTableTest : public QObject {
    Q_OBJECT

private slots:
    void help_lists_the_registered_commands();
    void wrong_options_leave_the_data_folder_alone_data();
    void wrong_options_leave_the_data_folder_alone();
};

void CommandTableTest::help_lists_the_registered_commands() {
    const QString folder = QDir::tempPath();
    QString out_text;
    QString err_text;
    QTextStream out(&out_text);
    QTextStream err(&err_text);
    QCOMPARE(cli::run({QStringLiteral("mantivo"), QStringLiteral("--help")}, out, err,
                      QDate(2024, 6, 15), QString(), folder, folder),
             cli::kExitOk);
    QCOMPARE(err_text, QString());

    // Each command's usage line, then what it does, after the one before.
    QVERIFY(!cli::commands().isEmpty());
    // at only moves forward: each usage line is searched for after the last match and each summary
    // line after its usage. A command out of registry order, or a summary under the wrong command,
    // then makes indexOf return -1 and fails. Starting after "\nCommands" keeps text earlier in
    // the help from matching.
    qsizetype at = out_text.indexOf(QStringLiteral("\nCommands"));
    QVERIFY(at > 0);
    for (const cli::Command& command : cli::commands()) {
        // usage.constFirst() requires every registered command to have at least one usage line;
        // the listing must show the name and that first line two spaces in.
        at = out_text.indexOf(
            QStringLiteral("\n  %1 %2").arg(command.name, command.usage.constFirst()), at);
        QVERIFY2(at > 0, qPrintable(command.name));
        for (const QString& line : command.summary) {
            at = out_text.indexOf(line, at);
            QVERIFY2(at > 0, qPrintable(command.name + QStringLiteral(": ") + line));
        }
    }

    // And each one runs as the registry describes it.
    for (const cli::Command& command : cli::commands()) {
        // out_text is emptied for each command so the check sees only that command's help;
        // err_text is kept and checked once after the loop, so any command that wrote to err fails
        // it.
        out_text.clear();
        QCOMPARE(cli::run({QStringLiteral("mantivo"), command.name, QStringLiteral("--help")}, out,
                          err, QDate(2024, 6, 15), QString(), folder, folder),
                 cli::kExitOk);
        // Each command's own help must show its name after " [options] " and the first 40
        // characters of its about text; the loop walks the same registry as the listing, so every
        // registered command is covered.
        QVERIFY2(out_text.contains(QStringLiteral(" [options] %1 ").arg(command.name)) &&
                     out_text.contains(command.about.left(40)),
                 qPrintable(out_text));
    }
    QCOMPARE(err_text, QString());
}

// Each row is a mistake found from the arguments alone; message is the text err must hold after
// "mantivo: ". Rows with a missing or extra argument end with a pointer to that command's --help,
// while rows about an option's value carry none.
void CommandTableTest::wrong_options_leave_the_data_folder_alone_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString sedan = QStringLiteral("Blue Sedan");
    const QString csv = QStringLiteral("fill-ups.csv");
    const QString import = QStringLiteral("import-fuel");
    // to_import is import-fuel's argument-count message; the row without a file appends the help
    // pointer to it.
    const QString to_import = QStringLiteral("import-fuel takes a vehicle and a file");
    QTest::newRow("import-fuel --units")
        << QStringList{import, sedan, csv, QStringLiteral("--units"), QStringLiteral("km,pints")}
        << QStringLiteral(
               "--units takes a distance and a fuel unit, such as km,l or mi,gal (distance: mi or "
               "km; fuel: gal, impgal or l); \"km,pints\" is none");
    QTest::newRow("import-fuel --date-order")
        << QStringList{import, sedan, csv, QStringLiteral("--date-order"), QStringLiteral("ydm")}
        << QStringLiteral("--date-order takes mdy, dmy or ymd");
    QTest::newRow("import-fuel --columns")
        << QStringList{import, sedan, csv, QStringLiteral("--columns"), QStringLiteral("date=A")}
        << QStringLiteral("--columns needs all of date=, odometer= and fuel=");
    // --dry-run before --columns does not let the bad value through; the message lists every kind
    // of column --columns takes and quotes the value given.
    QTest::newRow("import-fuel --dry-run --columns")
        << QStringList{import,
                       sedan,
                       csv,
                       QStringLiteral("--dry-run"),
                       QStringLiteral("--columns"),
                       QStringLiteral("nonsense")}
        << QStringLiteral(
               "--columns takes date=COLUMN,odometer=COLUMN,fuel=COLUMN and full=COLUMN or "
               "partial=COLUMN (\"nonsense\" is none of them)");
    QTest::newRow("import-fuel --decimal")
        << QStringList{import, sedan, csv, QStringLiteral("--decimal"), QStringLiteral("dot")}
        << QStringLiteral("--decimal takes comma or point");
    QTest::newRow("import-fuel without its file")
        << QStringList{import, sedan}
        << to_import + QStringLiteral(" (mantivo import-fuel --help tells more)");
    QTest::newRow("import-fuel, an unknown option")
        << QStringList{import, sedan, csv, QStringLiteral("--dry")}
        << QStringLiteral("Unknown option 'dry'. (mantivo import-fuel --help tells more)");
    QTest::newRow("import --decimal")
        << QStringList{QStringLiteral("import"), sedan, csv, QStringLiteral("--decimal"),
                       QStringLiteral("dot")}
        << QStringLiteral("--decimal takes comma or point");
    QTest::newRow("import without its file")
        << QStringList{QStringLiteral("import"), sedan}
        << QStringLiteral("import takes a vehicle and a file (mantivo import --help tells more)");
    QTest::newRow("export of both logs")
        << QStringList{QStringLiteral("export"), sedan, QStringLiteral("--fuel"),
                       QStringLiteral("--maintenance")}
        << QStringLiteral("export takes one of --fuel and --maintenance");
    // 2/30/2024 is month first with a day February never has, so it is refused as no date, and the
    // message shows both forms a date may take.
    QTest::newRow("export --from")
        << QStringList{QStringLiteral("export"), sedan, QStringLiteral("--fuel"),
                       QStringLiteral("--from"), QStringLiteral("2/30/2024")}
        << QStringLiteral("\"2/30/2024\" is no date (write 2024-06-15 or 6/15/2024).");
    QTest::newRow("export --to before --from")
        << QStringList{QStringLiteral("export"),     sedan,
                       QStringLiteral("--fuel"),     QStringLiteral("--from"),
                       QStringLiteral("2024-05-01"), QStringLiteral("--to"),
                       QStringLiteral("2024-04-01")}
        << QStringLiteral("--to lies before --from");
    // status takes at most one vehicle; a second name is refused with the pointer to status
    // --help.
    QTest::newRow("status of two vehicles")
        << QStringList{QStringLiteral("status"), sedan, QStringLiteral("Red Wagon")}
        << QStringLiteral("status takes at most one vehicle (mantivo status --help tells more)");
}

// The arguments run twice, first while this test holds the lock and then after it lets go. Both
// runs must print exactly the row's message with status 2 and leave the folder as it was. The
// first run shows the check comes before any wait for the lock; the second shows that a refused
// command does not replay the pending journal.
void CommandTableTest::wrong_options_leave_the_data_folder_alone() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TempWorkDir work;
    // A valid fixture, a pending change and an import file that would itself be accepted: only the
    // row's own mistake can make the run fail.
    write_garage(work, true);
    leave_a_stopped_change(work);
    write_file(work.path() + QStringLiteral("/fill-ups.csv"),
               "date,odometer,gallons\n2024-06-05,28100,3.5\n");
    // A command waits up to a minute for the lock: one that waited would not
    // be done before run_program gives up on it.
    const QString wait_ms = QStringLiteral("60000");
    // told is the whole of err: the program name, the message and one newline.
    const QString told = QStringLiteral("mantivo: %1\n").arg(message);

    QLockFile writer(work.data_path(kLockFileName));
    // tryLock(0) takes the lock at once or fails, so the test never waits on it.
    QVERIFY(writer.tryLock(0));
    const auto held = snapshot(work);
    const Run while_held = run_program(on(work, arguments), work.path(), QString(), wait_ms);
    QCOMPARE(while_held.err, told);
    QCOMPARE(while_held.status, 2);
    QCOMPARE(while_held.out, QString());
    // The snapshot, taken after the lock file was made, must be unchanged: the command neither
    // wrote nor removed anything, the journal included.
    QCOMPARE(snapshot(work), held);

    // Nobody holds the folder now: the stopped change is still left for the
    // next command that runs to finish.
    writer.unlock();
    const auto free_folder = snapshot(work);
    // The journal is checked before the run, so an equal snapshot afterwards means it was left in
    // place, not that it was never there.
    QVERIFY(free_folder.contains(kJournalFileName));
    const Run run = run_program(on(work, arguments), work.path(), QString(), wait_ms);
    QCOMPARE(run.err, told);
    QCOMPARE(run.status, 2);
    QCOMPARE(snapshot(work), free_folder);
}

QTEST_GUILESS_MAIN(CommandTableTest)
#include "tst_command_table.moc"

// The remind command run as a timer runs it: the program as a process on a
// fixture folder, against a stand-in notification service that this test
// puts on a session bus of its own (dbus-run-session starts the test), and
// with no bus at all. Today is fixed with the hidden option --today.
#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/remind.h"
#include "cli_garage.h"
#include "store/store_files.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// A notification service as a desktop offers it: it records every
// notification and answers it the way a test asks.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    enum class Answer { Nothing, Close, Open };

    struct Shown {
        QString app;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    Answer answer = Answer::Close;
    QList<Shown> shown;

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& app_name, uint /*replaces_id*/, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int /*expire_timeout*/) {
        shown.append({app_name, app_icon, summary, body, actions, hints});
        const uint id = uint(shown.size()) + 40;
        // As a user would: a while after the notification is on screen.
        QTimer::singleShot(50, this, [this, id] {
            if (answer == Answer::Open) {
                emit ActionInvoked(id, QStringLiteral("open"));
                emit NotificationClosed(id, 2);
            } else if (answer == Answer::Close) {
                emit NotificationClosed(id, 2);
            }
        });
        return id;
    }

    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

signals:
    void ActionInvoked(uint id, const QString& action_key);
    void NotificationClosed(uint id, uint reason);
};

const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The garage without logs: Blue Sedan has item 5 overdue and item 1 due,
// Red Wagon item 1 due, Green Coupe nothing.
void write_fixture(const TempWorkDir& work, const QString& wagon = QStringLiteral("Red Wagon")) {
    write_garage(work, false, wagon);
}

const QString kTwoVehicles = QStringLiteral(
    "1999 Blue Sedan: overdue: Rotate tires; due: Change oil and filter\n"
    "2005 Red Wagon: due: Change oil");

QMap<QString, QByteArray> snapshot(const TempWorkDir& work) {
    QMap<QString, QByteArray> files;
    QDirIterator it(work.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, it.fileInfo().isDir() || !file.open(QIODevice::ReadOnly)
                               ? QByteArray("(folder)")
                               : file.readAll());
    }
    return files;
}

// The id of a running process whose arguments are these, or 0.
qint64 process_with_arguments(const QStringList& arguments) {
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& id : ids) {
        bool number = false;
        const qint64 pid = id.toLongLong(&number);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
        if (!number || !cmdline.open(QIODevice::ReadOnly)) {
            continue;
        }
        QStringList found = QString::fromLocal8Bit(cmdline.readAll()).split(QChar(0));
        if (!found.isEmpty() && found.last().isEmpty()) {
            found.removeLast();
        }
        if (found == arguments) {
            return pid;
        }
    }
    return 0;
}

bool on_private_bus() {
    return !qEnvironmentVariableIsEmpty("MANTIVO_PRIVATE_BUS");
}

// A vehicle's status from "2005 Red Wagon|due:Change oil|overdue:Rotate tires":
// its line, then its rows (class: description), each a mileage row of an
// item of its own.
cli::VehicleStatus status_of(const QString& line) {
    const QStringList parts = line.split(QLatin1Char('|'));
    cli::VehicleStatus vehicle;
    vehicle.line = parts.first();
    const QMap<QString, DueClass> classes{{QStringLiteral("overdue"), DueClass::Overdue},
                                          {QStringLiteral("due"), DueClass::Due},
                                          {QStringLiteral("due soon"), DueClass::DueSoon}};
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const qsizetype colon = parts[k].indexOf(QLatin1Char(':'));
        vehicle.by_mileage.append(cli::StatusRow{int(k), parts[k].mid(colon + 1),
                                                 classes.value(parts[k].left(colon)), 0, QDate()});
    }
    return vehicle;
}

// Red Wagon and Green Coupe with every item of their schedules due (at 1300
// miles, and by date), and Blue Sedan, the one vehicle with something overdue, last.
void write_crowded_garage(const TempWorkDir& work) {
    QList<ServiceItem> due;
    for (int k = 1; k <= kItemCount; ++k) {
        due.append(item(k, QStringLiteral("Inspect and adjust part %1").arg(k), 1300, 12, 0,
                        QDate(2023, 12, 20)));
    }
    write_records(work, kCarInfoFile,
                  QList<CarInfo>{vehicle("2005", "Red Wagon", "Red agon", "1200"),
                                 vehicle("2010", "Green Coupe", "Greeoupe", "1200"),
                                 vehicle("1999", "Blue Sedan", "Blueedan", "27999")});
    write_records(work, QStringLiteral("Red agon"), due);
    write_records(work, QStringLiteral("Greeoupe"), due);
    write_records(work, QStringLiteral("Blueedan"), fixture_schedule());
}

}  // namespace

class RemindTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void body_data();
    void body();
    void notification_data();
    void notification();
    void many_items_keep_the_overdue_vehicle_in_sight();
    void markup_is_escaped_where_the_service_reads_it_data();
    void markup_is_escaped_where_the_service_reads_it();
    void no_action_without_the_capability();
    void open_action_starts_the_window();
    void no_service_on_the_bus();
    void no_session_bus_data();
    void no_session_bus();
    void errors();
    void reads_only();

private:
    // Runs remind on the fixture folder; the test's event loop turns while it
    // runs, so the stand-in answers it. stdout_file: where its standard
    // output goes (and that of any program it starts), instead of a pipe.
    Run remind(const TempWorkDir& work, QStringList arguments,
               const QProcessEnvironment& extra = {}, const QString& stdout_file = {});
    void need_private_bus();

    StandInNotifications service_;
    QTemporaryDir runtime_;
    bool registered_ = false;
};

void RemindTest::initTestCase() {
    QVERIFY(runtime_.isValid());
    if (!on_private_bus()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    QVERIFY(
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service_,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(bus.registerService(kServiceName));
    registered_ = true;
}

void RemindTest::cleanup() {
    service_.shown.clear();
    service_.capabilities = {QStringLiteral("actions"), QStringLiteral("body")};
    service_.answer = StandInNotifications::Answer::Close;
}

void RemindTest::need_private_bus() {
    if (!on_private_bus()) {
        QSKIP(
            "dbus-run-session is missing: remind is not tried against a stand-in notification "
            "service (install the dbus-daemon package).");
    }
}

Run RemindTest::remind(const TempWorkDir& work, QStringList arguments,
                       const QProcessEnvironment& extra, const QString& stdout_file) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.remove(QStringLiteral("MANTIVO_HOME"));
    for (const QString& key : extra.keys()) {
        env.insert(key, extra.value(key));
    }
    process.setProcessEnvironment(env);
    if (!stdout_file.isEmpty()) {
        process.setStandardOutputFile(stdout_file);
    }
    arguments.prepend(QStringLiteral("remind"));
    arguments << QStringLiteral("--data-dir") << work.path()
              << QStringLiteral("--today=2024-06-15");
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(MANTIVO_EXE), arguments);
    Run run;
    // Far less than remind's longest wait for the action: a remind that
    // waits when it need not fails here.
    if (!finished.wait(30000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "mantivo remind did not finish:" << process.readAllStandardError();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void RemindTest::body_data() {
    QTest::addColumn<QStringList>("vehicles");  // as status_of() reads them
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");  // standard output's, after the summary
    QTest::addColumn<bool>("overdue");

    const QString sedan =
        QStringLiteral("1999 Blue Sedan|overdue:Rotate tires|due:Change oil and filter");
    const QString sedan_line =
        QStringLiteral("1999 Blue Sedan: overdue: Rotate tires; due: Change oil and filter");
    QTest::newRow("the most urgent first")
        << QStringList{"2005 Red Wagon|due soon:Change oil", "2010 Green Coupe|due:Wash", sedan}
        << sedan_line + "\n2010 Green Coupe: due: Wash\n2005 Red Wagon: due soon: Change oil"
        << sedan_line + "\n2010 Green Coupe: due: Wash\n2005 Red Wagon: due soon: Change oil\n"
        << true;
    QTest::newRow("nothing overdue")
        << QStringList{"2005 Red Wagon|due soon:Change oil|due:Rotate tires"}
        << "2005 Red Wagon: due: Rotate tires; due soon: Change oil"
        << "2005 Red Wagon: due: Rotate tires; due soon: Change oil\n"
        << false;
    // 80 characters fit; the items that would go beyond are counted.
    QTest::newRow("a line of 80") << QStringList{sedan + "|due soon:XY"}
                                  << sedan_line + "; due soon: XY"
                                  << sedan_line + "; due soon: XY\n"
                                  << true;
    QTest::newRow("a line of 81") << QStringList{sedan + "|due soon:XYZ"}
                                  << sedan_line + " and 1 more" << sedan_line + "; due soon: XYZ\n"
                                  << true;
    QTest::newRow("the count has room")
        << QStringList{"1999 Blue Sedan|overdue:Rotate tires|overdue:Replace brake pads|due:Change "
                       "oil and filter|due:Replace air filter|due soon:Flush coolant"}
        << "1999 Blue Sedan: overdue: Rotate tires, Replace brake pads and 3 more"
        << "1999 Blue Sedan: overdue: Rotate tires, Replace brake pads; due: Change oil and "
           "filter, Replace air filter; due soon: Flush coolant\n"
        << true;
    const QString long_item(90, QLatin1Char('x'));
    QTest::newRow("the first item named however long")
        << QStringList{"2005 Red Wagon|due:" + long_item + "|due:Wash"}
        << "2005 Red Wagon: due: " + long_item + " and 1 more"
        << "2005 Red Wagon: due: " + long_item + ", Wash\n"
        << false;
    QStringList four;
    QStringList five;
    QString four_lines;
    for (int k = 1; k <= 5; ++k) {
        const QString line = QStringLiteral("Car %1|due:Wash").arg(k);
        five.append(line);
        if (k <= 4) {
            four.append(line);
            four_lines += QStringLiteral("Car %1: due: Wash\n").arg(k);
        }
    }
    QTest::newRow("four vehicles") << four << four_lines.chopped(1) << four_lines << false;
    QTest::newRow("five vehicles")
        << five << "Car 1: due: Wash\nCar 2: due: Wash\nCar 3: due: Wash\nand 2 more vehicles"
        << four_lines + "Car 5: due: Wash\n"
        << false;
}

void RemindTest::body() {
    QFETCH(QStringList, vehicles);
    QFETCH(QString, body);
    QFETCH(QString, text);
    QFETCH(bool, overdue);
    QList<cli::VehicleStatus> statuses;
    for (const QString& line : vehicles) {
        statuses.append(status_of(line));
    }
    // One that needs nothing is left out.
    statuses.insert(1, status_of(QStringLiteral("2010 Gray Van")));

    const cli::Reminder reminder = cli::reminder_for(statuses);
    QCOMPARE(reminder.body(), body);
    QCOMPARE(reminder.text(), reminder.summary + '\n' + text);
    QCOMPARE(reminder.overdue(), overdue);
}

void RemindTest::notification_data() {
    QTest::addColumn<QStringList>("vehicle");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");  // empty: no notification
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("urgency");  // of the hint: 1 normal, 2 critical

    QTest::newRow("every vehicle")
        << QStringList{} << 1 << "2 vehicles need service" << kTwoVehicles << 2;
    QTest::newRow("one overdue") << QStringList{"Blue Sedan"} << 1 << "1 vehicle needs service"
                                 << "1999 Blue Sedan: overdue: Rotate tires; due: Change oil and "
                                    "filter"
                                 << 2;
    QTest::newRow("one due") << QStringList{"2005 Red Wagon"} << 0 << "1 vehicle needs service"
                             << "2005 Red Wagon: due: Change oil" << 1;
    QTest::newRow("nothing due") << QStringList{"Green Coupe"} << 0 << ""
                                 << "" << 0;
}

void RemindTest::notification() {
    need_private_bus();
    QFETCH(QStringList, vehicle);
    QFETCH(int, status);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(int, urgency);
    TempWorkDir work;
    write_fixture(work);

    const Run run = remind(work, vehicle);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QString());  // told on the desktop, not here
    QCOMPARE(run.status, status);
    if (summary.isEmpty()) {
        QCOMPARE(service_.shown.size(), 0);
        return;
    }
    QCOMPARE(service_.shown.size(), 1);
    const StandInNotifications::Shown& shown = service_.shown.first();
    QCOMPARE(shown.app, QStringLiteral("Mantivo"));
    QCOMPARE(shown.icon, QStringLiteral("org.mantivo.Mantivo"));
    QCOMPARE(shown.summary, summary);
    QCOMPARE(shown.body, body);
    QCOMPARE(shown.actions, (QStringList{QStringLiteral("open"), QStringLiteral("Open Mantivo")}));
    QCOMPARE(shown.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("org.mantivo.Mantivo"));
    // A byte on the bus, as the notification protocol has it.
    const QVariant hint = shown.hints.value(QStringLiteral("urgency"));
    QCOMPARE(hint.metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(hint.toInt(), urgency);
}

void RemindTest::many_items_keep_the_overdue_vehicle_in_sight() {
    // Two vehicles with some thirty items due before the one with something
    // overdue: the notification leads with that one, as critical, and a
    // daemon that shows only the start of the body still shows it.
    need_private_bus();
    TempWorkDir work;
    write_crowded_garage(work);

    const Run run = remind(work, {});
    QCOMPARE(run.status, 1);
    QCOMPARE(service_.shown.size(), 1);
    const StandInNotifications::Shown& shown = service_.shown.first();
    QCOMPARE(shown.summary, QStringLiteral("3 vehicles need service"));
    QCOMPARE(shown.hints.value(QStringLiteral("urgency")).toInt(), 2);
    const QStringList lines = shown.body.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("1999 Blue Sedan: overdue: Rotate tires; due: Change oil and "
                                      "filter"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("2005 Red Wagon: due: ")), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("2010 Green Coupe: due: ")), qPrintable(lines[2]));

    // Standard output (cron mails it) names every item, in the same order.
    QProcessEnvironment nowhere;
    nowhere.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nowhere"));
    const Run mailed = remind(work, {}, nowhere);
    QCOMPARE(mailed.status, 1);
    const QStringList text = mailed.out.split(QLatin1Char('\n'));
    QCOMPARE(text.size(), 5);  // the summary, three vehicles, the end of the last line
    QCOMPARE(text[1], lines[0]);
    // The body's lines are short: the items named are those of the whole
    // line, up to where 80 characters end, and the others are counted.
    const QRegularExpression counted(QStringLiteral("^(.*) and (\\d+) more$"));
    for (int k = 1; k <= 2; ++k) {
        QVERIFY2(lines[k].size() <= cli::Reminder::kLineChars, qPrintable(lines[k]));
        const QRegularExpressionMatch match = counted.match(lines[k]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[k]));
        QVERIFY2(text[k + 1].startsWith(match.captured(1) + QStringLiteral(", ")),
                 qPrintable(text[k + 1]));
        const qsizetype named = match.captured(1).count(QStringLiteral("Inspect"));
        QCOMPARE(named + match.captured(2).toInt(), text[k + 1].count(QStringLiteral("Inspect")));
        QVERIFY(text[k + 1].count(QStringLiteral("Inspect")) > 30);
    }
}

void RemindTest::markup_is_escaped_where_the_service_reads_it_data() {
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("line");
    QTest::newRow("body-markup") << true << "2005 Van &lt;A&amp;B&gt;: due: Change oil";
    QTest::newRow("plain body") << false << "2005 Van <A&B>: due: Change oil";
}

void RemindTest::markup_is_escaped_where_the_service_reads_it() {
    need_private_bus();
    QFETCH(bool, markup);
    QFETCH(QString, line);
    if (markup) {
        service_.capabilities.append(QStringLiteral("body-markup"));
    }
    TempWorkDir work;
    write_fixture(work, QStringLiteral("Van <A&B>"));

    const Run run = remind(work, {QStringLiteral("Van <A&B>")});
    QCOMPARE(run.status, 0);
    QCOMPARE(service_.shown.size(), 1);
    QCOMPARE(service_.shown.first().body, line);
}

void RemindTest::no_action_without_the_capability() {
    need_private_bus();
    // A service without actions: no action is offered, and remind does not
    // wait for one (the stand-in never closes the notification).
    service_.capabilities = {QStringLiteral("body")};
    service_.answer = StandInNotifications::Answer::Nothing;
    TempWorkDir work;
    write_fixture(work);

    const Run run = remind(work, {});
    QCOMPARE(run.status, 1);
    QCOMPARE(service_.shown.size(), 1);
    QCOMPARE(service_.shown.first().actions, QStringList());
    QCOMPARE(service_.shown.first().summary, QStringLiteral("2 vehicles need service"));
}

void RemindTest::open_action_starts_the_window() {
    need_private_bus();
    service_.answer = StandInNotifications::Answer::Open;
    TempWorkDir work;
    write_fixture(work);

    const Run run = remind(work, {});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(service_.shown.size(), 1);
    // The window on the same folder runs (offscreen); it is found by its
    // arguments, which name this test's own folder, and ended.
    const QStringList window{QStringLiteral(MANTIVO_EXE),
                             QStringLiteral("--data-dir=") + work.path()};
    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = process_with_arguments(window)) > 0, 20000);
    const auto end = qScopeGuard([pid] { ::kill(pid_t(pid), SIGTERM); });
    // Its output is not remind's: cron would wait for the window to close.
    QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/1").arg(pid)),
             QStringLiteral("/dev/null"));
    QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/2").arg(pid)),
             QStringLiteral("/dev/null"));
}

void RemindTest::no_service_on_the_bus() {
    need_private_bus();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.unregisterService(kServiceName));
    const auto again = qScopeGuard([&bus] { bus.registerService(kServiceName); });
    TempWorkDir work;
    write_fixture(work);

    const Run run = remind(work, {});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QStringLiteral("2 vehicles need service\n") + kTwoVehicles + '\n');
    QCOMPARE(service_.shown.size(), 0);
}

void RemindTest::no_session_bus_data() {
    QTest::addColumn<QStringList>("vehicle");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::newRow("overdue") << QStringList{} << 1
                             << QStringLiteral("2 vehicles need service\n") + kTwoVehicles + '\n';
    QTest::newRow("due") << QStringList{"Red Wagon"} << 0
                         << "1 vehicle needs service\n2005 Red Wagon: due: Change oil\n";
    QTest::newRow("nothing due") << QStringList{"Green Coupe"} << 0 << "";
}

void RemindTest::no_session_bus() {
    // The bus address points nowhere: the reminder goes to standard output,
    // where cron mails it.
    QFETCH(QStringList, vehicle);
    QFETCH(int, status);
    QFETCH(QString, out);
    TempWorkDir work;
    write_fixture(work);
    QProcessEnvironment nowhere;
    nowhere.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + runtime_.filePath(QStringLiteral("no-bus")));

    const Run run = remind(work, vehicle, nowhere);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
    QCOMPARE(service_.shown.size(), 0);
}

void RemindTest::errors() {
    TempWorkDir work;
    write_fixture(work);

    const Run unknown = remind(work, {QStringLiteral("Purple Truck")});
    QCOMPARE(unknown.status, 2);
    QVERIFY2(unknown.err.contains(QStringLiteral("Purple Truck")), qPrintable(unknown.err));

    const Run two = remind(work, {QStringLiteral("Blue Sedan"), QStringLiteral("Red Wagon")});
    QCOMPARE(two.status, 2);
    QVERIFY2(two.err.contains(QStringLiteral("remind takes at most one vehicle")),
             qPrintable(two.err));

    // A vehicle whose items cannot be read is an error; the others are still
    // told.
    QVERIFY(QFile::remove(work.data_path(QStringLiteral("Blueedan"))));
    QProcessEnvironment nowhere;
    nowhere.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nowhere"));
    const Run broken = remind(work, {}, nowhere);
    QCOMPARE(broken.status, 2);
    QVERIFY2(broken.err.contains(QStringLiteral("1999 Blue Sedan: ")), qPrintable(broken.err));
    QCOMPARE(broken.out,
             QStringLiteral("1 vehicle needs service\n2005 Red Wagon: due: Change oil\n"));

    TempWorkDir empty;
    QVERIFY(QDir(empty.path()).removeRecursively());
    const Run missing = remind(empty, {});
    QCOMPARE(missing.status, 2);
    QVERIFY2(missing.err.contains(QStringLiteral("there is no data folder")),
             qPrintable(missing.err));
}

void RemindTest::reads_only() {
    TempWorkDir work;
    write_fixture(work);
    const auto before = snapshot(work);
    QProcessEnvironment nowhere;
    nowhere.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nowhere"));
    QCOMPARE(remind(work, {}, nowhere).status, 1);
    QCOMPARE(snapshot(work), before);
    if (on_private_bus()) {
        QCOMPARE(remind(work, {}).status, 1);
        QCOMPARE(service_.shown.size(), 1);
        QCOMPARE(snapshot(work), before);
    }
}

QTEST_GUILESS_MAIN(RemindTest)
#include "tst_remind.moc"

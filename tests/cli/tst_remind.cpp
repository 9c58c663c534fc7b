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

}  // namespace

class RemindTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void notification_data();
    void notification();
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

void RemindTest::notification_data() {
    QTest::addColumn<QStringList>("vehicle");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");  // empty: no notification
    QTest::addColumn<QString>("body");

    QTest::newRow("every vehicle")
        << QStringList{} << 1 << "2 vehicles need service" << kTwoVehicles;
    QTest::newRow("one overdue") << QStringList{"Blue Sedan"} << 1 << "1 vehicle needs service"
                                 << "1999 Blue Sedan: overdue: Rotate tires; due: Change oil and "
                                    "filter";
    QTest::newRow("one due") << QStringList{"2005 Red Wagon"} << 0 << "1 vehicle needs service"
                             << "2005 Red Wagon: due: Change oil";
    QTest::newRow("nothing due") << QStringList{"Green Coupe"} << 0 << ""
                                 << "";
}

void RemindTest::notification() {
    need_private_bus();
    QFETCH(QStringList, vehicle);
    QFETCH(int, status);
    QFETCH(QString, summary);
    QFETCH(QString, body);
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

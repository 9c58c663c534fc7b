// The desktop reminder's systemd units: the files as written (what systemd
// reads from them is checked by systemd-analyze where it is installed), and
// switching the timer on and off through a stand-in for systemctl.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "misc/reminder_timer.h"
#include "systemctl_stand_in.h"

using namespace mantivo;
using namespace mantivo::test;

// Tests ReminderTimer by building it from a program path, a data folder, a unit folder and, where
// systemctl is reached, the command of a SystemctlStandIn. Some tests split service_text() or
// timer_text() into lines and check single settings. Others drive switch_on, switch_off and state
// and compare the files on disk and the calls the SystemctlStandIn recorded, in order. The two
// tests that need systemd-analyze skip themselves when it is not found. init() runs before every
// test and replaces both temporary folders, so no unit file or data folder carries over from one
// test to the next.
class ReminderTimerTest : public QObject {
    Q_OBJECT

private slots:
    // Fresh folders for each test.
    void init() {
        // emplace destroys the previous QTemporaryDir, which removes its folder, before making a
        // new one; the entryList checks further down count on the unit folder starting empty.
        units_.emplace();
        folders_.emplace();
        QVERIFY(units_->isValid() && folders_->isValid());
    }

    // Each row pairs a data folder with the one Exec line expected, every argument double-quoted:
    // "100% $HOME\n" must come out as "100%% $$HOME\\n", each "%", "$" and backslash doubled.
    void service_runs_remind_on_the_folder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/home/ann/Mantivo"
                               << "ExecStart=\"/usr/bin/mantivo\" \"remind\" "
                                  "\"--data-dir=/home/ann/Mantivo\"";
        // The quotes in the folder become \" while the whole argument stays one quoted word, so
        // the blanks do not split it into several arguments.
        QTest::newRow("blank and quote") << "/home/ann/My \"Cars\" 2024"
                                         << "ExecStart=\"/usr/bin/mantivo\" \"remind\" "
                                            "\"--data-dir=/home/ann/My \\\"Cars\\\" 2024\"";
        // Specifiers, variables and backslashes stay as they are.
        QTest::newRow("percent, dollar, backslash") << "/home/ann/100% $HOME\\n"
                                                    << "ExecStart=\"/usr/bin/mantivo\" \"remind\" "
                                                       "\"--data-dir=/home/ann/100%% $$HOME\\\\n\"";
        // A line break cannot start a setting of its own.
        QTest::newRow("line break") << "/home/ann/x\nExecStartPre=/bin/false"
                                    << "ExecStart=\"/usr/bin/mantivo\" \"remind\" "
                                       "\"--data-dir=/home/ann/x\\x0aExecStartPre=/bin/false\"";
    }

    void service_runs_remind_on_the_folder() {
        QFETCH(QString, folder);
        QFETCH(QString, exec);
        const ReminderTimer timer(QStringLiteral("/usr/bin/mantivo"), folder, units_->path());
        // The text is split at each '\n', so an unescaped line break in the folder would show up
        // here as a line of its own.
        const QStringList lines = QString::fromUtf8(timer.service_text()).split(QLatin1Char('\n'));
        // Comparing the whole filtered list demands exactly one line starting with "Exec"; the
        // line-break row would yield a second one, ExecStartPre, if the break were not written as
        // \x0a.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec"))), QStringList{exec});
        QVERIFY(lines.contains(QStringLiteral("Type=oneshot")));
        // An overdue item (exit status 1) is no failure of the service.
        QVERIFY(lines.contains(QStringLiteral("SuccessExitStatus=1")));
        // The window remind starts is not ended with the service.
        QVERIFY(lines.contains(QStringLiteral("KillMode=process")));
        // Once the program is gone the service is skipped.
        QVERIFY(lines.contains(QStringLiteral("ConditionFileIsExecutable=/usr/bin/mantivo")));
    }

    // The expected column is a list so that a path that cannot be written can expect no Condition
    // line at all.
    void condition_names_the_program_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("condition");  // none where the path cannot be written
        QTest::newRow("plain") << "/usr/bin/mantivo"
                               << QStringList{"ConditionFileIsExecutable=/usr/bin/mantivo"};
        // Read as it stands but for "%", a specifier.
        QTest::newRow("percent, quote, dollar, backslash")
            << "/opt/100% \"Cars\" $HOME\\bin/mantivo"
            << QStringList{"ConditionFileIsExecutable=/opt/100%% \"Cars\" $HOME\\bin/mantivo"};
        // A line break, a trailing blank or a trailing backslash in the program path each leave
        // the service without a Condition line.
        QTest::newRow("line break") << "/opt/x\nExecStartPre=/bin/false\n/mantivo" << QStringList{};
        QTest::newRow("trailing blank") << "/opt/mantivo " << QStringList{};
        QTest::newRow("trailing backslash") << "/opt/mantivo\\" << QStringList{};
    }

    void condition_names_the_program() {
        QFETCH(QString, program);
        QFETCH(QStringList, condition);
        const ReminderTimer timer(program, QStringLiteral("/home/ann/Mantivo"), units_->path());
        const QStringList lines = QString::fromUtf8(timer.service_text()).split(QLatin1Char('\n'));
        // The list comparison checks both how many Condition lines there are and what each one
        // says.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Condition"))), condition);
        // However the path is called, it makes no setting of its own.
        const QStringList settings{"Description", "ConditionFileIsExecutable", "Type",
                                   "ExecStart",   "SuccessExitStatus",         "KillMode"};
        // Every line must be blank, a comment, a section header or one of the known keys;
        // section('=', 0, 0) takes the text before the first '=', or the whole line when it has
        // none, and qPrintable(line) names any line that fails.
        for (const QString& line : lines) {
            QVERIFY2(line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
                         line.startsWith(QLatin1Char('[')) ||
                         settings.contains(line.section(QLatin1Char('='), 0, 0)),
                     qPrintable(line));
        }
    }

    // Needs systemd-analyze; the unit files are written through switch_on so that they sit where
    // the user manager would look.
    void service_is_skipped_once_the_program_is_gone() {
        // systemd itself judges the unit's conditions, as the user manager
        // does before each run: met while the program is there, unmet (the
        // run skipped, no failure) once it is removed.
        const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        if (analyze.isEmpty()) {
            QSKIP("systemd-analyze is not installed: the unit's condition is not tried.");
        }
        // (systemd runs no program whose name holds a quote, a backslash or
        // a "$".)
        const QString program = folders_->filePath(QStringLiteral("my 100% cars"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A shebang line is enough content; the test only needs a file with the owner's execute
        // bit set.
        file.write("#!/bin/sh\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        SystemctlStandIn systemctl;
        // systemd-analyze --user reads the units where the user manager does.
        const QString units = units_->filePath(QStringLiteral("systemd/user"));
        const ReminderTimer timer(program, folders_->path(), units, systemctl.command());
        QString error;
        QVERIFY2(timer.switch_on(error), qPrintable(error));

        // Handed to systemd-analyze as XDG_RUNTIME_DIR, so it gets a runtime folder of its own for
        // the run.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // Returns the merged output and sets status to the exit code, or to -1 when the run
        // exceeds 60 seconds or does not exit normally.
        const auto conditions = [&](int& status) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), units_->path());
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            process.setProcessEnvironment(env);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(analyze, {QStringLiteral("--user"), QStringLiteral("condition"),
                                    QStringLiteral("--unit=") + timer.unit_name() +
                                        QStringLiteral(".service")});
            if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
                status = -1;
            } else {
                status = process.exitCode();
            }
            return QString::fromLocal8Bit(process.readAll());
        };
        int status = -1;
        QString told = conditions(status);
        // Exit code 0 while the program exists, with the output naming the condition as succeeded.
        QVERIFY2(status == 0, qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("ConditionFileIsExecutable=") + program +
                               QStringLiteral(" succeeded")),
                 qPrintable(told));

        // Removing the program must flip the result to exit code 1, with the condition reported as
        // failed.
        QVERIFY(QFile::remove(program));
        told = conditions(status);
        QVERIFY2(status == 1, qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("ConditionFileIsExecutable=") + program +
                               QStringLiteral(" failed")),
                 qPrintable(told));
    }

    // Checks that the four lines each appear somewhere in the timer text, not their order.
    void timer_is_daily_and_persistent() {
        const ReminderTimer timer(QStringLiteral("/usr/bin/mantivo"), QStringLiteral("/home/ann"),
                                  units_->path());
        const QStringList lines = QString::fromUtf8(timer.timer_text()).split(QLatin1Char('\n'));
        for (const char* line :
             {"[Timer]", "OnCalendar=daily", "Persistent=true", "WantedBy=timers.target"}) {
            QVERIFY2(lines.contains(QLatin1String(line)), line);
        }
    }

    void systemd_reads_the_units() {
        const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        if (analyze.isEmpty()) {
            QSKIP("systemd-analyze is not installed: the unit files are not verified.");
        }
        // A folder as awkward as folders get; the program must exist.
        const QString folder = folders_->filePath(QStringLiteral("My \"Cars\" 100% $HOME \\q"));
        QVERIFY(QDir().mkpath(folder));
        SystemctlStandIn systemctl;
        // The test binary itself is the program, since it exists and can be executed.
        const ReminderTimer timer(QCoreApplication::applicationFilePath(), folder, units_->path(),
                                  systemctl.command());
        QString error;
        QVERIFY2(timer.switch_on(error), qPrintable(error));

        QProcess verify;
        // Both files are verified together, so the timer can refer to its service.
        verify.start(analyze, {QStringLiteral("verify"), timer.service_path(), timer.timer_path()});
        QVERIFY(verify.waitForFinished(60000));
        const QString told =
            QString::fromLocal8Bit(verify.readAllStandardError() + verify.readAllStandardOutput());
        QVERIFY2(verify.exitCode() == 0, qPrintable(told));
        // Warnings (an escape systemd does not know, say) name the file.
        QVERIFY2(!told.contains(timer.unit_name()), qPrintable(told));
    }

    void units_are_named_after_the_folder() {
        const QString a = folders_->filePath(QStringLiteral("a"));
        const QString b = folders_->filePath(QStringLiteral("b"));
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
        QVERIFY(QFile::link(a, folders_->filePath(QStringLiteral("link-to-a"))));
        // Builds a throwaway ReminderTimer per folder only to read its unit name.
        const auto name = [this](const QString& folder) {
            return ReminderTimer(QStringLiteral("/usr/bin/mantivo"), folder, units_->path())
                .unit_name();
        };
        // The name is the fixed prefix plus exactly 12 lowercase hex digits.
        QVERIFY(QRegularExpression(QStringLiteral("^mantivo-remind-[0-9a-f]{12}$"))
                    .match(name(a))
                    .hasMatch());
        QVERIFY(name(a) != name(b));
        // One folder, however it is named, has one timer.
        QCOMPARE(name(a + QStringLiteral("/")), name(a));
        QCOMPARE(name(folders_->filePath(QStringLiteral("link-to-a"))), name(a));
        QCOMPARE(name(b + QStringLiteral("/../a")), name(a));
    }

    // An absolute XDG_CONFIG_HOME is used as the base; when it is unset or relative, the base is
    // ~/.config.
    void unit_folder_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("folder");
        QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/tmp/config") << "/tmp/config/systemd/user";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config/systemd/user";
        QTest::newRow("relative, ignored")
            << QByteArray("config") << QDir::homePath() + "/.config/systemd/user";
    }

    void unit_folder() {
        QFETCH(QByteArray, config);
        QFETCH(QString, folder);
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        // The guard puts the earlier value back even when QCOMPARE fails and returns early, so
        // later tests see the environment as it was.
        const auto restore = qScopeGuard([&before] { qputenv("XDG_CONFIG_HOME", before); });
        qputenv("XDG_CONFIG_HOME", config);
        QCOMPARE(ReminderTimer::user_unit_folder(), folder);
    }

    void switch_on_and_off() {
        SystemctlStandIn systemctl;
        const QString units = units_->filePath(QStringLiteral("systemd/user"));  // made on demand
        const ReminderTimer timer(QStringLiteral("/usr/bin/mantivo"), folders_->path(), units,
                                  systemctl.command());
        const QString timer_unit = timer.unit_name() + QStringLiteral(".timer");
        QString why;
        QCOMPARE(timer.state(why), ReminderTimer::State::Off);

        QString error;
        QVERIFY2(timer.switch_on(error), qPrintable(error));
        QCOMPARE(timer.state(why), ReminderTimer::State::On);
        QCOMPARE(read(timer.service_path()), timer.service_text());
        QCOMPARE(read(timer.timer_path()), timer.timer_text());
        // The expected order: one is-active check, a daemon-reload after the files are written,
        // enable --now, then is-active again to confirm.
        QCOMPARE(
            systemctl.calls(),
            (QStringList{"--user is-active " + timer_unit, "--user daemon-reload",
                         "--user enable --now " + timer_unit, "--user is-active " + timer_unit}));

        // Cleared so that the next comparison sees only the calls made by switch_off.
        systemctl.forget_calls();
        QVERIFY2(timer.switch_off(error), qPrintable(error));
        QVERIFY(!QFile::exists(timer.service_path()));
        QVERIFY(!QFile::exists(timer.timer_path()));
        // The timer is disabled before its files are removed; the daemon-reload comes after, once
        // they are gone.
        QCOMPARE(systemctl.calls(),
                 (QStringList{"--user disable --now " + timer_unit, "--user daemon-reload"}));
        QCOMPARE(timer.state(why), ReminderTimer::State::Off);
    }

    void no_user_manager() {
        SystemctlStandIn systemctl;
        systemctl.set_missing(true);
        const ReminderTimer timer(QStringLiteral("/usr/bin/mantivo"), folders_->path(),
                                  units_->path(), systemctl.command());
        QString why;
        QCOMPARE(timer.state(why), ReminderTimer::State::NoManager);
        // The reason carries systemctl's own message, so it can be shown as it is.
        QVERIFY2(why.contains(QStringLiteral("Failed to connect to bus")), qPrintable(why));

        QString error;
        QVERIFY(!timer.switch_on(error));
        QVERIFY(!error.isEmpty());
        // With no user manager, switch_on fails without leaving any unit file behind.
        QCOMPARE(QDir(units_->path()).entryList(QDir::Files), QStringList());

        // No systemctl at all is no user manager either.
        const ReminderTimer without(QStringLiteral("/usr/bin/mantivo"), folders_->path(),
                                    units_->path(), units_->filePath(QStringLiteral("none")));
        // A systemctl path that does not exist also counts as NoManager rather than as an error of
        // another kind.
        QCOMPARE(without.state(why), ReminderTimer::State::NoManager);
    }

    void refused_switch_on_leaves_nothing() {
        SystemctlStandIn systemctl;
        systemctl.set_refusing(true);
        const ReminderTimer timer(QStringLiteral("/usr/bin/mantivo"), folders_->path(),
                                  units_->path(), systemctl.command());
        QString error;
        QVERIFY(!timer.switch_on(error));
        // The refusal's message reaches the caller through error.
        QVERIFY2(error.contains(QStringLiteral("Access denied")), qPrintable(error));
        QCOMPARE(QDir(units_->path()).entryList(QDir::Files), QStringList());
        // After the refused enable, switch_on removes its files, and the last thing it does is a
        // daemon-reload; state() then reports Off again.
        QCOMPARE(systemctl.calls().last(), QStringLiteral("--user daemon-reload"));
        QString why;
        QCOMPARE(timer.state(why), ReminderTimer::State::Off);
    }

private:
    // Returns an empty array when the file cannot be opened, so a missing file fails the
    // comparison with non-empty unit text.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Held in optionals so that init() can replace them before each test.
    std::optional<QTemporaryDir> units_;    // where the unit files go
    std::optional<QTemporaryDir> folders_;  // data folders
};

// Starts a QCoreApplication without a GUI; applicationFilePath() in systemd_reads_the_units relies
// on an application object existing.
QTEST_GUILESS_MAIN(ReminderTimerTest)
#include "reminder_timer_test.moc"

// A second start hands over, with the real program: started on a temporary
// data folder (offscreen), a second start on the same folder brings the open
// window to the front and ends; a start on another folder runs its own
// window; the name a killed program left behind does not block a new start.
#include <signal.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/single_instance.h"
#include "temp_workdir.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// How long a second start may take at most, the program's own start-up
// included (generous: the sanitizer build starts slowly).
constexpr int kSecondStartMs = 8000;

class Program {
public:
    Program(const QString& folder, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.setProgram(QStringLiteral(MANTIVO_EXE));
        process_.setArguments({QStringLiteral("--data-dir"), folder});
        process_.start();
        if (!process_.waitForStarted(kSecondStartMs)) {
            qWarning() << "mantivo did not start:" << process_.errorString();
        }
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QProcess& process() { return process_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // Everything the program has written to its error output so far.
    QString log() {
        log_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return log_;
    }
    bool ended_with(int code) const {
        return process_.state() == QProcess::NotRunning &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == code;
    }
    void kill_hard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QString log_;
};

}  // namespace

class TestSecondStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid() && home_.isValid());
        // The test and the programs it starts find the sockets in one place.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + "/.config");
        env_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mantivo.info=true"));
        env_.remove(QStringLiteral("MANTIVO_HOME"));
        env_.remove(QStringLiteral("MANTIVO_STARTUP_PROBE"));
    }

    void a_second_start_hands_over_to_the_open_window() {
        TempWorkDir work;
        Program first(work.path(), env_);
        QVERIFY(wait_listening(first, work.path()));

        QElapsedTimer took;
        took.start();
        Program second(work.path(), env_);
        QVERIFY(second.process().waitForFinished(kSecondStartMs));
        qInfo() << "second start ended after" << took.elapsed() << "ms";
        QVERIFY2(second.ended_with(0), qPrintable(second.log()));
        QVERIFY2(second.log().contains("Mantivo is open on this data folder already"),
                 qPrintable(second.log()));
        QVERIFY(first.running());
        QTRY_VERIFY2_WITH_TIMEOUT(
            first.log().contains("A second start on this data folder: brought"),
            qPrintable(first.log()), 5000);

        // Once the splash has gone, the selection screen is the one raised.
        QTRY_VERIFY2_WITH_TIMEOUT(hand_over_raises(first, work.path(), "frmSelectCar"),
                                  qPrintable(first.log()), 15000);
        QVERIFY(first.running());
        // Nothing of the second starts is left behind: no claim lock.
        QCOMPARE(QDir(runtime_.path())
                     .entryList({QStringLiteral("*.lock")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    void a_start_on_another_folder_runs_its_own_window() {
        TempWorkDir work;
        TempWorkDir other;
        Program first(work.path(), env_);
        QVERIFY(wait_listening(first, work.path()));

        Program second(other.path(), env_);
        QVERIFY(wait_listening(second, other.path()));
        QTest::qWait(500);
        QVERIFY2(second.running(), qPrintable(second.log()));
        QVERIFY(first.running());
        QVERIFY(!first.log().contains("A second start"));
        QVERIFY(!second.log().contains("open on this data folder already"));
    }

    void a_killed_window_does_not_block_a_new_start() {
        TempWorkDir work;
        const QString name = SingleInstance::server_name(work.path());
        {
            Program killed(work.path(), env_);
            QVERIFY(wait_listening(killed, work.path()));
            killed.kill_hard();
            QVERIFY(!killed.running());
        }
        QVERIFY(QFileInfo::exists(name));  // the dead program's name is left behind

        Program fresh(work.path(), env_);
        QTRY_VERIFY_WITH_TIMEOUT(accepts(name) || !fresh.running(), kSecondStartMs);
        QVERIFY2(fresh.running(), qPrintable(fresh.log()));
        // And it is the one the next start hands over to.
        Program second(work.path(), env_);
        QVERIFY(second.process().waitForFinished(kSecondStartMs));
        QVERIFY2(second.ended_with(0), qPrintable(second.log()));
        QVERIFY(fresh.running());
        QTRY_VERIFY2_WITH_TIMEOUT(fresh.log().contains("A second start on this data folder"),
                                  qPrintable(fresh.log()), 5000);
    }

    // Three clicks at once on a folder: one window, the two others hand over.
    void starts_at_once_make_one_window() {
        TempWorkDir work;
        std::vector<std::unique_ptr<Program>> starts;
        for (int i = 0; i < 3; ++i) {
            starts.push_back(std::make_unique<Program>(work.path(), env_));
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended(starts), 2, 3 * kSecondStartMs);
        QTest::qWait(500);
        QCOMPARE(ended(starts), 2);
        for (const auto& start : starts) {
            if (!start->running()) {
                QVERIFY2(start->ended_with(0), qPrintable(start->log()));
            }
        }
    }

    // Ten clicks at once, each start held between binding its socket and
    // listening on it (a test hook) so that the others meet a socket nobody
    // listens on yet: still one window, and the nine others hand over to it.
    void ten_starts_at_once_make_one_window() {
        TempWorkDir work;
        QProcessEnvironment env = env_;
        env.insert(QStringLiteral("MANTIVO_TEST_BIND_TO_LISTEN_MS"), QStringLiteral("200"));
        std::vector<std::unique_ptr<Program>> starts;
        for (int i = 0; i < 10; ++i) {
            starts.push_back(std::make_unique<Program>(work.path(), env));
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended(starts), 9, 3 * kSecondStartMs);
        QTest::qWait(500);
        QCOMPARE(ended(starts), 9);
        for (const auto& start : starts) {
            if (start->running()) {
                QTRY_COMPARE_WITH_TIMEOUT(
                    start->log().count("A second start on this data folder: brought"), 9, 5000);
            } else {
                QVERIFY2(start->ended_with(0), qPrintable(start->log()));
                QVERIFY2(start->log().contains("Mantivo is open on this data folder already"),
                         qPrintable(start->log()));
            }
        }
    }

    // The command line never takes part: a command beside an open window runs.
    void commands_do_not_hand_over() {
        TempWorkDir work;
        Program first(work.path(), env_);
        QVERIFY(wait_listening(first, work.path()));
        QProcess command;
        QProcessEnvironment env = env_;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-display-here"));
        command.setProcessEnvironment(env);
        command.start(QStringLiteral(MANTIVO_EXE),
                      {QStringLiteral("status"), QStringLiteral("--data-dir"), work.path()});
        QVERIFY(command.waitForFinished(kSecondStartMs));
        QVERIFY(!QString::fromLocal8Bit(command.readAllStandardError())
                     .contains("open on this data folder already"));
        QVERIFY(first.running());
        QVERIFY(!first.log().contains("A second start"));
    }

private:
    static int ended(const std::vector<std::unique_ptr<Program>>& starts) {
        int count = 0;
        for (const auto& start : starts) {
            count += start->running() ? 0 : 1;
        }
        return count;
    }

    // Waits until the program listens on its folder's socket.
    bool wait_listening(Program& program, const QString& folder) {
        const QString name = SingleInstance::server_name(folder);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kSecondStartMs && program.running()) {
            if (accepts(name)) {
                return true;
            }
            QTest::qWait(20);
        }
        qWarning() << "not listening:" << program.log();
        return false;
    }

    // Something listens on the name (the connection is dropped at once,
    // without a request, which the program ignores).
    static bool accepts(const QString& name) {
        QLocalSocket probe;
        probe.connectToServer(name);
        const bool connected = probe.waitForConnected(500);
        probe.abort();
        return connected;
    }

    // One more second start; true when it handed over and the first logged
    // that it raised the window named.
    bool hand_over_raises(Program& first, const QString& folder, const QString& window) {
        const int before = first.log().count("A second start on this data folder");
        Program second(folder, env_);
        if (!second.process().waitForFinished(kSecondStartMs) || !second.ended_with(0)) {
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (first.log().count("A second start on this data folder") == before &&
               waited.elapsed() < 3000) {
            QTest::qWait(20);
        }
        const QStringList lines = first.log().split('\n');
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (it->contains("A second start on this data folder")) {
                return it->contains(window);
            }
        }
        return false;
    }

    QTemporaryDir runtime_;
    QTemporaryDir home_;
    QProcessEnvironment env_;
};

QTEST_MAIN(TestSecondStart)
#include "tst_second_start.moc"

// Exactly one first start per data folder, with real processes: many starts
// released at the same moment on one folder make one listener, and all the
// others hand over to it, round after round; a first start killed with
// SIGKILL, listening or still between binding its socket and listening on it,
// leaves its socket's name behind and the next starts settle the same way.
//
// The processes are first_start_driver: the program's hand-over without its
// window. MANTIVO_TEST_BIND_TO_LISTEN_MS (read by SingleInstance for tests
// only) holds a start between binding the socket and listening on it, so
// that the others surely find a bound socket nobody listens on yet.
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/single_instance.h"

using namespace mantivo;

namespace {

// How long a start may take to say something (generous: the sanitizer build
// starts slowly, and ten start at once on a busy machine).
constexpr int kSayMs = 15000;
constexpr int kStarts = 10;
constexpr int kRounds = 20;

class Driver {
public:
    Driver(const QString& folder, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(FIRST_START_DRIVER), {folder});
    }
    ~Driver() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The next line it prints; empty when none comes in time.
    QString next_line() {
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine() && waited.elapsed() < kSayMs &&
               process_.waitForReadyRead(int(kSayMs - waited.elapsed()))) {
        }
        return process_.canReadLine() ? QString::fromLatin1(process_.readLine()).trimmed()
                                      : QString();
    }
    // Lets it start: the line goes into its input pipe now, not when this
    // process next waits for it.
    void go() {
        process_.write("go\n");
        process_.waitForBytesWritten(kSayMs);
    }
    // Closes its input: a first start stops listening and ends.
    bool end() {
        process_.closeWriteChannel();
        return process_.waitForFinished(kSayMs) && ended_well();
    }
    bool ended_well() const {
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    void kill_hard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }
    QString log() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QProcess process_;
};

}  // namespace

class TestFirstStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid());
        // The test and the starts find the sockets in one place.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.remove(kHoldName);
    }

    void starts_at_once_make_one_listener_data() {
        QTest::addColumn<int>("hold_ms");
        QTest::newRow("at once") << 0;
        QTest::newRow("the first slow to listen") << 100;
    }

    // Ten starts released together, again and again: one listens, nine hand
    // over to it, every round.
    void starts_at_once_make_one_listener() {
        QFETCH(int, hold_ms);
        QTemporaryDir folder;
        QProcessEnvironment env = env_;
        if (hold_ms > 0) {
            env.insert(kHoldName, QString::number(hold_ms));
        }
        QElapsedTimer took;
        took.start();
        for (int round = 1; round <= kRounds; ++round) {
            QCOMPARE(race(folder.path(), env, round), expected());
        }
        qInfo() << kRounds << "rounds of" << kStarts << "starts in" << took.elapsed() << "ms";
    }

    void a_killed_first_start_is_followed_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("killed while listening") << true;
        QTest::newRow("killed between bind and listen") << false;
    }

    // SIGKILL leaves the socket's name and the claim's file behind; the
    // claim's lock went with the process, the next starts find nobody
    // listening on the name, and one of them takes both.
    void a_killed_first_start_is_followed() {
        QFETCH(bool, listening);
        QTemporaryDir folder;
        const QString name = SingleInstance::server_name(folder.path());
        {
            QProcessEnvironment env = env_;
            if (!listening) {
                env.insert(kHoldName, QString::number(60000));
            }
            Driver killed(folder.path(), env);
            QCOMPARE(killed.next_line(), QStringLiteral("ready"));
            killed.go();
            if (listening) {
                QCOMPARE(killed.next_line(), QStringLiteral("first"));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(name), kSayMs);
            }
            killed.kill_hard();
        }
        QVERIFY(QFileInfo::exists(name));
        QVERIFY(QFileInfo::exists(name + ".claim"));
        QCOMPARE(race(folder.path(), env_, 1), expected());
    }

private:
    static QString expected() {
        return QStringLiteral("first 1, handed over %1, alone 0, raised %1").arg(kStarts - 1);
    }

    // Starts kStarts drivers on the folder, lets them go at once and tells
    // what they said, e.g. "first 1, handed over 9, alone 0, raised 9": how
    // many listen, handed over, ran alone, and how many times the one that
    // listens was asked to raise its window.
    QString race(const QString& folder, const QProcessEnvironment& env, int round) {
        std::vector<std::unique_ptr<Driver>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<Driver>(folder, env));
        }
        for (const auto& start : starts) {
            if (start->next_line() != QLatin1String("ready")) {
                return QStringLiteral("a start did not get ready: ") + start->log();
            }
        }
        for (const auto& start : starts) {
            start->go();
        }
        std::vector<Driver*> firsts;
        int handed_over = 0;
        int alone = 0;
        QString problems;
        for (const auto& start : starts) {
            const QString said = start->next_line();
            if (said == QLatin1String("first")) {
                firsts.push_back(start.get());
            } else if (said == QLatin1String("handed-over")) {
                ++handed_over;
            } else if (said == QLatin1String("alone")) {
                ++alone;
                problems += QStringLiteral(" a start ran alone: ") + start->log();
            } else {
                problems += QStringLiteral(" a start said \"%1\": %2").arg(said, start->log());
            }
        }
        // Each hand-over was answered before it ended, so the raises are all
        // printed by now.
        int raised = 0;
        if (firsts.size() == 1) {
            while (raised < handed_over && firsts.front()->next_line() == QLatin1String("raised")) {
                ++raised;
            }
        }
        for (Driver* first : firsts) {
            if (!first->end()) {
                problems += QStringLiteral(" a first start did not end well: ") + first->log();
            }
        }
        const QString counted = QStringLiteral("first %1, handed over %2, alone %3, raised %4")
                                    .arg(firsts.size())
                                    .arg(handed_over)
                                    .arg(alone)
                                    .arg(raised);
        if (counted != expected() || !problems.isEmpty()) {
            return QStringLiteral("round %1: %2%3").arg(round).arg(counted, problems);
        }
        return counted;
    }

    const QString kHoldName = QStringLiteral("MANTIVO_TEST_BIND_TO_LISTEN_MS");
    QTemporaryDir runtime_;
    QProcessEnvironment env_;
};

QTEST_MAIN(TestFirstStart)
#include "tst_first_start.moc"

// A window's save while another process holds the data folder's writer lock:
// the event loop keeps running through the wait, the wait shows itself and can
// be given up, and the windows take no input meanwhile.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "screen_fixture.h"
#include "store/data_dir.h"
#include "store/store_change.h"
#include "store/writer_lock.h"
#include "ui/lock_wait.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Another process holding the writer lock (util-linux flock takes the same
// system lock the program takes) until it is told to let go.
class OtherWriter {
public:
    explicit OtherWriter(const DataDir& dir) {
        process_.start(QStringLiteral("flock"),
                       {dir.data_dir() + QStringLiteral("/.mantivo-lock"), QStringLiteral("sh"),
                        QStringLiteral("-c"), QStringLiteral("echo held; read line")});
    }
    ~OtherWriter() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool wait_until_held() {
        return process_.waitForReadyRead(5000) && process_.readLine().trimmed() == "held";
    }
    void let_go() {
        process_.write("\n");
        process_.closeWriteChannel();
    }

private:
    QProcess process_;
};

QProgressDialog* waiting_dialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(ui::kLockWaitName) && widget->isVisible()) {
            return qobject_cast<QProgressDialog*>(widget);
        }
    }
    return nullptr;
}

// The bound held for the event loop's longest stall during a contested save.
constexpr qint64 kMostStallMs = 100;

}  // namespace

class LockWaitTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        qputenv("MANTIVO_LOCK_WAIT_MS", "20000");
        fixture_.start();
    }
    void cleanup() {
        QCOMPARE(fixture_.finish(), QString());
        qunsetenv("MANTIVO_LOCK_WAIT_MS");
    }

    void a_contested_save_waits_with_the_event_loop_running() {
        const DataDir dir = fixture_.work->data_dir();
        OtherWriter other(dir);
        QVERIFY(other.wait_until_held());

        // A button of a window: a click meant for it during the wait is held back.
        QPushButton button(QStringLiteral("Other"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTimer::singleShot(100, this, [&button] { QTest::mouseClick(&button, Qt::LeftButton); });
        QTimer::singleShot(800, this, [&other] { other.let_go(); });

        bool saw_dialog = false;
        const StallMeter meter([&saw_dialog] { saw_dialog = saw_dialog || waiting_dialog(); });
        QElapsedTimer waited;
        waited.start();
        const Result<void> saved =
            save_data_file(dir, QStringLiteral("settings.dat"), "300,600,1,400\r\n");
        QVERIFY2(saved, qPrintable(saved.error()));
        QVERIFY2(waited.elapsed() >= 700, qPrintable(QString::number(waited.elapsed())));
        qInfo() << "longest stall of the event loop during a contested save:" << meter.longest_ms()
                << "ms";
        QVERIFY2(meter.longest_ms() < kMostStallMs,
                 qPrintable(QString::number(meter.longest_ms())));
        QVERIFY(saw_dialog);
        QCOMPARE(waiting_dialog(), nullptr);
        QCOMPARE(clicks, 0);
        QCOMPARE(fixture_.work->read_data(QStringLiteral("settings.dat")),
                 QByteArray("300,600,1,400\r\n"));
    }

    void cancel_gives_the_save_up() {
        const DataDir dir = fixture_.work->data_dir();
        fixture_.work->write_data(QStringLiteral("settings.dat"), "300,600,1,400\r\n");
        OtherWriter other(dir);
        QVERIFY(other.wait_until_held());
        bool cancelled = false;
        QTimer::singleShot(600, this, [&cancelled] {
            if (QProgressDialog* dialog = waiting_dialog()) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
                cancelled = true;
            }
        });

        QElapsedTimer waited;
        waited.start();
        const Result<void> saved =
            save_data_file(dir, QStringLiteral("settings.dat"), "250,500,1,500\r\n");
        QVERIFY(cancelled);
        QVERIFY(!saved);
        QVERIFY(saved.busy());
        QCOMPARE(saved.error(), WriterLock::busy_message());
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(waiting_dialog(), nullptr);
        QCOMPARE(fixture_.work->read_data(QStringLiteral("settings.dat")),
                 QByteArray("300,600,1,400\r\n"));
    }

    // Without a window layer (a command), the writer waits on its own thread
    // as before and gives up at the deadline.
    void without_windows_the_wait_sleeps_until_the_deadline() {
        fixture_.registry.reset();
        qputenv("MANTIVO_LOCK_WAIT_MS", "300");
        const DataDir dir = fixture_.work->data_dir();
        OtherWriter other(dir);
        QVERIFY(other.wait_until_held());
        QElapsedTimer waited;
        waited.start();
        const Result<void> saved =
            save_data_file(dir, QStringLiteral("settings.dat"), "250,500,1,500\r\n");
        QVERIFY(saved.busy());
        QVERIFY2(waited.elapsed() >= 250, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(waiting_dialog(), nullptr);
    }

private:
    ScreenFixture fixture_;
};

QTEST_MAIN(LockWaitTest)
#include "tst_lock_wait.moc"

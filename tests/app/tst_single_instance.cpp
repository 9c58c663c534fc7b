// A second start hands over, in this process: the socket's name, the first
// start that listens and a second start (in a thread of its own, as the
// second program would be) that asks it to raise its window; then which
// window is brought to the front.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <memory>

#include "app/front_window.h"
#include "app/single_instance.h"
#include "screen_fixture.h"
#include "ui/form.h"

using namespace mantivo;
using namespace mantivo::test;
using Start = SingleInstance::Start;

Q_DECLARE_METATYPE(mantivo::SingleInstance::Start)

namespace {

// A second start on a folder, run in a thread while this one runs the event
// loop that the first start answers from.
class SecondStart {
public:
    explicit SecondStart(const QString& folder, int give_up_ms = 5000, int answer_wait_ms = 3000)
        : thread_(QThread::create([this, folder, give_up_ms, answer_wait_ms] {
              SingleInstance second(folder);
              second.set_give_up_ms(give_up_ms);
              second.set_answer_wait_ms(answer_wait_ms);
              result_ = second.start();
          })) {
        thread_->start();
    }
    ~SecondStart() { thread_->wait(); }

    bool done() const { return thread_->isFinished(); }
    Start result() const { return result_; }

private:
    std::atomic<Start> result_{Start::Alone};
    std::unique_ptr<QThread> thread_;
};

// Leaves a socket's name behind as a killed program does: bound, then closed
// without removing the name, so that a connect to it is refused.
bool leave_dead_socket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound && QFileInfo::exists(path);
}

class PlainWindow : public ui::Form {
public:
    PlainWindow(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmPlain")) {
        resize(200, 100);
    }
};

class OtherWindow : public ui::Form {
public:
    OtherWindow(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmOther")) {
        resize(200, 100);
    }
};

}  // namespace

class TestSingleInstance : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        init_gui_test_environment();
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }

    void init() { start(); }

    void cleanup() {
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The name: one per folder and user, the same however the folder is reached.
    void name_follows_the_folder() {
        TempWorkDir other;
        const QString name = SingleInstance::server_name(work->path());
        QVERIFY(name.startsWith(runtime_.path() + "/mantivo-" + QString::number(::getuid()) + "-"));
        QCOMPARE(SingleInstance::server_name(work->path() + "/MNVDATA/.."), name);
        QVERIFY(SingleInstance::server_name(other.path()) != name);
        const QString link = other.path() + "/link";
        QVERIFY(QFile::link(work->path(), link));
        QCOMPARE(SingleInstance::server_name(link), name);
        QCOMPARE(SingleInstance::server_name(link + "/"), name);
    }

    // A runtime folder too long for a socket's path gives way to the temporary folder.
    void name_fits_a_socket_path() {
        QTemporaryDir deep;
        const QString long_folder = deep.path() + "/" + QString(90, QLatin1Char('r'));
        QVERIFY(QDir().mkpath(long_folder));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(long_folder));
        const QString name = SingleInstance::server_name(work->path());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QVERIFY2(name.startsWith(QDir::tempPath() + "/mantivo-"), qPrintable(name));
        QVERIFY(QFile::encodeName(name).size() < qsizetype(sizeof(sockaddr_un::sun_path)));
    }

    void first_listens_and_a_second_hands_over() {
        SingleInstance first(work->path());
        int raised = 0;
        first.set_raise([&raised] { return ++raised, true; });
        QCOMPARE(first.start(), Start::First);
        QVERIFY(first.listening());
        QVERIFY(QFileInfo::exists(SingleInstance::server_name(work->path())));

        QElapsedTimer took;
        took.start();
        SecondStart second(work->path());
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::HandedOver);
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(raised, 1);
        QVERIFY(first.listening());

        // And again: the first goes on listening.
        SecondStart third(work->path());
        QTRY_VERIFY_WITH_TIMEOUT(third.done(), 10000);
        QCOMPARE(third.result(), Start::HandedOver);
        QCOMPARE(raised, 2);
    }

    void a_different_folder_runs_its_own() {
        TempWorkDir other;
        SingleInstance first(work->path());
        int raised = 0;
        first.set_raise([&raised] { return ++raised, true; });
        QCOMPARE(first.start(), Start::First);

        SecondStart second(other.path());
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::First);
        QCOMPARE(raised, 0);
        QVERIFY(first.listening());
    }

    // The name a killed start left behind: nothing answers on it, so it is
    // cleared and taken, and the new start is the one later starts hand over to.
    void a_dead_name_does_not_block_a_start_data() {
        QTest::addColumn<bool>("socket");
        QTest::newRow("a dead socket") << true;
        QTest::newRow("a plain file") << false;
    }

    void a_dead_name_does_not_block_a_start() {
        QFETCH(bool, socket);
        const QString name = SingleInstance::server_name(work->path());
        if (socket) {
            QVERIFY(leave_dead_socket(name));
        } else {
            write_file(name, "left over");
        }
        QVERIFY(QFileInfo::exists(name));

        SingleInstance first(work->path());
        int raised = 0;
        first.set_raise([&raised] { return ++raised, true; });
        QElapsedTimer took;
        took.start();
        QCOMPARE(first.start(), Start::First);
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(first.listening());

        SecondStart second(work->path());
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::HandedOver);
        QCOMPARE(raised, 1);
    }

    // The first start has no window on screen yet (its splash is coming): the
    // second asks again until it has.
    void a_first_without_a_window_yet_is_asked_again() {
        SingleInstance first(work->path());
        int asked = 0;
        first.set_raise([&asked] { return ++asked >= 3; });
        QCOMPARE(first.start(), Start::First);

        SecondStart second(work->path());
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::HandedOver);
        QCOMPARE(asked, 3);
    }

    // The first start is closing (its last window has gone): the second
    // takes over once it has stopped listening.
    void a_closing_first_is_followed() {
        SingleInstance first(work->path());
        int asked = 0;
        first.set_raise([&asked] { return ++asked, false; });
        QCOMPARE(first.start(), Start::First);
        QTimer::singleShot(300, &first, [&first] { first.stop(); });

        SecondStart second(work->path());
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::First);
        QVERIFY(asked >= 1);
        QVERIFY(!first.listening());
    }

    // A first start that lives but does not answer (it is busy): the request
    // waits in its queue, and the second start ends after its wait.
    void a_busy_first_gets_the_request_queued() {
        const QString name = SingleInstance::server_name(work->path());
        QLocalServer busy;
        QVERIFY(busy.listen(name));
        SecondStart second(work->path(), 5000, 300);
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::HandedOver);
        QLocalSocket* queued = busy.nextPendingConnection();
        QVERIFY(queued);
        QTRY_VERIFY(queued->canReadLine() || queued->state() != QLocalSocket::ConnectedState);
        QCOMPARE(queued->readLine(), QByteArray("mantivo raise\n"));
    }

    // Anything else on the socket raises nothing and leaves the first listening.
    void other_talk_is_dropped() {
        SingleInstance first(work->path());
        int raised = 0;
        first.set_raise([&raised] { return ++raised, true; });
        QCOMPARE(first.start(), Start::First);

        QLocalSocket stranger;
        stranger.connectToServer(SingleInstance::server_name(work->path()));
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write("open the pod bay doors\n");
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(raised, 0);
        QVERIFY(first.listening());

        SecondStart second(work->path());
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 10000);
        QCOMPARE(second.result(), Start::HandedOver);
        QCOMPARE(raised, 1);
    }

    // A caller running as another user is turned away unanswered, even where
    // the socket's file lets it connect (a shared temporary folder).
    void another_users_caller_is_turned_away() {
        if (::getuid() != 0) {
            QSKIP("needs root to run a caller as another user");
        }
        SingleInstance first(work->path());
        int raised = 0;
        first.set_raise([&raised] { return ++raised, true; });
        QCOMPARE(first.start(), Start::First);
        const QByteArray name = QFile::encodeName(SingleInstance::server_name(work->path()));
        QCOMPARE(::chmod(QFile::encodeName(runtime_.path()).constData(), 0777), 0);
        QCOMPARE(::chmod(name.constData(), 0777), 0);

        // The caller: as user "nobody", connects, asks, and reports what came
        // back: 0 nothing, 1 the answer, 2 it could not ask at all.
        const pid_t caller = ::fork();
        QVERIFY(caller >= 0);
        if (caller == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(2);
            }
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
                ::write(fd, "mantivo raise\n", 14) != 14) {
                ::_exit(2);
            }
            char answer[16] = {};
            ::_exit(::read(fd, answer, sizeof(answer)) > 0 ? 1 : 0);
        }
        int status = -1;
        bool ended = false;
        const auto caller_ended = [&] {
            ended = ended || ::waitpid(caller, &status, WNOHANG) == caller;
            return ended;
        };
        QTRY_VERIFY_WITH_TIMEOUT(caller_ended(), 10000);
        QCOMPARE(::chmod(QFile::encodeName(runtime_.path()).constData(), 0700), 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(raised, 0);
        QVERIFY(first.listening());
    }

    // In a shared temporary folder another user could make the claim's file
    // (and hold it for ever): a start does not take it, nor the name, and
    // runs on its own at once.
    void another_users_claim_is_not_taken() {
        if (::getuid() != 0) {
            QSKIP("needs root to make a file of another user");
        }
        const QString name = SingleInstance::server_name(work->path());
        const QByteArray claim = QFile::encodeName(name + ".claim");
        write_file(name + ".claim", "");
        QCOMPARE(::chown(claim.constData(), 65534, 65534), 0);
        SingleInstance start(work->path());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Could not listen for second starts on .* \\(its "
                                                "claim belongs to another user\\); this window "
                                                "runs on its own$"));
        QCOMPARE(start.start(), Start::Alone);
        QVERIFY(!start.listening());
        QVERIFY(!QFileInfo::exists(name));
    }

    // Stopping removes the name and the claim; the next start is first
    // without any clearing.
    void a_stopped_first_leaves_no_name() {
        const QString name = SingleInstance::server_name(work->path());
        {
            SingleInstance first(work->path());
            QCOMPARE(first.start(), Start::First);
            QVERIFY(QFileInfo::exists(name));
        }
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(!QFileInfo::exists(name + ".lock"));
        QVERIFY(!QFileInfo::exists(name + ".claim"));
        SingleInstance again(work->path());
        QCOMPARE(again.start(), Start::First);
    }

    // Which window comes to the front.
    void nothing_on_screen_raises_nothing() {
        FrontWindow front(*registry);
        QVERIFY(front.front() == nullptr);
        QVERIFY(!front.raise());
        registry->load_unlisted<PlainWindow>();  // loaded, not shown
        QVERIFY(front.front() == nullptr);
    }

    void the_window_active_last_comes_to_the_front() {
        FrontWindow front(*registry);
        auto* plain = registry->show_unlisted<PlainWindow>();
        auto* other = registry->show_unlisted<OtherWindow>();
        QVERIFY(activate(plain));
        QCOMPARE(front.front(), plain);
        QVERIFY(activate(other));
        QCOMPARE(front.front(), other);
        QVERIFY(activate(plain));
        QCOMPARE(front.front(), plain);
        QTest::ignoreMessage(QtInfoMsg,
                             "A second start on this data folder: brought frmPlain to the front");
        QVERIFY(front.raise());
        QTRY_VERIFY(plain->isActiveWindow());
    }

    void a_minimised_window_is_shown_again() {
        auto* plain = registry->show_unlisted<PlainWindow>();
        QVERIFY(activate(plain));
        FrontWindow front(*registry);
        plain->showMinimized();
        QTRY_VERIFY(plain->isMinimized());
        QTest::ignoreMessage(QtInfoMsg,
                             "A second start on this data folder: brought frmPlain to the front");
        QVERIFY(front.raise());
        QTRY_VERIFY(!plain->isMinimized());
        QVERIFY(plain->isVisible());
        QTRY_VERIFY(plain->isActiveWindow());
    }

    // With no window remembered, the window opened last that is still on screen.
    void the_window_opened_last_without_a_remembered_one() {
        auto* plain = registry->show_unlisted<PlainWindow>();
        auto* other = registry->show_unlisted<OtherWindow>();
        QVERIFY(activate(other));
        other->hide();
        QVERIFY(activate(plain));
        other->show();
        QTRY_VERIFY(other->isVisible());
        plain->hide();
        // The plain window was active last but is hidden now.
        FrontWindow front(*registry);
        QCOMPARE(front.front(), other);
    }

    // A dialog that holds the program comes first: the window under it could
    // not be used.
    void a_modal_dialog_comes_first() {
        auto* plain = registry->show_unlisted<PlainWindow>();
        QVERIFY(activate(plain));
        FrontWindow front(*registry);
        QDialog dialog(plain);
        dialog.setObjectName(QStringLiteral("question"));
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        QCOMPARE(front.front(), &dialog);
        QTest::ignoreMessage(QtInfoMsg,
                             "A second start on this data folder: brought question to the front");
        QVERIFY(front.raise());
        dialog.hide();
        QCOMPARE(front.front(), plain);
    }

private:
    QTemporaryDir runtime_;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"

#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/log.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mantivo {
namespace {

// What a second start asks, and what the first answers once its window is in
// front. Anything else on the socket is dropped.
constexpr char kRequest[] = "mantivo raise\n";
constexpr char kAnswer[] = "raised\n";
constexpr qint64 kLongestLine = 64;

// How long a connect may take: a listening start accepts at once (the
// system queues the connection), so only a full queue makes it wait.
constexpr int kConnectWaitMs = 1000;
// The pause before a second start asks again (the first had no window yet).
constexpr int kRetryMs = 100;
// The pause before a start looks again when another holds the claim but
// nothing listens yet: the holder is between taking the claim and listening
// (a moment), or is closing.
constexpr int kClaimRetryMs = 10;
// A caller that connects and asks nothing is dropped after this.
constexpr int kDropMs = 5000;

QString user_id() {
    return QString::number(::getuid());
}

QString system_error(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The socket's address; false when the path does not fit one.
bool socket_address(const QString& name, sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(name);
    if (path.size() >= qsizetype(sizeof(address.sun_path))) {
        return false;
    }
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits up to `ms` for the socket to be ready for `events`; false on a
// timeout. A hang-up or error counts as ready: the read or write that
// follows tells which.
bool wait_ready(int fd, short events, int ms) {
    pollfd watched{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, std::max(0, ms));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

// One caller on the first start's socket: its request is read as it comes,
// answered, and the connection closed. A caller that says anything else, or
// nothing for too long, is dropped.
class Caller final : public QObject {
public:
    Caller(int fd, std::function<bool()> raise, QObject* parent)
        : QObject(parent), fd_(fd), raise_(std::move(raise)) {
        readable_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        QObject::connect(readable_, &QSocketNotifier::activated, this, [this] { on_readable(); });
        QTimer::singleShot(kDropMs, this, [this] { end(); });
    }
    ~Caller() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    void on_readable() {
        char chunk[kLongestLine + 1];
        const ssize_t got = ::read(fd_, chunk, sizeof(chunk));
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (got <= 0) {
            end();  // gone, or broken
            return;
        }
        line_.append(chunk, got);
        const qsizetype end_of_line = line_.indexOf('\n');
        if (end_of_line < 0) {
            if (line_.size() > kLongestLine) {
                end();
            }
            return;
        }
        if (line_.left(end_of_line + 1) == kRequest && raise_()) {
            // A few bytes on a fresh connection: the socket's buffer takes
            // them at once.
            const ssize_t sent = ::send(fd_, kAnswer, sizeof(kAnswer) - 1, MSG_NOSIGNAL);
            if (sent != ssize_t(sizeof(kAnswer) - 1)) {
                qCWarning(lcMantivo) << "Could not answer a second start:" << system_error(errno);
            }
        }
        // Anything else, or no window to show (the second start asks again):
        // the connection is closed without an answer.
        end();
    }

private:
    void end() {
        readable_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    std::function<bool()> raise_;
    QSocketNotifier* readable_ = nullptr;
    QByteArray line_;
};

// Whether the caller on `fd` runs as this user: nobody else may bring this
// user's window to the front (the socket may lie in the shared temporary
// folder).
bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// The folder the socket lies in: the user's own runtime folder when there is
// one (no other user can reach into it), else the temporary folder.
QString socket_folder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        return QDir::cleanPath(runtime);
    }
    return QDir::tempPath();
}

// For the tests only: MANTIVO_TEST_BIND_TO_LISTEN_MS holds a start that many
// milliseconds (at most a minute) between binding its socket and listening on
// it, so that a test can race other starts against a socket nobody listens
// on yet. Unset, as everywhere but in the tests, it costs one look-up.
void test_hold_between_bind_and_listen() {
    const int ms = qEnvironmentVariableIntValue("MANTIVO_TEST_BIND_TO_LISTEN_MS");
    if (ms > 0) {
        QThread::msleep(std::min(ms, 60000));
    }
}

}  // namespace

SingleInstance::SingleInstance(const QString& working_folder, QObject* parent)
    : QObject(parent),
      name_(server_name(working_folder)),
      claim_name_(name_ + QStringLiteral(".claim")) {}

SingleInstance::~SingleInstance() {
    stop();
}

QString SingleInstance::server_name(const QString& working_folder) {
    const QFileInfo info(working_folder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        path = QDir::cleanPath(info.absoluteFilePath());
    }
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
    const QString name =
        QStringLiteral("mantivo-%1-%2").arg(user_id(), QString::fromLatin1(digest.left(24)));
    // A socket's path has room for so many bytes only; a runtime folder with
    // a longer path gives way to the temporary folder.
    const QString full = socket_folder() + QLatin1Char('/') + name;
    if (QFile::encodeName(full).size() < qsizetype(sizeof(sockaddr_un::sun_path))) {
        return full;
    }
    return QDir::tempPath() + QLatin1Char('/') + name;
}

bool SingleInstance::listening() const {
    return listen_fd_ >= 0;
}

void SingleInstance::stop() {
    if (listen_fd_ >= 0) {
        delete accepting_;
        accepting_ = nullptr;
        // The name goes first, so that no caller connects to a socket nobody
        // serves any more.
        ::unlink(QFile::encodeName(name_).constData());
        ::close(listen_fd_);
        listen_fd_ = -1;
    }
    // The claim goes last: until then no other start takes the name.
    release_claim();
}

SingleInstance::Claim SingleInstance::take_claim() {
    const QByteArray path = QFile::encodeName(claim_name_);
    // A holder removes the claim's file as it lets go, so the file opened
    // here may be gone from its name once locked: a lock on it guards
    // nothing, and the file the name shows now is tried instead.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            claim_error_ = system_error(errno);
            return Claim::Failed;
        }
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK) {
                return Claim::Held;
            }
            claim_error_ = system_error(code);
            return Claim::Failed;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // In a shared temporary folder another user could make the file
            // and hold it for ever.
            if (held.st_uid != ::getuid()) {
                ::close(fd);
                claim_error_ = QStringLiteral("its claim belongs to another user");
                return Claim::Failed;
            }
            claim_fd_ = fd;
            return Claim::Taken;
        }
        ::close(fd);
    }
    return Claim::Held;  // taken and let go again meanwhile: looked at again shortly
}

void SingleInstance::release_claim() {
    if (claim_fd_ < 0) {
        return;
    }
    // Removed while still held, so that the file at the name is always the
    // one a holder locks (see take_claim()); nothing is left behind.
    ::unlink(QFile::encodeName(claim_name_).constData());
    ::close(claim_fd_);
    claim_fd_ = -1;
}

SingleInstance::Listen SingleInstance::listen() {
    sockaddr_un address{};
    if (!socket_address(name_, address)) {
        listen_error_ = QStringLiteral("the path is too long");
        return Listen::Failed;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        listen_error_ = system_error(errno);
        return Listen::Failed;
    }
    // The system makes the name for one socket only: a second start's bind
    // finds it taken.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int code = errno;
        ::close(fd);
        listen_error_ = system_error(code);
        return code == EADDRINUSE ? Listen::NameTaken : Listen::Failed;
    }
    test_hold_between_bind_and_listen();
    if (::listen(fd, 16) != 0) {
        listen_error_ = system_error(errno);
        ::unlink(address.sun_path);
        ::close(fd);
        return Listen::Failed;
    }
    listen_fd_ = fd;
    accepting_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(accepting_, &QSocketNotifier::activated, this, &SingleInstance::on_new_connection);
    return Listen::Listening;
}

SingleInstance::Connect SingleInstance::connect_to_first(int& fd) const {
    fd = -1;
    sockaddr_un address{};
    if (!socket_address(name_, address)) {
        return Connect::Failed;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return Connect::Failed;
    }
    // A listening start takes the connection at once (the system queues it
    // for its accept); only a full queue makes a connect wait, so long.
    const timeval wait{kConnectWaitMs / 1000, (kConnectWaitMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    int result = 0;
    do {
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        ::close(socket);
        return code == ECONNREFUSED || code == ENOENT ? Connect::NobodyListens : Connect::Failed;
    }
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    fd = socket;
    return Connect::Connected;
}

SingleInstance::Start SingleInstance::start() {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Only the start that holds the folder's claim binds the name, and it
        // holds the claim as long as it listens: a start that cannot take it
        // leaves the name alone, even when nothing listens on it yet.
        const Claim claim = take_claim();
        int fd = -1;
        const Connect connected = connect_to_first(fd);
        if (connected == Connect::Connected) {
            // The holder listens (or a program that takes no claim does).
            release_claim();
            const Asked asked = ask_to_raise(fd);
            ::close(fd);
            switch (asked) {
                case Asked::Raised:
                    qCInfo(lcMantivo).noquote() << "Mantivo is open on this data folder already:"
                                                << "its window was brought to the front.";
                    return Start::HandedOver;
                case Asked::Busy:
                    // The first start lives and has the request queued: it
                    // comes to the front as soon as it is free.
                    qCInfo(lcMantivo).noquote()
                        << "Mantivo is open on this data folder already and busy:"
                        << "its window comes to the front when it is free.";
                    return Start::HandedOver;
                case Asked::NoAnswer:
                    break;  // starting or closing: ask again shortly
            }
        } else if (claim == Claim::Taken) {
            if (connected == Connect::NobodyListens) {
                // Nothing listens, and no other start may: a name left here
                // is a killed start's. It is cleared and taken.
                ::unlink(QFile::encodeName(name_).constData());
            }
            const Listen listened = listen();
            if (listened == Listen::Listening) {
                return Start::First;
            }
            release_claim();
            if (listened == Listen::Failed) {
                qCWarning(lcMantivo).noquote()
                    << QStringLiteral("Could not listen for second starts on %1 (%2);")
                           .arg(name_, listen_error_)
                    << "this window runs on its own";
                return Start::Alone;
            }
            // Taken by a program that takes no claim: asked next time round.
        } else if (claim == Claim::Failed) {
            // Without the claim this start may not take the name, and there
            // is nobody to hand over to.
            qCWarning(lcMantivo).noquote()
                << QStringLiteral("Could not listen for second starts on %1 (%2);")
                       .arg(name_, claim_error_)
                << "this window runs on its own";
            return Start::Alone;
        }
        if (clock.elapsed() >= give_up_ms_) {
            break;
        }
        const bool holder_not_listening_yet =
            claim == Claim::Held && connected == Connect::NobodyListens;
        QThread::msleep(holder_not_listening_yet ? kClaimRetryMs : kRetryMs);
    }
    qCWarning(lcMantivo).noquote() << "The window open on this data folder did not answer;"
                                   << "this window runs on its own";
    return Start::Alone;
}

SingleInstance::Asked SingleInstance::ask_to_raise(int fd) const {
    QElapsedTimer waited;
    waited.start();
    const auto left = [&] { return int(answer_wait_ms_ - waited.elapsed()); };
    QByteArray request(kRequest);
    while (!request.isEmpty()) {
        const ssize_t sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        if (sent > 0) {
            request.remove(0, sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && errno == EAGAIN && left() > 0 && wait_ready(fd, POLLOUT, left())) {
            continue;
        }
        // Connected but not taking the request in time: busy. Gone: no
        // window to show.
        return sent < 0 && errno == EAGAIN ? Asked::Busy : Asked::NoAnswer;
    }
    QByteArray answer;
    for (;;) {
        const qsizetype end_of_line = answer.indexOf('\n');
        if (end_of_line >= 0) {
            return answer.left(end_of_line + 1) == kAnswer ? Asked::Raised : Asked::NoAnswer;
        }
        if (answer.size() > kLongestLine) {
            return Asked::NoAnswer;
        }
        // Still connected and silent: busy.
        if (left() <= 0 || !wait_ready(fd, POLLIN, left())) {
            return Asked::Busy;
        }
        char chunk[kLongestLine + 1];
        const ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return Asked::NoAnswer;  // gone without a word: it had no window to show
        }
        answer.append(chunk, got);
    }
}

void SingleInstance::on_new_connection() {
    for (;;) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // none left (EAGAIN), or a caller that left again
        }
        if (!same_user(fd)) {
            qCWarning(lcMantivo) << "A caller of another user on the second-start socket was"
                                 << "turned away.";
            ::close(fd);
            continue;
        }
        new Caller(
            fd, [this] { return raise_ && raise_(); }, this);
    }
}

}  // namespace mantivo

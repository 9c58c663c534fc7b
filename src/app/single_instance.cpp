#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "store/log.h"

#ifdef Q_OS_UNIX
#include <sys/un.h>
#include <unistd.h>
#endif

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
// The pause before a second start tries again (the first had no window yet,
// or was closing).
constexpr int kRetryMs = 100;
// A caller that connects and asks nothing is dropped after this.
constexpr int kDropMs = 5000;

QString user_id() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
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

}  // namespace

SingleInstance::SingleInstance(const QString& working_folder, QObject* parent)
    : QObject(parent), name_(server_name(working_folder)) {}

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
#ifdef Q_OS_UNIX
    // A socket's path has room for so many bytes only; a runtime folder with
    // a longer path gives way to the temporary folder.
    const QString full = socket_folder() + QLatin1Char('/') + name;
    if (QFile::encodeName(full).size() < qsizetype(sizeof(sockaddr_un::sun_path))) {
        return full;
    }
    return QDir::tempPath() + QLatin1Char('/') + name;
#else
    return name;
#endif
}

bool SingleInstance::listening() const {
    return server_ && server_->isListening();
}

void SingleInstance::stop() {
    if (server_) {
        server_->close();  // removes the socket's name
    }
}

bool SingleInstance::listen() {
    if (!server_) {
        server_ = new QLocalServer(this);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::on_new_connection);
    }
    return server_->listen(name_);
}

SingleInstance::Start SingleInstance::start() {
    QElapsedTimer clock;
    clock.start();
    // Mostly the name is free, and taking it is all a first start does: a
    // name is made by one start only (the system refuses a second).
    if (listen()) {
        return Start::First;
    }
    // Otherwise the name is held, or was left by a killed start. This is
    // settled under a lock held while this start finds out which, so that two
    // starts at once never both take a dead name for their own.
    const QString claim_name = name_ + QStringLiteral(".lock");
    QLockFile claim(QDir::isAbsolutePath(claim_name) ? claim_name
                                                     : QDir::temp().filePath(claim_name));
    for (bool first_try = true;; first_try = false) {
        const int left = int(std::max<qint64>(0, give_up_ms_ - clock.elapsed()));
        if (!first_try && left == 0) {
            break;
        }
        const bool claimed = claim.tryLock(left);
        if (!claimed && claim.error() == QLockFile::LockFailedError) {
            break;  // another start held the claim all the while
        }
        // A lock file that cannot be made at all is no reason to refuse a
        // start: it goes on without one.
        if (listen()) {
            return Start::First;
        }
        if (server_->serverError() != QAbstractSocket::AddressInUseError) {
            qCWarning(lcMantivo).noquote()
                << QStringLiteral("Could not listen for second starts on %1 (%2);")
                       .arg(name_, server_->errorString())
                << "this window runs on its own";
            return Start::Alone;
        }
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.waitForConnected(kConnectWaitMs)) {
            if (claimed) {
                claim.unlock();
            }
            switch (ask_to_raise(socket)) {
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
        } else {
            const QLocalSocket::LocalSocketError error = socket.error();
            if (error == QLocalSocket::ConnectionRefusedError ||
                error == QLocalSocket::ServerNotFoundError) {
                // Nothing listens on the name: a start that was killed left
                // it behind. It is cleared and taken.
                QLocalServer::removeServer(name_);
                if (listen()) {
                    return Start::First;
                }
            }
            if (claimed) {
                claim.unlock();
            }
        }
        QThread::msleep(kRetryMs);
    }
    qCWarning(lcMantivo).noquote() << "The window open on this data folder did not answer;"
                                   << "this window runs on its own";
    return Start::Alone;
}

SingleInstance::Asked SingleInstance::ask_to_raise(QLocalSocket& socket) const {
    QElapsedTimer waited;
    waited.start();
    socket.write(kRequest);
    while (socket.bytesToWrite() > 0) {
        const int left = int(answer_wait_ms_ - waited.elapsed());
        if (left <= 0 || !socket.waitForBytesWritten(left)) {
            return socket.state() == QLocalSocket::ConnectedState ? Asked::Busy : Asked::NoAnswer;
        }
    }
    while (!socket.canReadLine()) {
        const int left = int(answer_wait_ms_ - waited.elapsed());
        if (socket.state() != QLocalSocket::ConnectedState ||
            socket.bytesAvailable() > kLongestLine) {
            return Asked::NoAnswer;
        }
        if (left <= 0 || !socket.waitForReadyRead(left)) {
            // Still connected and silent: busy. Gone without a word: it had
            // no window to show.
            if (socket.canReadLine()) {
                break;
            }
            return socket.state() == QLocalSocket::ConnectedState ? Asked::Busy : Asked::NoAnswer;
        }
    }
    return socket.readLine(kLongestLine) == kAnswer ? Asked::Raised : Asked::NoAnswer;
}

void SingleInstance::on_new_connection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { on_request(socket); });
        QTimer::singleShot(kDropMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) {
            on_request(socket);
        }
    }
}

void SingleInstance::on_request(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestLine) {
            socket->abort();
        }
        return;
    }
    if (socket->readLine(kLongestLine + 1) != kRequest) {
        socket->abort();
        return;
    }
    if (raise_ && raise_()) {
        socket->write(kAnswer);
        socket->disconnectFromServer();  // once the answer is written
    } else {
        socket->abort();  // no window to show: the second start asks again
    }
}

}  // namespace mantivo

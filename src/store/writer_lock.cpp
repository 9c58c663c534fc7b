#include "store/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <map>

#include "store/journal.h"
#include "store/log.h"
#include "store/store_files.h"

namespace mantivo {
namespace {

// The locks this process holds, by data folder: the open lock file and how
// many holders share it.
struct HeldLock {
    int fd = -1;
    int depth = 0;
    int finished = 0;  // unfinished changes its catch-up made
};

std::map<QString, HeldLock>& held_locks() {
    static std::map<QString, HeldLock> locks;
    return locks;
}

WriterLock::Wait& wait_for_lock() {
    static WriterLock::Wait wait;
    return wait;
}

}  // namespace

WriterLock::WriterLock(const DataDir& dir) : folder_(dir.data_dir()) {}

WriterLock::~WriterLock() {
    release();
}

int WriterLock::wait_ms() {
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("MANTIVO_LOCK_WAIT_MS", &ok);
    return ok && wanted >= 0 ? wanted : 5000;
}

void WriterLock::set_wait(Wait wait) {
    wait_for_lock() = std::move(wait);
}

bool WriterLock::sleep_between_tries(const std::function<bool()>& try_again,
                                     const QDeadlineTimer& deadline) {
    while (!deadline.hasExpired()) {
        QThread::msleep(10);
        if (try_again()) {
            return true;
        }
    }
    return false;
}

QString WriterLock::busy_message() {
    return QStringLiteral(
        "Another Mantivo window or command is saving to this data folder. Nothing was saved. "
        "Please try again in a moment.");
}

Result<void> WriterLock::acquire(bool create) {
    if (held_) {
        return success();
    }
    auto it = held_locks().find(folder_);
    if (it != held_locks().end()) {
        ++it->second.depth;
        held_ = true;
        return success();
    }
    // The lock is the system's own lock on an open file (flock): it goes
    // with the process that holds it, however that process ends, so a
    // killed writer never leaves the folder locked. The holder removes the
    // file when it lets go; a waiter that then gets the lock of the removed
    // file sees that it is no longer the file of that name and tries again.
    const QByteArray path = QFile::encodeName(folder_ + QLatin1Char('/') + kLockFileName);
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    const QDeadlineTimer deadline(wait_ms());
    for (;;) {
        int fd = ::open(path.constData(), flags, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            // Read-only: a reader may still share the lock of the writers.
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            return fail(QStringLiteral("Could not lock the data folder %1 for writing: %2")
                            .arg(folder_, durable::reason(errno)));
        }
        // why: 0 once the lock is ours, else the errno of the last try.
        int why = 0;
        const auto try_lock = [fd, &why] {
            int got = 0;
            do {
                got = ::flock(fd, LOCK_EX | LOCK_NB);
            } while (got != 0 && errno == EINTR);
            why = got == 0 ? 0 : errno;
            return why != EWOULDBLOCK;
        };
        if (!try_lock()) {
            if (const Wait& wait = wait_for_lock()) {
                wait(try_lock, deadline);
            } else {
                sleep_between_tries(try_lock, deadline);
            }
        }
        if (why != 0) {
            ::close(fd);
            if (why != EWOULDBLOCK) {
                return fail(QStringLiteral("Could not lock the data folder %1 for writing: %2")
                                .arg(folder_, durable::reason(why)));
            }
            qCWarning(lcMantivo) << "The data folder" << folder_ << "is locked by another writer.";
            return fail_busy(busy_message());
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // Before the holder reads anything, the files are brought up to
            // the journal: a writer stopped part way is finished.
            const Result<int> finished = journal::catch_up(folder_);
            if (!finished) {
                journal::forget(folder_);
                ::flock(fd, LOCK_UN);
                ::close(fd);
                return fail(QStringLiteral("Could not finish the change %1/%2 names: %3")
                                .arg(folder_, kJournalFileName, finished.error()));
            }
            held_locks()[folder_] = HeldLock{fd, 1, *finished};
            break;
        }
        ::close(fd);  // the file was removed by the holder before us
        if (deadline.hasExpired()) {
            return fail_busy(busy_message());
        }
    }
    held_ = true;
    return success();
}

int WriterLock::finished_changes() const {
    const auto it = held_locks().find(folder_);
    return held_ && it != held_locks().end() ? it->second.finished : 0;
}

void WriterLock::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    auto it = held_locks().find(folder_);
    if (it != held_locks().end() && --it->second.depth == 0) {
        // Removed while still held, so that nobody takes the lock of a file
        // that is about to go.
        ::unlink(QFile::encodeName(folder_ + QLatin1Char('/') + kLockFileName).constData());
        journal::forget(folder_);
        ::flock(it->second.fd, LOCK_UN);
        ::close(it->second.fd);
        held_locks().erase(it);
    }
}

}  // namespace mantivo

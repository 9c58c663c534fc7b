#include "store/writer_lock.h"

#include <QLockFile>
#include <map>
#include <memory>

#include "store/log.h"
#include "store/store_files.h"

namespace mantivo {
namespace {

// The locks this process holds, by data folder, with how many holders.
struct HeldLock {
    std::unique_ptr<QLockFile> file;
    int depth = 0;
};

std::map<QString, HeldLock>& held_locks() {
    static std::map<QString, HeldLock> locks;
    return locks;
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

QString WriterLock::busy_message() {
    return QStringLiteral(
        "Another Mantivo window or command is saving to this data folder. Nothing was saved. "
        "Please try again in a moment.");
}

WriterLock::Result WriterLock::acquire(QString& error) {
    if (held_) {
        return Result::Held;
    }
    HeldLock& lock = held_locks()[folder_];
    if (lock.depth > 0) {
        ++lock.depth;
        held_ = true;
        return Result::Held;
    }
    lock.file = std::make_unique<QLockFile>(folder_ + QLatin1Char('/') + kLockFileName);
    // A holder that is alive keeps the lock however long it takes; only a
    // dead holder's lock is taken over.
    lock.file->setStaleLockTime(0);
    if (lock.file->tryLock(wait_ms())) {
        lock.depth = 1;
        held_ = true;
        return Result::Held;
    }
    const QLockFile::LockError why = lock.file->error();
    held_locks().erase(folder_);
    if (why == QLockFile::LockFailedError) {
        qCWarning(lcMantivo) << "The data folder" << folder_ << "is locked by another writer.";
        error = busy_message();
        return Result::Busy;
    }
    error = QStringLiteral("Could not lock the data folder %1 for writing (%2).")
                .arg(folder_, why == QLockFile::PermissionError
                                  ? QStringLiteral("no permission to write there")
                                  : QStringLiteral("the lock file could not be made"));
    return Result::Unavailable;
}

void WriterLock::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    auto it = held_locks().find(folder_);
    if (it != held_locks().end() && --it->second.depth == 0) {
        it->second.file->unlock();
        held_locks().erase(it);
    }
}

}  // namespace mantivo

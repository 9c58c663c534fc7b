#include "store/store_change.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/log.h"
#include "store/store_files.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

const QByteArray kMagic = QByteArrayLiteral("MNVJRNL1");
constexpr qsizetype kHeaderSize = 8 + 8 + 32;  // magic, payload size, SHA-256
// The journal file keeps at least this many bytes, written out (not a hole),
// so that the journal of an everyday change overwrites bytes the file already
// has: its sync then flushes the data alone, without the file system's own
// journal commit that a change of size or a new block needs.
constexpr qint64 kJournalMinSize = 64 * 1024;
// A journal file larger than this is cut back after a change that needs less.
constexpr qint64 kJournalKeepSize = 1 << 20;

QString path_in(const DataDir& dir, const QString& name) {
    return dir.data_dir() + QLatin1Char('/') + name;
}

QString journal_path(const DataDir& dir) {
    return path_in(dir, kJournalFileName);
}

// Reads what a step needs to be taken back.
bool note_old_state(const DataDir& dir, StoreChange::Step& step, QString& error) {
    const QString path = path_in(dir, step.name);
    QFile file(path);
    step.old_exists = QFileInfo(path).isFile();
    if (!step.old_exists) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not open %1: %2").arg(path, file.errorString());
        return false;
    }
    step.old_size = file.size();
    if (step.kind == StoreChange::Step::WriteAt) {
        if (step.offset < step.old_size &&
            (!file.seek(step.offset) ||
             (step.old_bytes = file.read(step.bytes.size())).size() !=
                 qMin<qint64>(step.bytes.size(), step.old_size - step.offset))) {
            error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
            return false;
        }
    } else {
        step.old_bytes = file.readAll();
        if (step.old_bytes.size() != step.old_size) {
            error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
            return false;
        }
    }
    return true;
}

// Applies one step. changed_folder is set when the step created, renamed or
// removed a file, so that the folder must be synced. An in-place write is
// not synced here: its file goes into to_sync, and each is synced once after
// every step is written (the journal, synced before, holds them meanwhile).
bool apply_step(const DataDir& dir, const StoreChange::Step& step, bool& changed_folder,
                QStringList& to_sync, QString& error) {
    const QString path = path_in(dir, step.name);
    switch (step.kind) {
        case StoreChange::Step::Replace:
            changed_folder = true;
            return durable::replace_file(path, step.bytes, error);
        case StoreChange::Step::WriteAt:
            if (!QFileInfo::exists(path)) {
                changed_folder = true;
            }
            if (!to_sync.contains(path)) {
                to_sync.append(path);
            }
            return durable::write_in_place(path, step.offset, step.bytes, -1, error, false);
        case StoreChange::Step::Remove:
            changed_folder = true;
            return durable::remove_file(path, error);
    }
    error = QStringLiteral("Unknown step in the journal.");
    return false;
}

// Puts a file back as the step found it.
bool take_back_step(const DataDir& dir, const StoreChange::Step& step, QString& error) {
    const QString path = path_in(dir, step.name);
    if (!step.old_exists) {
        // Only a file the step made goes: something else of that name (a
        // folder the step could not write into) was never the step's.
        return !QFileInfo(path).isFile() || durable::remove_file(path, error);
    }
    if (step.kind == StoreChange::Step::WriteAt) {
        return durable::write_in_place(path, step.offset, step.old_bytes, step.old_size, error);
    }
    return durable::replace_file(path, step.old_bytes, error);
}

bool write_journal(const DataDir& dir, const QByteArray& bytes, QString& error) {
    const QString path = journal_path(dir);
    const QByteArray native = QFile::encodeName(path);
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = QStringLiteral("Could not write %1: %2").arg(path, durable::reason(errno));
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    const qint64 wanted = qMax<qint64>(bytes.size(), kJournalMinSize);
    QByteArray content = bytes;
    if (ok && info.st_size < wanted) {
        content.append(QByteArray(wanted - bytes.size(), '\0'));  // the file grows: written out
    }
    qint64 done = 0;
    while (ok && done < content.size()) {
        const ssize_t n =
            ::pwrite(fd, content.constData() + done, size_t(content.size() - done), done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += qMax<ssize_t>(n, 0);
    }
    if (ok && info.st_size > kJournalKeepSize && info.st_size > wanted) {
        ok = ::ftruncate(fd, wanted) == 0;
    }
    if (!ok) {
        error = QStringLiteral("Could not write %1: %2").arg(path, durable::reason(errno));
    }
    ok = ok && durable::sync_descriptor(fd, path, error);
    ::close(fd);
    if (ok && !existed) {
        ok = durable::sync_folder(dir.data_dir(), error);
    }
    if (!ok && !existed) {
        ::unlink(native.constData());
    }
    return ok;
}

// Marks the journal done: its magic is overwritten. With sync, the mark
// itself is synced (after a roll-back or a recovery).
bool mark_journal_done(const DataDir& dir, bool sync, QString& error) {
    const QString path = journal_path(dir);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = QStringLiteral("Could not write %1: %2").arg(path, durable::reason(errno));
        return false;
    }
    const QByteArray blank(kMagic.size(), '\0');
    bool ok = ::pwrite(fd, blank.constData(), size_t(blank.size()), 0) == blank.size();
    if (!ok) {
        error = QStringLiteral("Could not write %1: %2").arg(path, durable::reason(errno));
    }
    ok = ok && (!sync || durable::sync_descriptor(fd, path, error));
    ::close(fd);
    return ok;
}

bool apply_steps(const DataDir& dir, const QList<StoreChange::Step>& steps, qsizetype& applied,
                 QString& error) {
    bool changed_folder = false;
    QStringList to_sync;
    for (applied = 0; applied < steps.size(); ++applied) {
        if (!apply_step(dir, steps[applied], changed_folder, to_sync, error)) {
            return false;
        }
    }
    if (!durable::sync_files(to_sync, error)) {
        applied = steps.size() - 1;  // every step is to be put back
        return false;
    }
    return !changed_folder || durable::sync_folder(dir.data_dir(), error);
}

}  // namespace

void StoreChange::replace(const QString& name, QByteArray bytes) {
    Step step;
    step.name = name;
    step.bytes = std::move(bytes);
    steps_.append(std::move(step));
}

void StoreChange::write_at(const QString& name, qint64 offset, QByteArray bytes) {
    Step step;
    step.kind = Step::WriteAt;
    step.name = name;
    step.offset = offset;
    step.bytes = std::move(bytes);
    steps_.append(std::move(step));
}

void StoreChange::remove(const QString& name) {
    Step step;
    step.kind = Step::Remove;
    step.name = name;
    steps_.append(std::move(step));
}

bool StoreChange::commit(QString& error) {
    failed_file_.clear();
    if (steps_.isEmpty()) {
        return true;
    }
    for (const Step& step : steps_) {
        if (!DataDir::is_plain_file_name(step.name) || is_store_own_file(step.name) ||
            step.offset < 0) {
            error =
                QStringLiteral("\"%1\" is not a file name of the data directory.").arg(step.name);
            return false;
        }
    }
    WriterLock lock(dir_);
    if (lock.acquire(error) != WriterLock::Result::Held) {
        return false;
    }
    for (Step& step : steps_) {
        if (!note_old_state(dir_, step, error)) {
            return false;
        }
    }
    if (!write_journal(dir_, journal::encode(steps_), error)) {
        return false;
    }
    qsizetype applied = 0;
    if (apply_steps(dir_, steps_, applied, error)) {
        QString mark_error;
        if (!mark_journal_done(dir_, false, mark_error)) {
            // The change is saved; the next opening finds it applied.
            qCWarning(lcMantivo) << "Could not mark the journal done:" << mark_error;
        }
        return true;
    }
    if (applied < steps_.size()) {
        failed_file_ = steps_[applied].name;
    }
    // Put back, last first, what the steps begun had changed. The step that
    // failed may have changed its file part way, so it is taken back too.
    bool put_back = true;
    for (qsizetype i = qMin(applied, steps_.size() - 1); i >= 0; --i) {
        QString undo_error;
        if (!take_back_step(dir_, steps_[i], undo_error)) {
            qCWarning(lcMantivo) << "Could not put back" << steps_[i].name << ":" << undo_error;
            put_back = false;
        }
    }
    QString undo_error;
    if (put_back && (!durable::sync_folder(dir_.data_dir(), undo_error) ||
                     !mark_journal_done(dir_, true, undo_error))) {
        qCWarning(lcMantivo) << "Could not close the journal after putting back:" << undo_error;
        put_back = false;
    }
    if (!put_back) {
        error += QStringLiteral("; the change will be finished when Mantivo next opens the data");
    }
    return false;
}

bool save_data_file(const DataDir& dir, const QString& name, const QByteArray& bytes,
                    QString& error) {
    StoreChange change(dir);
    change.replace(name, bytes);
    return change.commit(error);
}

bool remove_data_file(const DataDir& dir, const QString& name, QString& error) {
    StoreChange change(dir);
    change.remove(name);
    return change.commit(error);
}

bool open_store(const DataDir& dir, QString& error, bool* repaired) {
    if (repaired) {
        *repaired = false;
    }
    // Only a writer makes journals and temporary copies, so where there is no
    // lock file nothing waits to be finished, and a reader changes nothing.
    WriterLock lock(dir);
    QString lock_error;
    const WriterLock::Result locked =
        lock.acquire(lock_error, QFileInfo::exists(journal_path(dir)));
    if (locked == WriterLock::Result::Busy) {
        error = lock_error;
        return false;
    }
    QFile file(journal_path(dir));
    QList<StoreChange::Step> steps;
    const bool pending = file.open(QIODevice::ReadOnly) && journal::decode(file.readAll(), steps);
    file.close();
    if (locked != WriterLock::Result::Held) {
        if (pending) {
            error = QStringLiteral(
                        "%1 names a change that was not finished, and it cannot be "
                        "finished: %2")
                        .arg(journal_path(dir), lock_error);
            return false;
        }
        return true;  // nobody can write here, so nothing is under way
    }
    if (pending) {
        qsizetype applied = 0;
        if (!apply_steps(dir, steps, applied, error) || !mark_journal_done(dir, true, error)) {
            error = QStringLiteral("Could not finish the change %1 names: %2")
                        .arg(journal_path(dir), error);
            return false;
        }
        qCInfo(lcMantivo) << "Finished the change of" << steps.size()
                          << "file step(s) that a stopped writer had begun.";
        if (repaired) {
            *repaired = true;
        }
    }
    // Temporary copies are only made while the lock is held: any left now
    // belong to a writer that was stopped.
    const QDir folder(dir.data_dir());
    for (const QString& name :
         folder.entryList({kTempFilePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        QString remove_error;
        if (!durable::remove_file(folder.filePath(name), remove_error)) {
            qCWarning(lcMantivo) << "Could not remove a stale temporary file:" << remove_error;
        }
    }
    return true;
}

QString records_changed_message() {
    return QStringLiteral(
        "Another Mantivo window or command has changed these records since this window showed "
        "them, so nothing was saved. The window now shows the records as they are; please make "
        "your change again.");
}

QString data_folder_unusable_message(const QString& error) {
    return QStringLiteral(
               "Error. Mantivo could not open its data folder: %1 Please close other Mantivo "
               "windows and commands, make sure the folder can be written, and start Mantivo "
               "again.")
        .arg(error.endsWith(QLatin1Char('.')) ? error : error + QLatin1Char('.'));
}

bool is_busy_failure(const QString& error) {
    return error == WriterLock::busy_message();
}

namespace journal {

QByteArray encode(const QList<StoreChange::Step>& steps) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(steps.size());
    for (const StoreChange::Step& step : steps) {
        out << quint8(step.kind) << step.name.toUtf8() << qint64(step.offset) << step.bytes;
    }
    QByteArray bytes = kMagic;
    QDataStream header(&bytes, QIODevice::Append);
    header << quint64(payload.size());
    bytes += QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    bytes += payload;
    return bytes;
}

bool decode(const QByteArray& bytes, QList<StoreChange::Step>& steps) {
    steps.clear();
    if (bytes.size() < kHeaderSize || !bytes.startsWith(kMagic)) {
        return false;
    }
    QDataStream header(bytes.mid(kMagic.size(), 8));
    quint64 size = 0;
    header >> size;
    if (size > quint64(bytes.size() - kHeaderSize)) {
        return false;
    }
    const QByteArray payload = bytes.mid(kHeaderSize, qsizetype(size));
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) !=
        bytes.mid(kMagic.size() + 8, 32)) {
        return false;
    }
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    QList<StoreChange::Step> read;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0;
        QByteArray name;
        StoreChange::Step step;
        in >> kind >> name >> step.offset >> step.bytes;
        step.name = QString::fromUtf8(name);
        if (kind < StoreChange::Step::Replace || kind > StoreChange::Step::Remove ||
            !DataDir::is_plain_file_name(step.name) || is_store_own_file(step.name) ||
            step.offset < 0) {
            return false;
        }
        step.kind = StoreChange::Step::Kind(kind);
        read.append(std::move(step));
    }
    if (in.status() != QDataStream::Ok || read.size() != qsizetype(count)) {
        return false;
    }
    steps = std::move(read);
    return true;
}

}  // namespace journal

}  // namespace mantivo

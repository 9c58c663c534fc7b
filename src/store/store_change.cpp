#include "store/store_change.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/journal.h"
#include "store/log.h"
#include "store/store_files.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

QString path_in(const DataDir& dir, const QString& name) {
    return dir.data_dir() + QLatin1Char('/') + name;
}

QString journal_path(const DataDir& dir) {
    return path_in(dir, kJournalFileName);
}

// Reads what a step needs to be taken back.
Result<void> note_old_state(const DataDir& dir, StoreChange::Step& step) {
    const QString path = path_in(dir, step.name);
    QFile file(path);
    step.old_exists = QFileInfo(path).isFile();
    if (!step.old_exists) {
        return success();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    }
    step.old_size = file.size();
    if (step.kind == StoreChange::Step::WriteAt) {
        if (step.offset < step.old_size &&
            (!file.seek(step.offset) ||
             (step.old_bytes = file.read(step.bytes.size())).size() !=
                 qMin<qint64>(step.bytes.size(), step.old_size - step.offset))) {
            return fail(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
        }
    } else {
        step.old_bytes = file.readAll();
        if (step.old_bytes.size() != step.old_size) {
            return fail(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
        }
    }
    return success();
}

// Whether a file written in place holds again, synced, what the step found.
// A put-back that the file size limit stopped may still have written back
// every byte the failed step changed: a write past the limit fails even
// where it only rewrites bytes the file already has.
bool holds_old_bytes(const QString& path, const StoreChange::Step& step) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != step.old_size ||
        !file.seek(step.offset) || file.read(step.old_bytes.size()) != step.old_bytes) {
        return false;
    }
    file.close();
    return durable::sync_files({path}).ok();
}

// Puts a file back as the step found it. The step that failed changed its
// file only if it writes in place: a replace that failed never renamed its
// copy over the file, and a remove that failed removed nothing (putting
// them back would only need room a full disk does not have).
Result<void> take_back_step(const DataDir& dir, const StoreChange::Step& step, bool failed) {
    const QString path = path_in(dir, step.name);
    if (failed && step.kind != StoreChange::Step::WriteAt) {
        return success();
    }
    if (!step.old_exists) {
        // Only a file the step made goes: something else of that name (a
        // folder the step could not write into) was never the step's.
        if (!QFileInfo(path).isFile()) {
            return success();
        }
        return durable::remove_file(path);
    }
    if (step.kind == StoreChange::Step::WriteAt) {
        Result<void> written =
            durable::write_in_place(path, step.offset, step.old_bytes, step.old_size);
        if (!written && holds_old_bytes(path, step)) {
            return success();
        }
        return written;
    }
    return durable::replace_file(path, step.old_bytes);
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

Result<void> StoreChange::commit() {
    if (steps_.isEmpty()) {
        return success();
    }
    for (const Step& step : steps_) {
        if (!DataDir::is_plain_file_name(step.name) || is_store_own_file(step.name) ||
            step.offset < 0) {
            return fail(
                QStringLiteral("\"%1\" is not a file name of the data directory.").arg(step.name));
        }
    }
    WriterLock lock(dir_);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    for (Step& step : steps_) {
        if (Result<void> noted = note_old_state(dir_, step); !noted) {
            return noted;
        }
    }
    const Result<qint64> entry = journal::append(dir_.data_dir(), steps_);
    if (!entry) {
        return entry.failure();
    }
    // applied is read after a failure too: it tells which steps to put back.
    qsizetype applied = 0;
    const Result<void> made = journal::apply(dir_.data_dir(), steps_, applied);
    if (made) {
        if (Result<void> marked =
                journal::set_state(dir_.data_dir(), *entry, journal::State::Applied, false);
            !marked) {
            // The change is saved; the next writer makes it again, to the
            // same bytes.
            qCWarning(lcMantivo) << "Could not mark the journal entry applied:" << marked.error();
        }
        return success();
    }
    failed_file_ = steps_[applied].name;
    // Put back, last first, what the steps begun had changed, each synced,
    // then cancel the entry. The step that failed may have changed its file
    // part way, so it is taken back too. Until the cancel is on the disk, a
    // stop makes the whole change instead.
    bool put_back = true;
    for (qsizetype i = applied; i >= 0; --i) {
        if (Result<void> taken_back = take_back_step(dir_, steps_[i], i == applied); !taken_back) {
            qCWarning(lcMantivo) << "Could not put back" << steps_[i].name << ":"
                                 << taken_back.error();
            put_back = false;
        }
    }
    if (put_back) {
        Result<void> cancelled = durable::sync_folder(dir_.data_dir());
        if (cancelled) {
            cancelled =
                journal::set_state(dir_.data_dir(), *entry, journal::State::Cancelled, true);
        }
        if (!cancelled) {
            qCWarning(lcMantivo) << "Could not cancel the journal entry after putting back:"
                                 << cancelled.error();
            put_back = false;
        }
    }
    QString error = made.error();
    if (!put_back) {
        error += QStringLiteral("; the change will be finished when Mantivo next opens the data");
    }
    return fail(error);
}

Result<void> save_data_file(const DataDir& dir, const QString& name, const QByteArray& bytes) {
    StoreChange change(dir);
    change.replace(name, bytes);
    return change.commit();
}

Result<void> remove_data_file(const DataDir& dir, const QString& name) {
    StoreChange change(dir);
    change.remove(name);
    return change.commit();
}

Result<bool> open_store(const DataDir& dir) {
    // Only a writer makes journals and temporary copies, so where there is no
    // journal nothing waits to be made, and a reader changes nothing. Taking
    // the lock brings the files up to the journal.
    WriterLock lock(dir);
    const Result<void> locked = lock.acquire(QFileInfo::exists(journal_path(dir)));
    if (locked.busy()) {
        return locked.failure();
    }
    if (!locked) {
        QFile file(journal_path(dir));
        if (file.open(QIODevice::ReadOnly) && journal::needs_catch_up(file.readAll())) {
            return fail(QStringLiteral("%1 names a change that was not finished, and it cannot be "
                                       "finished: %2")
                            .arg(journal_path(dir), locked.error()));
        }
        return false;  // nobody can write here, so nothing is under way
    }
    const bool repaired = lock.finished_changes() > 0;
    // Temporary copies are only made while the lock is held: any left now
    // belong to a writer that was stopped.
    const QDir folder(dir.data_dir());
    for (const QString& name :
         folder.entryList({kTempFilePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        if (Result<void> removed = durable::remove_file(folder.filePath(name)); !removed) {
            qCWarning(lcMantivo) << "Could not remove a stale temporary file:" << removed.error();
        }
    }
    return repaired;
}

Result<void> close_store(const DataDir& dir) {
    if (!QFileInfo::exists(journal_path(dir))) {
        return success();
    }
    WriterLock lock(dir);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    return journal::checkpoint(dir.data_dir());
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

}  // namespace mantivo

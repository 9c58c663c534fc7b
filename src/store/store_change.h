#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "store/data_dir.h"
#include "store/result.h"

namespace mantivo {

// A change of one or more files of MNVDATA that is whole or absent, whatever
// happens to the process or the power. Under the writer lock:
//   1. the intent (every new byte and where it goes, with a checksum) is
//      written to the journal .mantivo-journal as its next entry and synced:
//      from here on the change is saved;
//   2. it is applied: in-place writes, whole files replaced through a
//      temporary copy and a rename, removes, none of them synced (the
//      journal can make them again);
//   3. the entry is marked applied.
// Whoever takes the writer lock next, window or command, makes again what an
// entry not marked applied names, before anything is read; after a power
// loss, every entry since the journal's last checkpoint (see journal.h).
// Applying an intent twice gives the same files.
class StoreChange {
public:
    explicit StoreChange(const DataDir& dir) : dir_(dir) {}

    // The whole file takes these bytes.
    void replace(const QString& name, QByteArray bytes);
    // These bytes go at offset of the file, in place; the file is created
    // when missing and zeros fill a gap. Record appends and record rewrites.
    void write_at(const QString& name, qint64 offset, QByteArray bytes);
    // The file is removed (one already gone counts as removed).
    void remove(const QString& name);

    bool empty() const { return steps_.isEmpty(); }
    // After a failed commit: the file whose step failed (empty when the
    // change failed before any step, e.g. for the lock or the journal).
    const QString& failed_file() const { return failed_file_; }

    // Takes the writer lock (unless this process holds it already), then
    // journals and applies the change. A failure says what failed (a busy
    // failure when another writer held the folder); a change that failed
    // after it was begun is put back (every file synced) and its entry
    // cancelled; where even that fails, the next writer makes the whole change.
    Result<void> commit();

    // The steps as the journal stores them.
    struct Step {
        enum Kind : quint8 { Replace = 1, WriteAt = 2, Remove = 3 };
        Kind kind = Replace;
        QString name;
        qint64 offset = 0;
        QByteArray bytes;
        // What the file was before, to put it back when a later step fails
        // while the writer is still running: whether it existed, its size,
        // and the bytes the step replaces (the whole file for Replace and
        // Remove, the range written for WriteAt).
        bool old_exists = false;
        qint64 old_size = 0;
        QByteArray old_bytes;
    };
    const QList<Step>& steps() const { return steps_; }

private:
    DataDir dir_;
    QList<Step> steps_;
    QString failed_file_;
};

// One file of MNVDATA replaced whole, or removed, as a change of its own.
Result<void> save_data_file(const DataDir& dir, const QString& name, const QByteArray& bytes);
Result<void> remove_data_file(const DataDir& dir, const QString& name);

// Opens the store for a reader or a writer: under the writer lock, makes
// again what the journal names that a stopped writer or a power loss may
// have left unmade, and removes the store's stale temporary files. A folder
// that cannot be locked (read-only) is fine as long as its journal names
// nothing to make. The value tells whether an unfinished change was finished.
Result<bool> open_store(const DataDir& dir);

// Closes the store as a window or a writing command ends: every file the
// journal's current round touched is synced and the round is closed, its end
// synced too, so that a folder left alone (copied, made read-only, opened or
// changed by the older program) holds every change in its record files even
// after a power loss, and no start makes the round again over later changes.
Result<void> close_store(const DataDir& dir);

// What a window tells the user when the files changed (another window or a
// command wrote them) since it showed them: nothing was saved from its stale
// copy, and it now shows the records as they are.
QString records_changed_message();

// Whether a failed change failed for the lock (the folder was busy):
// error is then WriterLock::busy_message().
bool is_busy_failure(const QString& error);

// What the windows tell the user when open_store fails: the data folder
// holds a change that cannot be finished, or another writer keeps it busy.
QString data_folder_unusable_message(const QString& error);

namespace journal {
// A journal holding one entry for these steps, as a writer stopped right
// after its sync leaves it; and the steps the next writer would make from
// journal bytes: false when there are none (a journal that is empty, all
// applied, cut short or damaged).
QByteArray encode(const QList<StoreChange::Step>& steps);
bool decode(const QByteArray& bytes, QList<StoreChange::Step>& steps);
}  // namespace journal

}  // namespace mantivo

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "store/data_dir.h"

namespace mantivo {

// A change of one or more files of MNVDATA that is whole or absent, whatever
// happens to the process or the power:
//   1. the intent (every new byte and where it goes, with a checksum) is
//      written to the journal .mantivo-journal and synced;
//   2. it is applied: in-place writes synced, whole files replaced through a
//      synced temporary copy and a rename, the folder synced after renames,
//      creates and removes;
//   3. the journal is marked done.
// Whoever opens the store next (open_store) finishes a journal that is
// complete and drops one that is not, before anything is read. Applying an
// intent twice gives the same files, so finishing one that had already been
// applied changes nothing.
//
// The journal is marked done without a sync of its own: after a power loss a
// done change may be applied once more, which changes nothing, because every
// change of the store goes through a journal of its own that replaces the
// previous one before anything is written.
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
    // journals and applies the change. On failure error says what failed;
    // when the change could not be finished after it was begun, the journal
    // stays and the next open of the store finishes it.
    [[nodiscard]] bool commit(QString& error);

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
[[nodiscard]] bool save_data_file(const DataDir& dir, const QString& name, const QByteArray& bytes,
                                  QString& error);
[[nodiscard]] bool remove_data_file(const DataDir& dir, const QString& name, QString& error);

// Opens the store for a reader or a writer: under the writer lock, finishes
// or drops what a journal left by a killed writer names and removes the
// store's stale temporary files. A folder that cannot be locked (read-only)
// is fine as long as no complete journal waits in it. repaired tells whether
// an unfinished change was finished.
[[nodiscard]] bool open_store(const DataDir& dir, QString& error, bool* repaired = nullptr);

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
// The journal's bytes for these steps, and the steps of journal bytes: false
// for a journal that is empty, done, cut short or damaged.
QByteArray encode(const QList<StoreChange::Step>& steps);
bool decode(const QByteArray& bytes, QList<StoreChange::Step>& steps);
}  // namespace journal

}  // namespace mantivo

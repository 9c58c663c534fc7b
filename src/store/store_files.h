#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "store/data_dir.h"
#include "store/result.h"

namespace mantivo {

// The files the store keeps beside the record files for its own use: the
// writer lock, the journal of the change under way and the temporary copies
// of a whole-file rewrite. Their names begin with ".mantivo-", which no record
// file's name does (the older program names its files after the vehicle).
// They are never backed up, restored or listed, and stale ones are removed
// when the store is opened.
inline const QString kStoreFilePrefix = QStringLiteral(".mantivo-");
inline const QString kLockFileName = QStringLiteral(".mantivo-lock");
inline const QString kJournalFileName = QStringLiteral(".mantivo-journal");
inline const QString kTempFilePrefix = QStringLiteral(".mantivo-new-");

bool is_store_own_file(const QString& name);

// A digest of the named files of MNVDATA as they are now (a missing file
// counts as such), so that a window can tell whether another window or a
// command changed what it shows.
QByteArray files_digest(const QString& data_folder, const QStringList& names);

// Durable writes. Each fails with the reason; the system's error is named
// ("the disk is full").
// The bytes of a small file of the store's own beside a vehicle's record
// files (its units, its costs): nothing when there is none. Fails, naming
// the file, when it cannot be read or holds more than most_bytes (no such
// file of the program is that large).
Result<std::optional<QByteArray>> read_side_file(const DataDir& dir, const QString& name,
                                                 qint64 most_bytes);

namespace durable {

// fdatasync of an open file descriptor.
Result<void> sync_descriptor(int fd, const QString& path);
// fsync of a folder, so that a create, rename or delete in it survives a
// power loss.
Result<void> sync_folder(const QString& folder);

// Writes bytes at offset of the file (created when missing; a gap before the
// offset reads as zeros), optionally cuts the file to new_size (-1 keeps the
// size the write leaves), and syncs it unless sync is false (the caller then
// syncs it with sync_files).
Result<void> write_in_place(const QString& path, qint64 offset, const QByteArray& bytes,
                            qint64 new_size, bool sync = true);

// Syncs the written files (fdatasync), once each after all of a change's
// writes. (Syncing them at once, a thread each, was tried: starting the
// threads cost more than the waits they saved on this machine.)
Result<void> sync_files(const QStringList& paths);

// Replaces a whole file: writes the bytes to a temporary file of the store's
// own name beside it, syncs it (unless sync is false: the caller then syncs
// the file under its new name), renames it over the old one. The folder is
// not synced here (the caller syncs it once for all its renames).
Result<void> replace_file(const QString& path, const QByteArray& bytes, bool sync = true);

// Removes a file; one that is already gone counts as removed.
Result<void> remove_file(const QString& path);

// The reason for an errno, in the words of write_failure_reason.
QString reason(int error_number);

}  // namespace durable

}  // namespace mantivo

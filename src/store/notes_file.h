#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/side_file_text.h"
#include "store/store_change.h"

namespace mantivo {

// The notes file: a file of the store's own beside the vehicle's files, named
// after its base file name (Blueedan.notes), so the record files stay exactly
// as the older program writes them. It keeps what an entry's fixed text has
// no room for: a fill-up's note, a maintenance record's whole description and
// its note, as an import brings them. Plain text, UTF-8, CR LF, one line each:
//   mantivo-notes 1
//   vehicle=Blue Sedan
//   maint=3;0d4c7e2a9f11b356;Timing belt, water pump and tensioner ...
//   fuel=2;9c1e0f4a7b3d2e18;Motorway, roof box
// A note names its entry's position in its log (record k of the file) and the
// fingerprint of the entry's stored bytes (a fill-up's without its mpg, which
// the log works out again), so a note whose entry was deleted or moved by a
// program that does not know this file never lands on another entry: it takes
// the entry at its position when the fingerprints agree, else the one entry
// of its log with that fingerprint, else none. In texts '%', ';', CR and LF
// are written as %25, %3B, %0D and %0A.

enum class NoteLog { Fuel, Maint };

struct EntryNote {
    NoteLog log = NoteLog::Fuel;
    int position = 0;  // record number in its log, from 1
    quint64 fingerprint = 0;
    QString text;

    bool operator==(const EntryNote&) const = default;
};

QString notes_file_name(const QString& car_file);
QByteArray notes_file_bytes(const QList<EntryNote>& notes, const QString& vehicle);

// The file's notes as written; none when the vehicle has no file. Fails on a
// damaged file or one of a newer format, saying why: a caller that got a
// failure leaves the file as it is.
Result<QList<EntryNote>> read_notes_file(const DataDir& dir, const QString& car_file);
Result<QList<EntryNote>> decode_notes_file(const QByteArray& bytes);

// The note of the entry at position (from 1) of a log as its file holds it
// now (log: records 1..n), found as the file's header says.
template <typename Entry>
std::optional<QString> note_of(const QList<EntryNote>& notes, NoteLog log,
                               const QList<Entry>& entries, int position) {
    if (position < 1 || position > entries.size()) {
        return std::nullopt;
    }
    const quint64 print = entry_fingerprint(entries[position - 1]);
    for (const EntryNote& note : notes) {
        if (note.log == log && note.position == position && note.fingerprint == print) {
            return note.text;
        }
    }
    int holders = 0;
    for (const Entry& entry : entries) {
        holders += entry_fingerprint(entry) == print ? 1 : 0;
    }
    if (holders == 1) {
        for (const EntryNote& note : notes) {
            if (note.log == log && note.fingerprint == print) {
                return note.text;
            }
        }
    }
    return std::nullopt;
}

// The notes written as one step of a larger change.
void add_notes_change(StoreChange& change, const QString& car_file, const QString& vehicle,
                      const QList<EntryNote>& notes);

}  // namespace mantivo

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "store/result.h"
#include "store/store_change.h"

namespace mantivo::journal {

// The journal .mantivo-journal is the store's write-ahead log. Every change
// is one entry: every new byte and where it goes, with a checksum. An entry
// is written and synced before its steps touch a record file, and the steps
// are then written without syncs of their own: from that moment the change
// is saved, because the journal can make it again.
//
// Entries follow one another from the start of the file and form a round:
// the same round number, indexes 0, 1, 2... and the boot of the system they
// were written in. A round ends at the first entry that is not whole. When
// the round fills the journal's kept size (a checkpoint), every file its
// entries touched is synced and the next entry starts a new round at the
// start of the file; the old round's bytes behind it no longer count. The
// end of a round is synced, so that a folder closed (see close_store) holds
// no round that a start after a power loss would make again over changes
// another program made since. The first entry of a round also syncs the
// folder: its change is saved only once the journal's name is durable too.
//
// An entry's state says how far it went: written (its steps may be half
// done: whoever takes the writer lock next makes them again, in order),
// applied (its steps are all in the files, as far as this boot of the
// system goes) or cancelled (its writer put every file back after a
// failure). After a power loss the files may lack steps of entries marked
// applied, so a round of another boot is made again whole before anything
// is read, and then checkpointed. Making a step again gives the same bytes,
// so making a round twice changes nothing.

using Step = StoreChange::Step;

enum class State : char { Written = 'W', Applied = 'A', Cancelled = 'X' };

// Brings the files up to the journal: makes again what a stopped writer left
// unfinished (and, for a round of another boot, the whole round, which is
// then checkpointed), after syncing the journal and its folder, as the
// stopped writer may not have. Runs under the writer lock as it is taken, before the
// holder reads anything. Counts the entries that had not been marked applied.
Result<int> catch_up(const QString& folder);
// The lock is let go: what this process knew of the journal's end is
// forgotten, as another writer may write next.
void forget(const QString& folder);

// Writes the steps as the next entry and syncs it (under the writer lock);
// gives where the entry lies, for set_state.
Result<qint64> append(const QString& folder, const QList<Step>& steps);
// Makes the steps in the files, without syncs (the journal holds them).
// applied is the index of the step that failed, or steps.size(). It stays an
// out-parameter because a failed change reads it: the steps up to and
// including the failed one are the ones to put back.
Result<void> apply(const QString& folder, const QList<Step>& steps, qsizetype& applied);
Result<void> set_state(const QString& folder, qint64 offset, State state, bool sync);
// Syncs every file the current round touched and starts a new round.
Result<void> checkpoint(const QString& folder);

// Whether journal bytes name steps that the next catch_up would make (a
// folder that cannot be written cannot hold such a journal and be read).
bool needs_catch_up(const QByteArray& bytes);

// A journal of one round holding these changes in this state, written in the
// given boot (tests make the journals of stopped writers and power losses).
QByteArray encode_round(const QList<QList<Step>>& changes, State state, const QByteArray& boot);

// This boot of the system (16 bytes; zeros where the system does not say),
// or the one MANTIVO_BOOT_ID gives in hex (tests).
QByteArray this_boot();

}  // namespace mantivo::journal

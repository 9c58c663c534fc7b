#include "store/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>

#include "store/log.h"
#include "store/sha256.h"
#include "store/store_files.h"

namespace mantivo::journal {
namespace {

// An entry: a header of kHeaderSize bytes, then the payload (the steps).
//   0  magic "MNVJRNL2"          8
//   8  state ('W', 'A', 'X')     1, then 7 zero bytes
//  16  round number              8 (big-endian)
//  24  index in the round        4, then 4 zero bytes
//  32  boot of the system       16
//  48  payload size              8
//  56  SHA-256 of bytes 16..55 and the payload   32
// The state is outside the checksum: it is the one byte written in place.
const QByteArray kMagic = QByteArrayLiteral("MNVJRNL2");
constexpr qsizetype kStateAt = 8;
constexpr qsizetype kRoundAt = 16;
constexpr qsizetype kIndexAt = 24;
constexpr qsizetype kBootAt = 32;
constexpr qsizetype kBootSize = 16;
constexpr qsizetype kSizeAt = 48;
constexpr qsizetype kHashAt = 56;
constexpr qsizetype kHeaderSize = 88;
// The journal file keeps at least this many bytes, written out (not a hole),
// and a round is checkpointed before it would pass them: an entry then
// overwrites bytes the file already has, and its sync flushes data alone,
// without the file system's own journal commit that a change of size needs.
constexpr qint64 kKeptSize = 64 * 1024;
// A journal grown past this by a large change is cut back at a checkpoint.
constexpr qint64 kTrimSize = 1 << 20;

struct Entry {
    qint64 offset = 0;
    State state = State::Written;
    bool read = false;  // steps read and checksum checked
    QList<Step> steps;
};

struct Round {
    quint64 number = 0;
    QByteArray boot;
    QList<Entry> entries;
    qint64 end = 0;  // where the next entry goes
};

// What the holder of the writer lock knows of the journal's round, so that
// its changes need not read the journal again. Forgotten when the lock goes.
struct Tail {
    quint64 number = 0;
    quint32 next = 0;  // the index of the next entry
    qint64 end = 0;
};

std::map<QString, Tail>& tails() {
    static std::map<QString, Tail> known;
    return known;
}

QString path_in(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

QString journal_path(const QString& folder) {
    return path_in(folder, kJournalFileName);
}

QByteArray encode_payload(const QList<Step>& steps) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(steps.size());
    for (const Step& step : steps) {
        out << quint8(step.kind) << step.name.toUtf8() << qint64(step.offset) << step.bytes;
    }
    return payload;
}

bool decode_payload(const QByteArray& payload, QList<Step>& steps) {
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    QList<Step> read;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0;
        QByteArray name;
        Step step;
        in >> kind >> name >> step.offset >> step.bytes;
        step.name = QString::fromUtf8(name);
        if (kind < Step::Replace || kind > Step::Remove ||
            !DataDir::is_plain_file_name(step.name) || is_store_own_file(step.name) ||
            step.offset < 0) {
            return false;
        }
        step.kind = Step::Kind(kind);
        read.append(std::move(step));
    }
    if (in.status() != QDataStream::Ok || read.size() != qsizetype(count) || !in.atEnd()) {
        return false;
    }
    steps = std::move(read);
    return true;
}

QByteArray encode_entry(const QByteArray& payload, quint64 number, quint32 index,
                        const QByteArray& boot, State state) {
    QByteArray bytes(kHeaderSize, '\0');
    char* header = bytes.data();
    std::memcpy(header, kMagic.constData(), size_t(kMagic.size()));
    header[kStateAt] = char(state);
    qToBigEndian<quint64>(number, header + kRoundAt);
    qToBigEndian<quint32>(index, header + kIndexAt);
    std::memcpy(header + kBootAt, boot.constData(), size_t(qMin(boot.size(), kBootSize)));
    qToBigEndian<quint64>(quint64(payload.size()), header + kSizeAt);
    const QByteArray sum = sha256({QByteArrayView(header + kRoundAt, kHashAt - kRoundAt), payload});
    std::memcpy(header + kHashAt, sum.constData(), size_t(sum.size()));
    return bytes + payload;
}

bool is_state(char c) {
    return c == char(State::Written) || c == char(State::Applied) || c == char(State::Cancelled);
}

// The round at the start of the journal. Entries not yet marked applied are
// always checked and read; with check_all, every entry is.
Round read_round(const QByteArray& bytes, bool check_all) {
    Round round;
    qint64 at = 0;
    while (at + kHeaderSize <= bytes.size()) {
        const char* header = bytes.constData() + at;
        if (std::memcmp(header, kMagic.constData(), size_t(kMagic.size())) != 0 ||
            !is_state(header[kStateAt])) {
            break;
        }
        const quint64 number = qFromBigEndian<quint64>(header + kRoundAt);
        const quint32 index = qFromBigEndian<quint32>(header + kIndexAt);
        const QByteArray boot(header + kBootAt, kBootSize);
        const quint64 size = qFromBigEndian<quint64>(header + kSizeAt);
        if (round.entries.isEmpty()) {
            round.number = number;
            round.boot = boot;
        } else if (number != round.number || boot != round.boot) {
            break;  // the bytes of an older round
        }
        if (index != quint32(round.entries.size()) ||
            size > quint64(bytes.size() - at - kHeaderSize)) {
            break;
        }
        Entry entry;
        entry.offset = at;
        entry.state = State(header[kStateAt]);
        if (check_all || entry.state == State::Written) {
            const QByteArray payload = bytes.mid(at + kHeaderSize, qsizetype(size));
            const QByteArray sum =
                sha256({QByteArrayView(header + kRoundAt, kHashAt - kRoundAt), payload});
            if (sum != QByteArray(header + kHashAt, 32) || !decode_payload(payload, entry.steps)) {
                break;  // cut short or damaged: the round ends before it
            }
            entry.read = true;
        }
        round.entries.append(std::move(entry));
        at += kHeaderSize + qint64(size);
    }
    round.end = at;
    return round;
}

bool other_boot(const Round& round) {
    const QByteArray now = this_boot();
    return round.boot != now || now == QByteArray(kBootSize, '\0');
}

// The entries whose steps catch_up makes, in order: for a round of another
// boot every one not cancelled; otherwise those from the first entry not
// marked applied on (a later one was written after it was made again).
QList<const Entry*> to_make(const Round& round) {
    QList<const Entry*> entries;
    const bool all = !round.entries.isEmpty() && other_boot(round);
    bool from_here = all;
    for (const Entry& entry : round.entries) {
        from_here = from_here || entry.state == State::Written;
        if (from_here && entry.state != State::Cancelled) {
            entries.append(&entry);
        }
    }
    return entries;
}

// The journal's bytes; none where there is no journal.
Result<QByteArray> read_journal(const QString& folder) {
    QFile file(journal_path(folder));
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists()) {
            return QByteArray();
        }
        return fail(
            QStringLiteral("Could not read %1: %2").arg(file.fileName(), file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return fail(
            QStringLiteral("Could not read %1: %2").arg(file.fileName(), file.errorString()));
    }
    return bytes;
}

Result<void> write_journal_at(const QString& folder, qint64 offset, const QByteArray& bytes,
                              bool sync) {
    return durable::write_in_place(journal_path(folder), offset, bytes, -1, sync);
}

// Syncs the files the round's entries name, and the folder.
Result<void> sync_round_files(const QString& folder, const Round& round) {
    QStringList paths;
    QSet<QString> seen;
    for (const Entry& entry : round.entries) {
        for (const Step& step : entry.steps) {
            const QString path = path_in(folder, step.name);
            if (!seen.contains(path) && QFileInfo(path).isFile()) {
                seen.insert(path);
                paths.append(path);
            }
        }
    }
    if (Result<void> synced = durable::sync_files(paths); !synced) {
        return synced;
    }
    return durable::sync_folder(folder);
}

// Checkpoints a round read whole: its files synced, the journal's first magic
// blanked so that the next entry starts a new round. The blank is synced
// too: a round left on the disk would be made again by the first start after
// a power loss, over whatever another program (the older one, a file
// manager's restore) wrote to the record files since the store was closed.
Result<void> checkpoint_round(const QString& folder, const Round& round) {
    if (round.entries.isEmpty()) {
        return success();
    }
    if (Result<void> synced = sync_round_files(folder, round); !synced) {
        return synced;
    }
    if (Result<void> blanked = write_journal_at(folder, 0, QByteArray(kMagic.size(), '\0'), true);
        !blanked) {
        return blanked;
    }
    if (QFileInfo(journal_path(folder)).size() > kTrimSize) {
        const int fd =
            ::open(QFile::encodeName(journal_path(folder)).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (::ftruncate(fd, kKeptSize) != 0) {
                qCWarning(lcMantivo) << "Could not cut back the journal:" << durable::reason(errno);
            }
            ::close(fd);
        }
    }
    return success();
}

}  // namespace

QByteArray this_boot() {
    static const QByteArray boot = [] {
        // MANTIVO_BOOT_ID stands for the system's boot id, so that the
        // power-loss tests can run a writer as if in a boot before the
        // one that recovers its folder.
        QByteArray id = QByteArray::fromHex(qgetenv("MANTIVO_BOOT_ID"));
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (id.size() != kBootSize && file.open(QIODevice::ReadOnly)) {
            id = QByteArray::fromHex(file.readAll().trimmed().replace('-', QByteArray()));
        }
        return id.size() == kBootSize ? id : QByteArray(kBootSize, '\0');
    }();
    return boot;
}

Result<int> catch_up(const QString& folder) {
    int finished = 0;
    tails().erase(folder);
    const Result<QByteArray> read = read_journal(folder);
    if (!read) {
        return read.failure();
    }
    const QByteArray& bytes = *read;
    Round round = read_round(bytes, false);
    const bool whole_round = !round.entries.isEmpty() && other_boot(round);
    if (whole_round) {
        round = read_round(bytes, true);
    }
    const QList<const Entry*> entries = to_make(round);
    // An entry a stopped writer left may not be on the disk yet (it was
    // stopped before its sync), nor the journal's name (before the folder's):
    // both are made durable before a step is made again, or a power loss
    // could keep some of its steps and lose the entry that finishes them.
    if (!entries.isEmpty()) {
        if (Result<void> synced = durable::sync_files({journal_path(folder)}); !synced) {
            return synced.failure();
        }
        if (Result<void> synced = durable::sync_folder(folder); !synced) {
            return synced.failure();
        }
    }
    for (const Entry* entry : entries) {
        qsizetype applied = 0;
        if (Result<void> made = apply(folder, entry->steps, applied); !made) {
            return made.failure();
        }
        if (entry->state == State::Written) {
            ++finished;
            if (!whole_round) {
                if (Result<void> marked = set_state(folder, entry->offset, State::Applied, false);
                    !marked) {
                    return marked.failure();
                }
            }
        }
    }
    if (whole_round) {
        if (Result<void> checkpointed = checkpoint_round(folder, round); !checkpointed) {
            return checkpointed.failure();
        }
        round = Round{};
    }
    if (finished > 0 || whole_round) {
        qCInfo(lcMantivo) << "Made again" << finished << "unfinished change(s) of the journal"
                          << (whole_round ? "and the round of the last boot" : "");
    }
    tails()[folder] = Tail{round.number, quint32(round.entries.size()), round.end};
    return finished;
}

void forget(const QString& folder) {
    tails().erase(folder);
}

Result<void> checkpoint(const QString& folder) {
    const Result<QByteArray> read = read_journal(folder);
    if (!read) {
        return read.failure();
    }
    if (Result<void> checkpointed = checkpoint_round(folder, read_round(*read, true));
        !checkpointed) {
        return checkpointed;
    }
    tails()[folder] = Tail{};
    return success();
}

Result<qint64> append(const QString& folder, const QList<Step>& steps) {
    auto known = tails().find(folder);
    if (known == tails().end()) {
        // Only a lock taken without its catch-up (which cannot happen while
        // the lock is held) leaves the end unknown; read it then.
        if (const Result<int> caught_up = catch_up(folder); !caught_up) {
            return caught_up.failure();
        }
        known = tails().find(folder);
    }
    Tail& tail = known->second;
    const QByteArray payload = encode_payload(steps);
    const qint64 size = kHeaderSize + payload.size();
    if (tail.end > 0 && tail.end + size > kKeptSize) {
        if (Result<void> checkpointed = checkpoint(folder); !checkpointed) {
            return checkpointed.failure();
        }
    }
    if (tail.end == 0) {
        // A new round: a number no earlier round's bytes carry.
        tail = Tail{};
        do {
            tail.number = QRandomGenerator::system()->generate64();
        } while (tail.number == 0);
    }
    const QByteArray entry =
        encode_entry(payload, tail.number, tail.next, this_boot(), State::Written);
    const QString path = journal_path(folder);
    const bool existed = QFileInfo::exists(path);
    QByteArray content = entry;
    const qint64 file_size = existed ? QFileInfo(path).size() : 0;
    if (file_size < kKeptSize && tail.end + content.size() < kKeptSize) {
        // Written out to its kept size, so that later entries overwrite.
        content.append(QByteArray(kKeptSize - tail.end - content.size(), '\0'));
    }
    // The first entry of a round also syncs the folder, so that the
    // journal's name is on the disk before the change counts as saved: the
    // writer that made the journal may have been stopped before it synced the
    // folder, and a later writer cannot tell. Within a round the name is
    // durable (or a catch-up made it so before it finished the first entry).
    Result<void> written = write_journal_at(folder, tail.end, content, true);
    if (written && (!existed || tail.end == 0)) {
        written = durable::sync_folder(folder);
    }
    if (!written) {
        // Whatever reached the file must not count as an entry, not even
        // after a power loss (the blank is synced); a journal this change
        // made goes again, so that a refused change leaves the folder as it
        // was.
        if (!existed) {
            ::unlink(QFile::encodeName(path).constData());
        } else if (Result<void> blanked =
                       write_journal_at(folder, tail.end, QByteArray(kMagic.size(), '\0'), true);
                   !blanked) {
            qCWarning(lcMantivo) << "Could not blank a failed journal entry:" << blanked.error();
        }
        return written.failure();
    }
    const qint64 offset = tail.end;
    tail.end += entry.size();
    ++tail.next;
    return offset;
}

namespace {

// One step made in its file, without a sync.
Result<void> make_step(const QString& folder, const Step& step) {
    const QString path = path_in(folder, step.name);
    switch (step.kind) {
        case Step::Replace:
            return durable::replace_file(path, step.bytes, false);
        case Step::WriteAt:
            return durable::write_in_place(path, step.offset, step.bytes, -1, false);
        case Step::Remove:
            return durable::remove_file(path);
    }
    // decode_payload lets no other kind through.
    return fail(QStringLiteral("Could not make an unknown step on %1").arg(path));
}

}  // namespace

Result<void> apply(const QString& folder, const QList<Step>& steps, qsizetype& applied) {
    for (applied = 0; applied < steps.size(); ++applied) {
        if (Result<void> made = make_step(folder, steps[applied]); !made) {
            return made;
        }
    }
    return success();
}

Result<void> set_state(const QString& folder, qint64 offset, State state, bool sync) {
    return write_journal_at(folder, offset + kStateAt, QByteArray(1, char(state)), sync);
}

bool needs_catch_up(const QByteArray& bytes) {
    return !to_make(read_round(bytes, false)).isEmpty();
}

QByteArray encode_round(const QList<QList<Step>>& changes, State state, const QByteArray& boot) {
    quint64 number = 0;
    do {
        number = QRandomGenerator::system()->generate64();
    } while (number == 0);
    QByteArray bytes;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        bytes += encode_entry(encode_payload(changes[i]), number, quint32(i), boot, state);
    }
    return bytes;
}

QByteArray encode(const QList<StoreChange::Step>& steps) {
    return encode_round({steps}, State::Written, this_boot());
}

bool decode(const QByteArray& bytes, QList<StoreChange::Step>& steps) {
    steps.clear();
    const Round round = read_round(bytes, true);
    for (const Entry* entry : to_make(round)) {
        steps += entry->steps;
    }
    return !steps.isEmpty();
}

}  // namespace mantivo::journal

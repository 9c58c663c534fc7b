// Power cuts on the disk's terms. A kill leaves the files as the system holds
// them; a power cut leaves only what reached the disk. Writes not yet synced
// may be lost, each file's on its own; changes of the folder's entries (a
// file made, renamed or removed) not yet synced may be lost, the later ones
// first, as the file system commits them in order; and the last write to the
// journal may be cut short.
//
// The test records a writer's calls with strace, replays them on a model of
// the data folder that keeps apart what is synced and what is not, and lays
// each state a cut after each call can leave in a folder of its own (see
// cut_states; the model takes no sync of a file for a sync of its name, as
// some file systems do). A start in a later boot (the writers run under
// another boot id) recovers it, in this process. Then
// every change must be whole or absent, every change reported saved present;
// and a folder the writer had closed must hold its changes for any other
// program before the start, and keep that program's change through it.
#include <fcntl.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QtTest>
#include <functional>

#include "garage_fixture.h"
#include "store/journal.h"
#include "store/store_change.h"
#include "store/store_files.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The boot the writers run in ("mantivo-power-cu"); the test recovers in the
// system's own.
const QString kWriterBoot = QStringLiteral("6d616e7469766f2d706f7765722d6375");

const QByteArray kImportCsv("date,odometer,gallons\n2024-06-05,28100,3.5\n2024-06-10,28400,10\n");

// The calls the model replays. Anything else that writes to the data
// folder is refused as not modelled, so that no write escapes the test.
const QString kTracedCalls = QStringLiteral(
    "open,openat,creat,close,dup,dup2,dup3,write,writev,pwrite64,pwritev,pwritev2,ftruncate,"
    "truncate,fsync,fdatasync,sync,syncfs,rename,renameat,renameat2,unlink,unlinkat,link,linkat,"
    "mkdir,mkdirat,rmdir");

constexpr int kLockWaitMs = 1000;
constexpr int kChildTimeoutMs = 60000;

// The command lines of the scenarios name the working folder this way.
const QString kWork = QStringLiteral("{work}");

QString data_folder(const QString& work) {
    return work + QStringLiteral("/MNVDATA");
}

void reset_garage(const QString& work) {
    QDir(work).removeRecursively();
    write_garage(work);
    write_bytes(work + QStringLiteral("/fill-ups.csv"), kImportCsv);
}

QStringList in_work(QStringList command, const QString& work) {
    for (QString& arg : command) {
        arg.replace(kWork, work);
    }
    return command;
}

ProcessResult run_writer(const QStringList& command, const QString& work) {
    const QStringList line = in_work(command, work);
    return run_child(line.first(), line.mid(1), kChildTimeoutMs, kLockWaitMs, kWriterBoot);
}

QStringList driver(const QString& change, const QStringList& options = {}) {
    return QStringList{QStringLiteral(MANTIVO_STORE_DRIVER), change, kWork} + options;
}

// One line of the log: a call with its arguments as strace wrote them (-y
// -X raw -xx: numbers, strings and paths in hex), or a process's end.
struct Call {
    int pid = 0;
    QString name;  // "+++" for the end of a process
    QList<QByteArray> args;
    QByteArray result;  // "5<path>", "0", "-1 ENOENT (...)", "?"; or the exit status
};

QByteArray unhex(QByteArrayView text) {
    QByteArray bytes;
    bytes.reserve(text.size() / 4);
    for (qsizetype i = 0; i + 3 < text.size();) {
        if (text[i] == '\\' && text[i + 1] == 'x') {
            bytes += char(QByteArray(text.sliced(i + 2, 2).data(), 2).toInt(nullptr, 16));
            i += 4;
        } else {
            ++i;
        }
    }
    return bytes;
}

// "\x61\x62" as written for a string.
QByteArray string_arg(const QByteArray& arg) {
    return arg.startsWith('"') ? unhex(arg) : QByteArray();
}

// The path strace adds to a descriptor: 5<\x2f...>.
QString fd_path(const QByteArray& arg) {
    const qsizetype open = arg.indexOf('<');
    return open < 0 ? QString() : QString::fromUtf8(unhex(QByteArrayView(arg).sliced(open)));
}

qint64 number(const QByteArray& arg) {
    const qsizetype open = arg.indexOf('<');
    const QByteArray digits = (open < 0 ? arg : arg.left(open)).trimmed();
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 0);
    return ok ? value : -1;
}

QList<QByteArray> split_args(const QByteArray& text) {
    QList<QByteArray> args;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' && (i == 0 || text[i - 1] != '\\')) {
            quoted = !quoted;
        } else if (!quoted && (c == '{' || c == '[' || c == '(')) {
            ++depth;
        } else if (!quoted && (c == '}' || c == ']' || c == ')')) {
            --depth;
        } else if (!quoted && depth == 0 && c == ',') {
            args << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    if (!text.trimmed().isEmpty()) {
        args << text.mid(start).trimmed();
    }
    return args;
}

QList<Call> parse_trace(const QByteArray& log) {
    static const QRegularExpression exit_line(
        QStringLiteral("^(\\d+)\\s+\\+\\+\\+ (?:exited with (\\d+)|killed by .*) \\+\\+\\+$"));
    static const QRegularExpression resumed(
        QStringLiteral("^(\\d+)\\s+<\\.\\.\\. \\w+ resumed>(.*)$"));
    static const QRegularExpression call_line(
        QStringLiteral("^(\\d+)\\s+(\\w+)\\((.*)\\)\\s+=\\s+(.*)$"));
    QList<Call> calls;
    QMap<int, QString> unfinished;
    for (const QByteArray& raw : log.split('\n')) {
        QString line = QString::fromLatin1(raw);
        if (const auto m = exit_line.match(line); m.hasMatch()) {
            calls.append(Call{m.captured(1).toInt(),
                              QStringLiteral("+++"),
                              {},
                              m.captured(2).isEmpty() ? "killed" : m.captured(2).toLatin1()});
            continue;
        }
        if (line.endsWith(QLatin1String(" <unfinished ...>"))) {
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            unfinished[line.left(space).toInt()] = line.chopped(17);
            continue;
        }
        if (const auto m = resumed.match(line); m.hasMatch()) {
            line = unfinished.take(m.captured(1).toInt()) + m.captured(2);
        }
        if (const auto m = call_line.match(line); m.hasMatch()) {
            calls.append(Call{m.captured(1).toInt(), m.captured(2),
                              split_args(m.captured(3).toLatin1()), m.captured(4).toLatin1()});
        } else if (!line.trimmed().isEmpty()) {
            // Read as a call the model refuses, so that no line goes unseen.
            calls.append(Call{0, QStringLiteral("unread line"), {raw.left(200)}, "0"});
        }
    }
    return calls;
}

// A write of bytes at an offset, or (cut >= 0) the file cut to a size.
struct DataOp {
    qint64 offset = 0;
    QByteArray bytes;
    qint64 cut = -1;
};

QByteArray with_op(QByteArray file, const DataOp& op) {
    const qint64 end = op.cut >= 0 ? op.cut : op.offset + op.bytes.size();
    if (op.cut >= 0 && file.size() > end) {
        file.truncate(end);
    }
    if (file.size() < end) {
        file.append(QByteArray(end - file.size(), '\0'));
    }
    if (op.cut < 0) {
        file.replace(op.offset, op.bytes.size(), op.bytes);
    }
    return file;
}

struct Inode {
    QByteArray synced;
    QList<DataOp> unsynced;

    QByteArray now(qsizetype ops = -1) const {
        QByteArray bytes = synced;
        for (qsizetype i = 0; i < (ops < 0 ? unsynced.size() : ops); ++i) {
            bytes = with_op(bytes, unsynced[i]);
        }
        return bytes;
    }
};

// A change of the folder's entries: a name made (from empty), removed (to
// empty) or renamed.
struct NameOp {
    QString from;
    QString to;
    int inode = -1;
};

// The data folder as the disk holds it, and the changes the system holds
// that are not yet synced.
struct Disk {
    QMap<QString, int> synced_names;
    QList<NameOp> unsynced_names;
    QList<Inode> inodes;

    // The names with the first `kept` unsynced changes (all when -1).
    QMap<QString, int> names(qsizetype kept = -1) const {
        QMap<QString, int> names = synced_names;
        for (qsizetype i = 0; i < (kept < 0 ? unsynced_names.size() : kept); ++i) {
            const NameOp& op = unsynced_names[i];
            if (!op.from.isEmpty()) {
                names.remove(op.from);
            }
            if (!op.to.isEmpty()) {
                names[op.to] = op.inode;
            }
        }
        return names;
    }

    Snapshot now() const {
        Snapshot files;
        const QMap<QString, int> current = names();
        for (auto it = current.begin(); it != current.end(); ++it) {
            files.insert(it.key(), inodes[it.value()].now());
        }
        return files;
    }
};

// One moment of the run at which the power may go.
struct CutPoint {
    Disk disk;
    QString after;         // the call just made, for a failure message
    QStringList reported;  // the changes reported saved so far
    bool closed = false;   // the writer closed the store
    QString during;        // the change under way, for the counts
};

// A traced process of a scenario.
struct Run {
    QStringList command;
    QStringList changes;   // in the order they are made
    bool reports_at_exit;  // exit status 0 reports them; else "saved NAME" lines do
    bool closes = false;   // the store is closed when it ends with 0
    QString kill_call;     // strace kills it at this call...
    int kill_at = 0;       // ...its nth
};

// Replays the runs' logs on the model. Fails on a call that changes the data
// folder in a way the model does not know.
class Replay {
public:
    Replay(const QString& data_folder, const Snapshot& start) : folder_(data_folder) {
        for (auto it = start.begin(); it != start.end(); ++it) {
            disk_.synced_names[it.key()] = int(disk_.inodes.size());
            disk_.inodes.append(Inode{it.value(), {}});
        }
        point(QStringLiteral("the start"));
    }

    bool replay(const Run& run, const QList<Call>& calls, QString& error) {
        run_ = &run;
        pid_ = 0;
        closed_ = false;
        for (const Call& call : calls) {
            if (!step(call, error)) {
                error = QStringLiteral("%1: %2").arg(call.name, error);
                return false;
            }
        }
        if (pid_ != 0) {
            end(pid_, "killed");  // strace died with it before it wrote the end
        }
        return true;
    }

    const QList<CutPoint>& points() const { return points_; }
    const Disk& disk() const { return disk_; }

private:
    // The name of a path in the data folder; empty for any other path, and
    // the folder itself for ".".
    QString name_in_folder(const QString& path) const {
        const QString clean = QDir::cleanPath(path);
        if (clean == folder_) {
            return QStringLiteral(".");
        }
        return QFileInfo(clean).path() == folder_ ? QFileInfo(clean).fileName() : QString();
    }

    QString resolve(const QByteArray& dir_arg, const QByteArray& path_arg) const {
        const QString path = QString::fromUtf8(string_arg(path_arg));
        return path.startsWith(QLatin1Char('/')) ? path
                                                 : fd_path(dir_arg) + QLatin1Char('/') + path;
    }

    void point(const QString& after) {
        QString during =
            run_ ? QStringLiteral("after the last report") : QStringLiteral("before any change");
        if (run_) {
            for (const QString& change : run_->changes) {
                if (!reported_.contains(change)) {
                    during = change;
                    break;
                }
            }
        }
        if (closed_) {
            during = QStringLiteral("after the close");
        }
        points_.append(CutPoint{disk_, after, reported_, closed_, during});
    }

    void name_op(const QString& from, const QString& to, int inode, const QString& after) {
        disk_.unsynced_names.append(NameOp{from, to, inode});
        point(after);
    }

    void data_op(int inode, const DataOp& op, const QString& after) {
        disk_.inodes[inode].unsynced.append(op);
        point(after);
    }

    bool open_file(int pid, const QString& path, qint64 flags, qint64 fd, QString& error) {
        const QString name = name_in_folder(path);
        if (name.isEmpty() || fd < 0) {
            return true;
        }
        if (name == QLatin1String(".")) {
            fds_[{pid, int(fd)}] = kFolder;
            return true;
        }
        const QMap<QString, int> names = disk_.names();
        int inode = names.value(name, -1);
        if (inode < 0) {
            if (!(flags & O_CREAT)) {
                error = name + QStringLiteral(" opened, but the model has no such file");
                return false;
            }
            inode = int(disk_.inodes.size());
            disk_.inodes.append(Inode{});
            name_op(QString(), name, inode, QStringLiteral("made ") + name);
        } else if (flags & O_TRUNC) {
            data_op(inode, DataOp{0, {}, 0}, QStringLiteral("emptied ") + name);
        }
        fds_[{pid, int(fd)}] = inode;
        return true;
    }

    // The inode a descriptor names; kFolder for the folder; -1 when it is
    // not of the data folder. A descriptor of the folder the model does not
    // know is an error.
    int target(const Call& call, QString& error) const {
        const int fd = int(number(call.args.value(0)));
        const auto it = fds_.find({call.pid, fd});
        if (it != fds_.end()) {
            return it->second;
        }
        if (!name_in_folder(fd_path(call.args.value(0))).isEmpty()) {
            error = QStringLiteral("a descriptor of the data folder the model did not see open");
            return kUnknown;
        }
        return -1;
    }

    bool step(const Call& call, QString& error) {
        const QString& n = call.name;
        if (n == QLatin1String("+++")) {
            end(call.pid, call.result);
            return true;
        }
        if (call.pid == 0) {
            error = QString::fromLatin1(call.args.value(0));
            return false;
        }
        if (pid_ == 0) {
            pid_ = call.pid;
        }
        const qint64 result = number(call.result);
        if (call.result.startsWith('?') || result < 0) {
            return true;  // not made, or failed: nothing changed
        }
        if (n == QLatin1String("open") || n == QLatin1String("creat")) {
            const qint64 flags = n == QLatin1String("creat") ? (O_CREAT | O_TRUNC | O_WRONLY)
                                                             : number(call.args.value(1));
            return open_file(call.pid, resolve({}, call.args.value(0)), flags, result, error);
        }
        if (n == QLatin1String("openat")) {
            return open_file(call.pid, resolve(call.args.value(0), call.args.value(1)),
                             number(call.args.value(2)), result, error);
        }
        if (n == QLatin1String("close")) {
            fds_.erase({call.pid, int(number(call.args.value(0)))});
            return true;
        }
        if (n.startsWith(QLatin1String("dup"))) {
            const int from = target(call, error);
            if (from != -1) {
                fds_[{call.pid, int(result)}] = from;
            }
            return from != kUnknown;
        }
        if (n == QLatin1String("rename") || n == QLatin1String("renameat") ||
            n == QLatin1String("renameat2")) {
            const bool at = n != QLatin1String("rename");
            const QString from = name_in_folder(at ? resolve(call.args.value(0), call.args.value(1))
                                                   : resolve({}, call.args[0]));
            const QString to = name_in_folder(at ? resolve(call.args.value(2), call.args.value(3))
                                                 : resolve({}, call.args[1]));
            if (from.isEmpty() && to.isEmpty()) {
                return true;
            }
            const int inode = disk_.names().value(from, -1);
            if (from.isEmpty() || to.isEmpty() || inode < 0) {
                error = QStringLiteral("a rename into or out of the folder");
                return false;
            }
            name_op(from, to, inode, QStringLiteral("renamed %1 to %2").arg(from, to));
            return true;
        }
        if (n == QLatin1String("unlink") || n == QLatin1String("unlinkat")) {
            const QString name = name_in_folder(
                n == QLatin1String("unlink") ? resolve({}, call.args.value(0))
                                             : resolve(call.args.value(0), call.args.value(1)));
            if (!name.isEmpty()) {
                if (!disk_.names().contains(name)) {
                    error = name + QStringLiteral(" removed, but the model has no such file");
                    return false;
                }
                name_op(name, QString(), -1, QStringLiteral("removed ") + name);
            }
            return true;
        }
        if (n == QLatin1String("sync") || n == QLatin1String("syncfs")) {
            sync_folder();
            for (Inode& inode : disk_.inodes) {
                inode = Inode{inode.now(), {}};
            }
            point(n);
            return true;
        }
        const bool by_path = n == QLatin1String("truncate") ||
                             n.startsWith(QLatin1String("link")) ||
                             n.startsWith(QLatin1String("mkdir")) || n == QLatin1String("rmdir");
        if (by_path) {
            for (const QByteArray& arg : call.args) {
                if (arg.startsWith('"') &&
                    !name_in_folder(resolve(call.args.value(0), arg)).isEmpty()) {
                    error = QStringLiteral("not modelled in the data folder");
                    return false;
                }
            }
            return true;
        }
        const int inode = target(call, error);
        if (inode == kUnknown) {
            return false;
        }
        if (n == QLatin1String("write") && number(call.args.value(0)) == 1) {
            const QByteArray text = string_arg(call.args.value(1)).trimmed();
            if (text.startsWith("saved ")) {
                reported_ << QString::fromUtf8(text.mid(6));
                point(QString::fromUtf8(text));
            }
            return true;
        }
        if (inode == -1) {
            return true;  // not of the data folder
        }
        const QString name = disk_.names().key(inode, QStringLiteral("a removed file"));
        if (n == QLatin1String("pwrite64")) {
            data_op(inode,
                    DataOp{number(call.args.value(3)), string_arg(call.args[1]).left(result)},
                    QStringLiteral("wrote %1 bytes at %2 of %3")
                        .arg(result)
                        .arg(number(call.args.value(3)))
                        .arg(name));
            return true;
        }
        if (n == QLatin1String("ftruncate")) {
            data_op(inode, DataOp{0, {}, number(call.args.value(1))},
                    QStringLiteral("cut ") + name);
            return true;
        }
        if (n == QLatin1String("fsync") || n == QLatin1String("fdatasync")) {
            if (inode == kFolder) {
                sync_folder();
                point(QStringLiteral("synced the folder"));
            } else {
                disk_.inodes[inode] = Inode{disk_.inodes[inode].now(), {}};
                point(QStringLiteral("synced ") + name);
            }
            return true;
        }
        error = QStringLiteral("not modelled on a file of the data folder");
        return false;
    }

    // The end of a process: its descriptors go; the run's own end with
    // status 0 reports its changes, or the close.
    void end(int pid, const QByteArray& status) {
        for (auto it = fds_.begin(); it != fds_.end();) {
            it = it->first.first == pid ? fds_.erase(it) : std::next(it);
        }
        if (pid != pid_) {
            return;
        }
        if (status == "0") {
            reported_ += run_->reports_at_exit ? run_->changes : QStringList();
            closed_ = run_->closes;
        }
        point(QStringLiteral("the end of %1").arg(run_->command.value(1)));
        pid_ = 0;
    }

    void sync_folder() {
        disk_.synced_names = disk_.names();
        disk_.unsynced_names.clear();
    }

    static constexpr int kFolder = -2;
    static constexpr int kUnknown = -3;
    QString folder_;
    Disk disk_;
    std::map<std::pair<int, int>, int> fds_;
    QList<CutPoint> points_;
    QStringList reported_;
    bool closed_ = false;
    const Run* run_ = nullptr;
    int pid_ = 0;
};

struct CutState {
    QString how;
    Snapshot files;
};

// The journal with its last unsynced write cut short: inside the entry's
// header, and half way through what the write carries.
QList<QByteArray> torn_journals(const Inode& journal) {
    QList<QByteArray> torn;
    if (journal.unsynced.isEmpty() || journal.unsynced.last().cut >= 0) {
        return torn;
    }
    const QByteArray& last = journal.unsynced.last().bytes;
    qsizetype carried = last.size();
    while (carried > 0 && last[carried - 1] == '\0') {
        --carried;
    }
    const QByteArray before = journal.now(journal.unsynced.size() - 1);
    for (const qsizetype cut : {qsizetype(40), carried / 2}) {
        if (cut > 0 && cut < last.size()) {
            torn << with_op(before, DataOp{journal.unsynced.last().offset, last.left(cut)});
        }
    }
    return torn;
}

// Every state this family of losses leaves at a cut point: the unsynced
// folder changes kept up to each one, with every file's unsynced writes kept
// or lost; with none or all folder changes kept, each file's writes lost
// alone or kept alone, and the journal's last write torn.
QList<CutState> cut_states(const Disk& disk) {
    QList<CutState> states;
    const qsizetype changes = disk.unsynced_names.size();
    const auto lay = [&](qsizetype kept, const QString& how,
                         const std::function<QByteArray(int)>& content) {
        Snapshot files;
        const QMap<QString, int> names = disk.names(kept);
        for (auto it = names.begin(); it != names.end(); ++it) {
            files.insert(it.key(), content(it.value()));
        }
        states.append(CutState{
            QStringLiteral("%1 of %2 folder changes kept, %3").arg(kept).arg(changes).arg(how),
            files});
    };
    const auto now = [&](int i) { return disk.inodes[i].now(); };
    const auto synced = [&](int i) { return disk.inodes[i].synced; };
    for (qsizetype kept = 0; kept <= changes; ++kept) {
        lay(kept, QStringLiteral("every unsynced write kept"), now);
        lay(kept, QStringLiteral("every unsynced write lost"), synced);
    }
    const int journal = disk.names().value(kJournalFileName, -1);
    for (const qsizetype kept : {qsizetype(0), changes}) {
        for (int d = 0; d < disk.inodes.size(); ++d) {
            if (disk.inodes[d].unsynced.isEmpty()) {
                continue;
            }
            const QString name = disk.names().key(d, QStringLiteral("a removed file"));
            lay(kept, QStringLiteral("only the writes of %1 lost").arg(name),
                [&](int i) { return i == d ? synced(i) : now(i); });
            lay(kept, QStringLiteral("only the writes of %1 kept").arg(name),
                [&](int i) { return i == d ? now(i) : synced(i); });
        }
        if (journal < 0) {
            continue;
        }
        for (const QByteArray& torn : torn_journals(disk.inodes[journal])) {
            lay(kept, QStringLiteral("the journal torn, other writes kept"),
                [&](int i) { return i == journal ? torn : now(i); });
            lay(kept, QStringLiteral("the journal torn, other writes lost"),
                [&](int i) { return i == journal ? torn : synced(i); });
        }
    }
    return states;
}

QByteArray state_key(const Snapshot& files, const CutPoint& point) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto it = files.begin(); it != files.end(); ++it) {
        hash.addData(it.key().toUtf8() + '\0' + QByteArray::number(it.value().size()) + '\0');
        hash.addData(it.value());
    }
    hash.addData(point.reported.join(QLatin1Char('\n')).toUtf8() + (point.closed ? "c" : "o"));
    return hash.result();
}

// A whole state the folder may hold: the files after these changes.
struct Outcome {
    QStringList changes;
    QList<QStringList> commands;  // run after the setup to make it
    Snapshot files;
};

struct Scenario {
    QList<QStringList> setup;  // run before the trace, as earlier sessions
    QList<Run> runs;
    QList<Outcome> outcomes;
};

enum ScenarioId { Window, Import, KilledAtWrite, KilledAtSync, KilledAtFolderSync };

const QStringList kWindowChanges = {
    QStringLiteral("fill-up"),           QStringLiteral("service-update"),
    QStringLiteral("delete-fuel-entry"), QStringLiteral("new-vehicle"),
    QStringLiteral("settings"),          QStringLiteral("second fill-up")};

Scenario scenario(ScenarioId id) {
    Scenario s;
    switch (id) {
        case Window:
            // A window's session on a folder with no journal yet, closed at
            // its end.
            s.runs = {Run{driver(QStringLiteral("window")), kWindowChanges, false, true, {}, 0}};
            for (qsizetype i = 0; i <= kWindowChanges.size(); ++i) {
                s.outcomes.append(
                    Outcome{kWindowChanges.first(i),
                            {driver(QStringLiteral("window"),
                                    {QStringLiteral("--changes"), QString::number(i)})},
                            {}});
            }
            return s;
        case Import: {
            // A cron import on a folder whose journal an earlier save made.
            s.setup = {driver(QStringLiteral("settings"))};
            const QStringList import =
                QStringList{QStringLiteral(MANTIVO_EXE)} +
                import_arguments(kWork, kWork + QStringLiteral("/fill-ups.csv"));
            s.runs = {Run{import, {QStringLiteral("import")}, true, true, {}, 0}};
            s.outcomes = {Outcome{{}, {}, {}}, Outcome{{QStringLiteral("import")}, {import}, {}}};
            return s;
        }
        case KilledAtWrite:
        case KilledAtSync:
        case KilledAtFolderSync: {
            // A service update killed as it makes the journal (before its
            // entry is written, before the entry's sync, before the
            // folder's), then a window's fill-up: the window opens the store
            // (and so makes the killed change if its entry is whole) before
            // it reads, as every start does.
            const QString call = id == KilledAtWrite  ? QStringLiteral("pwrite64")
                                 : id == KilledAtSync ? QStringLiteral("fdatasync")
                                                      : QStringLiteral("fsync");
            const QStringList killed = driver(QStringLiteral("service-update"));
            const QStringList next = driver(QStringLiteral("window"),
                                            {QStringLiteral("--changes"), QStringLiteral("1")});
            const QString killed_change = QStringLiteral("killed service-update");
            const QString next_change = kWindowChanges.first();
            s.runs = {Run{killed, {killed_change}, true, false, call, 1},
                      Run{next, {next_change}, false, true, {}, 0}};
            s.outcomes = {Outcome{{}, {}, {}}, Outcome{{killed_change}, {killed}, {}},
                          Outcome{{next_change}, {next}, {}},
                          Outcome{{killed_change, next_change}, {killed, next}, {}}};
            return s;
        }
    }
    return s;
}

// The change another program makes to a closed folder: a file manager puts
// back the vehicle list of the older backup.
QByteArray outside_vehicle_list(const QString& work) {
    return read_file(work + QStringLiteral("/backup/") + kCarInfoFile);
}

void lay_out(const QString& folder, const Snapshot& files) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (auto it = files.begin(); it != files.end(); ++it) {
        write_bytes(in_folder(folder, it.key()), it.value());
    }
}

}  // namespace

class PowerLossTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void every_cut_recovers_data();
    void every_cut_recovers();

private:
    QString check_state(const CutState& state, const CutPoint& point, const Scenario& s,
                        const QString& work);

    QTemporaryDir root_;
    std::unique_ptr<QTemporaryDir> cuts_;
};

void PowerLossTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) {
        QSKIP("strace is not installed (scripts/packages.sh installs it): no power-loss replay.");
    }
    QVERIFY(root_.isValid());
    // The states are laid on a memory file system where there is one: the
    // starts' syncs then cost nothing, and thousands of states take seconds.
    const QStorageInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isValid() && !shm.isReadOnly() && shm.fileSystemType() == "tmpfs") {
        cuts_ = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/mantivo-power-XXXXXX"));
    }
    if (!cuts_ || !cuts_->isValid()) {
        cuts_ = std::make_unique<QTemporaryDir>();
    }
    QVERIFY(cuts_->isValid());
    // Thousands of starts each say what they made again.
    QLoggingCategory::setFilterRules(QStringLiteral("mantivo.info=false"));
    QVERIFY2(journal::this_boot().toHex() != kWriterBoot.toLatin1(),
             "the test must recover in another boot than its writers'");
}

void PowerLossTest::every_cut_recovers_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("a window's several changes, then its close") << int(Window);
    QTest::newRow("an import on a folder with a journal") << int(Import);
    QTest::newRow("a writer killed before its journal's write, then another") << int(KilledAtWrite);
    QTest::newRow("a writer killed before its journal's sync, then another") << int(KilledAtSync);
    QTest::newRow("a writer killed before its folder's sync, then another")
        << int(KilledAtFolderSync);
}

// What a start after the cut makes of one state; empty when every promise holds.
QString PowerLossTest::check_state(const CutState& state, const CutPoint& point, const Scenario& s,
                                   const QString& work) {
    const QString cut_work = cuts_->path();
    const QString folder = data_folder(cut_work);
    lay_out(folder, state.files);
    const Snapshot& all = s.outcomes.last().files;
    Snapshot expected_after_close;
    if (point.closed) {
        // Closed: any program may now read and change the record files,
        // which must hold what the writer left in them.
        Snapshot left = point.disk.now();
        left.removeIf([](const auto& file) { return is_store_own_file(file.key()); });
        const Snapshot before_start = snapshot(folder);
        if (before_start != left) {
            return QStringLiteral("the closed folder lacks its changes: ") +
                   snapshot_difference(left, before_start);
        }
        expected_after_close = left;
        expected_after_close[kCarInfoFile] = outside_vehicle_list(work);
        write_bytes(in_folder(folder, kCarInfoFile), expected_after_close[kCarInfoFile]);
    }
    const Result<bool> opened = open_store(DataDir(cut_work));
    if (!opened) {
        return QStringLiteral("the start failed: ") + opened.error();
    }
    const Snapshot now = snapshot(folder);
    if (point.closed) {
        if (now != expected_after_close) {
            return QStringLiteral("the start undid another program's change: ") +
                   snapshot_difference(expected_after_close, now);
        }
    } else {
        const Outcome* whole = nullptr;
        for (const Outcome& outcome : s.outcomes) {
            whole = outcome.files == now ? &outcome : whole;
        }
        if (!whole) {
            return QStringLiteral("the files match no whole change (against all: %1)")
                .arg(snapshot_difference(all, now));
        }
        for (const QString& change : point.reported) {
            if (!whole->changes.contains(change)) {
                return QStringLiteral("%1 was reported saved and is lost").arg(change);
            }
        }
    }
    const QString litter = store_litter(folder);
    return litter.isEmpty() ? QString() : QStringLiteral("the start left ") + litter;
}

void PowerLossTest::every_cut_recovers() {
    QFETCH(int, id);
    Scenario s = scenario(ScenarioId(id));
    const QString work = root_.filePath(QStringLiteral("work"));

    // The whole states, each from a run left alone.
    for (Outcome& outcome : s.outcomes) {
        reset_garage(work);
        for (const QStringList& command : s.setup + outcome.commands) {
            const ProcessResult run = run_writer(command, work);
            QVERIFY2(run.finished && run.status == 0, run.err.constData());
        }
        outcome.files = snapshot(data_folder(work));
    }

    // The traced runs, replayed on the model from the folder as the setup
    // left it, synced.
    reset_garage(work);
    for (const QStringList& command : s.setup) {
        const ProcessResult run = run_writer(command, work);
        QVERIFY2(run.finished && run.status == 0, run.err.constData());
    }
    Replay replay(QDir::cleanPath(data_folder(work)), snapshot(data_folder(work), true));
    int traced = 0;
    for (const Run& run : s.runs) {
        const QString log = root_.filePath(QStringLiteral("trace-%1.log").arg(++traced));
        QStringList strace{QStringLiteral("strace"),
                           QStringLiteral("-f"),
                           QStringLiteral("-q"),
                           QStringLiteral("-y"),
                           QStringLiteral("-X"),
                           QStringLiteral("raw"),
                           QStringLiteral("-xx"),
                           QStringLiteral("-s"),
                           QStringLiteral("4194304"),
                           QStringLiteral("-e"),
                           QStringLiteral("signal=none"),
                           QStringLiteral("-e"),
                           QStringLiteral("trace=") + kTracedCalls,
                           QStringLiteral("-o"),
                           log};
        if (!run.kill_call.isEmpty()) {
            strace << QStringLiteral("-e")
                   << QStringLiteral("inject=%1:signal=KILL:when=%2")
                          .arg(run.kill_call)
                          .arg(run.kill_at);
        }
        const ProcessResult result =
            run_writer(strace + QStringList{QStringLiteral("--")} + run.command, work);
        if (run.kill_call.isEmpty()) {
            QVERIFY2(result.finished && result.status == 0, result.err.constData());
        } else {
            QVERIFY2(!result.finished, "the writer was not killed");
        }
        const QList<Call> calls = parse_trace(read_file(log));
        if (!run.kill_call.isEmpty()) {
            // Killed where meant: at the journal's write or sync, or the folder's.
            const auto killed = std::find_if(calls.rbegin(), calls.rend(), [&](const Call& c) {
                return c.name == run.kill_call;
            });
            QVERIFY(killed != calls.rend());
            QVERIFY2(killed->result.startsWith('?'), killed->result.constData());
            const QString on = fd_path(killed->args.value(0));
            QVERIFY2(on.endsWith(kJournalFileName) || on == QDir::cleanPath(data_folder(work)),
                     qPrintable(on));
        }
        QString error;
        QVERIFY2(replay.replay(run, calls, error), qPrintable(error));
    }
    // The model holds what the system holds.
    const Snapshot real = snapshot(data_folder(work), true);
    QVERIFY2(replay.disk().now() == real,
             qPrintable(snapshot_difference(replay.disk().now(), real)));
    QVERIFY(replay.points().last().reported.size() >= 1);

    // Every state, once.
    QSet<QByteArray> seen;
    QMap<QString, int> per_change;
    QStringList order;
    QStringList broken;
    int laid = 0;
    for (const CutPoint& point : replay.points()) {
        for (const CutState& state : cut_states(point.disk)) {
            ++laid;
            const QByteArray key = state_key(state.files, point);
            if (seen.contains(key)) {
                continue;
            }
            seen.insert(key);
            if (!per_change.contains(point.during)) {
                order << point.during;
            }
            ++per_change[point.during];
            const QString failure = check_state(state, point, s, work);
            if (!failure.isEmpty()) {
                broken << QStringLiteral("cut after \"%1\" (%2; reported: %3): %4")
                              .arg(point.after, state.how,
                                   point.reported.join(QStringLiteral(", ")), failure);
            }
        }
    }
    QStringList counts;
    for (const QString& change : order) {
        counts << QStringLiteral("%1 %2").arg(change).arg(per_change[change]);
    }
    qInfo().noquote() << QStringLiteral(
                             "%1 cut points, %2 states laid, %3 distinct recovered (%4), %5 broken")
                             .arg(replay.points().size())
                             .arg(laid)
                             .arg(seen.size())
                             .arg(counts.join(QStringLiteral(", ")))
                             .arg(broken.size());
    QVERIFY2(broken.isEmpty(),
             qPrintable(
                 QStringLiteral("%1 of %2 states broken:\n  ").arg(broken.size()).arg(seen.size()) +
                 broken.mid(0, 12).join(QStringLiteral("\n  "))));
}

QTEST_GUILESS_MAIN(PowerLossTest)
#include "tst_power_loss.moc"

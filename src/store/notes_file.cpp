/*
 * Writes and reads the notes file kept beside a vehicle's record files: a magic line, a vehicle
 * line, then one line per note giving its log, position, fingerprint and escaped text.
 * decode_notes_file parses the layout that notes_file_bytes writes, and it skips the vehicle line.
 * read_notes_file treats a missing file as having no notes. add_notes_change queues the whole file
 * as one replace step of a StoreChange.
 */
#include "store/notes_file.h"

#include <QFile>

namespace mantivo {
namespace {

const QByteArray kMagic("mantivo-notes 1");

}  // namespace

QString notes_file_name(const QString& car_file) {
    return car_file + QStringLiteral(".notes");
}

QByteArray notes_file_bytes(const QList<EntryNote>& notes, const QString& vehicle) {
    QByteArray out = kMagic + "\r\n";
    out += "vehicle=" + escaped(vehicle).toUtf8() + "\r\n";
    for (const EntryNote& note : notes) {
        // Each line is kind=position;fingerprint;text, with the fingerprint as 16 lowercase hex
        // digits: position 3 and fingerprint 0xff give maint=3;00000000000000ff;text.
        out += (note.log == NoteLog::Fuel ? QByteArray("fuel=") : QByteArray("maint=")) +
               QByteArray::number(note.position) + ';' +
               QByteArray::number(note.fingerprint, 16).rightJustified(16, '0') + ';' +
               escaped(note.text).toUtf8() + "\r\n";
    }
    return out;
}

Result<QList<EntryNote>> decode_notes_file(const QByteArray& bytes) {
    // Splitting on LF and chopping a trailing CR below accepts both CR LF and LF ends; the final
    // line end leaves an empty last piece, skipped below.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kMagic) {
        return fail(QStringLiteral("the notes file does not begin with \"%1\": it is damaged or "
                                   "of a newer version")
                        .arg(QString::fromLatin1(kMagic)));
    }
    QList<EntryNote> notes;
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.startsWith("vehicle=")) {
            continue;
        }
        // A line without '=' makes the whole line the kind, and it then fails below, since its
        // fields cannot be read.
        const qsizetype equals = line.indexOf('=');
        const QByteArray kind = line.left(equals);
        const QList<QByteArray> parts = line.mid(equals + 1).split(';');
        bool position_ok = false;
        bool print_ok = false;
        EntryNote note;
        note.log = kind == "fuel" ? NoteLog::Fuel : NoteLog::Maint;
        // Any count of fields other than three leaves both flags false, so the line is refused.
        if (parts.size() == 3) {
            note.position = parts[0].toInt(&position_ok);
            note.fingerprint = parts[1].toULongLong(&print_ok, 16);
        }
        if ((kind != "fuel" && kind != "maint") || !position_ok || !print_ok || note.position < 1) {
            return fail(QStringLiteral("line %1 of the notes file is damaged").arg(i + 1));
        }
        note.text = unescaped(QString::fromUtf8(parts[2]));
        notes.append(note);
    }
    return notes;
}

Result<QList<EntryNote>> read_notes_file(const DataDir& dir, const QString& car_file) {
    const Result<QString> path = dir.data_file(notes_file_name(car_file));
    if (!path) {
        return path.failure();
    }
    QFile file(*path);
    // A missing file means no notes, not a failure; a file that exists but will not open does
    // fail.
    if (!file.exists()) {
        return QList<EntryNote>{};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("could not read %1: %2").arg(*path, file.errorString()));
    }
    return decode_notes_file(file.readAll());
}

void add_notes_change(StoreChange& change, const QString& car_file, const QString& vehicle,
                      const QList<EntryNote>& notes) {
    // The file is rewritten whole, so notes must hold every note of the vehicle, not only the
    // changed ones.
    change.replace(notes_file_name(car_file), notes_file_bytes(notes, vehicle));
}

}  // namespace mantivo

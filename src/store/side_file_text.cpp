/*
 * Fingerprints an entry with record_hash, zeroing a fill-up's mpg first, and percent-escapes a
 * text for one field of one line; any %XX that percent-decoding finds is undone when reading back.
 */
#include "store/side_file_text.h"

#include <QByteArray>

namespace mantivo {

quint64 entry_fingerprint(const GasEntry& entry) {
    GasEntry stored = entry;
    stored.mpg = 0.0f;
    return record_hash(stored);
}

quint64 entry_fingerprint(const MaintEntry& entry) {
    return record_hash(entry);
}

QString escaped(QString text) {
    // '%' must be replaced first: done after ';', it would turn each new %3B into %253B.
    return text.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char(';'), QLatin1String("%3B"))
        .replace(QLatin1Char('\r'), QLatin1String("%0D"))
        .replace(QLatin1Char('\n'), QLatin1String("%0A"));
}

QString unescaped(const QString& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

}  // namespace mantivo

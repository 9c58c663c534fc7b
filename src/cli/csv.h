#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "store/result.h"

namespace mantivo::csv {

// Comma-separated values as RFC 4180 has them: records end with CR LF, a
// field that holds the separator, a double quote, CR or LF is put in double
// quotes with its own double quotes doubled.
QString field(const QString& text, QChar separator = QLatin1Char(','));
QString record(const QStringList& fields, QChar separator = QLatin1Char(','));

// One record read back, with the line of the file it starts on (from 1).
struct Record {
    int line = 0;
    QStringList fields;
};

// The separator of a file: a semicolon when its first line (outside quotes)
// holds more semicolons than commas, otherwise a comma. Leading section
// marker lines (beginning with "#") are passed over.
QChar detect_separator(const QString& text);

// Reads every record of the text with the given separator, as the common
// readers (Python's csv, LibreOffice) read what real exporters write: a byte
// order mark at the start is left out; records may end with CR LF, LF or CR,
// the last one with nothing; a quoted field may hold separators, doubled
// quotes and line ends; text after a closing quote is kept as part of the
// field ("Full tank" 2 is Full tank 2). Empty lines are skipped; each record
// keeps the line it starts on. Fails on a quote left open, naming its line.
Result<QList<Record>> parse(const QString& text, QChar separator);

}  // namespace mantivo::csv

/*
 * Writes and reads delimited text. field and record quote only the fields that need it and end
 * every record with CR LF. detect_separator chooses comma or semicolon from the first data line.
 * parse walks the text one character at a time into records, counting file lines apart from
 * records, so a quoted field that spans lines still leaves later records their true line numbers.
 */
#include "cli/csv.h"

namespace mantivo::csv {

QString field(const QString& text, QChar separator) {
    const bool quoted = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted) {
        return text;
    }
    QString escaped = text;
    // Quotes are doubled before the field is wrapped: a"b becomes "a""b".
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString record(const QStringList& fields, QChar separator) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) {
        out.append(field(f, separator));
    }
    // Every record ends with CR LF, the last one too; an empty field list gives just CR LF.
    return out.join(separator) + QStringLiteral("\r\n");
}

QChar detect_separator(const QString& text) {
    int commas = 0;
    int semicolons = 0;
    bool in_quotes = false;
    // Section markers ("## Vehicle", "##Refuelling") say nothing of the separator.
    QStringView rest(text);
    if (rest.startsWith(QChar(0xFEFF))) {
        rest = rest.mid(1);
    }
    // Marker lines may themselves start quoted. When a marker line has no line end, the loop stops
    // and that line is counted as it stands.
    while (rest.startsWith(QLatin1Char('#')) || rest.startsWith(QLatin1String("\"#"))) {
        const qsizetype end = rest.indexOf(QLatin1Char('\n'));
        if (end < 0) {
            break;
        }
        rest = rest.mid(end + 1);
    }
    // Counting stops at the first line end outside quotes, so separators inside a quoted
    // multi-line field count only toward the first line. For example, a;b,c;d has 2 semicolons
    // against 1 comma and gives ';'.
    for (QChar c : rest) {
        if (c == QLatin1Char('"')) {
            in_quotes = !in_quotes;
        } else if (!in_quotes && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            break;
        } else if (!in_quotes && c == QLatin1Char(',')) {
            ++commas;
        } else if (!in_quotes && c == QLatin1Char(';')) {
            ++semicolons;
        }
    }
    // A tie, including no separators at all, gives a comma.
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

Result<QList<Record>> parse(const QString& text, QChar separator) {
    QList<Record> out;
    const qsizetype n = text.size();
    // A byte order mark before the first field is no part of it.
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    int line = 1;
    while (i < n) {
        Record rec;
        rec.line = line;
        bool record_done = false;
        while (!record_done) {
            QString value;
            if (i < n && text[i] == QLatin1Char('"')) {
                const int opened_on = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        // A doubled quote inside a quoted field is one literal quote: "a""b" reads
                        // as a"b.
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            value += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A CR LF pair counts as one line, since only its LF adds one; a lone CR or a
                    // lone LF each adds one. The line ends themselves stay in the value.
                    if (c == QLatin1Char('\n') ||
                        (c == QLatin1Char('\r') &&
                         !(i + 1 < n && text[i + 1] == QLatin1Char('\n')))) {
                        ++line;
                    }
                    value += c;
                    ++i;
                }
                // The error names the line where the quote opened, not the line where the text ran
                // out.
                if (!closed) {
                    return fail(
                        QStringLiteral("line %1: a quoted field is not closed").arg(opened_on));
                }
                // Text after the closing quote belongs to the field, as the
                // common readers take it: Drivvo writes "Full tank" 2.
                while (i < n && text[i] != separator && text[i] != QLatin1Char('\r') &&
                       text[i] != QLatin1Char('\n')) {
                    value += text[i];
                    ++i;
                }
            } else {
                while (i < n && text[i] != separator && text[i] != QLatin1Char('\r') &&
                       text[i] != QLatin1Char('\n')) {
                    value += text[i];
                    ++i;
                }
            }
            rec.fields.append(value);
            // A separator means another field of the same record. A trailing separator yields a
            // final empty field, because the loop runs once more and reads nothing.
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            // End of the record: CR LF, LF, CR or the end of the text.
            if (i < n && text[i] == QLatin1Char('\r')) {
                ++i;
            }
            if (i < n && text[i] == QLatin1Char('\n')) {
                ++i;
            }
            // Raised once for the record's end, on top of any lines counted inside quoted fields.
            ++line;
            record_done = true;
        }
        // Only a wholly empty line is dropped; a line holding just a separator gives two empty
        // fields and is kept.
        const bool empty_line = rec.fields.size() == 1 && rec.fields.first().isEmpty();
        if (!empty_line) {
            out.append(rec);
        }
    }
    return out;
}

}  // namespace mantivo::csv

/*
 * Writes one line of comma-separated fields ending in CRLF and reads such fields back one by one.
 * Text is quoted in cp1252, numbers are plain decimals, dates are #yyyy-MM-dd# and flags are
 * #TRUE# or #FALSE#. TextFieldReader keeps one position across calls, and each read takes a field
 * and the delimiter after it. A line end counts as a delimiter, so reading runs on into the next
 * line. An unquoted field that is neither a flag nor a date reads back as decoded text, so callers
 * turn numbers from it with number_of.
 */
#include "store/text_fields.h"

#include "store/codepage.h"
#include "store/values.h"

namespace mantivo {

QByteArray write_text_fields(const QList<TextFieldValue>& values) {
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) {
            line.append(',');
        }
        const TextFieldValue& v = values[i];
        if (const auto* text = std::get_if<QString>(&v)) {
            // Nothing inside the text is escaped: a '"' in it would end the field early when read,
            // so checked_text_fields is the way to write untrusted text.
            line.append('"').append(encode_cp1252(*text)).append('"');
        } else if (const auto* number = std::get_if<double>(&v)) {
            line.append(plain_decimal(*number).toLatin1());
        } else if (const auto* date = std::get_if<QDate>(&v)) {
            line.append('#')
                .append(date->toString(QStringLiteral("yyyy-MM-dd")).toLatin1())
                .append('#');
        } else if (const auto* flag = std::get_if<bool>(&v)) {
            line.append(*flag ? "#TRUE#" : "#FALSE#");
        }
    }
    // The reader takes this CRLF as one delimiter, the same as a comma.
    line.append("\r\n");
    return line;
}

bool text_field_can_hold(const QString& text) {
    return !text.contains(QLatin1Char('"'));
}

// Stops at the first text holding a quote and writes nothing; otherwise gives the same bytes as
// write_text_fields.
Result<QByteArray> checked_text_fields(const QList<TextFieldValue>& values) {
    for (const TextFieldValue& v : values) {
        const auto* text = std::get_if<QString>(&v);
        if (text && !text_field_can_hold(*text)) {
            return fail(QStringLiteral("The text %1 holds a double quote, which a text field "
                                       "cannot hold.")
                            .arg(*text));
        }
    }
    return write_text_fields(values);
}

TextFieldReader::TextFieldReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

void TextFieldReader::skip_blanks() {
    while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) {
        ++pos_;
    }
}

// Consumes at most one delimiter: a comma, CRLF, a lone CR or a lone LF. At the end of the bytes
// it does nothing, so the next read returns false.
void TextFieldReader::finish_field() {
    skip_blanks();
    if (pos_ >= bytes_.size()) {
        return;
    }
    if (bytes_[pos_] == ',') {
        ++pos_;
    } else if (bytes_[pos_] == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
            ++pos_;
        }
    } else if (bytes_[pos_] == '\n') {
        ++pos_;
    }
}

// Returns false only when blanks alone remain. An empty field, as between two commas, still reads,
// as empty text.
bool TextFieldReader::read(TextFieldValue& value) {
    skip_blanks();
    if (pos_ >= bytes_.size()) {
        return false;
    }
    const char first = bytes_[pos_];
    if (first == '"') {
        const qsizetype close = bytes_.indexOf('"', pos_ + 1);
        // An unclosed quote takes the rest of the bytes as the text: with bytes "ab the value is
        // ab and pos_ ends at the end.
        const qsizetype end = close < 0 ? bytes_.size() : close;
        value = decode_cp1252(QByteArrayView(bytes_).sliced(pos_ + 1, end - pos_ - 1));
        pos_ = close < 0 ? bytes_.size() : close + 1;
        // Anything between the closing quote and the delimiter is dropped.
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && bytes_[pos_] != '\r' &&
               bytes_[pos_] != '\n') {
            ++pos_;
        }
        finish_field();
        return true;
    }
    qsizetype end = pos_;
    while (end < bytes_.size() && bytes_[end] != ',' && bytes_[end] != '\r' &&
           bytes_[end] != '\n') {
        ++end;
    }
    QByteArray raw = bytes_.mid(pos_, end - pos_);
    // Leading blanks were skipped already, so " 12.5 ," yields 12.5.
    while (!raw.isEmpty() && (raw.endsWith(' ') || raw.endsWith('\t'))) {
        raw.chop(1);
    }
    pos_ = end;
    finish_field();

    // A #...# whose inside is neither a flag nor a valid yyyy-MM-dd date falls through and stays
    // text, hashes included.
    if (raw.size() >= 2 && raw.startsWith('#') && raw.endsWith('#')) {
        const QByteArray inner = raw.mid(1, raw.size() - 2).trimmed();
        // The inside is trimmed and compared without case, so "# true #" reads as true.
        if (inner.compare("TRUE", Qt::CaseInsensitive) == 0) {
            value = true;
            return true;
        }
        if (inner.compare("FALSE", Qt::CaseInsensitive) == 0) {
            value = false;
            return true;
        }
        const QDate date =
            QDate::fromString(QString::fromLatin1(inner), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) {
            value = date;
            return true;
        }
    }
    value = decode_cp1252(raw);
    return true;
}

bool TextFieldReader::read_text(QString& text) {
    TextFieldValue value;
    if (!read(value)) {
        return false;
    }
    text = text_of(value);
    return true;
}

// values changes only when all count fields are read; a short read still moves the position past
// the fields it did read.
bool TextFieldReader::read_fields(int count, QList<TextFieldValue>& values) {
    QList<TextFieldValue> read_values;
    for (int i = 0; i < count; ++i) {
        TextFieldValue v;
        if (!read(v)) {
            return false;
        }
        read_values.append(std::move(v));
    }
    values = std::move(read_values);
    return true;
}

// Dates and flags come back in their written form, so a read flag gives "#TRUE#", not "true".
QString text_of(const TextFieldValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return plain_decimal(*number);
    }
    if (const auto* date = std::get_if<QDate>(&value)) {
        return QLatin1Char('#') + date->toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
    }
    return std::get<bool>(value) ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
}

// Text goes through leading_number. A date or flag counts as 0.
double number_of(const TextFieldValue& value) {
    if (const auto* number = std::get_if<double>(&value)) {
        return *number;
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return leading_number(*text);
    }
    return 0.0;
}

}  // namespace mantivo

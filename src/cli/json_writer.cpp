/*
 * Builds JSON text straight into a byte buffer as each call comes in. Every value, key and opening
 * bracket first goes through before_value, which adds a comma before each item of an open object
 * or array but its first. A stack of flags, pushed by each begin and popped by each end, tracks
 * that. Output follows the call order, and finish hands back the text with a line feed.
 */
#include "cli/json_writer.h"

#include <QLocale>
#include <cmath>

namespace mantivo::cli {

// A value right after its key follows the colon with no comma. At top level, with the stack empty,
// no comma is written. So [1,2] gets one comma.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_.isEmpty()) {
        if (!first_.last()) {
            out_ += ',';
        }
        first_.last() = false;
    }
}

void JsonWriter::begin_object() {
    before_value();
    out_ += '{';
    first_.append(true);
}

void JsonWriter::end_object() {
    first_.removeLast();
    out_ += '}';
}

void JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    first_.append(true);
}

void JsonWriter::end_array() {
    first_.removeLast();
    out_ += ']';
}

// The comma goes before the key, and after_key_ then keeps its value from adding another.
JsonWriter& JsonWriter::key(const char* name) {
    before_value();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    after_key_ = true;
    return *this;
}

void JsonWriter::value(const QString& text) {
    before_value();
    const QByteArray utf8 = text.toUtf8();
    out_.reserve(out_.size() + utf8.size() + 2);
    out_ += '"';
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (u < 0x20) {
            // Control characters as \u00XX (a user's vehicle name may hold a tab).
            out_ += "\\u00";
            out_ += kHex[u >> 4];
            out_ += kHex[u & 0xf];
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

void JsonWriter::value(qint64 number) {
    before_value();
    out_ += QByteArray::number(number);
}

void JsonWriter::value(std::optional<double> number) {
    // JSON has no text for NaN or infinity, so those are written as null.
    if (!number || !std::isfinite(*number)) {
        null();
        return;
    }
    before_value();
    // The shortest text that reads back as the same double.
    out_ += QByteArray::number(*number, 'g', QLocale::FloatingPointShortest);
}

void JsonWriter::value(std::optional<qint64> number) {
    if (!number) {
        null();
        return;
    }
    value(*number);
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

// The buffer is left unchanged, so the result is a copy.
QByteArray JsonWriter::finish() {
    return out_ + '\n';
}

}  // namespace mantivo::cli

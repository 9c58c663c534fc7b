#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <variant>

#include "store/result.h"

namespace mantivo {

// One value of a comma-separated line of settings.dat, bkinfo.dat or a help
// file. Numbers are written as numbers; the reader gives every field that is
// not a date or a truth value back as text, which the caller reads as a number
// where it expects one.
using TextFieldValue = std::variant<QString, double, QDate, bool>;

// write_text_fields: the values in order, separated by commas, CR LF at the
// end. Numbers in plain decimal, texts in double quotes, dates as #yyyy-mm-dd#,
// truth values as #TRUE# / #FALSE#. Text is Windows-1252.
QByteArray write_text_fields(const QList<TextFieldValue>& values);

// A text field is written between double quotes with no way to escape one, so
// a text holding a double quote cannot be stored: it would read back cut short.
bool text_field_can_hold(const QString& text);

// write_text_fields for values that may hold any text (typed by the user):
// refuses, giving no line, when a text cannot be stored.
Result<QByteArray> checked_text_fields(const QList<TextFieldValue>& values);

// read_text_fields: reads one field at a time from the bytes of a text file.
class TextFieldReader {
public:
    explicit TextFieldReader(QByteArray bytes);

    // True once every byte has been read.
    bool at_end() const { return pos_ >= bytes_.size(); }

    // Reads the next field. Reading beyond the last field is an error: it
    // returns false and leaves value unchanged.
    bool read(TextFieldValue& value);

    // Reads the next field as text; a date or truth value comes back as written.
    bool read_text(QString& text);

    // Reads count fields; fails when the file has fewer.
    bool read_fields(int count, QList<TextFieldValue>& values);

private:
    void skip_blanks();
    void finish_field();  // steps over the comma or line end that ends a field

    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// Text form of any field value (numbers in plain decimal).
QString text_of(const TextFieldValue& value);
// Number form of any field value: the leading number of a text, 0 otherwise.
double number_of(const TextFieldValue& value);

}  // namespace mantivo

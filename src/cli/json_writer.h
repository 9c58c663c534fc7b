#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace mantivo::cli {

// JSON text written as it goes (UTF-8, on one line), without a document
// built first: a command's output of every month of every vehicle's history
// is tens of thousands of values, and a QJsonDocument of them costs several
// times the reading of the files they come from. Keys are written in the
// order given. The caller pairs every begin with its end, and gives each
// value of an object a key first.
class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    JsonWriter& key(const char* name);  // a plain ASCII name, written as it is

    void value(const QString& text);
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    // A number, or null where there is none (or it is no finite number).
    void value(std::optional<double> number);
    void value(std::optional<qint64> number);
    void null();

    // The text so far, ended with a line feed.
    QByteArray finish();

private:
    void before_value();
    QByteArray out_;
    QList<bool> first_;  // per open object or array: no value written in it yet
    bool after_key_ = false;
};

}  // namespace mantivo::cli

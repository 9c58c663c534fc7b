#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "record_file_bytes.h"
#include "record_printing.h"
#include "store/app_context.h"
#include "store/record_file.h"

namespace mantivo::test {

// A fresh working directory with an empty MNVDATA inside, removed at the end
// of the test.
class TempWorkDir {
public:
    TempWorkDir();

    QString path() const { return dir_.path(); }
    QString data_path(const QString& name) const;
    DataDir data_dir() const { return DataDir(path()); }

    // Reads and writes whole files of MNVDATA.
    QByteArray read_data(const QString& name) const;
    void write_data(const QString& name, const QByteArray& bytes) const;
    bool data_exists(const QString& name) const;

    // A context on this directory with a fixed clock (default 15 June 2024,
    // noon) and a seeded random source.
    std::unique_ptr<AppContext> make_context(QDate today = QDate(2024, 6, 15)) const;

private:
    QTemporaryDir dir_;
};

// Reads a whole file; an empty array when it cannot be read.
QByteArray read_file(const QString& path);
void write_file(const QString& path, const QByteArray& bytes);

}  // namespace mantivo::test

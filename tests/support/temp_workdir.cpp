/*
 * A temporary folder with an MNVDATA subfolder, with paths and whole-file reads and writes inside
 * it. It also provides a context with a fixed clock and random seed 7, so each run repeats the
 * same way.
 */
#include "temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace mantivo::test {

TempWorkDir::TempWorkDir() {
    // Failing to make either folder ends the test process, since no test can run without them.
    if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral("MNVDATA"))) {
        qFatal("Could not make a temporary working directory");
    }
}

QString TempWorkDir::data_path(const QString& name) const {
    return path() + QStringLiteral("/MNVDATA/") + name;
}

QByteArray TempWorkDir::read_data(const QString& name) const {
    return read_file(data_path(name));
}

void TempWorkDir::write_data(const QString& name, const QByteArray& bytes) const {
    write_file(data_path(name), bytes);
}

bool TempWorkDir::data_exists(const QString& name) const {
    return QFileInfo::exists(data_path(name));
}

std::unique_ptr<AppContext> TempWorkDir::make_context(QDate today) const {
    return std::make_unique<AppContext>(path(), std::make_unique<FixedClock>(today),
                                        std::make_unique<SeededRandom>(7));
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file would.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open or a short write aborts the process, so a half-written fixture never goes
    // unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("Could not write test fixture %s", qPrintable(path));
    }
}

}  // namespace mantivo::test

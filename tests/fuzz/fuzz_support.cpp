/*
 * Makes one temporary working folder per process, with an MNVDATA folder inside, on the first call
 * to work_dir. write_data_file lays bytes down there, and broken reports a failed rule. Any setup
 * or write failure aborts, so no harness runs against a missing or partial file.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mantivo::fuzz {
namespace {

// Every message except a fatal one is dropped, so readers logging damaged files don't flood the
// output.
void drop_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
    }
}

struct WorkFolder {
    QTemporaryDir temp;
    DataDir dir{temp.path()};

    WorkFolder() {
        if (!temp.isValid() || !QDir(temp.path()).mkdir(QStringLiteral("MNVDATA"))) {
            std::fprintf(stderr, "fuzz: cannot make a working folder\n");
            std::abort();
        }
        qInstallMessageHandler(drop_message);
    }
};

}  // namespace

const DataDir& work_dir() {
    // The static keeps the folder alive until exit, when the QTemporaryDir destructor removes it.
    static const auto folder = std::make_unique<WorkFolder>();
    return folder->dir;
}

void write_data_file(const QString& name, const QByteArray& bytes) {
    QFile file(*work_dir().data_file(name));
    // Truncating, then checking that the whole write succeeded, leaves the file holding exactly
    // these bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(file.fileName()));
        std::abort();
    }
}

void broken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken rule: %s\n", file, line, rule);
    std::abort();
}

}  // namespace mantivo::fuzz

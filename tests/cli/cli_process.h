#pragma once

// The program run as the user runs it, as a process on a fixture folder, and
// what it leaves in the folder. No display is to be had (the platform plugin
// named does not exist), so a command that made a window would fail.
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtTest>

#include "temp_workdir.h"

namespace mantivo::test {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

inline Run run_program(const QStringList& arguments, const QString& working_dir = QString(),
                       const QString& home = QString(), const QString& lock_wait_ms = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-display-here"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("MANTIVO_HOME"));
    env.remove(QStringLiteral("MANTIVO_LOCK_WAIT_MS"));
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("HOME"), home);
    }
    if (!lock_wait_ms.isEmpty()) {
        env.insert(QStringLiteral("MANTIVO_LOCK_WAIT_MS"), lock_wait_ms);
    }
    process.setProcessEnvironment(env);
    if (!working_dir.isEmpty()) {
        process.setWorkingDirectory(working_dir);
    }
    process.start(QStringLiteral(MANTIVO_EXE), arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "mantivo did not finish:" << process.readAllStandardError();
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline QStringList on(const TempWorkDir& work, QStringList arguments) {
    arguments << QStringLiteral("--data-dir") << work.path()
              << QStringLiteral("--today=2024-06-15");
    return arguments;
}

// Every file and folder under the data folder (hidden ones too), by its
// relative path, with the bytes of each file: what a command must leave as
// it found it.
inline QMap<QString, QByteArray> snapshot(const TempWorkDir& work) {
    const QDir data(work.path() + QStringLiteral("/MNVDATA"));
    QMap<QString, QByteArray> files;
    QDirIterator it(data.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(data.relativeFilePath(path),
                     it.fileInfo().isDir() ? QByteArray("(folder)") : read_file(path));
    }
    return files;
}

}  // namespace mantivo::test

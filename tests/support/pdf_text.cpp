/*
 * Runs pdftotext and returns its standard output, or nothing on a timeout, a crash or a non-zero
 * exit.
 */
#include "pdf_text.h"

#include <QProcess>

namespace mantivo::test {

QByteArray run_pdftotext(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput();
}

}  // namespace mantivo::test

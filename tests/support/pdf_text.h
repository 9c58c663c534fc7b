#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mantivo::test {

// What pdftotext (at tool) writes to its standard output for these
// arguments; empty when it cannot be run or fails.
QByteArray run_pdftotext(const QString& tool, const QStringList& arguments);

}  // namespace mantivo::test

#pragma once

// What the fuel log tests read off a window and a printed report.
#include <QLabel>
#include <QStringList>

#include "gui_support.h"

namespace mantivo::test {

// A label's text, found by its name.
inline QString label(QWidget* window, const char* name) {
    return child<QLabel>(window, name)->text();
}

// A report line as the fuel report lays it out: each text starts the next
// print zone of 14 columns.
inline QString zones(const QStringList& texts) {
    QString line;
    for (int i = 0; i < texts.size(); ++i) {
        line = line.leftJustified(14 * i) + texts[i];
    }
    return line;
}

}  // namespace mantivo::test

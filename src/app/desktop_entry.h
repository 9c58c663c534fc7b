#pragma once

#include <QGuiApplication>
#include <QString>

namespace mantivo {

// The program's menu entry, packaging/org.mantivo.Mantivo.desktop, whose
// name is also its icon's.
inline QString desktop_entry_name() {
    return QStringLiteral("org.mantivo.Mantivo");
}

// Tells the desktop which menu entry the program's windows belong to, so
// that it shows them under that entry's name and icon.
inline void name_desktop_entry() {
    QGuiApplication::setDesktopFileName(desktop_entry_name());
}

}  // namespace mantivo

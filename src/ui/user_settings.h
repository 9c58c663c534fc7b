#pragma once

#include <QString>

namespace mantivo::ui {

// The per-user settings store: application key "Mantivo", group "Settings"
// (the registry on Windows, ~/.config/Mantivo on Linux).
class UserSettings {
public:
    static void save(const QString& key, const QString& value);
    static QString load(const QString& key);
    static void sync();
};

}  // namespace mantivo::ui

/*
 * Stores and reads per-user text values through one shared QSettings store, with each key placed
 * under "Settings/"; a saved value may stay in memory until sync writes it out.
 */
#include "ui/user_settings.h"

#include <QSettings>

namespace mantivo::ui {
namespace {

// A function-local static, so every call uses the same store, built on first use.
QSettings& store() {
    static QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                              QStringLiteral("Mantivo"), QStringLiteral("Mantivo"));
    return settings;
}

QString full_key(const QString& key) {
    return QStringLiteral("Settings/") + key;
}

}  // namespace

void UserSettings::save(const QString& key, const QString& value) {
    store().setValue(full_key(key), value);
}

QString UserSettings::load(const QString& key) {
    // A key never saved reads back as an empty string.
    return store().value(full_key(key)).toString();
}

void UserSettings::sync() {
    store().sync();
}

}  // namespace mantivo::ui

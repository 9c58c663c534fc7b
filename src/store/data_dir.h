#pragma once

#include <QString>
#include <optional>

#include "store/result.h"

namespace mantivo {

inline const QString kCarInfoFile = QStringLiteral("carinfo.dat");
inline const QString kSettingsFile = QStringLiteral("settings.dat");
inline const QString kBackupInfoFile = QStringLiteral("bkinfo.dat");

// The working directory and its data directory MNVDATA. Every path of the
// program is built here, and a file name that would lead out of its directory
// (a path separator, "." or "..", an empty name) is refused.
class DataDir {
public:
    explicit DataDir(QString working_dir);
    // The store of a data folder named by its own path (a restore's target
    // as bkinfo.dat records it), whatever the folder is called.
    static DataDir of_data_folder(const QString& data_folder);

    const QString& working_dir() const { return working_dir_; }
    QString data_dir() const;

    // A file of MNVDATA; fails, saying so, when the name is not a plain file
    // name.
    Result<QString> data_file(const QString& name) const;
    // A file of the working directory (help texts, pictures). When the working
    // directory lacks it and the installed data folder holds it, that one.
    std::optional<QString> working_file(const QString& name) const;

    // The folder an installed program keeps its help texts and pictures in;
    // none by default.
    void set_installed_dir(QString dir) { installed_dir_ = std::move(dir); }

    // True when MNVDATA holds an ordinary file of this name.
    bool data_file_exists(const QString& name) const;

    static bool is_plain_file_name(const QString& name);

private:
    QString working_dir_;
    QString data_name_ = QStringLiteral("MNVDATA");
    QString installed_dir_;
};

}  // namespace mantivo

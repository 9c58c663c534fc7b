/*
 * Builds every path of the working directory and its data folder. The constructor and
 * of_data_folder fix the cleaned working directory and the data folder's name. data_file and
 * working_file refuse any name that is_plain_file_name rejects, so joining it on with one slash
 * cannot leave its folder. working_file turns to the installed folder only when one is set, the
 * working directory lacks the name and the installed copy is an ordinary file.
 */
#include "store/data_dir.h"

#include <QDir>
#include <QFileInfo>

namespace mantivo {

DataDir::DataDir(QString working_dir) : working_dir_(QDir::cleanPath(std::move(working_dir))) {}

DataDir DataDir::of_data_folder(const QString& data_folder) {
    // cleanPath drops a trailing slash first, so "/a/b/" still splits into the path "/a" and the
    // name "b".
    const QFileInfo info(QDir::cleanPath(data_folder));
    DataDir dir(info.path());
    dir.data_name_ = info.fileName();
    return dir;
}

QString DataDir::data_dir() const {
    return working_dir_ + QLatin1Char('/') + data_name_;
}

bool DataDir::is_plain_file_name(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) {
            return false;
        }
    }
    return true;
}

Result<QString> DataDir::data_file(const QString& name) const {
    if (!is_plain_file_name(name)) {
        return fail(QStringLiteral("\"%1\" is not a file name of the data directory.").arg(name));
    }
    return data_dir() + QLatin1Char('/') + name;
}

std::optional<QString> DataDir::working_file(const QString& name) const {
    if (!is_plain_file_name(name)) {
        return std::nullopt;
    }
    const QString own = working_dir_ + QLatin1Char('/') + name;
    if (!installed_dir_.isEmpty() && !QFileInfo::exists(own)) {
        const QString installed = installed_dir_ + QLatin1Char('/') + name;
        if (QFileInfo(installed).isFile()) {
            return installed;
        }
    }
    return own;
}

bool DataDir::data_file_exists(const QString& name) const {
    const auto path = data_file(name);
    return path && QFileInfo(*path).isFile();
}

}  // namespace mantivo

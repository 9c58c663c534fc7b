#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "store/result.h"

namespace mantivo::cli {

// Exit statuses of the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitOverdue = 1;  // status: something is overdue
inline constexpr int kExitError = 2;

// True when the arguments (the program's name first) ask for a command, for
// help or for the version: the program then runs on the command line, without
// any window. Any other argument list starts the windows.
bool wants_command_line(const QStringList& arguments);

// The folder that holds MNVDATA, for a folder a user names: naming the
// MNVDATA folder itself means its parent.
QString folder_holding_data(const QString& folder);

// The working folder: --data-dir when given, else MANTIVO_HOME when set, else
// the current folder when it holds MNVDATA (the program started in its
// working folder), else ~/Mantivo.
QString working_folder(const QString& data_dir_option, const QString& mantivo_home,
                       const QString& current_dir, const QString& home_dir);

// The options of the windowed program (--data-dir) read from its arguments,
// the toolkit's own options (-style, -platform, ...) passed over: the value is
// the --data-dir option (empty when not given). Fails with a message on a
// wrong one. Read before the toolkit starts, so that a wrong option is told
// even where no display can be had.
Result<QString> window_options(const QStringList& arguments);

// Runs a command line: a command of the registry (cli/commands/registry.h:
// status, remind, export, import-fuel), --help, --version. The command's
// options and arguments are all checked before the data folder is touched.
// Reports go to out, errors to err; returns the exit status. today is the
// date of the system clock (a hidden --today=YYYY-MM-DD replaces it, for
// tests); mantivo_home is MANTIVO_HOME, current_dir and home_dir as above.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QDate today,
        const QString& mantivo_home, const QString& current_dir, const QString& home_dir);

}  // namespace mantivo::cli

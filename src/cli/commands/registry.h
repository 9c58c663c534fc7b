#pragma once

#include <QList>
#include <QString>

#include "cli/commands/command.h"

namespace mantivo::cli {

// Every command of the command line, in the order mantivo --help lists them.
const QList<Command>& commands();

// The command of that name; none for a word that names none.
const Command* find_command(const QString& name);

}  // namespace mantivo::cli

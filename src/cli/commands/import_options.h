#pragma once

#include <QCommandLineOption>

#include "cli/commands/command.h"
#include "cli/fuel_import.h"
#include "store/result.h"

namespace mantivo::cli {

// The options import and import-fuel share: --dry-run, and how to read a
// file that does not say (--units, --date-order, --decimal).
struct ImportFileOptions {
    QCommandLineOption dry_run;
    QCommandLineOption units;
    QCommandLineOption date_order;
    QCommandLineOption decimal;

    ImportFileOptions();
    // Those given in the call, set in options (the command as the messages
    // show it: mantivo import-fuel VEHICLE FILE); refused, naming the option,
    // when one cannot be read.
    Result<void> read(const Invocation& call, ImportOptions& options) const;
    bool dry(const Invocation& call) const { return call.parser.isSet(dry_run); }
};

}  // namespace mantivo::cli

/*
 * Builds the options shared by import and import-fuel and turns their values into ImportOptions.
 * The constructor fixes each option's name, help text and value name. read then applies --units,
 * --date-order and --decimal in that order, stopping at the first value that cannot be read. Last,
 * it records the command line that messages show.
 */
#include "cli/commands/import_options.h"

#include "cli/import/dates.h"
#include "cli/import/decimals.h"
#include "cli/import/shapes.h"

namespace mantivo::cli {

ImportFileOptions::ImportFileOptions()
    : dry_run(QStringLiteral("dry-run"),
              QStringLiteral("Show what would be added; write nothing.")),
      units(QStringLiteral("units"),
            QStringLiteral("The units of a file that does not name them: distance mi or km, fuel "
                           "gal (US), impgal or l (default: the vehicle's own)."),
            QStringLiteral("DIST,FUEL")),
      date_order(QStringLiteral("date-order"),
                 QStringLiteral("How the file's dates are written: mdy (6/15/2024), dmy "
                                "(15/6/2024) or ymd (24-06-15)."),
                 QStringLiteral("ORDER")),
      decimal(QStringLiteral("decimal"),
              QStringLiteral("The decimal mark of the file's numbers, where they read both "
                             "ways: comma (15,021 is fifteen and a bit) or point."),
              QStringLiteral("comma|point")) {}

Result<void> ImportFileOptions::read(const Invocation& call, ImportOptions& options) const {
    // An option that is not given leaves the matching field of options as the caller set it.
    if (call.parser.isSet(units)) {
        if (Result<void> read = units_from_option(call.parser.value(units), options); !read) {
            return read.failure();
        }
    }
    if (call.parser.isSet(date_order) &&
        !date_order_from_option(call.parser.value(date_order), options.date_order)) {
        return fail(QStringLiteral("--date-order takes mdy, dmy or ymd"));
    }
    if (call.parser.isSet(decimal) &&
        !decimal_mark_from_option(call.parser.value(decimal), options.decimal)) {
        return fail(QStringLiteral("--decimal takes comma or point"));
    }
    // This always names import-fuel, even when the import command calls it. The vehicle and file
    // arguments are quoted with shell_word so the line can be pasted into a shell.
    options.command = QStringLiteral("mantivo import-fuel %1 %2")
                          .arg(shell_word(call.arguments[0]), shell_word(call.arguments[1]));
    return success();
}

}  // namespace mantivo::cli

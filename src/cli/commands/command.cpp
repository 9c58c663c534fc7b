/*
 * Reads a dated option for the commands: an absent option gives an invalid date, and a text
 * parse_command_date cannot read is refused with that text quoted.
 */
#include "cli/commands/command.h"

#include "cli/log_export.h"

namespace mantivo::cli {

Result<QDate> option_date(const Invocation& call, const QCommandLineOption& option) {
    if (!call.parser.isSet(option)) {
        return QDate();
    }
    const QString text = call.parser.value(option);
    const QDate date = parse_command_date(text, call.today);
    if (!date.isValid()) {
        return fail(QStringLiteral("\"%1\" is no date (write 2024-06-15 or 6/15/2024).").arg(text));
    }
    return date;
}

}  // namespace mantivo::cli

/*
 * Reads the program's arguments in two passes. A top-level parser takes the help, version,
 * working-folder and date options and finds the command's name. A second parser, built from that
 * command's registry entry, checks the command's own options and arguments. Only then is the data
 * folder opened and the prepared plan run. The windowed program instead drops the toolkit's own
 * options and reads only --data-dir, and the help text is assembled from the registry's entries.
 */
#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "cli/commands/registry.h"

namespace mantivo::cli {
namespace {

// Qt's own options that take a value; the toolkit reads them for the windows.
const QStringList kToolkitOptionsWithValue = {
    QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
    QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
    QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
    QStringLiteral("-qwindowtitle"),    QStringLiteral("-display"),
    QStringLiteral("-geometry"),        QStringLiteral("-style"),
    QStringLiteral("-stylesheet"),      QStringLiteral("-title"),
    QStringLiteral("-session"),         QStringLiteral("-name")};

// The toolkit's own options that take no value.
const QStringList kToolkitFlags = {QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                   QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                                   QStringLiteral("-sync")};

// The arguments without the toolkit's own options (and their values), which
// the toolkit takes as the window program starts.
QStringList without_toolkit_options(const QStringList& arguments) {
    // The program's name is kept and never tested as an option.
    QStringList left = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString a = arguments[i];
        if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            // Only the copy used for the lookups loses the dash; a kept argument is appended as
            // the user wrote it.
            a.remove(0, 1);  // the toolkit takes -style and --style alike
        }
        const QString name = a.section(QLatin1Char('='), 0, 0);
        // "-style=fusion" carries its value, so only this one argument is dropped.
        if (kToolkitOptionsWithValue.contains(name) && a.contains(QLatin1Char('='))) {
            continue;
        }
        if (kToolkitOptionsWithValue.contains(a)) {
            // "-style fusion" drops both words; when the option comes last, i passes the end and
            // the loop stops.
            ++i;  // and its value
            continue;
        }
        // name is the text before any '=', so -qmljsdebugger is dropped with or without a value.
        if (kToolkitFlags.contains(a) || name == QLatin1String("-qmljsdebugger")) {
            continue;
        }
        left.append(arguments[i]);
    }
    return left;
}

QCommandLineOption make_data_dir_option() {
    return QCommandLineOption(
        QStringList{QStringLiteral("data-dir")},
        QStringLiteral("The working folder: the folder that holds MNVDATA (default: "
                       "$MANTIVO_HOME, else the current folder when it holds MNVDATA, else "
                       "~/Mantivo)."),
        QStringLiteral("DIR"));
}

// The date taken as today, for tests; never shown in the help.
QCommandLineOption today_option() {
    QCommandLineOption option(QStringLiteral("today"), QStringLiteral("Date taken as today."),
                              QStringLiteral("DATE"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// What mantivo --help says, its Commands paragraph made of the registry's
// entries: a command's usage, and what it does from this column on (on the
// usage's line where that leaves room).
constexpr qsizetype kSummaryColumn = 28;

QString command_entry(const Command& command) {
    const QString indent(2, QLatin1Char(' '));
    QStringList lines;
    // value(0) gives an empty string for an empty usage list, so such an entry is the name and a
    // trailing space.
    lines.append(indent + command.name + QLatin1Char(' ') + command.usage.value(0));
    for (const QString& more : command.usage.mid(1)) {
        lines.append(indent + QString(command.name.size() + 1, QLatin1Char(' ')) + more);
    }
    QStringList summary = command.summary;
    // A usage line of 18 characters is padded to 28 and followed by the first summary line. A line
    // of 27 characters is not, since 27 + 2 exceeds 28, so every summary line then starts a new
    // line at column 28.
    if (!summary.isEmpty() && lines.constLast().size() + 2 <= kSummaryColumn) {
        lines.last() = lines.constLast().leftJustified(kSummaryColumn) + summary.takeFirst();
    }
    for (const QString& line : summary) {
        lines.append(QString(kSummaryColumn, QLatin1Char(' ')) + line);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString program_description() {
    QString text = QStringLiteral(
        "Mantivo keeps your vehicles maintained. Without a command the windows start.\n"
        "\n"
        "Commands (mantivo COMMAND --help tells more):\n");
    for (const Command& command : commands()) {
        text += command_entry(command);
    }
    return text + QStringLiteral(
                      "\n"
                      "A vehicle is named by its description (Blue Sedan) or by its line on the\n"
                      "selection screen (2005 Blue Sedan). Dates are ISO (2024-06-15) or month\n"
                      "first (6/15/2024).");
}

// "status, remind, export or import-fuel."
QString command_names() {
    QStringList names;
    for (const Command& command : commands()) {
        names.append(command.name);
    }
    const QString last = names.takeLast();
    // Names status, remind and export give "status, remind or export.".
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last + QLatin1Char('.');
}

int tell_error(QTextStream& err, const QString& message) {
    err << "mantivo: " << message << Qt::endl;
    return kExitError;
}

// The parser of a command's own options: help, the working folder and the
// date taken as today, then its own; its name, then its arguments.
// The help options: -h, --help, --help-all (which Qt offers; the commands
// take none of the toolkit's own options, so it shows the same help) and -?,
// left out of the help as on other systems than Windows, where Qt has it.
void add_help_options(QCommandLineParser& parser) {
    parser.addHelpOption();
    QCommandLineOption question(QStringLiteral("?"), QStringLiteral("Displays help."));
    question.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(question);
}

bool wants_help(const QCommandLineParser& parser) {
    // Any of the three help spellings counts.
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
           parser.isSet(QStringLiteral("?"));
}

void add_command_options(QCommandLineParser& parser, const Command& command,
                         const QCommandLineOption& data_dir, const QCommandLineOption& today) {
    parser.setApplicationDescription(command.about);
    add_help_options(parser);
    parser.addOption(data_dir);
    parser.addOption(today);
    parser.addOptions(command.options);
    // Shapes only the usage line of the help. run hands this parser the words after the command's
    // name, so its positional arguments begin with the command's first argument.
    parser.addPositionalArgument(command.name, QString(), command.name);
    for (const Argument& argument : command.arguments) {
        parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
    }
}

}  // namespace

// Scans from the first real argument. A help or version option answers at once. --data-dir and the
// toolkit's options that take a separate value skip that value, so "mantivo -style fusion" starts
// the windows, while "mantivo status" runs a command. Any other option that starts with a dash,
// "--data-dir=x" included, is passed over.
bool wants_command_line(const QStringList& arguments) {
    static const QStringList kConsoleOptions = {QStringLiteral("-h"), QStringLiteral("--help"),
                                                QStringLiteral("-?"), QStringLiteral("--help-all"),
                                                QStringLiteral("-v"), QStringLiteral("--version")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (kConsoleOptions.contains(a)) {
            return true;
        }
        if (a == QLatin1String("--data-dir") || kToolkitOptionsWithValue.contains(a)) {
            ++i;  // its value
            continue;
        }
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("--")) {
            // A lone "--" also leads to the command line, where the parser tells what is wrong
            // with it.
            return true;  // a command (or a word that is none, which is told as such)
        }
    }
    return false;
}

QString folder_holding_data(const QString& folder) {
    // A relative folder is resolved against the process's current folder. "/x/Mantivo/MNVDATA/"
    // cleans to "/x/Mantivo/MNVDATA" and gives "/x/Mantivo".
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(clean).fileName() == QLatin1String("MNVDATA")) {
        return QFileInfo(clean).path();
    }
    return clean;
}

QString working_folder(const QString& data_dir_option, const QString& mantivo_home,
                       const QString& current_dir, const QString& home_dir) {
    if (!data_dir_option.isEmpty()) {
        return folder_holding_data(data_dir_option);
    }
    if (!mantivo_home.isEmpty()) {
        return folder_holding_data(mantivo_home);
    }
    // The current folder is kept only when its MNVDATA is a folder; a file of that name does not
    // count.
    if (QFileInfo(QDir(current_dir).filePath(QStringLiteral("MNVDATA"))).isDir()) {
        return QDir::cleanPath(current_dir);
    }
    // With home "/home/a" this gives "/home/a/Mantivo", whether or not that folder exists.
    return QDir::cleanPath(QDir(home_dir).filePath(QStringLiteral("Mantivo")));
}

Result<QString> window_options(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption data_dir = make_data_dir_option();
    parser.addOption(data_dir);
    // An unknown option such as --foo fails here, with the parser's own message.
    if (!parser.parse(without_toolkit_options(arguments))) {
        return fail(parser.errorText());
    }
    // Any word left after the options is refused, naming the first such word.
    if (!parser.positionalArguments().isEmpty()) {
        return fail(
            QStringLiteral("Unknown command: %1").arg(parser.positionalArguments().first()));
    }
    // This is empty when --data-dir is not given.
    return parser.value(data_dir);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QDate today,
        const QString& mantivo_home, const QString& current_dir, const QString& home_dir) {
    const QString program = arguments.value(0, QStringLiteral("mantivo"));
    const QCommandLineOption data_dir = make_data_dir_option();
    const QCommandLineOption today_opt = today_option();

    QCommandLineParser parser;
    parser.setApplicationDescription(program_description());
    add_help_options(parser);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(data_dir);
    parser.addOption(today_opt);
    parser.addPositionalArgument(QStringLiteral("command"), command_names(),
                                 QStringLiteral("[command]"));
    // Everything after the command's name is kept as positional words, so that "mantivo costs
    // --json" leaves ["costs", "--json"] for the command's own parser, while options before the
    // name are read here.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments)) {
        return tell_error(err, parser.errorText() + QStringLiteral(" (mantivo --help tells more)"));
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << Qt::endl;
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        out << parser.helpText();
        out.flush();
        // A bare command line with no command shows the help but exits with status 2; only an
        // explicit help request exits 0.
        return wants_help(parser) ? kExitOk : kExitError;
    }

    // The command's own options and arguments, every one checked before the
    // data folder is touched: a wrong one neither waits for another writer
    // nor finishes a change a stopped one left.
    const QString name = positional.first();
    const Command* command = find_command(name);
    if (!command) {
        return tell_error(
            err,
            QStringLiteral("unknown command \"%1\" (mantivo --help lists the commands)").arg(name));
    }
    QCommandLineParser sub;
    add_command_options(sub, *command, data_dir, today_opt);
    // The program's name goes first because the parser skips the first word as the program.
    if (!sub.parse(QStringList{program} + positional.mid(1))) {
        return tell_error(
            err, sub.errorText() + QStringLiteral(" (mantivo %1 --help tells more)").arg(name));
    }
    // Help asked before or after the name shows the command's own help: "mantivo --help costs" and
    // "mantivo costs --help" alike.
    if (wants_help(parser) || wants_help(sub)) {
        out << sub.helpText();
        out.flush();
        return kExitOk;
    }
    const QStringList args = sub.positionalArguments();
    // The costs command takes one argument and requires none, so 0 or 1 words pass, while 2 are
    // told as "costs takes at most one vehicle".
    if (args.size() < command->required_arguments || args.size() > command->arguments.size()) {
        return tell_error(err, QStringLiteral("%1 takes %2 (mantivo %1 --help tells more)")
                                   .arg(name, command->arguments_wanted));
    }
    const QString today_text =
        sub.isSet(today_opt) ? sub.value(today_opt) : parser.value(today_opt);
    if (!today_text.isEmpty()) {
        // Only the ISO form is taken here: "6/15/2024" is refused, though the commands' own date
        // options accept it.
        today = QDate::fromString(today_text, QStringLiteral("yyyy-MM-dd"));
        if (!today.isValid()) {
            return tell_error(err, QStringLiteral("--today takes a date such as 2024-06-15"));
        }
    }
    const Result<Plan> plan = command->prepare(Invocation{sub, args, today});
    if (!plan) {
        return tell_error(err, plan.error());
    }

    const QString data_dir_value =
        sub.isSet(data_dir) ? sub.value(data_dir) : parser.value(data_dir);
    Session session(out, err, today,
                    working_folder(data_dir_value, mantivo_home, current_dir, home_dir));
    // A writing command run with --dry-run opens the folder for reading only.
    const Access access =
        command->access == Access::Write && !plan->dry_run ? Access::Write : Access::Read;
    if (const Result<void> opened = session.open(access, command->reads_thresholds); !opened) {
        return tell_error(err, opened.error());
    }
    const Result<int> status = plan->run(session);
    // The plan's status passes through unchanged (kExitOverdue included); a failure is told and
    // gives 2.
    return status ? *status : tell_error(err, status.error());
}

}  // namespace mantivo::cli

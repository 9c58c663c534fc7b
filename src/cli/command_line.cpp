#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "cli/fuel_import.h"
#include "cli/log_export.h"
#include "cli/needed_files.h"
#include "cli/remind.h"
#include "cli/status_report.h"
#include "cli/vehicle_choice.h"
#include "fuel/fuel_figures.h"
#include "shell/vehicle_selection_logic.h"
#include "status/main_screen_logic.h"
#include "store/data_dir.h"
#include "store/log.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "store/writer_lock.h"
#include "units/units_file.h"

namespace mantivo::cli {
namespace {

const char* const kDescription =
    "Mantivo keeps your vehicles maintained. Without a command the windows start.\n"
    "\n"
    "Commands (mantivo COMMAND --help tells more):\n"
    "  status [VEHICLE]          what is due and overdue; exit status 0 when nothing\n"
    "                            is overdue, 1 when something is, 2 on an error\n"
    "  remind [VEHICLE]          a desktop notification when service is due (else\n"
    "                            the same text here); exit status as status\n"
    "  export VEHICLE --fuel|--maintenance [--from DATE] [--to DATE] [-o FILE]\n"
    "                            a log as CSV\n"
    "  import-fuel VEHICLE FILE.csv [--dry-run] [--units DIST,FUEL] [--date-order mdy|dmy|ymd]\n"
    "              [--columns date=COL,odometer=COL,fuel=COL]\n"
    "                            adds fill-ups to a fuel log, from this program's\n"
    "                            export or LubeLogger, Fuelly, Fuelio or Drivvo\n"
    "\n"
    "A vehicle is named by its description (Blue Sedan) or by its line on the\n"
    "selection screen (2005 Blue Sedan). Dates are ISO (2024-06-15) or month\n"
    "first (6/15/2024).";

// Qt's own options that take a value; the toolkit reads them for the windows.
const QStringList kToolkitOptionsWithValue = {
    QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
    QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
    QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
    QStringLiteral("-qwindowtitle"),    QStringLiteral("-display"),
    QStringLiteral("-geometry"),        QStringLiteral("-style"),
    QStringLiteral("-stylesheet"),      QStringLiteral("-title"),
    QStringLiteral("-session"),         QStringLiteral("-name")};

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

struct Context {
    Context(QTextStream& out_stream, QTextStream& err_stream, QDate today_date)
        : out(out_stream), err(err_stream), today(today_date) {}
    QTextStream& out;
    QTextStream& err;
    QDate today;
    std::unique_ptr<SharedState> state = std::make_unique<SharedState>();
    std::unique_ptr<DataDir> dir;
    // Held for the command's whole run, so that no window or other command
    // changes the files between its reads; none where the folder cannot be
    // locked (a read-only folder, where nobody can change them either).
    std::unique_ptr<WriterLock> lock;
    QString lock_unavailable;  // why, when there is no lock
    bool writes = false;       // a writing command closes the store as it ends
    int count = 0;

    ~Context() {
        QString error;
        if (writes && lock && lock->held() && !close_store(*dir, error)) {
            qCWarning(lcMantivo) << "Could not close the store:" << error;
        }
    }
};

// What a command does with the data folder.
enum class Access {
    Read,   // status, remind, export, import-fuel --dry-run: reads, changes nothing
    Write,  // import-fuel
};

int fail(QTextStream& err, const QString& message) {
    err << "mantivo: " << message << Qt::endl;
    return kExitError;
}

// Opens the data folder for the command: the writer lock first, then the
// store (a change a stopped writer left is finished or dropped), and only then
// the thresholds and the vehicle list, as start-up and the selection screen
// read them. A missing carinfo.dat means no vehicles; one that is there but
// cannot be read, or a data folder that cannot be read, is an error.
// with_thresholds: the command's answer depends on settings.dat, so one that
// cannot be read is an error too (its content the windows' way: a damaged one
// gives the default thresholds, with a warning).
bool open_data(Context& c, const QString& folder, Access access, bool with_thresholds) {
    c.dir = std::make_unique<DataDir>(folder);
    if (!QFileInfo(c.dir->data_dir()).isDir()) {
        fail(c.err, QStringLiteral("there is no data folder %1. Name the folder that holds "
                                   "MNVDATA with --data-dir DIR or MANTIVO_HOME.")
                        .arg(QDir::toNativeSeparators(c.dir->data_dir())));
        return false;
    }
    QString error;
    if (!check_data_folder(c.dir->data_dir(), error)) {
        fail(c.err, error);
        return false;
    }
    c.lock = std::make_unique<WriterLock>(*c.dir);
    c.writes = access == Access::Write;
    switch (c.lock->acquire(error)) {
        case WriterLock::Result::Held:
            break;
        case WriterLock::Result::Busy:
            fail(c.err, error);
            return false;
        case WriterLock::Result::Unavailable:
            c.lock.reset();
            if (access == Access::Write) {
                fail(c.err, error + QStringLiteral(" Nothing was imported."));
                return false;
            }
            c.lock_unavailable = error;
            break;
    }
    bool repaired = false;
    if (!open_store(*c.dir, error, &repaired)) {
        fail(c.err, error);
        return false;
    }
    if (repaired) {
        c.err << "mantivo: a change to the data folder that a stopped Mantivo window or command "
                 "had begun was finished first."
              << Qt::endl;
    }

    const QString settings = *c.dir->data_file(kSettingsFile);
    if (with_thresholds && is_present(settings) && !check_needed_file(settings, 0, error)) {
        fail(c.err, error);
        return false;
    }
    if (!apply_startup_values(*c.state, *c.dir, error)) {
        c.err << "mantivo: " << error << " The default thresholds apply." << Qt::endl;
    }
    const QString car_info = *c.dir->data_file(kCarInfoFile);
    if (!is_present(car_info)) {
        return true;  // no vehicle set up yet
    }
    if (!check_needed_file(car_info, 0, error) ||
        !read_car_list(*c.state, *c.dir, c.count, error)) {
        fail(c.err, error);
        return false;
    }
    return true;
}

bool take_named_vehicle(Context& c, const QString& name, int& index) {
    QString error;
    if (!choose_vehicle(*c.state, c.count, name, index, error)) {
        c.err << "mantivo: " << error;
        c.err.flush();
        return false;
    }
    QString description;
    if (take_vehicle(*c.state, index, description) != VehicleLookup::Found) {
        fail(c.err, QStringLiteral("the mileage \"%1\" of %2 in carinfo.dat is no number.")
                        .arg(c.state->car_list[index].mileage,
                             vehicle_list_line(c.state->car_list[index])));
        return false;
    }
    return true;
}

// The status of the vehicle named, or of every listed vehicle. False when
// the vehicle named is none; failed when one's status could not be worked
// out (told on err; the others are still in report).
bool collect_status(Context& c, const QStringList& vehicles, QList<VehicleStatus>& report,
                    bool& failed) {
    QList<int> indices;
    if (!vehicles.isEmpty()) {
        int index = 0;
        if (!take_named_vehicle(c, vehicles.first(), index)) {
            return false;
        }
        indices.append(index);
    } else {
        for (int i = 1; i <= c.count && i <= kMaxVehicles; ++i) {
            if (is_listed_line(vehicle_list_line(c.state->car_list[i]))) {
                indices.append(i);
            }
        }
    }
    failed = false;
    for (int index : indices) {
        VehicleStatus status;
        QString error;
        if (!vehicle_status(*c.state, *c.dir, index, c.today, status, error)) {
            fail(c.err, error);
            failed = true;
            continue;
        }
        report.append(status);
    }
    return true;
}

// 2 when a status could not be worked out, else 1 when something is overdue.
int status_exit(const QList<VehicleStatus>& report, bool failed) {
    if (failed) {
        return kExitError;
    }
    for (const VehicleStatus& v : report) {
        if (v.overdue()) {
            return kExitOverdue;
        }
    }
    return kExitOk;
}

int run_status(Context& c, const QStringList& vehicles, bool json) {
    QList<VehicleStatus> report;
    bool failed = false;
    if (!collect_status(c, vehicles, report, failed)) {
        return kExitError;
    }
    if (json) {
        c.out << QString::fromUtf8(status_json(report, c.today));
    } else if (report.isEmpty() && !failed) {
        c.out << "No vehicles.\n";
    } else {
        c.out << status_text(report);
    }
    c.out.flush();
    return status_exit(report, failed);
}

// The status as a desktop notification, or as text on out where the desktop
// has no notification service (cron mails it). Nothing due: nothing told.
int run_remind(Context& c, const QStringList& vehicles, const QString& folder) {
    QList<VehicleStatus> report;
    bool failed = false;
    if (!collect_status(c, vehicles, report, failed)) {
        return kExitError;
    }
    // Everything is read: the lock goes now, so that the window the
    // notification's action starts can take it.
    c.lock.reset();
    const Reminder reminder = reminder_for(report);
    QString why;
    if (!reminder.empty() && !notify_desktop(reminder, QCoreApplication::applicationFilePath(),
                                             folder, kActionWaitMs, why)) {
        c.out << reminder.text();
        c.out.flush();
    }
    return status_exit(report, failed);
}

bool read_range_date(Context& c, const QCommandLineParser& parser, const QCommandLineOption& option,
                     QDate& date) {
    if (!parser.isSet(option)) {
        return true;
    }
    date = parse_command_date(parser.value(option), c.today);
    if (!date.isValid()) {
        fail(c.err, QStringLiteral("\"%1\" is no date (write 2024-06-15 or 6/15/2024).")
                        .arg(parser.value(option)));
        return false;
    }
    return true;
}

int run_export(Context& c, const QString& vehicle, bool fuel, QDate from, QDate to,
               const QString& output) {
    int index = 0;
    if (!take_named_vehicle(c, vehicle, index)) {
        return kExitError;
    }
    QString csv;
    QString error;
    const bool ok = fuel ? export_fuel_csv(*c.state, *c.dir, from, to, csv, error)
                         : export_maint_csv(*c.state, *c.dir, from, to, csv, error);
    if (!ok) {
        return fail(c.err,
                    vehicle_list_line(c.state->car_list[index]) + QStringLiteral(": ") + error);
    }
    if (output.isEmpty() || output == QLatin1String("-")) {
        c.out << csv;
        c.out.flush();
        return kExitOk;
    }
    if (!save_whole_file(output, csv.toUtf8(), error)) {
        return fail(c.err, error);
    }
    return kExitOk;
}

// A fill-up in the vehicle's units and economy figure.
QString row_text(const ImportRow& row, const VehicleUnits& units) {
    const double shown = units.is_default()
                             ? double(row.entry.mpg)
                             : shown_economy(single_as_decimal(row.entry.mpg), units);
    return QStringLiteral("line %1: %2  %3 %4  %5 %6  %7 %8")
        .arg(row.line)
        .arg(ole_to_date(row.entry.date).toString(Qt::ISODate))
        .arg(row.entry.mileage)
        .arg(distance_name(units.distance))
        .arg(double(row.entry.gallons))
        .arg(fuel_name(units.fuel))
        .arg(format_picture(shown, u"0.00"), economy_name(units.economy));
}

// "1 row" or "3 rows".
QString rows(int n) {
    return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n);
}

// What the import says once about the file (units, folded partial
// fill-ups, values not kept), after its report.
void tell_notes(Context& c, const ImportPlan& plan) {
    for (const QString& note : plan.notes) {
        c.out << note << '\n';
    }
}

int run_import(Context& c, const QString& vehicle, const QString& file_name, bool dry_run,
               const ImportOptions& options) {
    int index = 0;
    if (!take_named_vehicle(c, vehicle, index)) {
        return kExitError;
    }
    SharedState& state = *c.state;
    const QString line = vehicle_list_line(state.car_list[index]);
    if (!state.gas_log_on) {
        return fail(c.err, line + QStringLiteral(": this vehicle keeps no fuel log."));
    }
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(c.err,
                    QStringLiteral("could not read %1: %2").arg(file_name, file.errorString()));
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    // The fuel log as the main screen loads it, sorted by mileage; read whole
    // or not at all (the main screen's load would create a missing one).
    QString error;
    QString log_path;
    if (!c.dir->data_file(fuel_log_file_name(state.car_file), log_path, error) ||
        !check_needed_file(log_path, kGasEntrySize, error)) {
        return fail(c.err,
                    line + QStringLiteral(": ") + error + QStringLiteral(" Nothing was imported."));
    }
    const FuelFigures figures = compute_fuel_figures(state, *c.dir);
    if (!figures.ok) {
        return fail(c.err, line + QStringLiteral(": ") + figures.error);
    }
    VehicleUnits units;
    if (!read_vehicle_units(*c.dir, state.car_list[index], units, error)) {
        return fail(c.err,
                    line + QStringLiteral(": ") + error + QStringLiteral(" Nothing was imported."));
    }
    ImportPlan plan;
    if (!plan_fuel_import(state, units, text, options, c.today, plan, error)) {
        return fail(c.err, file_name + QStringLiteral(": ") + error);
    }
    if (!plan.refusals.isEmpty()) {
        c.err << "mantivo: " << file_name << ": nothing was imported; "
              << (plan.refusals.size() == 1 ? "this row is" : "these rows are") << " refused:\n";
        for (const QString& refusal : plan.refusals) {
            c.err << "  " << refusal << '\n';
        }
        c.err.flush();
        return kExitError;
    }
    if (plan.rows.isEmpty()) {
        c.out << "Nothing to add to " << line << ": "
              << (plan.skipped == 1 ? QStringLiteral("the file's one row is")
                                    : QStringLiteral("all %1 rows are").arg(plan.skipped))
              << " already in its fuel log. Nothing was written.\n";
        tell_notes(c, plan);
        c.out.flush();
        return kExitOk;
    }
    if (dry_run) {
        c.out << "Would add " << plan.rows.size() << " fill-up(s) to " << line << ":\n";
        for (const ImportRow& row : plan.rows) {
            c.out << "  " << row_text(row, units) << '\n';
            for (const QString& question : row.questions) {
                c.out << "    the update dialog would ask: " << question << '\n';
            }
        }
        if (plan.skipped > 0) {
            c.out << "Would skip " << rows(plan.skipped) << " already in its fuel log.\n";
        }
        c.out << "Its mileage would become " << plan.rows.constLast().mileage_text
              << ". Nothing was written.\n";
        tell_notes(c, plan);
        if (!c.lock_unavailable.isEmpty()) {
            c.out << "The import itself would fail: " << c.lock_unavailable << '\n';
        }
        c.out.flush();
        return kExitOk;
    }
    if (!apply_fuel_import(state, *c.dir, plan, c.today, error)) {
        return fail(c.err, error);
    }
    c.out << "Added " << plan.rows.size() << " fill-up(s) to " << line << "; its mileage is now "
          << plan.rows.constLast().mileage_text << '.';
    if (plan.skipped > 0) {
        c.out << " Skipped " << rows(plan.skipped) << " already in its fuel log.";
    }
    c.out << '\n';
    tell_notes(c, plan);
    c.out.flush();
    return kExitOk;
}

}  // namespace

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
            return true;  // a command (or a word that is none, which is told as such)
        }
    }
    return false;
}

QString folder_holding_data(const QString& folder) {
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
    if (QFileInfo(QDir(current_dir).filePath(QStringLiteral("MNVDATA"))).isDir()) {
        return QDir::cleanPath(current_dir);
    }
    return QDir::cleanPath(QDir(home_dir).filePath(QStringLiteral("Mantivo")));
}

bool window_options(const QStringList& arguments, QString& data_dir_option, QString& error) {
    QCommandLineParser parser;
    const QCommandLineOption data_dir = make_data_dir_option();
    parser.addOption(data_dir);
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unknown command: %1").arg(parser.positionalArguments().first());
        return false;
    }
    data_dir_option = parser.value(data_dir);
    return true;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QDate today,
        const QString& mantivo_home, const QString& current_dir, const QString& home_dir) {
    const QString program = arguments.value(0, QStringLiteral("mantivo"));
    const QCommandLineOption data_dir = make_data_dir_option();
    const QCommandLineOption today_opt = today_option();

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(data_dir);
    parser.addOption(today_opt);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("status, remind, export or import-fuel."),
                                 QStringLiteral("[command]"));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments)) {
        return fail(err, parser.errorText() + QStringLiteral(" (mantivo --help tells more)"));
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
        return parser.isSet(help) ? kExitOk : kExitError;
    }

    // The command's own options.
    const QString command = positional.first();
    QCommandLineParser sub;
    sub.addHelpOption();
    sub.addOption(data_dir);
    sub.addOption(today_opt);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Report as JSON."));
    const QCommandLineOption fuel(QStringLiteral("fuel"), QStringLiteral("Export the fuel log."));
    const QCommandLineOption maintenance(QStringLiteral("maintenance"),
                                         QStringLiteral("Export the maintenance log."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("Only entries on or after DATE."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Only entries on or before DATE."),
                                QStringLiteral("DATE"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the CSV to FILE instead of the screen."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption dry_run(QStringLiteral("dry-run"),
                                     QStringLiteral("Show what would be added; write nothing."));
    const QCommandLineOption units_option(
        QStringLiteral("units"),
        QStringLiteral("The units of a file that does not name them: distance mi or km, fuel "
                       "gal (US), impgal or l (default: the vehicle's own)."),
        QStringLiteral("DIST,FUEL"));
    const QCommandLineOption date_order_option(
        QStringLiteral("date-order"),
        QStringLiteral("How the file's dates are written: mdy (6/15/2024), dmy (15/6/2024) or "
                       "ymd (24-06-15)."),
        QStringLiteral("ORDER"));
    const QCommandLineOption columns_option(
        QStringLiteral("columns"),
        QStringLiteral("The header names of the date, odometer and fuel columns of a file of "
                       "another shape."),
        QStringLiteral("date=COL,odometer=COL,fuel=COL"));
    int wanted_min = 0;
    int wanted_max = 0;
    if (command == QLatin1String("status")) {
        sub.setApplicationDescription(QStringLiteral(
            "For each vehicle, or the one named: its mileage, the service notice and the items "
            "due, overdue and due soon by mileage and by date, as its main screen shows them.\n"
            "Exit status: 0 when nothing is overdue, 1 when something is, 2 on an error."));
        sub.addOption(json);
        sub.addPositionalArgument(QStringLiteral("status"), QString(), QStringLiteral("status"));
        sub.addPositionalArgument(QStringLiteral("VEHICLE"),
                                  QStringLiteral("The vehicle (all when left out)."),
                                  QStringLiteral("[VEHICLE]"));
        wanted_max = 1;
    } else if (command == QLatin1String("remind")) {
        const QString about = QStringLiteral(
            "What status works out, as one desktop notification when something is overdue, "
            "due or due soon; its \"Open Mantivo\" action starts the window on the same data "
            "folder (remind waits for it at most %1 minutes). Where the desktop has no "
            "notification service the same text goes to standard output. Nothing due: nothing "
            "is told.\nExit status: 0 when nothing is overdue, 1 when something is, 2 on an "
            "error.");
        sub.setApplicationDescription(about.arg(kActionWaitMs / 60000));
        sub.addPositionalArgument(QStringLiteral("remind"), QString(), QStringLiteral("remind"));
        sub.addPositionalArgument(QStringLiteral("VEHICLE"),
                                  QStringLiteral("The vehicle (all when left out)."),
                                  QStringLiteral("[VEHICLE]"));
        wanted_max = 1;
    } else if (command == QLatin1String("export")) {
        sub.setApplicationDescription(QStringLiteral(
            "A vehicle's fuel or maintenance log as CSV (UTF-8, a header row, ISO dates), in the "
            "order the log windows show it. The fuel log's columns are date, mileage, gallons, "
            "mpg; a vehicle in other units has them named after its units (mileage_km, "
            "imperial_gallons or litres, mpg_imperial, km_per_l or l_per_100km), and import-fuel "
            "reads such a file back in those units."));
        sub.addOptions({fuel, maintenance, from, to, output});
        sub.addPositionalArgument(QStringLiteral("export"), QString(), QStringLiteral("export"));
        sub.addPositionalArgument(QStringLiteral("VEHICLE"), QStringLiteral("The vehicle."));
        wanted_min = wanted_max = 1;
    } else if (command == QLatin1String("import-fuel")) {
        sub.setApplicationDescription(QStringLiteral(
            "Adds the fill-ups of a CSV file to a vehicle's fuel log. Known by their headers: "
            "this program's export (date, odometer or mileage, gallons: in the vehicle's own "
            "units; columns named after other units, mileage_km, imperial_gallons or litres, "
            "in those units), LubeLogger's fuel records, Fuelly's export, Fuelio's (\"## Vehicle\" "
            "and "
            "\"## Log\") and Drivvo's (\"##Refuelling\"); any other CSV with --columns. A comma "
            "or a semicolon between fields. Dates ISO, month first or day first: a file whose "
            "dates read both ways needs --date-order. The trackers' figures are converted into "
            "the vehicle's units; their partial fill-ups are added to the next full one; cost, "
            "notes and tags are not kept. A row the fuel log already holds (same date, odometer "
            "and fuel) is skipped and counted. Every other row is checked as the mileage and "
            "fuel update checks it (fuel as its box of 5 characters takes it); all of them are "
            "added or none."));
        sub.addOptions({dry_run, units_option, date_order_option, columns_option});
        sub.addPositionalArgument(QStringLiteral("import-fuel"), QString(),
                                  QStringLiteral("import-fuel"));
        sub.addPositionalArgument(QStringLiteral("VEHICLE"), QStringLiteral("The vehicle."));
        sub.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The CSV file."));
        wanted_min = wanted_max = 2;
    } else {
        return fail(err,
                    QStringLiteral("unknown command \"%1\" (mantivo --help lists the commands)")
                        .arg(command));
    }
    if (!sub.parse(QStringList{program} + positional.mid(1))) {
        return fail(
            err, sub.errorText() + QStringLiteral(" (mantivo %1 --help tells more)").arg(command));
    }
    if (parser.isSet(help) || sub.isSet(QStringLiteral("help"))) {
        out << sub.helpText();
        out.flush();
        return kExitOk;
    }
    const QStringList args = sub.positionalArguments();
    if (args.size() < wanted_min || args.size() > wanted_max) {
        return fail(err, QStringLiteral("%1 takes %2 (mantivo %1 --help tells more)")
                             .arg(command, wanted_min == 0 ? QStringLiteral("at most one vehicle")
                                           : command == QLatin1String("export")
                                               ? QStringLiteral("one vehicle")
                                               : QStringLiteral("a vehicle and a file")));
    }

    Context c{out, err, today};
    const QString today_text =
        sub.isSet(today_opt) ? sub.value(today_opt) : parser.value(today_opt);
    if (!today_text.isEmpty()) {
        c.today = QDate::fromString(today_text, QStringLiteral("yyyy-MM-dd"));
        if (!c.today.isValid()) {
            return fail(err, QStringLiteral("--today takes a date such as 2024-06-15"));
        }
    }
    const QString data_dir_value =
        sub.isSet(data_dir) ? sub.value(data_dir) : parser.value(data_dir);
    const bool writes = command == QLatin1String("import-fuel") && !sub.isSet(dry_run);
    const bool reports_status =
        command == QLatin1String("status") || command == QLatin1String("remind");
    const QString folder = working_folder(data_dir_value, mantivo_home, current_dir, home_dir);
    if (!open_data(c, folder, writes ? Access::Write : Access::Read, reports_status)) {
        return kExitError;
    }

    if (command == QLatin1String("status")) {
        return run_status(c, args, sub.isSet(json));
    }
    if (command == QLatin1String("remind")) {
        return run_remind(c, args, folder);
    }
    if (command == QLatin1String("export")) {
        if (sub.isSet(fuel) == sub.isSet(maintenance)) {
            return fail(err, QStringLiteral("export takes one of --fuel and --maintenance"));
        }
        QDate lo;
        QDate hi;
        if (!read_range_date(c, sub, from, lo) || !read_range_date(c, sub, to, hi)) {
            return kExitError;
        }
        if (lo.isValid() && hi.isValid() && hi < lo) {
            return fail(err, QStringLiteral("--to lies before --from"));
        }
        return run_export(c, args.first(), sub.isSet(fuel), lo, hi, sub.value(output));
    }
    ImportOptions import_options;
    QString option_error;
    if (sub.isSet(units_option) &&
        !units_from_option(sub.value(units_option), import_options, option_error)) {
        return fail(err, option_error);
    }
    if (sub.isSet(date_order_option) &&
        !date_order_from_option(sub.value(date_order_option), import_options.date_order)) {
        return fail(err, QStringLiteral("--date-order takes mdy, dmy or ymd"));
    }
    if (sub.isSet(columns_option)) {
        ColumnMap map;
        if (!column_map_from_option(sub.value(columns_option), map, option_error)) {
            return fail(err, option_error);
        }
        import_options.columns = map;
    }
    return run_import(c, args[0], args[1], sub.isSet(dry_run), import_options);
}

}  // namespace mantivo::cli

#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "cli/commands/session.h"
#include "store/result.h"

namespace mantivo::cli {

// A word a command takes after its name.
struct Argument {
    QString name;         // VEHICLE, as its help lists it
    QString description;  // what its help says of it
    QString syntax;       // as the usage line writes it ([VEHICLE]); the name when empty
};

// A command line as the command's own options parsed it: its words after
// the command's name, as many as it takes, and the date taken as today.
struct Invocation {
    const QCommandLineParser& parser;
    QStringList arguments;
    QDate today;
};

// The date an option (--from, --to) gives, as the commands read dates;
// invalid when the option is not given. Refused with the reason when its
// text is no date.
Result<QDate> option_date(const Invocation& call, const QCommandLineOption& option);

// A command whose options and arguments are all checked, ready to run on
// the data folder. run's value is the exit status; its failure is told as an
// error (exit status 2).
struct Plan {
    // A writing command that only shows what it would do (--dry-run) reads.
    bool dry_run = false;
    std::function<Result<int>(Session&)> run;
};

// One command of the command line. The registry (registry.h) lists them;
// mantivo --help, the command's own --help and the dispatcher read them from
// there.
struct Command {
    QString name;
    // Its entry in the Commands paragraph of mantivo --help: the usage after
    // the name (each further line goes on under the first), and what it does
    // in lines.
    QStringList usage;
    QStringList summary;
    QString about;  // what mantivo NAME --help says before its options
    QList<QCommandLineOption> options;
    QList<Argument> arguments;
    int required_arguments = 0;  // the first ones; the others may be left out
    QString arguments_wanted;    // "a vehicle and a file": told when the count is wrong
    Access access = Access::Read;
    // Its answer depends on the thresholds: a settings.dat that cannot be
    // read is an error.
    bool reads_thresholds = false;
    // Checks the options and arguments, before the data folder is touched.
    std::function<Result<Plan>(const Invocation&)> prepare;
};

}  // namespace mantivo::cli

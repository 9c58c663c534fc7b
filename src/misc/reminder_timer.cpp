#include "misc/reminder_timer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

namespace mantivo {
namespace {

// systemctl answers at once when a user manager runs; one that hangs is none.
constexpr int kSystemctlTimeoutMs = 20000;

// The program's path as a condition's value: systemd reads it as it stands,
// up to the end of the line, with only "%" (a specifier) to be doubled. A
// path with a control character or ending in a blank or a backslash cannot
// be written so: empty.
QString condition_path(const QString& program) {
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return QString();
        }
    }
    if (program.isEmpty() || program.back().isSpace() || program.back() == QLatin1Char('\\')) {
        return QString();
    }
    return QString(program).replace(QLatin1Char('%'), QStringLiteral("%%"));
}

bool write_unit(const QString& path, const QByteArray& text, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString command_words(const QStringList& arguments) {
    return QStringLiteral("systemctl --user ") + arguments.join(QLatin1Char(' '));
}

// Waits until the started process ends, or for the time-out: on the thread
// of the event loop through that loop, so the windows keep painting. False
// when it did not end in time.
bool wait_for_end(QProcess& process) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        return process.waitForFinished(kSystemctlTimeoutMs);
    }
    if (process.state() == QProcess::NotRunning) {
        return true;
    }
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kSystemctlTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return process.state() == QProcess::NotRunning;
}

// What a finished systemctl call tells: true when it ran and exited with 0;
// otherwise error says why. output: what it printed.
bool outcome_of(QProcess& process, const QString& command, QString& error, QString* output) {
    if (output) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString told = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        error = QStringLiteral("%1 failed: %2")
                    .arg(command, told.isEmpty()
                                      ? QStringLiteral("exit status %1").arg(process.exitCode())
                                      : told);
        return false;
    }
    return true;
}

// The timer's state from an is-active call: it prints the unit's state when
// the manager answers ("active", "inactive" for a unit it does not know) and
// ends with 3 when it is not active; without a manager it prints nothing.
ReminderTimer::State state_from(bool answered, const QString& output, QString& why) {
    if (answered) {
        return output == QLatin1String("active") ? ReminderTimer::State::On
                                                 : ReminderTimer::State::Off;
    }
    if (output.isEmpty()) {
        return ReminderTimer::State::NoManager;
    }
    why.clear();
    return ReminderTimer::State::Off;
}

// One is-active call under way, owned by the window that asked: when the
// window goes first, the call ends with it and answers nobody.
class StateQuery : public QObject {
public:
    explicit StateQuery(QObject* owner) : QObject(owner) {}
    ~StateQuery() override { process.disconnect(); }  // killed by its end: no answer

    QProcess process;
    QTimer time_out;
};

}  // namespace

ReminderTimer::ReminderTimer(QString program, QString working_folder, QString unit_folder,
                             QString systemctl)
    : program_(std::move(program)),
      working_folder_(QDir::cleanPath(QDir(working_folder).absolutePath())),
      unit_folder_(std::move(unit_folder)),
      systemctl_(std::move(systemctl)) {}

QString ReminderTimer::user_unit_folder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/systemd/user");
}

QString ReminderTimer::unit_name() const {
    // The folder as the file system knows it, so two spellings of one folder
    // share one timer.
    const QString canonical = QFileInfo(working_folder_).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? working_folder_ : canonical;
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("mantivo-remind-") + QString::fromLatin1(hash.left(12));
}

QString ReminderTimer::timer_path() const {
    return unit_folder_ + QLatin1Char('/') + unit_name() + QStringLiteral(".timer");
}

QString ReminderTimer::service_path() const {
    return unit_folder_ + QLatin1Char('/') + unit_name() + QStringLiteral(".service");
}

QString ReminderTimer::quoted_word(const QString& word) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            quoted += QLatin1Char('\\') + c;
        } else if (c == QLatin1Char('%')) {
            quoted += QStringLiteral("%%");
        } else if (c == QLatin1Char('$')) {
            quoted += QStringLiteral("$$");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            // A line break would end the setting: written as an escape.
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}

QByteArray ReminderTimer::service_text() const {
    // The folder goes in one word with its option, so whatever it is called
    // it stays the option's value.
    const QString exec = quoted_word(program_) + QLatin1Char(' ') +
                         quoted_word(QStringLiteral("remind")) + QLatin1Char(' ') +
                         quoted_word(QStringLiteral("--data-dir=") + working_folder_);
    QString text = QStringLiteral(
        "[Unit]\n"
        "Description=Mantivo: a desktop notification when service is due\n");
    // A timer left behind when the program was removed (its units lie in the
    // user's home, out of the package's reach) finds the program gone: the
    // service is then skipped, which is no failure, instead of failing daily.
    const QString condition = condition_path(program_);
    if (!condition.isEmpty()) {
        text += QStringLiteral("ConditionFileIsExecutable=") + condition + QLatin1Char('\n');
    }
    text += QStringLiteral(
                "\n"
                "[Service]\n"
                "Type=oneshot\n"
                "ExecStart=%1\n"
                "# remind ends with 1 when something is overdue: news, not a failure.\n"
                "SuccessExitStatus=1\n"
                "# The window that the notification's \"Open Mantivo\" starts outlives remind.\n"
                "KillMode=process\n")
                .arg(exec);
    return text.toUtf8();
}

QByteArray ReminderTimer::timer_text() const {
    return QByteArrayLiteral(
        "[Unit]\n"
        "Description=Mantivo: daily reminder when service is due\n"
        "\n"
        "[Timer]\n"
        "OnCalendar=daily\n"
        "# A day the computer was off is made up for at the next start.\n"
        "Persistent=true\n"
        "\n"
        "[Install]\n"
        "WantedBy=timers.target\n");
}

bool ReminderTimer::systemctl(const QStringList& arguments, QString& error, QString* output) const {
    QProcess process;
    process.start(systemctl_, QStringList{QStringLiteral("--user")} + arguments);
    const QString command = command_words(arguments);
    // A program that cannot be started fails at once (errorOccurred).
    if (!process.waitForStarted(kSystemctlTimeoutMs)) {
        error = QStringLiteral("%1: %2").arg(command, process.errorString());
        return false;
    }
    if (!wait_for_end(process)) {
        process.kill();
        process.waitForFinished();
        error = QStringLiteral("%1 did not answer.").arg(command);
        return false;
    }
    return outcome_of(process, command, error, output);
}

QStringList ReminderTimer::is_active_arguments() const {
    return {QStringLiteral("is-active"), unit_name() + QStringLiteral(".timer")};
}

ReminderTimer::State ReminderTimer::state(QString& why) const {
    QString output;
    const bool answered = systemctl(is_active_arguments(), why, &output);
    return state_from(answered, output, why);
}

void ReminderTimer::ask_state(QObject* receiver,
                              std::function<void(State state, const QString& why)> done) const {
    auto* query = new StateQuery(receiver);
    QProcess& process = query->process;
    const QString command = command_words(is_active_arguments());
    // Called once: the process's end, its failure to start or the time-out.
    const auto answer = [query, done](State state, const QString& why) {
        query->time_out.stop();
        query->process.disconnect();
        query->deleteLater();
        done(state, why);
    };
    QObject::connect(&process, &QProcess::finished, query, [&process, command, answer] {
        QString why;
        QString output;
        const bool answered = outcome_of(process, command, why, &output);
        const State state = state_from(answered, output, why);
        answer(state, why);
    });
    QObject::connect(&process, &QProcess::errorOccurred, query,
                     [&process, command, answer](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             answer(State::NoManager,
                                    QStringLiteral("%1: %2").arg(command, process.errorString()));
                         }
                     });
    query->time_out.setSingleShot(true);
    QObject::connect(&query->time_out, &QTimer::timeout, query, [&process, command, answer] {
        process.kill();
        answer(State::NoManager, QStringLiteral("%1 did not answer.").arg(command));
    });
    query->time_out.start(kSystemctlTimeoutMs);
    process.start(systemctl_, QStringList{QStringLiteral("--user")} + is_active_arguments());
}

bool ReminderTimer::switch_on(QString& error) const {
    if (!QDir().mkpath(unit_folder_)) {
        error = QStringLiteral("Could not make the folder %1.").arg(unit_folder_);
        return false;
    }
    const QString timer = unit_name() + QStringLiteral(".timer");
    if (write_unit(service_path(), service_text(), error) &&
        write_unit(timer_path(), timer_text(), error) &&
        systemctl({QStringLiteral("daemon-reload")}, error) &&
        systemctl({QStringLiteral("enable"), QStringLiteral("--now"), timer}, error)) {
        return true;
    }
    // Nothing half done is left: the units go again.
    QFile::remove(timer_path());
    QFile::remove(service_path());
    QString ignored;
    (void)systemctl({QStringLiteral("daemon-reload")}, ignored);
    return false;
}

bool ReminderTimer::switch_off(QString& error) const {
    const bool stopped = systemctl({QStringLiteral("disable"), QStringLiteral("--now"),
                                    unit_name() + QStringLiteral(".timer")},
                                   error);
    for (const QString& path : {timer_path(), service_path()}) {
        if (QFileInfo::exists(path) && !QFile::remove(path) && stopped) {
            error = QStringLiteral("Could not remove %1.").arg(path);
            return false;
        }
    }
    QString reload_error;
    const bool reloaded = systemctl({QStringLiteral("daemon-reload")}, reload_error);
    if (stopped && !reloaded) {
        error = reload_error;
    }
    return stopped && reloaded;
}

}  // namespace mantivo

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace mantivo {

// The daily desktop reminder of one data folder: a systemd user timer and the
// service it starts, which runs "<program> remind --data-dir=<folder>". The
// units are named after a hash of the folder, so several folders have several
// timers. The unit files are written into the user's systemd folder
// ($XDG_CONFIG_HOME/systemd/user) and the timer is started and stopped
// through the user manager, by running systemctl with an argument list.
class ReminderTimer {
public:
    enum class State {
        On,         // the timer runs
        Off,        // the user manager runs, the timer does not
        NoManager,  // no user manager to be reached: no timer can be had
    };

    // program: the path of the running program; working_folder: the folder
    // that holds MNVDATA; unit_folder: where the unit files go; systemctl:
    // the command that reaches the user manager (tests put a stand-in here).
    ReminderTimer(QString program, QString working_folder, QString unit_folder,
                  QString systemctl = QStringLiteral("systemctl"));

    // $XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user.
    static QString user_unit_folder();

    // "mantivo-remind-<12 hex digits>", the name of both units without the
    // ".timer" or ".service".
    QString unit_name() const;
    QString timer_path() const;
    QString service_path() const;

    // The unit files' contents.
    QByteArray service_text() const;
    QByteArray timer_text() const;

    // The timer's state as the user manager tells it; why says what failed
    // when it is NoManager.
    State state(QString& why) const;
    // The same without waiting for the answer: done gets it from the event
    // loop once systemctl has ended (or after its time-out), unless receiver
    // is gone by then.
    void ask_state(QObject* receiver,
                   std::function<void(State state, const QString& why)> done) const;

    // Writes the units and starts the timer; on a failure nothing is left
    // behind and error says why.
    [[nodiscard]] bool switch_on(QString& error) const;
    // Stops the timer and removes its units. False with error when the user
    // manager refused; the unit files are removed all the same.
    [[nodiscard]] bool switch_off(QString& error) const;

    // One word of an ExecStart= line, quoted so that systemd reads back the
    // word as it stands: within double quotes, with backslash, quote and
    // control characters escaped, "%" (a specifier) and "$" (a variable)
    // doubled.
    static QString quoted_word(const QString& word);

private:
    // Runs systemctl --user with arguments; false with error on a failure.
    // On the thread of the program's event loop the loop keeps running while
    // systemctl does.
    bool systemctl(const QStringList& arguments, QString& error, QString* output = nullptr) const;
    QStringList is_active_arguments() const;

    QString program_;
    QString working_folder_;
    QString unit_folder_;
    QString systemctl_;
};

}  // namespace mantivo

#pragma once

#include "ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mantivo {

// SettingsDialog (window frmsettings): the due thresholds of settings.dat, and the daily desktop
// reminder of this data folder.
class SettingsDialog : public ui::Form {
    Q_OBJECT

public:
    SettingsDialog(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

    // The command that reaches the user manager for the reminder's timer:
    // "systemctl" unless a test put a stand-in here.
    static void set_systemctl_command(const QString& command);

private:
    void cmdok_Click();
    bool refuse_unless_digits(QLineEdit* box);
    void refuse(QLineEdit* box, const QString& message);
    // Asks the user manager for the timer's state and shows it in the box;
    // asking_shows: the box cannot be ticked until the answer comes.
    void show_reminder_state(bool asking_shows);
    void chkremind_Click(bool checked);

    QLineEdit* lo_;
    QLineEdit* hi_;
    QLineEdit* txtduesoon_;
    QPushButton* cmdok_;
    QPushButton* cmdcancel_;
    QCheckBox* chkremind_;
    bool switching_ = false;  // systemctl switches the timer on or off
    int asked_ = 0;           // the questions asked of the user manager so far
};

}  // namespace mantivo

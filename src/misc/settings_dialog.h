#pragma once

#include <QString>
#include <optional>

#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mantivo {

// SettingsDialog (window frmsettings): the due thresholds of settings.dat, the daily desktop
// reminder of this data folder, and the folder's currency (mantivo.currency).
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
    // Shows the folder's currency in the list; a currency file that cannot be
    // read leaves the list disabled, saying why.
    void show_currency();
    // Before anything is saved: when the currency chosen is another than the
    // folder's, asks whether to relabel the amounts; to_save is then the
    // choice. False when the user says no (the list shows the folder's again).
    bool confirm_currency(std::optional<QString>& to_save);
    // After the thresholds are saved; false, told, when the save failed.
    bool save_currency(const QString& code);

    QLineEdit* lo_;
    QLineEdit* hi_;
    QLineEdit* txtduesoon_;
    QPushButton* cmdok_;
    QPushButton* cmdcancel_;
    QCheckBox* chkremind_;
    QComboBox* cbocurrency_;
    QString currency_;        // the folder's, as read when the dialog loaded
    bool switching_ = false;  // systemctl switches the timer on or off
    int asked_ = 0;           // the questions asked of the user manager so far
};

}  // namespace mantivo

#pragma once

#include "backup/path_rules.h"
#include "ui/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace mantivo {

// BackupWindow (window frmBackup): where backups go and how often to be reminded, kept in
// bkinfo.dat, and the backup itself.
class BackupWindow : public ui::Form {
    Q_OBJECT

public:
    BackupWindow(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

    // The texts that show a path as an example, in the platform's form.
    static QString path_hint(PathRules rules, const QString& home);
    static QString complete_path_message(PathRules rules, const QString& home);

private:
    void chkbackup_Click();
    void Command3_Click();  // Save Settings
    void Command2_Click();  // BACKUP NOW!
    void Command4_Click();  // Exit Backup

    // Refuses a ticked reminder with an interval below 1 day.
    bool refuse_interval();
    // A backup folder, number of days or data folder holding a text that
    // bkinfo.dat cannot store is refused before anything is copied or written.
    bool refuse_unstorable();
    // Replaces bkinfo.dat with the window's settings and today's date.
    bool write_settings(QString& error);
    void show_interval(const QString& interval);

    PathRules rules_;
    QString home_;
    QCheckBox* chkbackup_;
    QLineEdit* txtbkdays_;
    QLineEdit* txtdir_;
};

}  // namespace mantivo

/*
 * Shows the backup settings form, which holds the reminder interval and the backup folder from
 * bkinfo.dat, lets the user save them, runs a backup, and closes. on_load fills the boxes, writing
 * defaults at once when the file is missing. Save Settings and Backup Now both run refuse_interval
 * and refuse_unstorable first; write_settings then turns the boxes into a BackupInfo dated today.
 * Backup Now also checks the typed folder against the platform's path rules before back_up_files
 * copies the data folder. Leaving the window ends the program when the shared state's
 * backup_wanted flag is set.
 */
#include "backup/backup_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/backup_copy.h"
#include "backup/backup_info.h"
#include "nav/routes.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/text_fields.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/program.h"
#include "ui/twips.h"

namespace mantivo {
namespace {

QString invalid_days_message() {
    return QStringLiteral("Error: Invalid number of days between backup.");
}

QString save_failed_message() {
    return QStringLiteral(
        "Error: Could not save the backup settings in bkinfo.dat. Nothing was changed.");
}

}  // namespace

// The example is built by example_path from the path rules and the home folder, ending in
// MNVBACKUP.
QString BackupWindow::path_hint(PathRules rules, const QString& home) {
    return QStringLiteral("(Must have a FULL path name with drive letter (i.e.  %1)")
        .arg(example_path(rules, home, QStringLiteral("MNVBACKUP")));
}

QString BackupWindow::complete_path_message(PathRules rules, const QString& home) {
    return QStringLiteral(
               "Error: Backup directory must be a complete path with a drive specification (for "
               "example: %1)")
        .arg(example_path(rules, home, QStringLiteral("MNVDATA")));
}

// rules_ and home_ are fixed here and used throughout, by the hint, the default folder and every
// path check of Backup Now.
BackupWindow::BackupWindow(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmBackup")),
      rules_(native_path_rules()),
      home_(QDir::homePath()) {
    setWindowTitle(QStringLiteral("Mantivo"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);

    auto* frame2 = ui::make_frame(this, QStringLiteral("Frame2"), QStringLiteral("Backup"));
    auto* label4 = ui::make_label(
        frame2, QStringLiteral("Label4"),
        QStringLiteral("It's a good idea to periodically back up the program's data files. You "
                       "may accept the backup settings below, or modify them. For no backup "
                       "reminder, uncheck the check box below. Make sure you save your new "
                       "settings by pressing the 'Save Settings' button."));
    label4->setWordWrap(true);
    auto* image = ui::make_label(frame2, QStringLiteral("Image1"), QString());
    image->setFixedSize(ui::scaled_px(32), ui::scaled_px(32));
    image->setScaledContents(true);
    image->setPixmap(ui::load_picture(context.dir, QStringLiteral("mantivo_car.ico")));
    auto* intro = new QHBoxLayout(frame2);
    intro->addWidget(image, 0, Qt::AlignTop);
    intro->addWidget(label4, 1);

    auto* frame1 = ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Backup Options"));
    chkbackup_ = ui::make_check(frame1, QStringLiteral("chkbackup"),
                                QStringLiteral("Remind me to backup after every"));
    txtbkdays_ = ui::make_box(frame1, QStringLiteral("txtbkdays"), 3, 40);
    auto* days = ui::make_label(frame1, QStringLiteral("Label6"), QStringLiteral("days"));
    auto* reminder_row = new QHBoxLayout;
    reminder_row->addWidget(chkbackup_);
    reminder_row->addWidget(txtbkdays_);
    reminder_row->addWidget(days);
    reminder_row->addStretch();
    auto* to = ui::make_label(frame1, QStringLiteral("Label1"), QStringLiteral("Backup files to:"));
    txtdir_ = new QLineEdit(frame1);
    txtdir_->setObjectName(QStringLiteral("txtdir"));
    auto* hint = ui::make_label(frame1, QStringLiteral("Label2"), path_hint(rules_, home_));
    hint->setWordWrap(true);
    auto* press = ui::make_label(
        frame1, QStringLiteral("Label5"),
        QStringLiteral("Press 'Save Settings' or 'Backup Now' to save your backup settings."));
    press->setWordWrap(true);
    auto* options = new QVBoxLayout(frame1);
    options->addLayout(reminder_row);
    options->addWidget(to);
    options->addWidget(txtdir_);
    options->addWidget(hint);
    options->addWidget(press);

    auto* save = ui::make_button(this, QStringLiteral("Command3"), QStringLiteral("Save Settings"));
    auto* now = ui::make_button(this, QStringLiteral("Command2"), QStringLiteral("BACKUP NOW!"));
    ui::set_bold(now);
    auto* exit = ui::make_button(this, QStringLiteral("Command4"), QStringLiteral("Exit Backup"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(now);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame2);
    layout->addWidget(frame1);
    layout->addLayout(buttons);

    connect(chkbackup_, &QCheckBox::clicked, this, &BackupWindow::chkbackup_Click);
    connect(save, &QPushButton::clicked, this, &BackupWindow::Command3_Click);
    connect(now, &QPushButton::clicked, this, &BackupWindow::Command2_Click);
    connect(exit, &QPushButton::clicked, this, &BackupWindow::Command4_Click);
    set_size_twips(6600, 5400);
}

// The box keeps the typed text only when its leading number is above 0; "abc" or "0" leaves the
// box unchecked, disabled and showing "0".
void BackupWindow::show_interval(const QString& interval) {
    const bool on = interval_days(interval) > 0;
    chkbackup_->setChecked(on);
    txtbkdays_->setEnabled(on);
    txtbkdays_->setText(on ? interval : QStringLiteral("0"));
}

void BackupWindow::on_load() {
    const DataDir& dir = context().dir;
    // A data folder that is not a directory gets an MNVDATA folder made in the working folder; a
    // failure here is only logged.
    if (!QFileInfo(dir.data_dir()).isDir() &&
        !QDir(dir.working_dir()).mkdir(QStringLiteral("MNVDATA"))) {
        qCWarning(lcMantivo) << "Could not make the data folder" << dir.data_dir();
    }
    const BackupInfoResult read = read_backup_info(dir);
    // Without a file, the defaults (reminder every 30 days, the default backup folder) are written
    // at once with today as the last backup, so the next exit finds a file.
    if (read.status == BackupInfoRead::Missing) {
        chkbackup_->setChecked(true);
        txtbkdays_->setEnabled(true);
        txtbkdays_->setText(QStringLiteral("30"));
        txtdir_->setText(default_backup_dir(rules_, home_));
        QString error;
        if (!write_settings(error)) {
            qCWarning(lcMantivo) << "Backup window:" << error;
            ui::MessageBoxes::error(this, save_failed_message());
        }
        return;
    }
    if (read.status == BackupInfoRead::Unreadable) {
        // Shown with the fields read so far; a field not read counts as empty.
        qCWarning(lcMantivo) << "Backup window:" << read.error;
    }
    // After a partial read, the fields not read are empty, so the boxes show empty text and the
    // reminder shows as off.
    txtdir_->setText(read.info.backup_dir);
    show_interval(read.info.interval);
}

// Unchecking stores "0" in the box; checking again leaves the "0", which refuse_interval rejects
// until the user types a number.
void BackupWindow::chkbackup_Click() {
    if (!chkbackup_->isChecked()) {
        txtbkdays_->setText(QStringLiteral("0"));
    }
    txtbkdays_->setEnabled(chkbackup_->isChecked());
}

bool BackupWindow::refuse_interval() {
    // Only a checked box is tested: "0.5", "" or "x" give a leading number below 1 and are
    // refused, while an unchecked box passes with any text.
    if (chkbackup_->isChecked() && interval_days(txtbkdays_->text()) < 1) {
        refuse(txtbkdays_, invalid_days_message());
        return true;
    }
    return false;
}

bool BackupWindow::refuse_unstorable() {
    // The backup folder is checked before the days box, and only the first refusal is shown.
    for (QLineEdit* box : {txtdir_, txtbkdays_}) {
        if (!text_field_can_hold(box->text())) {
            qCWarning(lcMantivo) << "Backup window: refused" << box->objectName() << box->text();
            refuse(box, unstorable_text_message());
            return true;
        }
    }
    // Field 2 is always written from the data folder, so a double quote there blocks every save
    // even when the user typed nothing wrong.
    const QString data_dir = data_dir_field(context().dir);
    if (!text_field_can_hold(data_dir)) {
        qCWarning(lcMantivo) << "Backup window: the data folder cannot be stored:" << data_dir;
        ui::MessageBoxes::error(this, unstorable_data_dir_message(data_dir));
        return true;
    }
    return false;
}

// Every save records today as the last backup, so saving settings restarts the reminder count just
// as a backup does.
bool BackupWindow::write_settings(QString& error) {
    if (!chkbackup_->isChecked()) {
        txtbkdays_->setText(QStringLiteral("0"));
    }
    const BackupInfo info{txtdir_->text(), data_dir_field(context().dir), context().clock->today(),
                          txtbkdays_->text()};
    return write_backup_info(context().dir, info, error);
}

void BackupWindow::Command3_Click() {
    if (refuse_interval() || refuse_unstorable()) {
        return;
    }
    QString error;
    if (!write_settings(error)) {
        // Nothing was saved: the window stays open to try again.
        qCWarning(lcMantivo) << "Save Settings:" << error;
        ui::MessageBoxes::error(this, save_failed_message());
        return;
    }
    // After Yes the backup runs, and the window then unloads whether that backup worked or not.
    if (ui::MessageBoxes::ask_yes_no(
            this, QStringLiteral("Backup Settings Saved. Would you like to backup now?"))) {
        Command2_Click();
    }
    // The registry is taken before unload() and is then used to show the selection screen.
    ui::FormRegistry& registry = forms();
    unload();
    nav::show_selection_screen(registry);
}

void BackupWindow::Command2_Click() {
    if (refuse_interval() || refuse_unstorable()) {
        return;
    }
    const QString p = txtdir_->text();
    // The disk prompt comes first; Cancel stops here, before the path is checked at all.
    if (asks_for_disk(rules_, p) &&
        !ui::MessageBoxes::ask_ok_cancel(
            this, QStringLiteral("Please insert your backup disk into the drive. If the backup "
                                 "directory does not exist, it will be created."))) {
        return;
    }
    if (!is_complete_path(rules_, p)) {
        ui::MessageBoxes::warning(this, complete_path_message(rules_, home_));
        return;
    }
    if (!backup_drive_reachable(rules_, p)) {
        qCWarning(lcMantivo) << "Backup: cannot reach the place of" << p;
        ui::MessageBoxes::error(this, QStringLiteral("Error: Backup failed. Cannot access the "
                                                     "backup drive. Or, your backup path is "
                                                     "invalid."));
        return;
    }
    // Only the last folder of the path is made. When it exists already, or
    // cannot be made, the copy below says whether the backup worked.
    QDir().mkdir(p);
    QString error;
    // Settings are written only after back_up_files succeeds, so a failed backup leaves bkinfo.dat
    // untouched by this click; error holds whichever of the two steps failed.
    if (!back_up_files(context().dir.data_dir(), p, error) || !write_settings(error)) {
        qCWarning(lcMantivo) << "Backup:" << error;
        ui::MessageBoxes::error(this, QStringLiteral("The backup FAILED. Make sure your drive and "
                                                     "directory settings are correct."));
        return;
    }
    ui::MessageBoxes::information(this, QStringLiteral("Backup completed successfully"));
}

void BackupWindow::Command4_Click() {
    // Opened by the reminder at exit, leaving the window ends the program.
    const bool end = context().state.backup_wanted;
    ui::FormRegistry& registry = forms();
    unload();
    // Without the flag the window just closes; with it, all forms are unloaded through the
    // registry and the program ends.
    if (end) {
        registry.unload_all_except(nullptr);
        ui::end_program();
    }
}

}  // namespace mantivo

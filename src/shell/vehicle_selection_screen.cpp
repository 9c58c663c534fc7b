/*
 * The program's home screen: the constructor builds the widgets, and on_load fills the list from
 * carinfo.dat, after which the list rows must stay in step with three members. line_positions_
 * maps each vehicle row to its car_list position; the trailing "<Setup New Car>" row has no entry.
 * vehicle_count_ holds the number of records read, and shown_list_ holds a digest of carinfo.dat
 * taken at that read. on_activate compares the file against that digest and re-reads the list when
 * it differs. A deletion goes through delete_vehicle and then patches the rows, positions and
 * digest in place. Opening, creating and restoring unload this screen before handing over to a nav
 * route.
 */
#include "shell/vehicle_selection_screen.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "backup/backup_copy.h"
#include "backup/backup_info.h"
#include "backup/backup_reminder.h"
#include "backup/path_rules.h"
#include "nav/routes.h"
#include "setup/setup_rules.h"
#include "shell/vehicle_selection_logic.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/program.h"
#include "ui/readable_colours.h"
#include "ui/twips.h"
#include "ui/user_settings.h"

namespace mantivo {
namespace {}  // namespace

VehicleSelectionScreen::VehicleSelectionScreen(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmSelectCar")) {
    setWindowTitle(QStringLiteral("Mantivo 2.0"));
    set_border(ui::Border::Fixed);

    // Title between two small pictures.
    const QPixmap car = ui::load_picture(context.dir, QStringLiteral("mantivo_car.ico"));
    auto* title = new QLabel(QStringLiteral("Mantivo"), this);
    title->setObjectName(QStringLiteral("Label2"));
    QFont title_font = title->font();
    title_font.setPointSizeF(ui::scaled_points(18));
    title_font.setBold(true);
    title->setFont(title_font);
    ui::set_text_colours(title, QColor(0, 0, 128));  // dark blue
    title->setAlignment(Qt::AlignCenter);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::make_picture(this, QStringLiteral("Image1"), car, 32));
    header->addWidget(title, 1);
    header->addWidget(ui::make_picture(this, QStringLiteral("Image2"), car, 32));

    // The vehicle frame.
    auto* vehicles =
        ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Select Vehicle"));
    lstCarlist_ = new QListWidget(vehicles);
    lstCarlist_->setObjectName(QStringLiteral("lstCarlist"));
    auto* hint =
        new QLabel(QStringLiteral("To set up a new vehicle, select <Setup New Car>"), vehicles);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setWordWrap(true);
    auto* select =
        ui::make_button(vehicles, QStringLiteral("Command1"), QStringLiteral("Select Vehicle"));
    // The Import button stands at the right end of Select Vehicle's row, in
    // the room beside it: both share the row's one cell, Select Vehicle
    // centred in it as before.
    auto* import =
        ui::make_button(vehicles, QStringLiteral("cmdimportfuel"), QStringLiteral("&Import..."));
    auto* buttons = new QGridLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(select, 0, 0, Qt::AlignHCenter);
    buttons->addWidget(import, 0, 0, Qt::AlignRight);
    auto* vehicles_layout = new QVBoxLayout(vehicles);
    vehicles_layout->addWidget(lstCarlist_, 1);
    vehicles_layout->addWidget(hint);
    vehicles_layout->addLayout(buttons);

    // The options frame.
    auto* options =
        ui::make_frame(this, QStringLiteral("Frame2"), QStringLiteral("Program Options"));
    auto* del =
        ui::make_button(options, QStringLiteral("Command2"), QStringLiteral("Delete Vehicle"));
    auto* settings =
        ui::make_button(options, QStringLiteral("cmdsettings"), QStringLiteral("Settings"));
    auto* backup =
        ui::make_button(options, QStringLiteral("Command3"), QStringLiteral("Backup..."));
    auto* help = ui::make_button(options, QStringLiteral("Command4"), QStringLiteral("Help"));
    auto* restore =
        ui::make_button(options, QStringLiteral("Command6"), QStringLiteral("Restore..."));
    auto* about = ui::make_button(options, QStringLiteral("Command7"), QStringLiteral("About..."));
    auto* exit =
        ui::make_button(options, QStringLiteral("Command5"), QStringLiteral("Exit Program"));
    QFont bold = exit->font();
    bold.setBold(true);
    exit->setFont(bold);
    auto* options_layout = new QGridLayout(options);
    options_layout->addWidget(del, 0, 0);
    options_layout->addWidget(settings, 0, 1);
    options_layout->addWidget(backup, 1, 0);
    options_layout->addWidget(help, 1, 1);
    options_layout->addWidget(restore, 2, 0);
    options_layout->addWidget(about, 2, 1);
    options_layout->addWidget(exit, 3, 0, 1, 2);  // twice as wide as the others

    // The status bar: a text panel and the time of day.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbStatusBar"));
    status->setSizeGripEnabled(false);
    auto* status_text = new QLabel(QStringLiteral("Status"), status);
    time_panel_ = new QLabel(status);
    time_panel_->setObjectName(QStringLiteral("sbTime"));
    status->addWidget(status_text, 1);
    status->addPermanentWidget(time_panel_);

    auto* frames = new QHBoxLayout;
    frames->addWidget(vehicles, 1);
    frames->addWidget(options, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->addLayout(header);
    layout->addLayout(frames, 1);
    layout->addWidget(status);

    // Enter on the screen presses Select Vehicle, which goes through Command1_Click.
    set_default_button(select);
    // Double-clicking any row, the "<Setup New Car>" row included, goes through
    // lstCarlist_DblClick, which tells the two kinds of row apart by their text.
    connect(lstCarlist_, &QListWidget::itemDoubleClicked, this, [this] { lstCarlist_DblClick(); });
    connect(select, &QPushButton::clicked, this, &VehicleSelectionScreen::Command1_Click);
    connect(del, &QPushButton::clicked, this, &VehicleSelectionScreen::Command2_Click);
    connect(import, &QPushButton::clicked, this, &VehicleSelectionScreen::cmdimportfuel_Click);
    connect(settings, &QPushButton::clicked, this, [this] { nav::show_settings(forms()); });
    connect(help, &QPushButton::clicked, this,
            [this] { nav::show_help(forms(), QStringLiteral("select.txt")); });
    connect(about, &QPushButton::clicked, this, [this] { nav::show_about(forms()); });
    connect(exit, &QPushButton::clicked, this, &VehicleSelectionScreen::Command5_Click);
    connect(backup, &QPushButton::clicked, this, [this] { nav::open_backup(forms(), false); });
    connect(restore, &QPushButton::clicked, this, &VehicleSelectionScreen::Command6_Click);

    // The panel is refreshed every second, and filled once at once so it is not empty during the
    // first second.
    auto* clock_timer = new QTimer(this);
    connect(clock_timer, &QTimer::timeout, this, &VehicleSelectionScreen::update_clock);
    clock_timer->start(1000);
    update_clock();

    set_size_twips(8748, 4560);
}

void VehicleSelectionScreen::update_clock() {
    // Milliseconds since midnight added to 0:00; for example, 45296.5 seconds gives 12:34:56.500,
    // shown as "12:34 PM".
    const QTime now =
        QTime(0, 0).addMSecs(static_cast<int>(context().clock->seconds_of_day() * 1000));
    time_panel_->setText(now.toString(QStringLiteral("h:mm AP")));
}

void VehicleSelectionScreen::on_activate() {
    // Compared with the digest taken when the list was last read, so a write by this screen's own
    // deletion does not cause a reload, because Command2_Click re-takes the digest.
    if (files_digest(context().dir.data_dir(), {kCarInfoFile}) != shown_list_) {
        qCInfo(lcMantivo) << "Vehicle list: carinfo.dat changed; the list is shown again.";
        reload_list();
    }
}

void VehicleSelectionScreen::on_load() {
    SharedState& state = context().state;
    // The digest is taken before the read. A write that lands between the two therefore leaves a
    // digest that no longer matches, and the next activation reads the list again.
    shown_list_ = files_digest(context().dir.data_dir(), {kCarInfoFile});
    int n = 0;
    bool failed = false;
    // With no carinfo.dat, n stays 0: only the setup row is shown, and no error is reported.
    if (context().dir.data_file_exists(kCarInfoFile)) {
        const Result<void> read = read_car_list(state, context().dir, n);
        failed = !read;
        if (failed) {
            qCWarning(lcMantivo) << "Vehicle list:" << read.error();
        }
    }
    // The count read, not the number of rows. delete_vehicle later checks the file against
    // car_list positions 1 to this count.
    vehicle_count_ = n;
    // car_list is indexed from 1. Rows are added in record order, so line_positions_ is ascending;
    // records 1 and 3 listed with record 2 blank give [1, 3].
    for (int i = 1; i <= n; ++i) {
        const QString line = vehicle_list_line(state.car_list[i]);
        if (!is_listed_line(line)) {
            continue;
        }
        lstCarlist_->addItem(line);
        line_positions_.append(i);
    }
    // Always the last row. Its row index equals line_positions_.size(), which the import and
    // delete handlers use to tell it from a vehicle row.
    lstCarlist_->addItem(setup_new_car_line());
    // With no vehicles, the setup row is preselected so Select Vehicle opens it directly.
    // Otherwise nothing is selected, and pressing Select Vehicle only reports that no item is
    // selected.
    if (n == 0) {
        lstCarlist_->setCurrentRow(lstCarlist_->count() - 1);
    } else {
        lstCarlist_->setCurrentRow(-1);
        lstCarlist_->clearSelection();
    }
    // Reported after the list is filled, so the screen still offers "<Setup New Car>" behind the
    // message.
    if (failed) {
        ui::MessageBoxes::error(this, car_list_failure_message());
    }
}

bool VehicleSelectionScreen::query_unload(ui::CloseReason reason) {
    // Only a close by the user is refused; other close reasons always let the screen unload.
    if (reason == ui::CloseReason::User && forms().vehicle_in_use()) {
        ui::MessageBoxes::warning(this, use_the_buttons_message());
        return false;
    }
    return true;
}

void VehicleSelectionScreen::on_unload() {
    // The other windows go first, whether or not the geometry below is saved.
    forms().unload_all_except(this);
    // A minimized window stores nothing, so the last saved position and size stay in the settings.
    if (isMinimized()) {
        return;
    }
    const QRect frame = frameGeometry();
    const auto twips = [](int px) {
        return QString::number(static_cast<float>(ui::px_to_twips(px)));
    };
    ui::UserSettings::save(QStringLiteral("MainLeft"), twips(frame.x()));
    ui::UserSettings::save(QStringLiteral("MainTop"), twips(frame.y()));
    ui::UserSettings::save(QStringLiteral("MainWidth"), twips(frame.width()));
    ui::UserSettings::save(QStringLiteral("MainHeight"), twips(frame.height()));
}

bool VehicleSelectionScreen::refuse_while_vehicle_in_use() {
    if (!forms().vehicle_in_use()) {
        return false;
    }
    ui::MessageBoxes::warning(this, vehicle_in_use_message());
    return true;
}

void VehicleSelectionScreen::lstCarlist_DblClick() {
    if (refuse_while_vehicle_in_use()) {
        return;
    }
    QListWidgetItem* item = lstCarlist_->currentItem();
    // Even an empty double-click first passes the in-use check above. A current row that is not
    // selected counts as no choice.
    if (!item || !item->isSelected()) {
        return;  // nothing chosen: nothing to open
    }
    const QString line = item->text();
    if (line == setup_new_car_line()) {
        open_new_car_profile();
        return;
    }
    // The screen is unloaded before the vehicle is opened.
    unload();
    // The vehicle is named by its row text, not by line_positions_. For "1999 Blue Sedan", left(4)
    // gives "1999", read as 1999, and mid(5) gives "Blue Sedan"; a year that does not read as a
    // number passes 0.
    nav::open_vehicle(forms(), line.mid(5), to_int16(leading_number(line.left(4))).value_or(0));
}

void VehicleSelectionScreen::open_new_car_profile() {
    unload();
    nav::start_new_vehicle(forms());
}

void VehicleSelectionScreen::Command1_Click() {
    QListWidgetItem* item = lstCarlist_->currentItem();
    // Same test as in lstCarlist_DblClick, but here a missing choice gets a message instead of
    // being ignored.
    if (!item || !item->isSelected()) {
        ui::MessageBoxes::note(this, QStringLiteral("Error: No item selected"));
        return;
    }
    lstCarlist_DblClick();
}

void VehicleSelectionScreen::cmdimportfuel_Click() {
    // On the vehicle chosen in the list, else the first.
    QListWidgetItem* item = lstCarlist_->currentItem();
    // Row of the selected line, or -1. The setup row's index is line_positions_.size(), so it
    // falls through to 0 like no selection. With positions [1, 3], row 1 opens import on car_list
    // position 3 and the setup row on 0.
    const int k = item && item->isSelected() ? lstCarlist_->row(item) : -1;
    nav::open_import(forms(), k >= 0 && k < line_positions_.size() ? line_positions_[k] : 0);
}

void VehicleSelectionScreen::Command2_Click() {
    QListWidgetItem* item = lstCarlist_->currentItem();
    const int k = item && item->isSelected() ? lstCarlist_->row(item) : -1;
    // k is -1 when nothing is selected, giving an empty text that the next test rejects.
    const QString text = k >= 0 ? item->text() : QString();
    if (text == setup_new_car_line()) {
        ui::MessageBoxes::warning(this, QStringLiteral("Error: You can't delete that!"));
        return;
    }
    // k at or past line_positions_.size() catches any row that has no car_list position.
    if (text.isEmpty() || text == QLatin1String(" ") || k >= line_positions_.size()) {
        ui::MessageBoxes::warning(this, QStringLiteral("Error: No item selected to delete"));
        return;
    }
    // Checked only after the selection is known to be a vehicle, and before the two confirmations.
    if (refuse_while_vehicle_in_use()) {
        return;
    }
    if (!ui::MessageBoxes::ask_yes_no(
            this, QStringLiteral("Are you SURE you want to delete the selected vehicle?")) ||
        !ui::MessageBoxes::ask_yes_no(
            this, QStringLiteral("Are you REALLY SURE you want to delete the selected vehicle in "
                                 "the 'Select Vehicle' section?"))) {
        return;
    }

    SharedState& state = context().state;
    // p is the car_list position behind the row and n the count from the last read; delete_vehicle
    // refuses with Stale when carinfo.dat no longer matches car_list[1..n].
    const int p = line_positions_[k];
    const int n = vehicle_count_;

    // The shortened vehicle list and the removal of the vehicle's files are
    // one change: when any of it fails, nothing has been deleted.
    QString error;
    switch (delete_vehicle(state, context().dir, n, p, error)) {
        case VehicleDeleted::Yes:
            break;
        case VehicleDeleted::Stale:
            qCWarning(lcMantivo) << "Delete vehicle:" << error;
            ui::MessageBoxes::warning(this, records_changed_message());
            // A stale list is re-read so the user sees the vehicles as they are now.
            reload_list();
            return;
        case VehicleDeleted::Failed:
            qCWarning(lcMantivo) << "Delete vehicle:" << error;
            // A busy failure is shown with its own text; any other failure gets the general
            // message.
            ui::MessageBoxes::error(
                this, is_busy_failure(error)
                          ? error
                          : QStringLiteral("Fatal Error. Could not access file. You may need to "
                                           "restore from backup."));
            return;
    }
    // Patched locally instead of re-read. delete_vehicle has already moved car_list down by one
    // above p, and the new digest stops on_activate from reloading this screen's own write.
    vehicle_count_ = n - 1;
    shown_list_ = files_digest(context().dir.data_dir(), {kCarInfoFile});
    delete lstCarlist_->takeItem(k);
    lstCarlist_->setCurrentRow(-1);  // no line stays selected after a deletion
    lstCarlist_->clearSelection();
    line_positions_.removeAt(k);
    // Positions above the deleted one drop by one to match car_list. For example, [1, 3, 4] with
    // row 1 (p = 3) deleted becomes [1, 3].
    for (int& position : line_positions_) {
        if (position > p) {
            --position;
        }
    }
}

void VehicleSelectionScreen::reload_list() {
    // on_load only appends rows and positions, so both must be emptied first.
    lstCarlist_->clear();
    line_positions_.clear();
    on_load();
}

void VehicleSelectionScreen::Command5_Click() {
    const ReminderResult reminder = backup_reminder(context().dir, *context().clock);
    // A damaged backup profile is reported but does not stop the exit.
    if (reminder.corrupt) {
        ui::MessageBoxes::error(this, corrupt_backup_info_message());
    }
    if (reminder.due) {
        // The route records backup_wanted, so leaving the backup window ends
        // the program.
        nav::open_backup(forms(), true);
        return;
    }
    // Without a backup due, the other windows are unloaded and the program ends.
    forms().unload_all_except(this);
    ui::end_program();
}

void VehicleSelectionScreen::Command6_Click() {
    // A setup screen still open would later write its items over the
    // restored files.
    if (refuse_while_vehicle_in_use()) {
        return;
    }
    // A backup profile that cannot be read counts as missing.
    const BackupInfoResult read = read_backup_info(context().dir);
    // A missing profile and an unreadable one get the same note; only the unreadable one is
    // logged.
    if (read.status != BackupInfoRead::Read) {
        if (read.status == BackupInfoRead::Unreadable) {
            qCWarning(lcMantivo) << "Restore:" << read.error;
        }
        ui::MessageBoxes::note(
            this,
            QStringLiteral(
                "Your backup profile is missing or has been deleted. To restore your data, press "
                "the 'Backup' button, and enter the restore path. (If you used the default path, "
                "you won't need to make any changes). Then, press the 'Save Settings' button and "
                "'Exit Backup.' The settings will be saved. Then, press the 'Restore' button again "
                "to restore your backup."));
        return;
    }
    const QString& from = read.info.backup_dir;
    // The disk prompt appears only when the path rules say the backup folder needs one; Cancel
    // stops the restore.
    if (asks_for_disk(native_path_rules(), from) &&
        !ui::MessageBoxes::ask_ok_cancel(
            this, QStringLiteral("Please insert your restore disk in the drive. If the restore "
                                 "fails, check your backup settings. Files are restored to the "
                                 "directory specified in the backup settings. Press OK to "
                                 "continue."))) {
        return;
    }
    // The folder is checked before any copy, so an unreachable disk gets its own message.
    if (!can_enter_folder(from)) {
        qCWarning(lcMantivo) << "Restore: cannot enter" << from;
        ui::MessageBoxes::warning(
            this, QStringLiteral("Error: Restore failed. Could not access restore disk."));
        return;
    }
    QString error;
    // Copies from the profile's backup folder into the data folder the profile names.
    if (!restore_files(from, read.info.data_dir, error)) {
        qCWarning(lcMantivo) << "Restore:" << error;
        ui::MessageBoxes::warning(
            this, QStringLiteral("Error: Restore failed. Could not copy backup files. Try manually "
                                 "restoring the files from the backup disk to the /MNVDATA "
                                 "directory."));
        return;
    }
    ui::MessageBoxes::information(
        this,
        QStringLiteral("Restore completed successfully. Please exit and restart the program."));
    // The vehicle list is read afresh, so that a deletion before the restart
    // does not write the list of before the restore over the restored one.
    ui::FormRegistry& registry = forms();
    unload();
    nav::show_selection_screen(registry);
}

}  // namespace mantivo

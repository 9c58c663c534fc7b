// The selection screen's Backup..., Exit Program with the backup reminder,
// and Restore... with every message and question in order.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "../store/file_size_limit.h"
#include "backup/backup_window.h"
#include "misc/about_box.h"
#include "screen_fixture.h"
#include "shell/vehicle_selection_screen.h"
#include "store/record_file.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Each message constant is compared whole with what the answerer recorded, so any change of
// wording in the program fails these tests until the matching constant here is changed too.
const QString kMissingProfile =
    "Your backup profile is missing or has been deleted. To restore your data, press the 'Backup' "
    "button, and enter the restore path. (If you used the default path, you won't need to make "
    "any changes). Then, press the 'Save Settings' button and 'Exit Backup.' The settings will be "
    "saved. Then, press the 'Restore' button again to restore your backup.";
const QString kInsertDisk =
    "Please insert your restore disk in the drive. If the restore fails, check your backup "
    "settings. Files are restored to the directory specified in the backup settings. Press OK to "
    "continue.";
const QString kNoDisk = "Error: Restore failed. Could not access restore disk.";
const QString kCopyFailed =
    "Error: Restore failed. Could not copy backup files. Try manually restoring the files from "
    "the backup disk to the /MNVDATA directory.";
const QString kRestored = "Restore completed successfully. Please exit and restart the program.";
const QString kCorrupt = "Error: Backup info file is corrupt or unreadable. Making new file.";

// Builds one profile line: the backup path and the data path in quotes, the date between # marks,
// the day count in quotes, then CR LF. For example bkinfo("/b", "/w/MNVDATA", "2024-05-16", "30")
// gives "/b","/w/MNVDATA",#2024-05-16#,"30" with each field as written, so a profile on disk can
// be compared byte for byte.
QByteArray bkinfo(const QString& backup, const QString& data, const char* date, const char* days) {
    return "\"" + backup.toUtf8() + "\",\"" + data.toUtf8() + "\",#" + date + "#,\"" + days +
           "\"\r\n";
}

// Encodes one record per description, all with the same year, mileage and flags, and d.left(8) as
// the sixth field. The records are joined by record_file::whole_file_bytes, so equal lists give
// equal bytes, and a car file can be compared with QCOMPARE before and after a restore.
QByteArray cars(const QStringList& descriptions) {
    QList<QByteArray> records;
    for (const QString& d : descriptions) {
        records.append(encode_record(CarInfo{"2001", d, "12000", "NO", "NO", d.left(8), 45000.0}));
    }
    return record_file::whole_file_bytes(records);
}

// Stands for a setup screen that works on the current vehicle.
class VehicleHolder : public ui::Form {
public:
    // set_holds_vehicle(true) is what this form is for: loaded beside the selection screen, it
    // gives restore_waits_for_open_setup_screens a screen that works on the current vehicle.
    VehicleHolder(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmHolder")) {
        set_holds_vehicle(true);
    }
};

}  // namespace

class TestExitAndRestore : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // HOME is pointed at a fresh temporary folder for each test and its old value kept, so a ~ in
    // a profile and backup_ both land inside a folder that is removed afterwards.
    void init() {
        start();
        home_ = std::make_unique<QTemporaryDir>();
        old_home_ = qgetenv("HOME");
        qputenv("HOME", home_->path().toUtf8());
        backup_ = home_->path() + "/MNVBACKUP";
    }

    // All teardown comes before the check: QVERIFY2 returns from the function when it fails, so
    // HOME is restored and the temporary home removed first, whatever finish() reports.
    void cleanup() {
        qputenv("HOME", old_home_);
        const QString problems = finish();
        home_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A last backup of 2024-05-16 is 30 days before today and, with 30 days set, makes the
    // reminder due, while 2024-05-17 is 29 days back and is not. A day count of 0 turns the
    // reminder off whatever the date. A third field that is not a #date# is reported as corrupt
    // with an error icon and still leads to the backup window.
    void exit_program_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no bkinfo.dat
        QTest::addColumn<bool>("due");
        QTest::addColumn<QStringList>("messages");
        // Today is 15 June 2024.
        QTest::newRow("no backup profile") << QByteArray() << true << QStringList{};
        QTest::newRow("30 days since the last backup")
            << bkinfo("/b", "/w/MNVDATA", "2024-05-16", "30") << true << QStringList{};
        QTest::newRow("29 days since the last backup")
            << bkinfo("/b", "/w/MNVDATA", "2024-05-17", "30") << false << QStringList{};
        QTest::newRow("reminder off")
            << bkinfo("/b", "/w/MNVDATA", "2001-01-01", "0") << false << QStringList{};
        QTest::newRow("third field not a date")
            << QByteArray("\"/b\",\"/w/MNVDATA\",yesterday,\"30\"\r\n") << true
            << QStringList{kCorrupt};
    }

    void exit_program() {
        QFETCH(QByteArray, file);
        QFETCH(bool, due);
        QFETCH(QStringList, messages);
        // An empty file column writes no profile at all, which is the no backup profile row.
        if (!file.isEmpty()) {
            work->write_data(kBackupInfoFile, file);
        }
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        // The About box is a second open form: when no backup is due, only the selection screen
        // may still be loaded afterwards.
        registry->show<AboutBox>(ui::ScreenId::About);
        click(child<QPushButton>(form, "Command5"));
        QCOMPARE(answerer->texts(), messages);
        if (!messages.isEmpty()) {
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        }
        auto* backup = registry->find<BackupWindow>(ui::ScreenId::Backup);
        QCOMPARE(backup != nullptr, due);
        // When the backup is due the program is not ended yet; the end waits until the backup
        // window is left, as checked below.
        QCOMPARE(ending->count(), due ? 0 : 1);
        if (!due) {
            QCOMPARE(registry->loaded(), QList<ui::Form*>{form});
            return;
        }
        // backup_wanted is what makes leaving the backup window end the program; the Backup button
        // test below shows it cleared.
        QVERIFY(context->state.backup_wanted);
        // A new profile with today's date: made by the reminder or by the window.
        QVERIFY(work->read_data(kBackupInfoFile).contains("#2024-06-15#"));
        // Leaving the backup window ends the program.
        click(child<QPushButton>(backup, "Command4"));
        QCOMPARE(ending->count(), 1);
        QVERIFY(registry->loaded().isEmpty());
    }

    // Command3 opens the same backup window but must clear a backup_wanted left by an earlier
    // reminder, or leaving the window would end the program. QTRY_VERIFY keeps processing events
    // until the window is gone or the timeout passes.
    void backup_button_opens_the_window_without_ending() {
        context->state.backup_wanted = true;  // left by an earlier reminder
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        click(child<QPushButton>(form, "Command3"));
        auto* backup = registry->find<BackupWindow>(ui::ScreenId::Backup);
        QVERIFY(backup);
        QVERIFY(!context->state.backup_wanted);
        click(child<QPushButton>(backup, "Command4"));
        QTRY_VERIFY(registry->find<BackupWindow>() == nullptr);
        QCOMPARE(ending->count(), 0);
        QVERIFY(registry->find<VehicleSelectionScreen>() == form);
    }

    // A ~ in a profile is replaced by the temporary home in restore_refused. A profile of only two
    // fields counts as missing. A backup folder under home that does not exist fails at once with
    // a warning, while the path of the last two rows first asks for the restore disk: Cancel stops
    // after that question, OK goes on to the failure.
    void restore_refused_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no bkinfo.dat; "~" for the home folder
        QTest::addColumn<QList<ui::MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<ui::MsgIcon>("icon");  // of the last message
        QTest::newRow("no backup profile") << QByteArray() << QList<ui::MsgAnswer>{}
                                           << QStringList{kMissingProfile} << ui::MsgIcon::None;
        QTest::newRow("unreadable backup profile")
            << QByteArray("\"~/MNVBACKUP\",\"/w/MNVDATA\"\r\n") << QList<ui::MsgAnswer>{}
            << QStringList{kMissingProfile} << ui::MsgIcon::None;
        QTest::newRow("backup folder missing")
            << bkinfo("~/gone", "/w/MNVDATA", "2024-06-01", "30") << QList<ui::MsgAnswer>{}
            << QStringList{kNoDisk} << ui::MsgIcon::Warning;
        QTest::newRow("removable disk, Cancel")
            << bkinfo("/mnt/mantivo-no-such-disk/b", "/w/MNVDATA", "2024-06-01", "30")
            << QList<ui::MsgAnswer>{ui::MsgAnswer::Cancel} << QStringList{kInsertDisk}
            << ui::MsgIcon::None;
        QTest::newRow("removable disk not there")
            << bkinfo("/mnt/mantivo-no-such-disk/b", "/w/MNVDATA", "2024-06-01", "30")
            << QList<ui::MsgAnswer>{ui::MsgAnswer::Ok} << QStringList{kInsertDisk, kNoDisk}
            << ui::MsgIcon::Warning;
    }

    void restore_refused() {
        QFETCH(QByteArray, file);
        QFETCH(QList<ui::MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(ui::MsgIcon, icon);
        // The final comparison uses these same replaced bytes, so a profile must read back exactly
        // as written with ~ expanded, and for the empty row it must still read back empty.
        file.replace("~", home_->path().toUtf8());
        if (!file.isEmpty()) {
            work->write_data(kBackupInfoFile, file);
        }
        work->write_data(kCarInfoFile, cars({"Blue Sedan"}));
        // Answers are queued before the click, one per question, in the order the questions come.
        for (ui::MsgAnswer answer : answers) {
            answerer->script(answer);
        }
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        click(child<QPushButton>(form, "Command6"));
        QCOMPARE(answerer->texts(), messages);
        QCOMPARE(answerer->shown().last().icon, icon);
        QCOMPARE(work->read_data(kCarInfoFile), cars({"Blue Sedan"}));
        QCOMPARE(work->read_data(kBackupInfoFile), file);
    }

    // The restore copies into the data folder the profile names, not the working folder: the
    // backup's carinfo.dat and its own bkinfo.dat replace those there, and the folder's old
    // carinfo.dat is found in MNVDATA.before-restore beside it.
    void restore_into_the_recorded_data_folder() {
        // The profile names the data folder of another working folder.
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkdir("MNVDATA"));
        const QString data = other.path() + "/MNVDATA";
        write_file(data + "/carinfo.dat", cars({"Blue Sedan"}));
        QVERIFY(QDir().mkdir(backup_));
        write_file(backup_ + "/carinfo.dat", cars({"Blue Sedan", "Red Wagon"}));
        write_file(backup_ + "/bkinfo.dat", bkinfo(backup_, data, "2024-06-01", "14"));
        const QByteArray here = bkinfo(backup_, data, "2024-06-10", "30");
        work->write_data(kBackupInfoFile, here);
        work->write_data(kCarInfoFile, cars({"Camper"}));

        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        click(child<QPushButton>(form, "Command6"));
        QCOMPARE(answerer->texts(), QStringList{kRestored});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Information);
        QCOMPARE(read_file(data + "/carinfo.dat"), cars({"Blue Sedan", "Red Wagon"}));
        QCOMPARE(read_file(data + "/bkinfo.dat"), bkinfo(backup_, data, "2024-06-01", "14"));
        QCOMPARE(read_file(other.path() + "/MNVDATA.before-restore/carinfo.dat"),
                 cars({"Blue Sedan"}));
        // The working folder's own data is not touched.
        QCOMPARE(work->read_data(kCarInfoFile), cars({"Camper"}));
        QCOMPARE(work->read_data(kBackupInfoFile), here);
    }

    // Here the profile names the working folder's own data folder. After the restore the selection
    // screen lists both restored vehicles and then the <Setup New Car> line, not the single
    // vehicle it showed before.
    void restored_vehicle_is_listed() {
        QVERIFY(QDir().mkdir(backup_));
        write_file(backup_ + "/carinfo.dat", cars({"Blue Sedan", "Red Wagon"}));
        work->write_data(kBackupInfoFile,
                         bkinfo(backup_, work->path() + "/MNVDATA", "2024-06-10", "30"));
        work->write_data(kCarInfoFile, cars({"Blue Sedan"}));
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        click(child<QPushButton>(form, "Command6"));
        QCOMPARE(answerer->texts(), QStringList{kRestored});
        // The list is read afresh, so a deletion now works on the restored list.
        auto* shown = registry->find<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(shown);
        QCOMPARE(list_lines(shown, "lstCarlist"),
                 (QStringList{"2001 Blue Sedan", "2001 Red Wagon", "<Setup New Car>"}));
    }

    // The 64 KiB backup file is above the 16 KiB file size limit in force while Restore is
    // clicked, so copying fails partway through the backup folder. Every data file, the profile
    // included, must then be as it was, and the folder must hold the same names, so the failed
    // attempt may leave nothing behind.
    void failed_restore_leaves_every_data_file_as_it_was() {
        QVERIFY(QDir().mkdir(backup_));
        write_file(backup_ + "/carinfo.dat", cars({"Blue Sedan", "Red Wagon"}));
        write_file(backup_ + "/Blueedan", QByteArray(64 * 1024, 'I'));  // too big to copy
        write_file(backup_ + "/Red agon", "items");
        const QByteArray profile = bkinfo(backup_, work->path() + "/MNVDATA", "2024-06-10", "30");
        work->write_data(kBackupInfoFile, profile);
        work->write_data(kCarInfoFile, cars({"Blue Sedan"}));
        work->write_data("Blueedan", "current items");
        const QStringList before =
            QDir(work->path() + "/MNVDATA")
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        {
            // The braces end the limit's scope before any file is read back for the checks.
            FileSizeLimit limit(16 * 1024);
            // Without an active limit the copy would succeed and the checks below would prove
            // nothing, so the test fails outright instead.
            QVERIFY2(limit.active(), "could not lower the file size limit");
            click(child<QPushButton>(form, "Command6"));
        }
        QCOMPARE(answerer->texts(), QStringList{kCopyFailed});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
        QCOMPARE(work->read_data(kCarInfoFile), cars({"Blue Sedan"}));
        QCOMPARE(work->read_data("Blueedan"), QByteArray("current items"));
        QCOMPARE(work->read_data(kBackupInfoFile), profile);
        QCOMPARE(QDir(work->path() + "/MNVDATA")
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 before);
    }

    // A form holding the vehicle is loaded without being listed; Restore must then show only the
    // vehicle-in-use message and leave the car file as it was, although a valid profile and backup
    // exist.
    void restore_waits_for_open_setup_screens() {
        QVERIFY(QDir().mkdir(backup_));
        write_file(backup_ + "/carinfo.dat", cars({"Red Wagon"}));
        work->write_data(kBackupInfoFile,
                         bkinfo(backup_, work->path() + "/MNVDATA", "2024-06-10", "30"));
        work->write_data(kCarInfoFile, cars({"Blue Sedan"}));
        auto* form = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
        QVERIFY(registry->load_unlisted<VehicleHolder>());
        click(child<QPushButton>(form, "Command6"));
        QCOMPARE(answerer->texts(), QStringList{VehicleSelectionScreen::vehicle_in_use_message()});
        QCOMPARE(work->read_data(kCarInfoFile), cars({"Blue Sedan"}));
    }

private:
    // Owned here so the temporary home outlives each test body and is removed in cleanup.
    std::unique_ptr<QTemporaryDir> home_;
    QByteArray old_home_;
    // The backup folder path under the temporary home; only the tests that need it create it.
    QString backup_;
};

QTEST_MAIN(TestExitAndRestore)
#include "tst_exit_and_restore.moc"

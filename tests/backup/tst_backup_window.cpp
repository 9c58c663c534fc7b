// The backup window: its first opening, the settings it shows and saves, the
// check box rule, BACKUP NOW! with every message in order, Exit Backup and
// closing when another window becomes active.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../store/file_size_limit.h"
#include "backup/backup_window.h"
#include "misc/about_box.h"
#include "nav/routes.h"
#include "screen_fixture.h"
#include "shell/vehicle_selection_screen.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// These texts are compared word for word with what the answerer records, so a wording change in
// the window must be made here too.
const QString kInsertDisk =
    "Please insert your backup disk into the drive. If the backup directory does not exist, it "
    "will be created.";
const QString kNoDrive =
    "Error: Backup failed. Cannot access the backup drive. Or, your backup path is invalid.";
const QString kFailed =
    "The backup FAILED. Make sure your drive and directory settings are correct.";
const QString kDone = "Backup completed successfully";
const QString kInvalidDays = "Error: Invalid number of days between backup.";
const QString kSaved = "Backup Settings Saved. Would you like to backup now?";

// Builds an expected line in the bkinfo.dat layout. The folder texts go in as UTF-8, the date and
// days go in unchanged, and nothing checks them for quotes.
QByteArray bkinfo(const QString& backup, const QString& data, const char* date, const char* days) {
    return "\"" + backup.toUtf8() + "\",\"" + data.toUtf8() + "\",#" + date + "#,\"" + days +
           "\"\r\n";
}

}  // namespace

// ScreenFixture supplies work, registry, answerer and ending. The answerer records each message
// box shown and replies with answers queued by script().
class TestBackupWindow : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // HOME points at a fresh temporary folder, so the default backup folder lands where the test
    // can inspect and discard it. The old value is kept for cleanup.
    void init() {
        start();
        // The window offers a folder in the home folder: a temporary one here.
        home_ = std::make_unique<QTemporaryDir>();
        old_home_ = qgetenv("HOME");
        qputenv("HOME", home_->path().toUtf8());
    }

    // HOME is restored and the fixture's problems are gathered before any check. QVERIFY2 comes
    // last because a failing check returns at once and would skip the restoring steps.
    void cleanup() {
        qputenv("HOME", old_home_);
        const QString problems = finish();
        home_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void first_opening_writes_the_defaults_data() {
        QTest::addColumn<bool>("data_folder");
        QTest::newRow("data folder there") << true;
        QTest::newRow("data folder made") << false;
    }

    // With no bkinfo.dat, opening writes the defaults: the backup folder in HOME, the work
    // folder's MNVDATA path, 15 June 2024 and 30 days. No message box is shown.
    void first_opening_writes_the_defaults() {
        QFETCH(bool, data_folder);
        if (!data_folder) {
            // Removing MNVDATA checks that the defaults are still written with that path.
            QVERIFY(QDir(work->path()).rmdir("MNVDATA"));
        }
        auto* form = open();
        const QString folder = home_->path() + "/MNVBACKUP";
        QCOMPARE(work->read_data(kBackupInfoFile),
                 bkinfo(folder, work->path() + "/MNVDATA", "2024-06-15", "30"));
        QCOMPARE(box(form, "txtdir")->text(), folder);
        QCOMPARE(box(form, "txtbkdays")->text(), QStringLiteral("30"));
        QVERIFY(box(form, "txtbkdays")->isEnabled());
        QVERIFY(check(form)->isChecked());
        QCOMPARE(child<QLabel>(form, "Label2")->text(),
                 "(Must have a FULL path name with drive letter (i.e.  " + folder + ")");
        QVERIFY(answerer->shown().isEmpty());
    }

    // An interval of 0 shows unticked with the days box disabled. A two-field file shows its
    // folder with 0 days.
    void load_shows_the_file_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("every 14 days")
            << bkinfo("/mnt/usb/b", "/w/MNVDATA", "2024-01-01", "14") << "/mnt/usb/b"
            << "14" << true;
        QTest::newRow("interval 0")
            << bkinfo("/mnt/usb/b", "/w/MNVDATA", "2024-01-01", "0") << "/mnt/usb/b"
            << "0" << false;
        QTest::newRow("two fields only")
            << QByteArray("\"/mnt/usb/b\",\"/w/MNVDATA\"\r\n") << "/mnt/usb/b"
            << "0" << false;
    }

    void load_shows_the_file() {
        QFETCH(QByteArray, file);
        QFETCH(QString, dir);
        QFETCH(QString, days);
        QFETCH(bool, ticked);
        work->write_data(kBackupInfoFile, file);
        auto* form = open();
        QCOMPARE(box(form, "txtdir")->text(), dir);
        QCOMPARE(box(form, "txtbkdays")->text(), days);
        QCOMPARE(box(form, "txtbkdays")->isEnabled(), ticked);
        QCOMPARE(check(form)->isChecked(), ticked);
        // Loading only reads, so the file keeps its bytes.
        QCOMPARE(work->read_data(kBackupInfoFile), file);
    }

    // Unticking sets the days to 0 and disables the box. Ticking again enables it but leaves 0
    // rather than bringing back 30.
    void check_box_turns_the_interval_off_and_on() {
        auto* form = open();
        click(check(form));
        QVERIFY(!check(form)->isChecked());
        QCOMPARE(box(form, "txtbkdays")->text(), QStringLiteral("0"));
        QVERIFY(!box(form, "txtbkdays")->isEnabled());
        click(check(form));
        QVERIFY(box(form, "txtbkdays")->isEnabled());
        QCOMPARE(box(form, "txtbkdays")->text(), QStringLiteral("0"));
    }

    // With the box ticked, the days must be a number of at least 1, so empty and 0 are refused.
    // Unticked saves 0 whatever the box held.
    void save_settings_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("saved");  // empty: refused
        QTest::newRow("ticked, empty interval") << true << ""
                                                << "";
        QTest::newRow("ticked, 0") << true << "0"
                                   << "";
        QTest::newRow("ticked, 7") << true << "7"
                                   << "7";
        QTest::newRow("unticked") << false << ""
                                  << "0";
    }

    void save_settings() {
        QFETCH(bool, ticked);
        QFETCH(QString, days);
        QFETCH(QString, saved);
        const QByteArray before = bkinfo("/old/b", "/old/MNVDATA", "2020-02-02", "30");
        work->write_data(kBackupInfoFile, before);
        auto* form = open();
        type_into(box(form, "txtdir"), "/new/b");
        type_into(box(form, "txtbkdays"), days);
        if (days.isEmpty()) {
            box(form, "txtbkdays")->clear();
        }
        if (!ticked) {
            click(check(form));
        }
        // Only a saving row reaches the "backup now?" question. Answering No means no backup runs.
        if (!saved.isEmpty()) {
            answerer->script(ui::MsgAnswer::No);
        }
        click(button(form, "Command3"));
        // A refusal shows a Warning, puts focus back on the days box, leaves the file unchanged
        // and keeps the window open.
        if (saved.isEmpty()) {
            QCOMPARE(answerer->texts(), QStringList{kInvalidDays});
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
            QCOMPARE(QApplication::focusWidget(), box(form, "txtbkdays"));
            QCOMPARE(work->read_data(kBackupInfoFile), before);
            QVERIFY(registry->find<BackupWindow>() == form);
            return;
        }
        QCOMPARE(answerer->texts(), QStringList{kSaved});
        QCOMPARE(answerer->shown().first().buttons, ui::MsgButtons::YesNo);
        // A save writes the work folder's MNVDATA path, not the old line's, together with today's
        // date. QTRY_VERIFY polls until the window is gone and vehicle selection is back.
        QCOMPARE(work->read_data(kBackupInfoFile),
                 bkinfo("/new/b", work->path() + "/MNVDATA", "2024-06-15", saved.toLatin1()));
        QTRY_VERIFY(registry->find<BackupWindow>() == nullptr);
        QVERIFY(registry->find<VehicleSelectionScreen>() != nullptr);
    }

    // The file size limit lasts only inside the block. An 8-byte cap is shorter than any settings
    // line, so the write fails.
    void save_settings_that_cannot_be_written_keeps_the_window() {
        const QByteArray before = bkinfo("/old/b", "/old/MNVDATA", "2020-02-02", "30");
        work->write_data(kBackupInfoFile, before);
        auto* form = open();
        type_into(box(form, "txtdir"), "/new/b");
        {
            FileSizeLimit limit(8);
            QVERIFY2(limit.active(), "could not lower the file size limit");
            click(button(form, "Command3"));
        }
        QCOMPARE(answerer->texts(),
                 QStringList{"Error: Could not save the backup settings in bkinfo.dat. Nothing "
                             "was changed."});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        QCOMPARE(work->read_data(kBackupInfoFile), before);
        QVERIFY(registry->find<BackupWindow>() == form);
    }

    // Answering Yes to the question runs a backup at once. The data folder is copied into the
    // default target, and the window then closes.
    void save_settings_then_backup_now() {
        work->write_data("Blueedan", "items");
        const QString target = home_->path() + "/MNVBACKUP";
        auto* form = open();
        answerer->script(ui::MsgAnswer::Yes);
        click(button(form, "Command3"));
        QCOMPARE(answerer->texts(), (QStringList{kSaved, kDone}));
        QCOMPARE(read_file(target + "/Blueedan"), QByteArray("items"));
        QTRY_VERIFY(registry->find<BackupWindow>() == nullptr);
        QVERIFY(registry->find<VehicleSelectionScreen>() != nullptr);
    }

    // "~" in a path or message is replaced with the temporary home. A /mnt path first asks for the
    // disk: Cancel stops there, while Ok tries and reports no drive.
    void backup_now_data() {
        QTest::addColumn<QString>("path");  // "~" stands for the home folder
        QTest::addColumn<QList<ui::MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("done");
        const QString relative =
            "Error: Backup directory must be a complete path with a drive specification (for "
            "example: ~/MNVDATA)";
        QTest::newRow("home folder")
            << "~/MNVBACKUP" << QList<ui::MsgAnswer>{} << QStringList{kDone} << true;
        QTest::newRow("relative path")
            << "MNVBACKUP" << QList<ui::MsgAnswer>{} << QStringList{relative} << false;
        QTest::newRow("parent folder missing")
            << "~/unplugged/MNVBACKUP" << QList<ui::MsgAnswer>{} << QStringList{kNoDrive} << false;
        QTest::newRow("removable disk, Cancel")
            << "/mnt/mantivo-no-such-disk/MNVBACKUP" << QList<ui::MsgAnswer>{ui::MsgAnswer::Cancel}
            << QStringList{kInsertDisk} << false;
        QTest::newRow("removable disk not there")
            << "/mnt/mantivo-no-such-disk/MNVBACKUP" << QList<ui::MsgAnswer>{ui::MsgAnswer::Ok}
            << QStringList{kInsertDisk, kNoDrive} << false;
    }

    void backup_now() {
        QFETCH(QString, path);
        QFETCH(QList<ui::MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, done);
        // The same replacement in path and messages lets rows name the home folder before it
        // exists.
        path.replace("~", home_->path());
        messages.replaceInStrings("~", home_->path());
        const QByteArray before = bkinfo("/old/b", "/old/MNVDATA", "2020-02-02", "30");
        work->write_data(kBackupInfoFile, before);
        work->write_data("carinfo.dat", "cars");
        auto* form = open();
        type_into(box(form, "txtdir"), path);
        for (ui::MsgAnswer answer : answers) {
            answerer->script(answer);
        }
        click(button(form, "Command2"));
        QCOMPARE(answerer->texts(), messages);
        if (done) {
            QCOMPARE(answerer->shown().last().icon, ui::MsgIcon::Information);
            // The backup holds bkinfo.dat as it was before this backup.
            QCOMPARE(read_file(path + "/bkinfo.dat"), before);
            QCOMPARE(read_file(path + "/carinfo.dat"), QByteArray("cars"));
            // After a backup, the settings hold the typed folder and today's date and keep the
            // interval of 30.
            QCOMPARE(work->read_data(kBackupInfoFile),
                     bkinfo(path, work->path() + "/MNVDATA", "2024-06-15", "30"));
        } else {
            // The Cancel row shows only the insert-disk prompt, so it has no failure icon to
            // check. Otherwise it is Error for no drive and Warning for a relative path.
            if (messages.size() > 1 || messages.first() != kInsertDisk) {
                QCOMPARE(answerer->shown().last().icon,
                         messages.last() == kNoDrive ? ui::MsgIcon::Error : ui::MsgIcon::Warning);
            }
            QCOMPARE(work->read_data(kBackupInfoFile), before);
            // A failed or cancelled backup creates no target folder.
            QVERIFY(!QFileInfo::exists(path));
        }
        QVERIFY(registry->find<BackupWindow>() == form);  // the window stays open
    }

    // A ticked interval of 0 is refused before anything is copied.
    void backup_now_refuses_a_ticked_interval_below_1() {
        auto* form = open();
        type_into(box(form, "txtdir"), home_->path() + "/b");
        type_into(box(form, "txtbkdays"), "0");
        click(button(form, "Command2"));
        QCOMPARE(answerer->texts(), QStringList{kInvalidDays});
        QVERIFY(!QFileInfo::exists(home_->path() + "/b"));
    }

    void a_double_quote_is_refused_before_anything_is_written_data() {
        QTest::addColumn<QString>("box_name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button_name");
        QTest::newRow("folder, Save Settings") << "txtdir"
                                               << "/new/b\""
                                               << "Command3";
        QTest::newRow("folder, BACKUP NOW!") << "txtdir"
                                             << "/new/\"b"
                                             << "Command2";
        QTest::newRow("days, Save Settings") << "txtbkdays"
                                             << "7\""
                                             << "Command3";
    }

    // A double quote in either box is refused before any write or copy. Focus returns to the box
    // holding it, and the window stays open.
    void a_double_quote_is_refused_before_anything_is_written() {
        // The settings line keeps texts between double quotes: "/new/b"" would
        // read back as /new/b. Such a text is refused in its box instead.
        QFETCH(QString, box_name);
        QFETCH(QString, text);
        QFETCH(QString, button_name);
        const QByteArray before = bkinfo(home_->path() + "/b", "/old/MNVDATA", "2020-02-02", "30");
        work->write_data(kBackupInfoFile, before);
        work->write_data("carinfo.dat", "cars");
        auto* form = open();
        type_into(box(form, qPrintable(box_name)), text);
        click(button(form, qPrintable(button_name)));
        QCOMPARE(answerer->texts(),
                 QStringList{"The backup settings cannot hold a double quote (\"). Please type "
                             "the backup folder and the number of days without one."});
        QCOMPARE(QApplication::focusWidget(), box(form, qPrintable(box_name)));
        QCOMPARE(work->read_data(kBackupInfoFile), before);
        QCOMPARE(QDir(home_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());  // nothing copied
        QVERIFY(registry->find<BackupWindow>() == form);
    }

    // A second backup into the same folder replaces the first copy's files.
    void backup_twice_into_the_same_folder() {
        const QString target = home_->path() + "/MNVBACKUP";
        work->write_data("carinfo.dat", "cars 1");
        auto* form = open();
        click(button(form, "Command2"));
        work->write_data("carinfo.dat", "cars 2");
        click(button(form, "Command2"));
        QCOMPARE(answerer->texts(), (QStringList{kDone, kDone}));
        QCOMPARE(read_file(target + "/carinfo.dat"), QByteArray("cars 2"));
    }

    // The target already holds an older copy. A 64 KiB data file cannot pass a 16 KiB limit, so
    // the copy fails.
    void failed_backup_keeps_the_older_copy() {
        const QString target = home_->path() + "/MNVBACKUP";
        QVERIFY(QDir().mkdir(target));
        write_file(target + "/carinfo.dat", "old cars");
        work->write_data("carinfo.dat", QByteArray(64 * 1024, 'C'));
        auto* form = open();
        // The settings are read after open() because opening may write the defaults.
        const QByteArray settings = work->read_data(kBackupInfoFile);
        {
            FileSizeLimit limit(16 * 1024);
            QVERIFY2(limit.active(), "could not lower the file size limit");
            click(button(form, "Command2"));
        }
        QCOMPARE(answerer->texts(), QStringList{kFailed});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        QCOMPARE(read_file(target + "/carinfo.dat"), QByteArray("old cars"));
        // The listing includes hidden entries, so no half-written or temporary file may be left
        // beside the old copy.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"carinfo.dat"});
        // A failed backup must not move the date of the last backup.
        QCOMPARE(work->read_data(kBackupInfoFile), settings);
    }

    void exit_backup_data() {
        QTest::addColumn<bool>("from_reminder");
        QTest::newRow("opened with Backup...") << false;
        QTest::newRow("opened by the reminder") << true;
    }

    // Exit Backup from a window opened by the reminder ends the application. Opened from the menu,
    // it returns to vehicle selection.
    void exit_backup() {
        QFETCH(bool, from_reminder);
        // Vehicle selection is shown first so there is a screen to return to.
        registry->show(ui::ScreenId::VehicleSelection);
        nav::open_backup(*registry, from_reminder);
        auto* form = registry->find<BackupWindow>(ui::ScreenId::Backup);
        QVERIFY(form);
        click(button(form, "Command4"));
        QTRY_VERIFY(registry->find<BackupWindow>() == nullptr);
        QCOMPARE(ending->count(), from_reminder ? 1 : 0);
        QCOMPARE(registry->find<VehicleSelectionScreen>() == nullptr, from_reminder);
    }

    // When another window becomes active, the backup window closes and the typed folder is dropped
    // unsaved.
    void closes_without_writing_when_another_window_becomes_active() {
        const QByteArray before = bkinfo("/old/b", "/old/MNVDATA", "2020-02-02", "30");
        work->write_data(kBackupInfoFile, before);
        auto* form = open();
        type_into(box(form, "txtdir"), "/new/b");
        auto* about = registry->show<AboutBox>(ui::ScreenId::About);
        QVERIFY(QTest::qWaitForWindowActive(about));
        QTRY_VERIFY(registry->find<BackupWindow>() == nullptr);
        QCOMPARE(work->read_data(kBackupInfoFile), before);
    }

private:
    // Waits until the window is active. If it never is, only a warning is printed, and later
    // checks fail on their own.
    BackupWindow* open() {
        auto* form = registry->show<BackupWindow>(ui::ScreenId::Backup);
        if (form && !QTest::qWaitForWindowActive(form)) {
            qWarning("The backup window did not become active");
        }
        return form;
    }
    // These helpers find child widgets by object name.
    static QLineEdit* box(QWidget* form, const char* name) { return child<QLineEdit>(form, name); }
    static QPushButton* button(QWidget* form, const char* name) {
        return child<QPushButton>(form, name);
    }
    static QCheckBox* check(QWidget* form) { return child<QCheckBox>(form, "chkbackup"); }

    // Created in init and reset in cleanup after finish(), so each test gets an empty home folder.
    std::unique_ptr<QTemporaryDir> home_;
    QByteArray old_home_;
};

// Runs the tests under a full application object, which the widgets need.
QTEST_MAIN(TestBackupWindow)
#include "tst_backup_window.moc"

// The copy of a backup and of a restore on real folders: what is copied, what
// is replaced, and that a copy failing half-way leaves the older files intact.
#include <QtTest>

#include "../store/file_size_limit.h"
#include "backup/backup_copy.h"
#include "store/store_files.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::FileSizeLimit;

namespace {

using Folder = QMap<QString, QByteArray>;

// Every entry of a folder, hidden ones included; a subfolder shows as "<dir>".
// The store's own lock and journal files are not data.
Folder snapshot(const QString& path) {
    Folder folder;
    const QDir dir(path);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (is_store_own_file(info.fileName())) {
            continue;
        }
        folder[info.fileName()] =
            info.isDir() ? QByteArray("<dir>") : test::read_file(info.filePath());
    }
    return folder;
}

// Writes each listed entry, turning the "<dir>" marker into an empty subfolder, so a Folder
// written here and read back by snapshot compares equal. Entries already on disk but not listed
// are left alone, which lets a test fill a folder a second time.
void fill(const QString& path, const Folder& files) {
    QDir().mkpath(path);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.value() == "<dir>") {
            // mkdir fails on an existing folder, so the same subfolder listed twice fails the
            // test; QVERIFY returns from this helper only.
            QVERIFY(QDir(path).mkdir(it.key()));
        } else {
            test::write_file(path + QLatin1Char('/') + it.key(), it.value());
        }
    }
}

// Larger than the file size limit the failure tests set.
const QByteArray kBig(64 * 1024, 'B');
// 16 KiB is a quarter of kBig's 64 KiB, so the small files copy whole and big.dat fails part-way.
constexpr rlim_t kLimit = 16 * 1024;

}  // namespace

class BackupCopyTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and makes a new temporary folder, so no test sees another's files.
    // The two folders are only named here, not made: each test creates the ones it needs, and the
    // tests on a missing folder rely on that.
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        data_ = temp_->path() + "/MNVDATA";
        backup_ = temp_->path() + "/MNVBACKUP";
    }

    // The expected backup lacks ".hidden" and "sub", so hidden files and subfolders are not backed
    // up, and "old.dat" shows that files already in the backup stay. The second run overwrites
    // carinfo.dat with longer content and adds Blueedan.gas.
    void backup_twice_into_the_same_folder() {
        fill(data_, {{"carinfo.dat", "cars 1"},
                     {"Blueedan", "items 1"},
                     {".hidden", "h"},
                     {"sub", "<dir>"}});
        QVERIFY(QDir().mkdir(backup_));
        fill(backup_, {{"old.dat", "kept"}});
        QString error;
        QVERIFY2(back_up_files(data_, backup_, error), qPrintable(error));
        QCOMPARE(snapshot(backup_),
                 (Folder{{"carinfo.dat", "cars 1"}, {"Blueedan", "items 1"}, {"old.dat", "kept"}}));

        fill(data_, {{"carinfo.dat", "cars 2, longer"}, {"Blueedan.gas", "fuel"}});
        QVERIFY2(back_up_files(data_, backup_, error), qPrintable(error));
        QCOMPARE(snapshot(backup_), (Folder{{"carinfo.dat", "cars 2, longer"},
                                            {"Blueedan", "items 1"},
                                            {"Blueedan.gas", "fuel"},
                                            {"old.dat", "kept"}}));
    }

    void backup_into_a_missing_folder_fails() {
        fill(data_, {{"carinfo.dat", "cars"}});
        QString error;
        // The backup folder is never made here, and back_up_files must fail with a message instead
        // of creating it.
        QVERIFY(!back_up_files(data_, backup_, error));
        QVERIFY(!error.isEmpty());
    }

    void failed_backup_leaves_older_copies_intact() {
        fill(data_, {{"a.dat", "new a"}, {"big.dat", kBig}, {"c.dat", "new c"}});
        const Folder older{{"a.dat", "old a"}, {"big.dat", "old big"}, {"c.dat", "old c"}};
        fill(backup_, older);
        QString error;
        bool copied = true;
        {
            // The limit lives only in this block, so it is lifted before the folder is read back.
            FileSizeLimit limit(kLimit);
            QVERIFY2(limit.active(), "could not lower the file size limit");
            copied = back_up_files(data_, backup_, error);
        }
        QVERIFY(!copied);
        QVERIFY(!error.isEmpty());
        // a.dat sorts before big.dat yet is still "old a", so no file of the backup changes until
        // every copy has succeeded.
        QCOMPARE(snapshot(backup_), older);  // no cut-off copy, no temporary left
    }

    // Backup files replace same-named data files and "Red agon", absent from the backup, stays.
    // The replaced originals go to a sibling "<data>.before-restore" folder holding only those
    // files.
    void restore_replaces_and_keeps_the_replaced_files() {
        fill(backup_, {{"carinfo.dat", "backed up cars"}, {"Blueedan", "backed up items"}});
        fill(data_, {{"carinfo.dat", "current cars"}, {"Red agon", "other vehicle"}});
        QString error;
        QVERIFY2(restore_files(backup_, data_, error), qPrintable(error));
        QCOMPARE(snapshot(data_), (Folder{{"carinfo.dat", "backed up cars"},
                                          {"Blueedan", "backed up items"},
                                          {"Red agon", "other vehicle"}}));
        const QString keep = temp_->path() + "/MNVDATA.before-restore";
        QCOMPARE(before_restore_dir(data_), keep);
        QCOMPARE(snapshot(keep), (Folder{{"carinfo.dat", "current cars"}}));

        // The next restore replaces the kept folder.
        fill(backup_, {{"Red agon", "backed up other"}});
        // The backup now holds all three names, so all three are replaced and the kept folder
        // becomes exactly them; its earlier contents are gone.
        QVERIFY2(restore_files(backup_, data_, error), qPrintable(error));
        QCOMPARE(snapshot(keep), (Folder{{"carinfo.dat", "backed up cars"},
                                         {"Blueedan", "backed up items"},
                                         {"Red agon", "other vehicle"}}));
        QCOMPARE(snapshot(data_).value("Red agon"), QByteArray("backed up other"));
        QVERIFY(!QFileInfo::exists(keep + ".mnvpart"));
    }

    void failed_restore_leaves_the_data_folder_as_it_was_data() {
        QTest::addColumn<Folder>("backup");
        QTest::addColumn<Folder>("data");
        QTest::addColumn<bool>("limit_size");
        // A backup file too big to be copied fails the copy half-way.
        QTest::newRow("copy fails half-way")
            << Folder{{"a.dat", "backup a"}, {"big.dat", kBig}, {"c.dat", "backup c"}}
            << Folder{{"a.dat", "data a"}, {"big.dat", "data big"}, {"c.dat", "data c"}} << true;
        // A folder in the place of the last file fails it after the first
        // file has taken its place already; that one is put back.
        QTest::newRow("last file cannot take its place")
            << Folder{{"a.dat", "backup a"}, {"b.dat", "backup b"}, {"zz.dat", "backup zz"}}
            << Folder{{"a.dat", "data a"}, {"zz.dat", "<dir>"}} << false;
    }

    void failed_restore_leaves_the_data_folder_as_it_was() {
        QFETCH(Folder, backup);
        QFETCH(Folder, data);
        QFETCH(bool, limit_size);
        fill(backup_, backup);
        fill(data_, data);
        QString error;
        bool restored = true;
        {
            // Held in an optional so only the row that asks for it lowers the limit, and it is
            // dropped when the block ends.
            std::optional<FileSizeLimit> limit;
            if (limit_size) {
                limit.emplace(kLimit);
                QVERIFY2(limit->active(), "could not lower the file size limit");
            }
            restored = restore_files(backup_, data_, error);
        }
        QVERIFY(!restored);
        QVERIFY(!error.isEmpty());
        // Both folders must match what fill wrote, the backup included.
        QCOMPARE(snapshot(data_), data);
        QCOMPARE(snapshot(backup_), backup);
    }

    void restore_into_a_missing_data_folder_fails() {
        fill(backup_, {{"carinfo.dat", "cars"}});
        QString error;
        QVERIFY(!restore_files(backup_, data_, error));
        // restore_files must fail rather than create the data folder.
        QVERIFY(!QFileInfo::exists(data_));
    }

private:
    // Held by pointer so each init replaces the previous folder, which removes it from disk.
    std::unique_ptr<QTemporaryDir> temp_;
    QString data_;
    QString backup_;
};

QTEST_GUILESS_MAIN(BackupCopyTest)
#include "backup_copy_test.moc"

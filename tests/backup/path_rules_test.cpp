// The backup folder rules of Linux and of Windows, on path texts and on real
// folders in a temporary directory.
#include <QtTest>

#include "backup/path_rules.h"

using namespace mantivo;

// Registers PathRules as a metatype so QTest::addColumn can use it as a column type.
Q_DECLARE_METATYPE(mantivo::PathRules)

class PathRulesTest : public QObject {
    Q_OBJECT

private slots:
    void text_rules_data();
    void text_rules();
    void default_folder();
    void reachable_data();
    void reachable();
};

// Both answers come from the path text alone, without the file system. On Linux, a path asks for a
// disk under /mnt, /media or /run/media, matched as whole path parts after ".." and a trailing
// slash are resolved. A complete path must be absolute, so relative, "~" and Windows forms are
// not.
void PathRulesTest::text_rules_data() {
    QTest::addColumn<PathRules>("rules");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("asks_for_disk");
    QTest::addColumn<bool>("complete");
    const PathRules lin = PathRules::Linux;
    const PathRules win = PathRules::Windows;
    QTest::newRow("linux home") << lin << "/home/anna/MNVBACKUP" << false << true;
    QTest::newRow("linux /media") << lin << "/media/anna/USB/MNVBACKUP" << true << true;
    QTest::newRow("linux /run/media") << lin << "/run/media/anna/USB/b" << true << true;
    QTest::newRow("linux /mnt itself") << lin << "/mnt" << true << true;
    QTest::newRow("linux /mnt with trailing slash") << lin << "/mnt/usb/" << true << true;
    // "/home/../mnt/usb" resolves to /mnt/usb, so it asks for a disk.
    QTest::newRow("linux /mnt reached by ..") << lin << "/home/../mnt/usb" << true << true;
    // "/mntx" only starts with the letters of mnt, so it is not a mount folder.
    QTest::newRow("linux /mntx is no mount folder") << lin << "/mntx/b" << false << true;
    // Only /run/media counts under /run, so /run/user does not ask.
    QTest::newRow("linux /run elsewhere") << lin << "/run/user/b" << false << true;
    QTest::newRow("linux relative") << lin << "backup" << false << false;
    QTest::newRow("linux relative named mnt") << lin << "mnt/backup" << false << false;
    QTest::newRow("linux home shorthand") << lin << "~/backup" << false << false;
    QTest::newRow("linux Windows form") << lin << "A:\\MNVBACKUP" << false << false;
    QTest::newRow("linux empty") << lin << "" << false << false;
    // On Windows, drive A: asks for a disk and C: does not, in either letter case. Completeness
    // needs a drive letter followed by a colon.
    QTest::newRow("windows A:") << win << "A:\\MNVBACKUP" << true << true;
    QTest::newRow("windows C:") << win << "C:\\backup" << false << true;
    QTest::newRow("windows c:") << win << "c:\\backup" << false << true;
    // CBACKUP starts with C but has no colon, so it is neither complete nor asks for a disk.
    QTest::newRow("windows C without colon") << win << "CBACKUP" << false << false;
    // A share path, a Linux form and empty text are all incomplete on Windows, yet each still asks
    // for a disk.
    QTest::newRow("windows no colon") << win << "\\\\server\\share" << true << false;
    QTest::newRow("windows Linux form") << win << "/mnt/usb" << true << false;
    QTest::newRow("windows empty") << win << "" << true << false;
}

void PathRulesTest::text_rules() {
    QFETCH(PathRules, rules);
    QFETCH(QString, path);
    QFETCH(bool, asks_for_disk);
    QFETCH(bool, complete);
    // The namespace is written out because the QFETCH variable asks_for_disk hides the function of
    // the same name.
    QCOMPARE(mantivo::asks_for_disk(rules, path), asks_for_disk);
    QCOMPARE(is_complete_path(rules, path), complete);
}

// On Linux the default is the home folder plus "/MNVBACKUP", without a doubled slash when home
// ends in one. On Windows it is always A:\MNVBACKUP, whatever home is. example_path follows the
// same pattern with the name it is given.
void PathRulesTest::default_folder() {
    QCOMPARE(default_backup_dir(PathRules::Linux, "/home/anna"),
             QStringLiteral("/home/anna/MNVBACKUP"));
    QCOMPARE(default_backup_dir(PathRules::Linux, "/home/anna/"),
             QStringLiteral("/home/anna/MNVBACKUP"));
    QCOMPARE(default_backup_dir(PathRules::Windows, "C:/Users/anna"),
             QStringLiteral("A:\\MNVBACKUP"));
    QCOMPARE(example_path(PathRules::Linux, "/home/anna", "MNVDATA"),
             QStringLiteral("/home/anna/MNVDATA"));
    QCOMPARE(example_path(PathRules::Windows, "/home/anna", "MNVDATA"),
             QStringLiteral("A:\\MNVDATA"));
}

// A folder is reachable when it exists or its direct parent is an existing folder. Two missing
// levels, or a parent that is a file, are not.
void PathRulesTest::reachable_data() {
    QTest::addColumn<PathRules>("rules");
    QTest::addColumn<QString>("relative");  // below the temporary folder, or absolute when
                                            // it starts with a drive letter
    QTest::addColumn<bool>("reachable");
    // The temporary folder holds the folder "disk" and the file "file".
    QTest::newRow("linux parent exists") << PathRules::Linux << "disk/MNVBACKUP" << true;
    QTest::newRow("linux folder exists already") << PathRules::Linux << "disk" << true;
    QTest::newRow("linux parent missing (disk unplugged)")
        << PathRules::Linux << "unplugged/MNVBACKUP" << false;
    QTest::newRow("linux two levels to make") << PathRules::Linux << "disk/new/MNVBACKUP" << false;
    QTest::newRow("linux parent is a file") << PathRules::Linux << "file/MNVBACKUP" << false;
    // The drive path is used as it is, and the test expects no Q: drive on the machine running it.
    QTest::newRow("windows drive missing here") << PathRules::Windows << "Q:\\MNVBACKUP" << false;
}

// Each row gets a fresh temporary tree. Windows rows are not put below it, because their paths
// start with a drive letter.
void PathRulesTest::reachable() {
    QFETCH(PathRules, rules);
    QFETCH(QString, relative);
    QFETCH(bool, reachable);
    QTemporaryDir temp;
    QVERIFY(QDir(temp.path()).mkdir("disk"));
    QFile file(temp.path() + "/file");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path =
        rules == PathRules::Windows ? relative : temp.path() + QLatin1Char('/') + relative;
    QCOMPARE(backup_drive_reachable(rules, path), reachable);
}

QTEST_GUILESS_MAIN(PathRulesTest)
#include "path_rules_test.moc"

// bkinfo.dat: its four fields through the store's field writer and reader,
// folder paths beyond the Windows-1252 code page, and the reminder at exit.
#include <QtTest>

#include "backup/backup_info.h"
#include "backup/backup_reminder.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::TempWorkDir;

// Data-driven QtTest class. Each slot ending in _data fills a table, and QtTest runs the slot of
// the same name without the suffix once per row, with QFETCH pulling the row's columns by name.
class BackupInfoTest : public QObject {
    Q_OBJECT

private slots:
    void write_bytes_data();
    void write_bytes();
    void paths_survive_writing_and_reading_data();
    void paths_survive_writing_and_reading();
    void a_double_quote_is_refused_data();
    void a_double_quote_is_refused();
    void short_file_gives_fields_read_so_far_data();
    void short_file_gives_fields_read_so_far();
    void reminder_data();
    void reminder();
    void reminder_fires_once_a_day();
};

// Each row gives the two folder texts and the exact bytes expected on disk. The line holds the
// quoted backup folder, the quoted data folder, the date between # signs as year-month-day, and
// the quoted interval, and it ends with CR LF.
void BackupInfoTest::write_bytes_data() {
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("defaults on Windows")
        << "A:\\MNVBACKUP"
        << "C:\\APPS\\MNVDATA"
        << QByteArray("\"A:\\MNVBACKUP\",\"C:\\APPS\\MNVDATA\",#2001-12-12#,\"30\"\r\n");
    // A letter inside the code page is expected as one byte per character, so the file stays as it
    // would be without UTF-8.
    QTest::newRow("code page text stays single-byte")
        << QString::fromUtf8("/home/andré/MNVBACKUP") << "/w/MNVDATA"
        << QByteArray("\"/home/andr\xE9/MNVBACKUP\",\"/w/MNVDATA\",#2001-12-12#,\"30\"\r\n");
    // These letters lie outside the code page, so the expected bytes for both folders are their
    // UTF-8 encoding.
    QTest::newRow("Cyrillic is written as UTF-8")
        << QString::fromUtf8("/home/иван/MNVBACKUP") << QString::fromUtf8("/home/иван/MNVDATA")
        << QByteArray(
               "\"/home/\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD/MNVBACKUP\",\"/home/"
               "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD/MNVDATA\",#2001-12-12#,\"30\"\r\n");
}

// The date and interval are fixed here, 12 December 2001 and "30", which is why every expected row
// ends the same way. The whole file is compared byte for byte, so any change to quoting,
// separators, date form or line ending fails.
void BackupInfoTest::write_bytes() {
    QFETCH(QString, backup);
    QFETCH(QString, data);
    QFETCH(QByteArray, bytes);
    TempWorkDir work;
    QString error;
    // QVERIFY2 prints the error text the writer filled in when it returns false.
    QVERIFY2(write_backup_info(work.data_dir(), {backup, data, QDate(2001, 12, 12), "30"}, error),
             qPrintable(error));
    QCOMPARE(work.read_data(kBackupInfoFile), bytes);
}

// Round-trip rows: plain text, code page letters, text outside the code page, and a comma inside a
// quoted field.
void BackupInfoTest::paths_survive_writing_and_reading_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/mnt/usb/MNVBACKUP";
    QTest::newRow("code page") << QString::fromUtf8("/home/zoë/Sicherung ÄÖÜ");
    QTest::newRow("Cyrillic") << QString::fromUtf8("/home/иван/резерв");
    // The comma sits inside the quoted folder, so reading must not take it as the field separator.
    QTest::newRow("Japanese and a comma") << QString::fromUtf8("/media/バックアップ, 2");
    // Code page text whose bytes happen to spell UTF-8 of a code page letter
    // ("Ã©" is C3 A9, UTF-8 for "é") is read as written.
    QTest::newRow("code page text that looks like UTF-8") << QString::fromUtf8("/home/Ã©");
}

// The data folder is the path plus "/MNVDATA", so both quoted fields carry the unusual text. Date
// and interval are checked too, so the four fields must come back in order.
void BackupInfoTest::paths_survive_writing_and_reading() {
    QFETCH(QString, path);
    TempWorkDir work;
    QString error;
    QVERIFY(write_backup_info(work.data_dir(), {path, path + "/MNVDATA", QDate(2024, 1, 2), "7"},
                              error));
    const BackupInfoResult read = read_backup_info(work.data_dir());
    QCOMPARE(int(read.status), int(BackupInfoRead::Read));
    QCOMPARE(read.info.backup_dir, path);
    QCOMPARE(read.info.data_dir, path + "/MNVDATA");
    QCOMPARE(read.info.last_backup, QDate(2024, 1, 2));
    QCOMPARE(read.info.interval, QStringLiteral("7"));
}

// Each row puts a double quote in a different text field, covering all three. The date is a QDate
// and cannot hold one.
void BackupInfoTest::a_double_quote_is_refused_data() {
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("interval");
    QTest::newRow("backup folder") << "/b/a\""
                                   << "/w/MNVDATA"
                                   << "30";
    QTest::newRow("data folder") << "/b"
                                 << "/w\"x/MNVDATA"
                                 << "30";
    QTest::newRow("interval") << "/b"
                              << "/w/MNVDATA"
                              << "3\"0";
}

// The test starts from a known valid line, so the last comparison proves the refused write left
// the file as it was, not only that it returned false.
void BackupInfoTest::a_double_quote_is_refused() {
    // Written, `a"` would be "a"" and read back as a: the file keeps its old
    // line instead.
    QFETCH(QString, backup);
    QFETCH(QString, data);
    QFETCH(QString, interval);
    TempWorkDir work;
    const QByteArray before("\"/old\",\"/w/MNVDATA\",#2001-12-12#,\"30\"\r\n");
    work.write_data(kBackupInfoFile, before);
    QString error;
    QVERIFY(
        !write_backup_info(work.data_dir(), {backup, data, QDate(2024, 1, 2), interval}, error));
    // Only the phrase "double quote" is required in the error, so the rest of the wording may
    // change.
    QVERIFY2(error.contains(QStringLiteral("double quote")), qPrintable(error));
    QCOMPARE(work.read_data(kBackupInfoFile), before);
}

// fields is how many fields the reader reports parsing before the line ran out. backup is the
// first field, which stays filled even when the line is short.
void BackupInfoTest::short_file_gives_fields_read_so_far_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("backup");
    // An empty file gives zero fields and an empty backup folder.
    QTest::newRow("empty") << QByteArray() << 0 << "";
    QTest::newRow("two fields") << QByteArray("\"/b\",\"/w/MNVDATA\"\r\n") << 2 << "/b";
    QTest::newRow("three fields") << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-01-02#\r\n") << 3
                                  << "/b";
}

// A file with fewer than four fields is Unreadable, yet the fields parsed so far stay in info. The
// interval, the fourth field, is empty in every row.
void BackupInfoTest::short_file_gives_fields_read_so_far() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, fields);
    QFETCH(QString, backup);
    TempWorkDir work;
    work.write_data(kBackupInfoFile, bytes);
    const BackupInfoResult read = read_backup_info(work.data_dir());
    QCOMPARE(int(read.status), int(BackupInfoRead::Unreadable));
    QCOMPARE(read.fields_read, fields);
    QCOMPARE(read.info.backup_dir, backup);
    QVERIFY(read.info.interval.isEmpty());
}

// Worked days: today is 15 June 2024, so 16 May is 30 days back and 17 May is 29. A due reminder
// rewrites the line with today's date and keeps the folders and interval, which is today_30.
void BackupInfoTest::reminder_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no bkinfo.dat
    QTest::addColumn<bool>("due");
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<QByteArray>("after");  // empty: no file afterwards
    // Today is 15 June 2024.
    const QByteArray today_30("\"/b\",\"/w/MNVDATA\",#2024-06-15#,\"30\"\r\n");
    // With no file, the reminder is due but not corrupt, and no file is made.
    QTest::newRow("no file") << QByteArray() << true << false << QByteArray();
    QTest::newRow("29 days ago") << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-05-17#,\"30\"\r\n")
                                 << false << false
                                 << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-05-17#,\"30\"\r\n");
    // A gap equal to the interval is due, and the date is reset to today.
    QTest::newRow("30 days ago") << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-05-16#,\"30\"\r\n")
                                 << true << false << today_30;
    // Interval 0 turns the reminder off: even 23 years later it is not due, and the file is left
    // alone.
    QTest::newRow("interval 0, years ago")
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2001-01-01#,\"0\"\r\n") << false << false
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2001-01-01#,\"0\"\r\n");
    // A hand-edited negative interval is off, as the backup window shows it.
    QTest::newRow("negative interval")
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-01-01#,\"-5\"\r\n") << false << false
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-01-01#,\"-5\"\r\n");
    // A date 30 days ahead (15 July) is due like one 30 days back and is reset to today, while 29
    // days ahead (14 July, next row) is not.
    QTest::newRow("30 days in the future")
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-07-15#,\"30\"\r\n") << true << false << today_30;
    QTest::newRow("29 days in the future")
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-07-14#,\"30\"\r\n") << false << false
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-07-14#,\"30\"\r\n");
    // A quoted text where the #date# belongs makes the file corrupt and the reminder due, and the
    // file is removed.
    QTest::newRow("third field not a date")
        << QByteArray("\"/b\",\"/w/MNVDATA\",\"last week\",\"30\"\r\n") << true << true
        << QByteArray();
    // A missing fourth field is treated the same as a bad date: corrupt, due, and the file is
    // removed.
    QTest::newRow("fourth field missing")
        << QByteArray("\"/b\",\"/w/MNVDATA\",#2024-05-16#\r\n") << true << true << QByteArray();
}

// FixedClock pins today, so the day counts do not depend on the real date.
void BackupInfoTest::reminder() {
    QFETCH(QByteArray, file);
    QFETCH(bool, due);
    QFETCH(bool, corrupt);
    QFETCH(QByteArray, after);
    TempWorkDir work;
    // An empty row means no file at all. An empty file would be a short file instead, which the
    // reader reports as Unreadable.
    if (!file.isEmpty()) {
        work.write_data(kBackupInfoFile, file);
    }
    const FixedClock clock(QDate(2024, 6, 15));
    const ReminderResult result = backup_reminder(work.data_dir(), clock);
    QCOMPARE(result.due, due);
    QCOMPARE(result.corrupt, corrupt);
    // Checking existence separately tells a removed file apart from an empty one.
    QCOMPARE(work.data_exists(kBackupInfoFile), !after.isEmpty());
    QCOMPARE(work.read_data(kBackupInfoFile), after);
}

// 1 May is 45 days before 15 June, so the first call is due and resets the date to 15 June. A
// second call that day is not due. After 29 more days it is still not due, and on day 30 it is due
// again.
void BackupInfoTest::reminder_fires_once_a_day() {
    TempWorkDir work;
    work.write_data(kBackupInfoFile, "\"/b\",\"/w/MNVDATA\",#2024-05-01#,\"30\"\r\n");
    FixedClock clock(QDate(2024, 6, 15));
    QVERIFY(backup_reminder(work.data_dir(), clock).due);
    QVERIFY(!backup_reminder(work.data_dir(), clock).due);
    clock.advance_days(29);
    QVERIFY(!backup_reminder(work.data_dir(), clock).due);
    clock.advance_days(1);
    QVERIFY(backup_reminder(work.data_dir(), clock).due);
}

// A main that runs the tests without a widget application. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(BackupInfoTest)
#include "backup_info_test.moc"

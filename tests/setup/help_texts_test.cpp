#include <QtTest>

#include "store/text_fields.h"
#include "temp_workdir.h"

using namespace mantivo;

namespace {

struct HelpRead {
    QStringList list_lines;  // what the help viewer shows
    QStringList problems;    // empty when every file line shows as one list line
};

// Reads a help file the way the help viewer does (one field after another
// until the end) and compares what it shows with the file's own lines. Each
// file line must come out as exactly one list line, unchanged apart from the
// enclosing quotation marks: a comma outside quotation marks would split it
// in two, and a stray quotation mark would swallow text.
HelpRead read_help(const QByteArray& bytes) {
    HelpRead result;
    TextFieldReader reader(bytes);
    while (!reader.at_end()) {
        QString line;
        if (!reader.read_text(line)) {
            result.problems.append(QStringLiteral("reader stopped before the end"));
            break;
        }
        result.list_lines.append(line);
    }

    QList<QByteArray> file_lines = bytes.split('\n');
    if (!file_lines.isEmpty() && file_lines.last().isEmpty()) {
        file_lines.removeLast();  // the newline that ends the last line
    }
    QStringList expected;
    for (QByteArray raw : file_lines) {
        if (raw.endsWith('\r')) {
            raw.chop(1);
        }
        QString text = QString::fromLatin1(raw).trimmed();
        const bool quoted = text.size() >= 2 && text.startsWith(QLatin1Char('"')) &&
                            text.endsWith(QLatin1Char('"'));
        if (quoted) {
            text = text.mid(1, text.size() - 2);
        }
        if (text.contains(QLatin1Char('"'))) {
            result.problems.append(QStringLiteral("stray quotation mark: ") + text);
        }
        if (!quoted && text.contains(QLatin1Char(','))) {
            result.problems.append(QStringLiteral("comma outside quotation marks: ") + text);
        }
        expected.append(text);
    }

    if (result.list_lines.size() != expected.size()) {
        result.problems.append(QStringLiteral("%1 file lines show as %2 list lines")
                                   .arg(expected.size())
                                   .arg(result.list_lines.size()));
    }
    const qsizetype n = std::min(result.list_lines.size(), expected.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Leading blanks of an unquoted line are dropped by the reader, and
        // the viewer shows what is left.
        if (result.list_lines[i].trimmed() != expected[i].trimmed()) {
            result.problems.append(
                QStringLiteral("line %1 shows as: %2").arg(i + 1).arg(result.list_lines[i]));
            break;
        }
    }
    for (const QString& line : std::as_const(result.list_lines)) {
        if (line.startsWith(QLatin1Char('"'))) {
            result.problems.append(QStringLiteral("list line begins with a quotation mark: ") +
                                   line);
        }
    }
    return result;
}

}  // namespace

class HelpTextsTest : public QObject {
    Q_OBJECT

private slots:
    void check_catches_faults_data();
    void check_catches_faults();
    void help_files_data();
    void help_files();
};

// The check itself, on small files in a real directory: a file that it
// passes and files with the faults it is there to catch.
void HelpTextsTest::check_catches_faults_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("list_lines");
    QTest::addColumn<bool>("ok");

    QTest::newRow("plain, quoted and empty lines")
        << QByteArray("Plain line\r\n\"Oil, filters, fluids\"\r\n\r\nLast line\r\n") << 4 << true;
    QTest::newRow("without a final line end") << QByteArray("One\nTwo") << 2 << true;
    QTest::newRow("comma outside quotation marks")
        << QByteArray("Oil, filters, fluids\r\nNext\r\n") << 4 << false;
    QTest::newRow("quotation marks inside a line")
        << QByteArray("Press \"OK\" to go on\r\nNext\r\n") << 2 << false;
    QTest::newRow("quoted part followed by more text")
        << QByteArray("\"Oil, filters\" and fluids\r\n") << 1 << false;
}

void HelpTextsTest::check_catches_faults() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, list_lines);
    QFETCH(bool, ok);

    test::TempWorkDir dir;
    const QString path = dir.path() + QStringLiteral("/fixture.txt");
    test::write_file(path, bytes);
    const HelpRead read = read_help(test::read_file(path));
    QCOMPARE(read.list_lines.size(), list_lines);
    QCOMPARE(read.problems.isEmpty(), ok);
}

void HelpTextsTest::help_files_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"select.txt", "mnscreen.txt", "rout1.txt", "rout2.txt", "rout4.txt", "rout5.txt"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void HelpTextsTest::help_files() {
    QFETCH(QString, name);

    const QString path = QStringLiteral(MANTIVO_SOURCE_DIR "/resources/help/") + name;
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QByteArray bytes = test::read_file(path);
    const HelpRead read = read_help(bytes);

    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(QLatin1Char('\n'))));
    QVERIFY2(read.list_lines.size() >= 10, qPrintable(QString::number(read.list_lines.size())));
    for (const QString& line : read.list_lines) {
        QVERIFY2(line.size() <= 90, qPrintable(line));
        // Text the field reader would take for a date or a truth value.
        QVERIFY2(!(line.startsWith(QLatin1Char('#')) && line.endsWith(QLatin1Char('#'))),
                 qPrintable(line));
    }
    // Plain ASCII, so the text reads the same in every code page.
    for (const char c : bytes) {
        QVERIFY2(c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7f), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(HelpTextsTest)
#include "help_texts_test.moc"

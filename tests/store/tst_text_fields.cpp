// The comma-separated field writer and reader, settings.dat, and the start-up
// values taken from it.
#include <QtTest>

#include "file_size_limit.h"
#include "result_checks.h"
#include "store/settings_file.h"
#include "store/shared_state.h"
#include "store/text_fields.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::FileSizeLimit;
using mantivo::test::TempWorkDir;

namespace {

// What reading settings.dat found: no file, four values, or a file it could
// not read.
enum { kMissing, kRead, kUnreadable };

// A field with its kind, so that a date or truth value cannot pass for text.
QString describe(const TextFieldValue& value) {
    // Each branch tests one alternative of the variant in turn, because get_if yields null unless
    // the value holds that type; the letter before the colon keeps "t:300" apart from a number 300
    // or a date.
    if (const auto* text = std::get_if<QString>(&value)) {
        return QStringLiteral("t:") + *text;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        // QString::number uses its default 'g' format with six significant digits, so 250.0 shows
        // as "n:250", but larger or finer numbers would be rounded or shown with an exponent.
        return QStringLiteral("n:") + QString::number(*number);
    }
    if (const auto* date = std::get_if<QDate>(&value)) {
        // Qt::ISODate gives yyyy-MM-dd, so QDate(2024, 6, 5) shows as "d:2024-06-05", the same
        // form the reader rows expect.
        return QStringLiteral("d:") + date->toString(Qt::ISODate);
    }
    // A value that is none of the first three is taken as a truth value; std::get throws
    // std::bad_variant_access if it holds any other type.
    return std::get<bool>(value) ? QStringLiteral("b:TRUE") : QStringLiteral("b:FALSE");
}

// Fields are described in order, one string each, so a failed list comparison shows which position
// went wrong and with what kind.
QStringList describe(const QList<TextFieldValue>& values) {
    QStringList out;
    for (const TextFieldValue& v : values) {
        out << describe(v);
    }
    return out;
}

}  // namespace

// QtTest runs every private slot as a test; a slot with a matching _data slot runs once per row
// added there, reading that row with QFETCH.
class TextFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void writer_data();
    void writer();
    void reader_data();
    void reader();
    void written_fields_read_back();
    void checked_writer_refuses_a_double_quote_data();
    void checked_writer_refuses_a_double_quote();
    void read_settings_data();
    void read_settings();
    void startup_values_data();
    void startup_values();
    void write_settings_data();
    void write_settings();
    void failed_settings_write_leaves_old_file();
};

// The lines are built here, when the rows are made, and only compared in writer(): numbers go bare
// in their shortest form (1e15 as sixteen digits, not an exponent), texts between double quotes
// with nothing escaped, dates and truth values between number signs.
void TextFieldsTest::writer_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("settings line")
        << write_text_fields({250.0, 500.0, 1.0, 500.0}) << QByteArray("250,500,1,500\r\n");
    QTest::newRow("decimals") << write_text_fields({12.5, -0.25, 0.1, 0.0, 1e15})
                              << QByteArray("12.5,-0.25,0.1,0,1000000000000000\r\n");
    QTest::newRow("texts in quotes")
        << write_text_fields({QStringLiteral("A:\\MNVBACKUP"), QStringLiteral("a, b"), QString()})
        << QByteArray("\"A:\\MNVBACKUP\",\"a, b\",\"\"\r\n");
    // é and € have the single bytes 0xE9 and 0x80 in Windows-1252, so two characters give two
    // bytes inside the quotes.
    QTest::newRow("Windows-1252 text")
        << write_text_fields({QStringLiteral("\u00e9\u20ac")}) << QByteArray("\"\xe9\x80\"\r\n");
    QTest::newRow("date") << write_text_fields({QDate(2024, 6, 5), QDate(1999, 12, 31)})
                          << QByteArray("#2024-06-05#,#1999-12-31#\r\n");
    QTest::newRow("truth values") << write_text_fields({true, false})
                                  << QByteArray("#TRUE#,#FALSE#\r\n");
    QTest::newRow("mixed") << write_text_fields({QStringLiteral("/home/u/MNVBACKUP"),
                                                 QDate(2001, 1, 31), true, 30.0})
                           << QByteArray("\"/home/u/MNVBACKUP\",#2001-01-31#,#TRUE#,30\r\n");
}

void TextFieldsTest::writer() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(line, expected);
}

// Each row gives the bytes, how many fields to ask for, whether that read succeeds and the fields
// as describe() shows them; bare fields come back as text even when they look like numbers, and
// only #...# fields become dates or truth values.
void TextFieldsTest::reader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("settings line") << QByteArray("300,600,1,400\r\n") << 4 << true
                                   << QStringList{"t:300", "t:600", "t:1", "t:400"};
    QTest::newRow("blanks before a field skipped")
        << QByteArray(" \t300,\t 600\r\n") << 2 << true << QStringList{"t:300", "t:600"};
    QTest::newRow("trailing blanks dropped")
        << QByteArray("abc  \t,def \r\n") << 2 << true << QStringList{"t:abc", "t:def"};
    QTest::newRow("blanks inside kept")
        << QByteArray("Oil and filter,x") << 2 << true << QStringList{"t:Oil and filter", "t:x"};
    QTest::newRow("quotes keep commas")
        << QByteArray("\"a, b\",c\r\n") << 2 << true << QStringList{"t:a, b", "t:c"};
    QTest::newRow("quotes keep blanks")
        << QByteArray("\"  x  \"") << 1 << true << QStringList{"t:  x  "};
    // After a closing quote the reader skips to the next comma, so the " y" is lost rather than
    // joined to the field.
    QTest::newRow("text after a closing quote dropped")
        << QByteArray("\"x\" y,z") << 2 << true << QStringList{"t:x", "t:z"};
    QTest::newRow("help line") << QByteArray("Oil, filters, fluids\r\n") << 3 << true
                               << QStringList{"t:Oil", "t:filters", "t:fluids"};
    QTest::newRow("CR LF, LF and CR end lines")
        << QByteArray("a\r\nb\nc\rd") << 4 << true << QStringList{"t:a", "t:b", "t:c", "t:d"};
    QTest::newRow("line end ends a field")
        << QByteArray("a\r\nb,c") << 3 << true << QStringList{"t:a", "t:b", "t:c"};
    QTest::newRow("empty field between commas")
        << QByteArray("a,,b") << 3 << true << QStringList{"t:a", "t:", "t:b"};
    QTest::newRow("number signs") << QByteArray("#2024-06-05#,#TRUE#, #FALSE#\r\n") << 3 << true
                                  << QStringList{"d:2024-06-05", "b:TRUE", "b:FALSE"};
    QTest::newRow("number sign in quotes is text")
        << QByteArray("\"#TRUE#\"") << 1 << true << QStringList{"t:#TRUE#"};
    QTest::newRow("Windows-1252") << QByteArray("\"\xe9\x80\",\xe9") << 2 << true
                                  << QStringList{"t:\u00e9\u20ac", "t:\u00e9"};
    QTest::newRow("all fields, no more")
        << QByteArray("a,b\r\n") << 2 << true << QStringList{"t:a", "t:b"};
    // Asking for three fields from a two-field line fails as a whole, and reader() checks that the
    // list was not changed.
    QTest::newRow("past the last field") << QByteArray("a,b\r\n") << 3 << false << QStringList{};
    QTest::newRow("empty file") << QByteArray() << 1 << false << QStringList{};
    QTest::newRow("only blanks") << QByteArray(" \t ") << 1 << false << QStringList{};
}

void TextFieldsTest::reader() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(bool, ok);
    QFETCH(QStringList, fields);

    TextFieldReader reader(bytes);
    // The list starts with one sentinel value: a failed read must leave it as it was, while a
    // successful one replaces the whole list rather than appending, since no expected row contains
    // "untouched".
    QList<TextFieldValue> values{QStringLiteral("untouched")};
    QCOMPARE(reader.read_fields(count, values), ok);
    if (ok) {
        QCOMPARE(describe(values), fields);
    } else {
        QCOMPARE(describe(values), QStringList{"t:untouched"});
    }
}

// The line is read twice from one buffer to show that the reader stops right after a line's end
// and starts the next line cleanly; numbers come back as text, and number_of turns them into
// values.
void TextFieldsTest::written_fields_read_back() {
    const QByteArray line = write_text_fields(
        {250.0, QStringLiteral("A:\\B, c \u00e9"), QDate(2001, 1, 31), true, false, -0.5});
    TextFieldReader reader(line + line);
    for (int round = 0; round < 2; ++round) {
        QList<TextFieldValue> values;
        QVERIFY(reader.read_fields(6, values));
        QCOMPARE(describe(values), (QStringList{"t:250", "t:A:\\B, c \u00e9", "d:2001-01-31",
                                                "b:TRUE", "b:FALSE", "t:-0.5"}));
        QCOMPARE(number_of(values[0]), 250.0);
        QCOMPARE(number_of(values[5]), -0.5);
    }
    TextFieldValue past;
    QVERIFY(!reader.read(past));
    QVERIFY(reader.at_end());
}

// Rows whose text contains a double quote must be refused, because the writer quotes text without
// escaping and a quote inside would close the field early when read back.
void TextFieldsTest::checked_writer_refuses_a_double_quote_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    QTest::newRow("plain") << "a" << true;
    QTest::newRow("comma and CR LF") << "a,b\r\nc" << true;
    QTest::newRow("quote at the end") << "a\"" << false;
    QTest::newRow("quote alone") << "\"" << false;
    QTest::newRow("quote inside") << "a\"b" << false;
}

void TextFieldsTest::checked_writer_refuses_a_double_quote() {
    QFETCH(QString, text);
    QFETCH(bool, written);
    const Result<QByteArray> line = checked_text_fields({1.0, text, QDate(2024, 6, 5)});
    QCOMPARE(line.ok(), written);
    if (!written) {
        QVERIFY(line.error().contains(QStringLiteral("double quote")));
        return;
    }
    // What is written reads back as it was.
    TextFieldReader reader(*line);
    QList<TextFieldValue> values;
    QVERIFY(reader.read_fields(3, values));
    // Commas and CR LF inside the quotes survive the round trip, and no bytes remain after the
    // three fields.
    QCOMPARE(text_of(values[1]), text);
    QVERIFY(reader.at_end());
}

// The rows give whether settings.dat exists, its bytes, which of kMissing, kRead or kUnreadable
// reading it gives, and the four values found; the fourth must fit qint16, so 40000 makes the file
// unreadable.
void TextFieldsTest::read_settings_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("months");
    QTest::addColumn<int>("soon");

    // The enum values are copied into ints because the column was declared as int and QTest checks
    // that each value streamed into a row has the column's exact type.
    const int missing = kMissing;
    const int read = kRead;
    const int unreadable = kUnreadable;

    QTest::newRow("missing") << false << QByteArray() << missing << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("300,600,1,400")
        << true << QByteArray("300,600,1,400\r\n") << read << 300.0 << 600.0 << 1.0 << 400;
    QTest::newRow("no line end") << true << QByteArray("250,500,1,500") << read << 250.0 << 500.0
                                 << 1.0 << 500;
    QTest::newRow("blanks around numbers")
        << true << QByteArray(" 300 , 600 ,\t2 , 400 \n") << read << 300.0 << 600.0 << 2.0 << 400;
    QTest::newRow("decimals; the fourth rounded halves to even")
        << true << QByteArray("12.5,600.25,1,400.5\r\n") << read << 12.5 << 600.25 << 1.0 << 400;
    QTest::newRow("fourth 401.5 rounds up to even")
        << true << QByteArray("300,600,1,401.5\r\n") << read << 300.0 << 600.0 << 1.0 << 402;
    QTest::newRow("one word") << true << QByteArray("abc\r\n") << unreadable << 0.0 << 0.0 << 0.0
                              << 0;
    QTest::newRow("two fields") << true << QByteArray("300,600\r\n") << unreadable << 0.0 << 0.0
                                << 0.0 << 0;
    QTest::newRow("empty file") << true << QByteArray() << unreadable << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("four words") << true << QByteArray("abc,def,ghi,jkl\r\n") << unreadable << 0.0
                                << 0.0 << 0.0 << 0;
    QTest::newRow("empty fourth field")
        << true << QByteArray("300,600,1,\r\n") << unreadable << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("fourth beyond 16 bits")
        << true << QByteArray("300,600,1,40000\r\n") << unreadable << 0.0 << 0.0 << 0.0 << 0;
}

void TextFieldsTest::read_settings() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, months);
    QFETCH(int, soon);

    TempWorkDir work;
    if (exists) {
        work.write_data(QStringLiteral("settings.dat"), content);
    }
    const Result<std::optional<Thresholds>> read = read_settings_file(work.data_dir());
    // A failed Result counts as unreadable, a success holding an empty optional as missing, and a
    // success with a value as read.
    QCOMPARE(!read ? kUnreadable : read->has_value() ? kRead : kMissing, result);
    if (result == kRead) {
        QCOMPARE(**read, (Thresholds{lo, hi, months, qint16(soon)}));
    }
    // An error text is present only for an unreadable file; a missing file is a success with no
    // values.
    QCOMPARE(read.error().isEmpty(), result != kUnreadable);
}

// Startup values are checked against the same rows, so each file case is covered by both tests.
void TextFieldsTest::startup_values_data() {
    read_settings_data();
}

void TextFieldsTest::startup_values() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, months);
    QFETCH(int, soon);

    TempWorkDir work;
    if (exists) {
        work.write_data(QStringLiteral("settings.dat"), content);
    }
    auto context = work.make_context();
    SharedState& state = context->state;
    // Every field is first set away from its start-up value, so the checks below prove that
    // apply_startup_values resets each one: the thresholds come from the file when it was read and
    // otherwise default to 250, 500, 1, 500.
    state.set_thresholds({7, 8, 9, 10});
    state.graph_whole_log = false;
    state.add_from_viewer = true;
    state.range_widen = true;
    state.setup_done = true;

    QCOMPARE(apply_startup_values(state, context->dir).ok(), result != kUnreadable);
    const Thresholds expected =
        result == kRead ? Thresholds{lo, hi, months, qint16(soon)} : Thresholds{250, 500, 1, 500};
    QCOMPARE(state.thresholds(), expected);
    QCOMPARE(state.graph_whole_log, true);
    QCOMPARE(state.add_from_viewer, false);
    QCOMPARE(state.range_widen, false);
    QCOMPARE(state.setup_done, false);
}

// No months column is given: the written line always carries 1 as its third field, and
// write_settings expects 1 when reading it back.
void TextFieldsTest::write_settings_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("soon");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("defaults") << 250.0 << 500.0 << 500.0 << QByteArray("250,500,1,500\r\n");
    QTest::newRow("other values") << 300.0 << 600.0 << 400.0 << QByteArray("300,600,1,400\r\n");
    QTest::newRow("decimals as typed") << 12.5 << 600.0 << 0.0 << QByteArray("12.5,600,1,0\r\n");
}

void TextFieldsTest::write_settings() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, soon);
    QFETCH(QByteArray, line);

    TempWorkDir work;
    // A longer old file is replaced as a whole.
    work.write_data(QStringLiteral("settings.dat"), "99999,99999,9,9999\r\nmore\r\n");
    // The file is compared as a whole, so a leftover "more" line or tail of the longer old line
    // would fail the test.
    QVERIFY_OK(write_settings_file(work.data_dir(), lo, hi, soon));
    QCOMPARE(work.read_data(QStringLiteral("settings.dat")), line);

    const Result<std::optional<Thresholds>> back = read_settings_file(work.data_dir());
    QVERIFY(back);
    QVERIFY(back->has_value());
    // soon goes through qint16 because that is the fourth field's type in Thresholds; all values
    // in these rows are whole numbers in range.
    QCOMPARE(**back, (Thresholds{lo, hi, 1, qint16(soon)}));
}

// The new line is too large for the lowered size limit, so the write must fail with an error text
// and leave the old line in place.
void TextFieldsTest::failed_settings_write_leaves_old_file() {
    TempWorkDir work;
    const QByteArray old_line("300,600,1,400\r\n");
    work.write_data(QStringLiteral("settings.dat"), old_line);
    // written starts as a success only so it can be assigned inside the block; the block ends the
    // size limit before any file is read or listed.
    Result<void> written = success();
    {
        FileSizeLimit limit(5);  // the new line is 15 bytes
        QVERIFY2(limit.active(), "could not lower the file size limit");
        written = write_settings_file(work.data_dir(), 250, 500, 500);
    }
    QVERIFY(!written);
    QVERIFY(!written.error().isEmpty());
    QCOMPARE(work.read_data(QStringLiteral("settings.dat")), old_line);
    // Only settings.dat may remain among the folder's files, so the failed write leaves no partial
    // copy next to it.
    QCOMPARE(QDir(work.data_path(QString())).entryList(QDir::Files),
             QStringList{QStringLiteral("settings.dat")});
}

// The macro provides main() with a QCoreApplication and no GUI; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TextFieldsTest)
#include "tst_text_fields.moc"

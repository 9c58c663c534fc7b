// The CSV writer and reader of the command line: quoting on the way out,
// separators, quotes, line ends and line numbers on the way in.
#include <QtTest>

#include "cli/csv.h"

using namespace mantivo;

class CsvTest : public QObject {
    Q_OBJECT

private slots:
    void writing_data();
    void writing();
    void reading_data();
    void reading();
    void quirks_data();
    void quirks();
    void refusals_data();
    void refusals();
};

// A field is quoted when it holds a comma, a quote or a line end, and each quote inside is
// doubled. Every record ends in CR LF, so an empty last field leaves the line ending in a comma,
// as in the line end inside row.
void CsvTest::writing_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");

    QTest::newRow("plain") << QStringList{"2024-06-01", "27999", "Oil"}
                           << "2024-06-01,27999,Oil\r\n";
    QTest::newRow("comma and quote") << QStringList{"Oil, filter \"synthetic\"", "x"}
                                     << "\"Oil, filter \"\"synthetic\"\"\",x\r\n";
    QTest::newRow("line end inside") << QStringList{"a\nb", ""} << "\"a\nb\",\r\n";
    QTest::newRow("non-ASCII kept") << QStringList{QString::fromUtf8("Bremsflüssigkeit")}
                                    << QString::fromUtf8("Bremsflüssigkeit\r\n");
}

// csv::record writes and csv::parse reads back with a comma; each row must come back as one record
// with the same fields.
void CsvTest::writing() {
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    QCOMPARE(csv::record(fields), line);
    // What is written reads back as it was.
    const Result<QList<csv::Record>> back = csv::parse(line, QLatin1Char(','));
    QVERIFY(back);
    QCOMPARE(back->size(), 1);
    QCOMPARE(back->first().fields, fields);
}

void CsvTest::reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("last_fields");

    QTest::newRow("comma, CR LF") << "date,odometer\r\n6/1/24,100\r\n"
                                  << "," << QList<int>{1, 2} << QStringList{"6/1/24", "100"};
    QTest::newRow("semicolon, LF, no last end")
        << "Date;Gallons\n2024-06-01;12,5"
        << ";" << QList<int>{1, 2} << QStringList{"2024-06-01", "12,5"};
    QTest::newRow("semicolons win over commas in the first line")
        << "a;b;c,d\n1;2;3"
        << ";" << QList<int>{1, 2} << QStringList{"1", "2", "3"};
    QTest::newRow("empty lines skipped, lines counted")
        << "h\n\n\nx\n"
        << "," << QList<int>{1, 4} << QStringList{"x"};
    QTest::newRow("quoted field over two lines")
        << "h,t\n1,\"two\nlines\"\n2,x\n"
        << "," << QList<int>{1, 2, 4} << QStringList{"2", "x"};
    QTest::newRow("separator in quotes of the header")
        << "\"a;b\",c\n1,2"
        << "," << QList<int>{1, 2} << QStringList{"1", "2"};
    QTest::newRow("section markers passed over")
        << "\"## Vehicle\"\n##Log\nData;Odo;Fuel\n1;2;3,5"
        << ";" << QList<int>{1, 2, 3, 4} << QStringList{"1", "2", "3,5"};
}

void CsvTest::reading() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, last_fields);

    // detect_separator is checked on its own before parsing with the expected separator, so a
    // wrong guess and a wrong split fail separately.
    QCOMPARE(csv::detect_separator(text), separator.at(0));
    const Result<QList<csv::Record>> parsed = csv::parse(text, separator.at(0));
    QVERIFY2(parsed, qPrintable(parsed.error()));
    const QList<csv::Record>& records = *parsed;
    QList<int> got;
    for (const csv::Record& r : records) {
        got.append(r.line);
    }
    QCOMPARE(got, lines);
    QCOMPARE(records.constLast().fields, last_fields);
}

// Files as real exporters write them, read as Python's csv and LibreOffice
// read them: every record, "line: field|field|...".
void CsvTest::quirks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");

    // After the closing quote of "Full tank", the text 2 is appended to the field, giving Full
    // tank 2, rather than being refused.
    QTest::newRow("text after a closing quote joins the field")
        << "Odometer,\"Full tank\",\"Full tank\" 2,Notes\r\n1,Yes,,x\r\n"
        << QStringList{"1: Odometer|Full tank|Full tank 2|Notes", "2: 1|Yes||x"};
    // A leading byte order mark is dropped, so the first header reads Date.
    QTest::newRow("a byte order mark is no part of the first header")
        << QString(QChar(0xFEFF)) + "Date,Odometer\n6/1/24,100\n"
        << QStringList{"1: Date|Odometer", "2: 6/1/24|100"};
    QTest::newRow("CR only") << "a,b\r1,2\r3,4\r" << QStringList{"1: a|b", "2: 1|2", "3: 3|4"};
    QTest::newRow("CR LF and LF mixed, no last line end")
        << "a,b\r\n1,2\n3,4" << QStringList{"1: a|b", "2: 1|2", "3: 3|4"};
    QTest::newRow("quoted separators, quotes and a decimal comma")
        << "Date,FuelConsumed,Notes\n3.6.2024,\"15,021\",\"said \"\"hi\"\", then left\"\n"
        << QStringList{"1: Date|FuelConsumed|Notes", "2: 3.6.2024|15,021|said \"hi\", then left"};
    QTest::newRow("line breaks in quotes keep later lines right")
        << "h,n\r\n1,\"a\r\nb\r\nc\"\r\n2,\"d\re\"\r\n3,x\r\n"
        << QStringList{"1: h|n", "2: 1|a\r\nb\r\nc", "5: 2|d\re", "7: 3|x"};
    // A quote that does not open a field is kept as a literal character.
    QTest::newRow("a quote inside an unquoted field is kept")
        << "a,b\n5\" tyre,2\n"
        << QStringList{"1: a|b", "2: 5\" tyre|2"};
    // A trailing separator gives an empty last field, and a line of separators gives all empty
    // fields.
    QTest::newRow("empty fields and a trailing separator") << "a,b,\n,,\n"
                                                           << QStringList{"1: a|b|", "2: ||"};
}

void CsvTest::quirks() {
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    const Result<QList<csv::Record>> parsed = csv::parse(text, csv::detect_separator(text));
    QVERIFY2(parsed, qPrintable(parsed.error()));
    QStringList got;
    for (const csv::Record& r : *parsed) {
        got.append(QStringLiteral("%1: %2").arg(r.line).arg(r.fields.join(QLatin1Char('|'))));
    }
    QCOMPARE(got, records);
}

void CsvTest::refusals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("quote left open") << "h\nx\n\"abc\n"
                                     << "line 3: a quoted field is not closed";
    QTest::newRow("quote left open after a closed one") << "h\n\"ab\"c,d\n\"x,\"\"y\n"
                                                        << "line 3: a quoted field is not closed";
}

void CsvTest::refusals() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const Result<QList<csv::Record>> records = csv::parse(text, QLatin1Char(','));
    QVERIFY(!records);
    QCOMPARE(records.error(), error);
}

QTEST_GUILESS_MAIN(CsvTest)
#include "csv_test.moc"

// The JSON the costs command writes as it goes reads back, through Qt's own
// parser, as the values written: texts with quotes, backslashes, control
// characters and any script; whole numbers to the last digit; rates to the
// last bit; null where a figure is missing or not finite; nesting and commas
// in the right places.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>
#include <limits>

#include "cli/json_writer.h"

using namespace mantivo::cli;

// Each slot builds one document with JsonWriter, takes the bytes from finish() and parses them
// with QJsonDocument, so a wrong escape, a missing or extra comma or an unclosed bracket shows as
// a parse error before any value is compared.
class JsonWriterTest : public QObject {
    Q_OBJECT

private slots:
    // The empty row passes a null QString, which compares equal to the empty text read back. The
    // control-characters row holds tab, LF, CR and U+0001, which JSON allows inside a string only
    // when escaped. The last row holds JSON's own punctuation, which needs no escape inside a
    // string but must not break the text out of its quotes.
    void text_reads_back_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("1999 Blue Sedan");
        QTest::newRow("empty") << QString();
        QTest::newRow("quotes and backslash") << QStringLiteral("Mom's \"fast\" car \\ 2");
        // The literal is split after \x01 because the e that follows is a hex digit and would
        // otherwise join the escape.
        QTest::newRow("control characters") << QStringLiteral(
            "tab\there\nline\r\x01"
            "end");
        QTest::newRow("other scripts") << QStringLiteral("Škoda Octavia — 日本 🚗");
        QTest::newRow("slash and braces") << QStringLiteral("a/b {c} [d], e: f");
    }
    void text_reads_back() {
        QFETCH(QString, text);
        JsonWriter json;
        json.begin_object();
        json.key("text").value(text);
        json.end_object();
        const QByteArray bytes = json.finish();
        // The parser ignores trailing whitespace, so only this check sees the newline finish()
        // must end the document with.
        QVERIFY(bytes.endsWith('\n'));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.object().value(QStringLiteral("text")).toString(), text);
    }

    void numbers_and_nesting_read_back() {
        JsonWriter json;
        json.begin_object();
        // qint64's maximum over 1000 is 9223372036854775, above 2^53 = 9007199254740992, so a
        // value passed through a double would lose its last digit and toInteger() below would
        // differ.
        json.key("big").value(std::numeric_limits<qint64>::max() / 1000);
        json.key("negative").value(qint64(-1250));
        json.key("count").value(3);
        json.key("rate").value(std::optional<double>(11.9002));
        // One third has no short decimal form, so this holds only if the writer prints enough
        // digits to give back the same double bit for bit.
        json.key("third").value(std::optional<double>(1.0 / 3.0));
        // An empty optional and an infinite one must both come out as null, since JSON has no way
        // to write infinity.
        json.key("none").value(std::optional<double>());
        json.key("infinite").value(std::optional<double>(std::numeric_limits<double>::infinity()));
        json.key("no_amount").value(std::optional<qint64>());
        // A present zero must be written as 0, not as null; toInteger(-1) below tells them apart,
        // because a null reads as the default -1.
        json.key("amount").value(std::optional<qint64>(0));
        // Three objects in a row, each holding an empty array, check the commas between array
        // elements and that an array closed straight after it opens is still well formed.
        json.key("list").begin_array();
        for (int k = 0; k < 3; ++k) {
            json.begin_object();
            json.key("k").value(k);
            json.key("inner").begin_array();
            json.end_array();
            json.end_object();
        }
        json.end_array();
        json.key("after").null();
        json.end_object();
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(json.finish(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value(QStringLiteral("big")).toInteger(),
                 std::numeric_limits<qint64>::max() / 1000);
        QCOMPARE(o.value(QStringLiteral("negative")).toInteger(), -1250);
        QCOMPARE(o.value(QStringLiteral("count")).toInt(), 3);
        QCOMPARE(o.value(QStringLiteral("rate")).toDouble(), 11.9002);
        QCOMPARE(o.value(QStringLiteral("third")).toDouble(), 1.0 / 3.0);
        for (const char* missing : {"none", "infinite", "no_amount", "after"}) {
            QVERIFY2(o.value(QLatin1String(missing)).isNull(), missing);
        }
        QCOMPARE(o.value(QStringLiteral("amount")).toInteger(-1), 0);
        const QJsonArray list = o.value(QStringLiteral("list")).toArray();
        QCOMPARE(list.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(list[k].toObject().value(QStringLiteral("k")).toInt(), k);
            QVERIFY(list[k].toObject().value(QStringLiteral("inner")).toArray().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(JsonWriterTest)
#include "json_writer_test.moc"

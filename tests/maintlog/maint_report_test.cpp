// The printed maintenance log as the recording printer keeps it: the title
// with today's date, the heading, the dash lines and one line per entry of
// the range, each text in its column.
#include <QtTest>

#include "maint_fixtures.h"
#include "maintlog/maint_report.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

QString padded(const QString& text, int width) {
    return text + QString(width - text.size(), QLatin1Char(' '));
}

// A body line: date in the first zone, mileage in the second, the
// description three columns into the third.
QString body_line(const QString& date, const QString& mileage, const QString& description) {
    // Each zone is 14 wide, so the description starts at column 31 (14 + 14 + 3); for example
    // "4/20/24" gets 7 trailing blanks and " 28100 " gets 7.
    return padded(date, 14) + padded(mileage, 14) + QString(3, QLatin1Char(' ')) + description;
}

// The dash line sits under the heading and again after the last entry; the test expects 123 dashes
// both times.
const QString kDashes(123, QLatin1Char('-'));

}  // namespace

class MaintReportTest : public QObject {
    Q_OBJECT

private slots:
    // Both rows use one log with entries on 3/15, 4/20 and 6/10. The range 4/1–6/10 keeps 4/20 and
    // 6/10, so an entry dated on the end bound is printed. The range 4/21–6/9 falls between the
    // two entries and prints no entry lines.
    void prints_the_range_data() {
        QTest::addColumn<QDate>("lo");
        QTest::addColumn<QDate>("hi");
        QTest::addColumn<QStringList>("entry_lines");

        // The expected descriptions go through fixed_text, the form in which the report prints an
        // entry's text.
        const QString rotate = fixed_text(QStringLiteral("Rotate tires"));
        const QString oil = fixed_text(QStringLiteral("Change oil and filter"));
        QTest::newRow("two of three entries")
            << QDate(2024, 4, 1) << QDate(2024, 6, 10)
            << QStringList{body_line("4/20/24", " 28100 ", rotate),
                           body_line("6/10/24", " 28500 ", oil)};
        QTest::newRow("range without entries")
            << QDate(2024, 4, 21) << QDate(2024, 6, 9) << QStringList{};
    }

    void prints_the_range() {
        QFETCH(QDate, lo);
        QFETCH(QDate, hi);
        QFETCH(QStringList, entry_lines);
        // The started entry on 3/15 lies before both ranges, so it never appears among the printed
        // lines.
        const std::vector<MaintEntry> log =
            table({started(QDate(2024, 3, 15)), entry(QDate(2024, 4, 20), 28100, "Rotate tires"),
                   entry(QDate(2024, 6, 10), 28500, "Change oil and filter")});
        ui::RecordingPrinter printer;
        // The title takes its date from the 6/15/24 passed here, not from any entry.
        lay_out_maint_report(printer, QDate(2024, 6, 15), log, 3, lo, hi);
        // The printer holds no report until end_document succeeds.
        QVERIFY(printer.end_document());
        QCOMPARE(printer.printed().size(), 1);
        const ui::PrintedReport& report = printer.printed().first();

        // The page is a blank line, the title, a blank line, the heading, dashes, the entry lines
        // and closing dashes. An empty range still keeps both dash lines.
        QStringList expected{QString(), QStringLiteral("Mantivo -- Maintenance Log: 6/15/24"),
                             QString(), body_line("DATE", "MILEAGE", "DESCRIPTION"), kDashes};
        expected += entry_lines;
        expected += kDashes;
        QCOMPARE(report.as_text(), expected);
        // The report is placed 8 columns in from the left.
        QCOMPARE(report.origin_columns, 8);
        // Only the first three lines (blank, title, blank) are at 12 points. The heading, dashes
        // and entries are at 10 points.
        for (int i = 0; i < report.lines.size(); ++i) {
            QCOMPARE(report.lines[i].font_points, i < 3 ? 12 : 10);
        }
    }

    // Non-negative numbers get a blank before them, where a minus sign would stand, and a blank
    // after them. The mileage " 28100 " in the body lines has this form. A negative value shows
    // its minus sign with only the trailing blank.
    void prints_numbers_with_a_sign_place_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << 27999 << " 27999 ";
        QTest::newRow("zero") << 0 << " 0 ";
        QTest::newRow("negative") << -5 << "-5 ";
    }

    void prints_numbers_with_a_sign_place() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(report_number(value), text);
    }
};

QTEST_APPLESS_MAIN(MaintReportTest)
#include "maint_report_test.moc"

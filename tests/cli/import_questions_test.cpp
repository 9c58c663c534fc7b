// What a file leaves for the user to settle (the order of its dates, the
// decimal mark of its numbers), which the Import window asks where the
// command wants --date-order or --decimal; and the order settled.
#include <QtTest>

#include "cli/import/dates.h"
#include "cli/import/questions.h"

using namespace mantivo;
using namespace mantivo::cli;

// Registering both enums as metatypes lets them serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(mantivo::cli::DateOrder)
Q_DECLARE_METATYPE(mantivo::cli::DecimalMark)

namespace {

// A fixed day keeps the date reading independent of the clock; every call to open_questions,
// settle_date_order and read_dates gets this same day.
const QDate kToday(2024, 6, 15);

}  // namespace

class TestImportQuestions : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a file's text, the date order and decimal mark already chosen, and whether
    // each question should still be open afterwards.
    void open_questions_name_what_settles_the_file_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<DecimalMark>("mark");
        QTest::addColumn<bool>("dates_open");
        QTest::addColumn<bool>("decimal_open");
        // The one date 6/5/2024 reads as either June 5 or May 6, and no other date decides between
        // them.
        const QString month_or_day = QStringLiteral("date,odometer,gallons\n6/5/2024,28300,10.1\n");
        // LubeLogger never groups thousands: its "28,300" has a decimal
        // comma, its 10.1 a point; the file holds both marks.
        const QString both_marks =
            QStringLiteral("Date,Odometer,FuelConsumed\n2024-06-05,\"28,300\",10.1\n");
        QTest::newRow("dates read two ways")
            << month_or_day << DateOrder::Unsettled << DecimalMark::Unsettled << true << false;
        QTest::newRow("dates with their order given")
            << month_or_day << DateOrder::MonthFirst << DecimalMark::Unsettled << false << false;
        // 15/6/2024 can only be day first, because 15 cannot be a month, so the date question
        // closes without being asked.
        QTest::newRow("a day above 12 settles them")
            << "date,odometer,gallons\n6/5/2024,28300,10.1\n15/6/2024,28600,9.9\n"
            << DateOrder::Unsettled << DecimalMark::Unsettled << false << false;
        // Years-first dates need no order, so only the decimal question stays open.
        QTest::newRow("numbers of both marks")
            << both_marks << DateOrder::Unsettled << DecimalMark::Unsettled << false << true;
        // A mark that was already given closes the decimal question even though the file holds
        // both marks.
        QTest::newRow("numbers with their mark given")
            << both_marks << DateOrder::Unsettled << DecimalMark::Point << false << false;
        // An ambiguous date and both marks in one file leave both questions open.
        QTest::newRow("both open")
            << "Date,Odometer,FuelConsumed\n6/5/2024,\"28,300\",10.1\n"
            << DateOrder::Unsettled << DecimalMark::Unsettled << true << true;
        // Refused for its shape: no choice of the window would read it.
        QTest::newRow("unknown shape")
            << "when,km,litres\n6/5/2024,28300,9,875\n"
            << DateOrder::Unsettled << DecimalMark::Unsettled << false << false;
    }

    void open_questions_name_what_settles_the_file() {
        QFETCH(QString, text);
        QFETCH(DateOrder, order);
        QFETCH(DecimalMark, mark);
        QFETCH(bool, dates_open);
        QFETCH(bool, decimal_open);
        ImportOptions options;
        options.date_order = order;
        options.decimal = mark;
        // The options go into the call, so an order or mark given there counts as the answer to
        // that question.
        const OpenQuestions open = open_questions(text, options, kToday);
        QCOMPARE(open.date_order, dates_open);
        QCOMPARE(open.decimal, decimal_open);
    }

    void the_order_settled_is_the_one_the_dates_are_read_in_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<DateOrder>("given");
        QTest::addColumn<DateOrder>("settled");  // Unsettled: refused, or no order needed
        QTest::addColumn<bool>("refused");
        QTest::newRow("month first") << QStringList{"6/5/2024", "6/15/2024"} << DateOrder::Unsettled
                                     << DateOrder::MonthFirst << false;
        QTest::newRow("day first") << QStringList{"15.6.2024", "6.5.2024"} << DateOrder::Unsettled
                                   << DateOrder::DayFirst << false;
        // An order is not needed here, and that is not a refusal: the result is ok and holds
        // Unsettled.
        QTest::newRow("years first need no order")
            << QStringList{"2024-06-05", "2024-06-15"} << DateOrder::Unsettled
            << DateOrder::Unsettled << false;
        // A single ambiguous date with no order given cannot be settled, so it is refused.
        QTest::newRow("read two ways")
            << QStringList{"6/5/2024"} << DateOrder::Unsettled << DateOrder::Unsettled << true;
        // A given order comes back unchanged, even for a date that could be read either way.
        QTest::newRow("given") << QStringList{"6/5/2024"} << DateOrder::DayFirst
                               << DateOrder::DayFirst << false;
    }

    void the_order_settled_is_the_one_the_dates_are_read_in() {
        QFETCH(QStringList, cells);
        QFETCH(DateOrder, given);
        QFETCH(DateOrder, settled);
        QFETCH(bool, refused);
        QList<DateCell> dated;
        for (const QString& cell : cells) {
            // Each cell is numbered from 2 upward in list order, so the first cell gets 2 and the
            // second gets 3.
            dated.append({int(dated.size()) + 2, cell});
        }
        const Result<DateOrder> order = settle_date_order(dated, given, kToday);
        // A refusal shows as a failed Result, and read_dates must refuse the same cells with the
        // same given order.
        QCOMPARE(!order.ok(), refused);
        if (refused) {
            QVERIFY(!read_dates(dated, given, kToday).ok());
            return;
        }
        QCOMPARE(*order, settled);
        // read_dates reads them so: the first date as the settled order reads it.
        const Result<QList<QDate>> dates = read_dates(dated, given, kToday);
        QVERIFY(dates.ok());
        // For years-first rows the settled value is Unsettled, so MonthFirst is passed instead;
        // those dates should read the same in either order.
        const Result<QList<QDate>> in_order = read_dates(
            dated, settled == DateOrder::Unsettled ? DateOrder::MonthFirst : settled, kToday);
        QVERIFY(in_order.ok());
        // For the "month first" row, the given Unsettled and the settled MonthFirst must both read
        // 6/5/2024 as June 5.
        QCOMPARE(*dates, *in_order);
    }
};

// The test runs without a GUI application, and the moc include supplies the meta-object for this
// Q_OBJECT class.
QTEST_GUILESS_MAIN(TestImportQuestions)
#include "import_questions_test.moc"

// A fill-up's cost from the dialog's cost box: the total as typed, or the
// price per fuel unit times the fuel as typed, rounded to whole minor units
// (halves up); refusals with their reasons; and the price shown for a total.
#include <QtTest>

#include "fuel/mileage_update_logic.h"

using namespace mantivo;

// Each data row runs one cost box through fill_up_cost, and each price row runs one total through
// fill_up_price and fill_up_total.
class TestFillUpCost : public QObject {
    Q_OBJECT

private slots:
    void cost_of_the_box_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("price");  // the price was typed, not the total
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gallons");
        // A row expecting -2 must be refused with exactly the reason in the last column; -1 and
        // any sum in minor units must both succeed.
        QTest::addColumn<qint64>("total");  // -1: no cost; -2: refused
        QTest::addColumn<QString>("reason");

        QTest::newRow("empty: no cost") << "en_US"
                                        << "USD" << false << "  "
                                        << "10" << qint64(-1) << "";
        QTest::newRow("total as typed") << "en_US"
                                        << "USD" << false << "41.50"
                                        << "" << qint64(4150) << "";
        // With a German locale "41,5" reads as 41.50, so 4150 cents; the fuel "10" plays no part
        // when the total is typed.
        QTest::newRow("total, decimal comma") << "de_DE"
                                              << "EUR" << false << "41,5"
                                              << "10" << qint64(4150) << "";
        // 3.50 × 12 = 42.00, so 4200 cents.
        QTest::newRow("price times whole gallons") << "en_US"
                                                   << "USD" << true << "3.50"
                                                   << "12" << qint64(4200) << "";
        QTest::newRow("price times 12.345 gallons: 41.10885 up to 41.11")
            << "en_US"
            << "USD" << true << "3.33"
            << "12.345" << qint64(4111) << "";
        // 0.01 × 0.5 = 0.005 sits exactly on the half, which rounds up to 1 cent; ".5" with no
        // leading zero is still read.
        QTest::newRow("half a cent goes up") << "en_US"
                                             << "USD" << true << "0.01"
                                             << ".5" << qint64(1) << "";
        QTest::newRow("below half a cent goes down") << "en_US"
                                                     << "USD" << true << "0.01"
                                                     << "0.49" << qint64(0) << "";
        // "10.5.3" reads as 10.5, so 2 × 10.5 = 21.00, or 2100 cents.
        QTest::newRow("only the gallons' leading number counts") << "en_US"
                                                                 << "USD" << true << "2"
                                                                 << "10.5.3" << qint64(2100) << "";
        // The minor unit follows the currency: 0.125 × 20 = 2.500 dinars, which is 2500
        // thousandths.
        QTest::newRow("dinars have three decimals") << "en_US"
                                                    << "KWD" << true << "0.125"
                                                    << "20" << qint64(2500) << "";
        // With no minor unit, 170 × 40.5 = 6885 is counted in whole yen.
        QTest::newRow("yen, no decimals") << "ja_JP"
                                          << "JPY" << true << "170"
                                          << "40.5" << qint64(6885) << "";
        // A typed price with zero fuel has nothing to multiply, so it is refused rather than
        // giving a zero cost.
        QTest::newRow("a price with no fuel")
            << "en_US"
            << "USD" << true << "3.50"
            << "0" << qint64(-2)
            << "A price per fuel unit needs the fuel bought: type it, or type the total paid "
               "instead.";
        // Pumps price to a tenth of a cent: 3.499 x 10 = 34.99.
        QTest::newRow("a price to a tenth of a cent") << "en_US"
                                                      << "USD" << true << "3.499"
                                                      << "10" << qint64(3499) << "";
        // 1.899 × 40.0 = 75.96, so 7596 cents; both the price and the fuel use the decimal comma.
        QTest::newRow("a price to a tenth of a cent, decimal comma")
            << "de_DE"
            << "EUR" << true << "1,899"
            << "40,0" << qint64(7596) << "";
        // A price may carry one decimal more than its currency, three for USD; 3.4999 has four, so
        // it is refused.
        QTest::newRow("a price with two decimals more than the currency")
            << "en_US"
            << "USD" << true << "3.4999"
            << "10" << qint64(-2) << "A price in USD has at most 3 decimals; 3.4999 has more.";
        // A total gets no extra decimal: two for USD, so 34.999 is refused.
        QTest::newRow("a total with more decimals than the currency")
            << "en_US"
            << "USD" << false << "34.999"
            << "10" << qint64(-2) << "USD has 2 decimals; 34.999 has more.";
        QTest::newRow("negative") << "en_US"
                                  << "USD" << false << "-4"
                                  << "10" << qint64(-2) << "An amount cannot be negative.";
        // The product overflows what can be kept, and the reason repeats the price as typed, group
        // separators included.
        QTest::newRow("a price too large to keep")
            << "en_US"
            << "USD" << true << "900,000,000,000,000"
            << "999" << qint64(-2) << "900,000,000,000,000 times the fuel is too large an amount.";
    }

    void cost_of_the_box() {
        QFETCH(QString, locale);
        QFETCH(QString, currency);
        QFETCH(bool, price);
        QFETCH(QString, text);
        QFETCH(QString, gallons);
        QFETCH(qint64, total);
        QFETCH(QString, reason);
        // The flag picks how the text is read; the fuel text and the locale matter as well, since
        // the rows above use them both.
        const Result<std::optional<Money>> cost = fill_up_cost(
            text, price ? CostTyped::Price : CostTyped::Total, gallons, currency, QLocale(locale));
        if (total == -2) {
            QVERIFY(!cost);
            QVERIFY(cost.refused());
            QCOMPARE(cost.error(), reason);
            return;
        }
        // The error text is printed if an expected success fails, so the failing row shows its
        // reason.
        QVERIFY2(cost.ok(), qPrintable(cost.error()));
        // An empty optional is the "no cost" answer, as for a box holding only spaces.
        QCOMPARE(cost->has_value(), total >= 0);
        if (total >= 0) {
            QCOMPARE(cost->value().minor, total);
        }
    }

    // The price the dialog shows beside a total, and the total of a price.
    void price_and_total_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("gallons");
        QTest::addColumn<qint64>("price");  // -1: none
        // 4150 / 12.5 = 332 cents, so 3.32 a gallon.
        QTest::newRow("41.50 for 12.5 gallons: 3.32") << qint64(4150) << "12.5" << qint64(332);
        // 1000 / 3 = 333.33 rounds down to 333.
        QTest::newRow("10.00 for 3 gallons: 3.333 down") << qint64(1000) << "3" << qint64(333);
        // 2000 / 3 = 666.67 rounds up to 667.
        QTest::newRow("20.00 for 3 gallons: 6.667 up") << qint64(2000) << "3" << qint64(667);
        // Empty or zero fuel gives no price, and no total either.
        QTest::newRow("no fuel") << qint64(1000) << "" << qint64(-1);
        QTest::newRow("zero fuel") << qint64(1000) << "0.0" << qint64(-1);
    }

    void price_and_total() {
        QFETCH(qint64, total);
        QFETCH(QString, gallons);
        QFETCH(qint64, price);
        const std::optional<Money> shown = fill_up_price(Money{total}, gallons);
        QCOMPARE(shown.has_value(), price >= 0);
        if (price >= 0) {
            QCOMPARE(shown->minor, price);
        }
        // Only the presence of a total is checked here, not its figure: it must exist exactly when
        // a price does.
        QCOMPARE(fill_up_total(total * 10, gallons).has_value(), price >= 0);
    }
};

QTEST_GUILESS_MAIN(TestFillUpCost)
#include "fill_up_cost_test.moc"

// Money typed and shown as five locales write it: the amounts read, the ones
// refused with their reason, and every shown amount read back to itself.
#include <QtTest>

#include "costs/money.h"

using namespace mantivo;

// Data-driven QtTest case: for each name that ends in _data, QtTest runs the slot without that
// suffix once per row the _data method adds, and QFETCH reads that row's columns by name.
class MoneyTest : public QObject {
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
    void formats_data();
    void formats();
    void round_trips_data();
    void round_trips();
    void minor_digits();
    void default_currency_is_the_locale_s();
};

void MoneyTest::parses_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");
    // The expected amount in the currency's smallest unit: with USD's 2 decimals, "12.5" becomes
    // 1250, while JPY has no decimals, so "980" stays 980.
    QTest::addColumn<qint64>("minor");
    QTest::newRow("us plain") << "en_US"
                              << "USD"
                              << "12.50" << qint64(1250);
    QTest::newRow("us one decimal") << "en_US"
                                    << "USD"
                                    << "12.5" << qint64(1250);
    QTest::newRow("us whole") << "en_US"
                              << "USD"
                              << "40" << qint64(4000);
    // A leading decimal point with no whole part must still parse: ".07" gives 7 cents.
    QTest::newRow("us cents only") << "en_US"
                                   << "USD"
                                   << ".07" << qint64(7);
    QTest::newRow("us symbol, groups") << "en_US"
                                       << "USD"
                                       << "$1,234.56" << qint64(123456);
    QTest::newRow("us code") << "en_US"
                             << "USD"
                             << "USD 1234.56" << qint64(123456);
    QTest::newRow("us millions") << "en_US"
                                 << "USD"
                                 << "1,234,567.89" << qint64(123456789);
    // Blanks at either end and between the symbol and the digits must be ignored.
    QTest::newRow("us spaces around") << "en_US"
                                      << "USD"
                                      << "  $ 3.10 " << qint64(310);
    QTest::newRow("de comma") << "de_DE"
                              << "EUR"
                              << "12,50" << qint64(1250);
    QTest::newRow("de groups") << "de_DE"
                               << "EUR"
                               << "1.234,56" << qint64(123456);
    QTest::newRow("de symbol after") << "de_DE"
                                     << "EUR"
                                     << "1.234,56 €" << qint64(123456);
    QTest::newRow("de symbol before") << "de_DE"
                                      << "EUR"
                                      << "€12,50" << qint64(1250);
    QTest::newRow("de code") << "de_DE"
                             << "EUR"
                             << "EUR 9,99" << qint64(999);
    // French output separates groups with U+202F and puts U+00A0 before the symbol, so parsing
    // must accept both as well as an ordinary typed space.
    QTest::newRow("fr narrow nbsp") << "fr_FR"
                                    << "EUR" << QString("1\u202F234,56\u00A0€") << qint64(123456);
    QTest::newRow("fr typed space") << "fr_FR"
                                    << "EUR"
                                    << "1 234,56" << qint64(123456);
    QTest::newRow("fr no-break space") << "fr_FR"
                                       << "EUR" << QString("1\u00A0234,5") << qint64(123450);
    QTest::newRow("gb pound") << "en_GB"
                              << "GBP"
                              << "£2,000.01" << qint64(200001);
    QTest::newRow("jp yen") << "ja_JP"
                            << "JPY"
                            << "¥12,345" << qint64(12345);
    // Both the half-width and full-width yen signs must be accepted, and full-width digits must
    // read as their ASCII values.
    QTest::newRow("jp full-width yen") << "ja_JP"
                                       << "JPY"
                                       << "￥500" << qint64(500);
    QTest::newRow("jp full-width digits") << "ja_JP"
                                          << "JPY"
                                          << "１２３" << qint64(123);
    QTest::newRow("jp plain") << "ja_JP"
                              << "JPY"
                              << "980" << qint64(980);
    // The currency code comes from the caller, not the locale: an en_US locale can still parse a
    // EUR amount written with its code.
    QTest::newRow("us locale, euro folder") << "en_US"
                                            << "EUR"
                                            << "EUR 7.25" << qint64(725);
    // Seventeen whole digits plus two decimals gives 9223372036854775799, eight below the qint64
    // maximum, so this row checks the top of the range that still fits.
    QTest::newRow("largest") << "en_US"
                             << "USD"
                             << "92233720368547757.99" << qint64(9223372036854775799);
}

void MoneyTest::parses() {
    QFETCH(QString, locale);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    QFETCH(qint64, minor);
    // The locale decides the decimal and group marks, and the currency decides which symbol or
    // code may appear and how many decimals are allowed.
    const Result<Money> money = parse_money(text, currency, QLocale(locale));
    // On failure, the parser's own error text is shown as the test message.
    QVERIFY2(money.ok(), qPrintable(money.error()));
    QCOMPARE(money->minor, minor);
}

void MoneyTest::refuses_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << "en_US"
                           << "USD"
                           << ""
                           << "Type an amount.";
    QTest::newRow("spaces") << "en_US"
                            << "USD"
                            << "   "
                            << "Type an amount.";
    QTest::newRow("symbol only") << "en_US"
                                 << "USD"
                                 << "$"
                                 << "Type an amount.";
    QTest::newRow("negative") << "en_US"
                              << "USD"
                              << "-5.00"
                              << "An amount cannot be negative.";
    QTest::newRow("negative after symbol") << "en_US"
                                           << "USD"
                                           << "$-5"
                                           << "An amount cannot be negative.";
    // The decimal-count message names the currency and its digit count, and JPY's zero-decimal
    // case gets its own wording in the next row.
    QTest::newRow("three decimals") << "en_US"
                                    << "USD"
                                    << "1.005"
                                    << "USD has 2 decimals; 1.005 has more.";
    QTest::newRow("yen decimals") << "ja_JP"
                                  << "JPY"
                                  << "100.5"
                                  << "JPY has no decimals: type 100.5 without any.";
    // In each format refusal, the example after "write it as" matches what format_money gives for
    // 123456 minor units in that locale.
    QTest::newRow("letters") << "en_US"
                             << "USD"
                             << "12a"
                             << "12a is not an amount: write it as $1,234.56.";
    // A separator that is valid in another locale is refused here, not reinterpreted: a comma in
    // en_US counts only as a group mark.
    QTest::newRow("comma as decimal in us") << "en_US"
                                            << "USD"
                                            << "12,50"
                                            << "12,50 is not an amount: write it as $1,234.56.";
    QTest::newRow("point as decimal in de")
        << "de_DE"
        << "EUR"
        << "12.50"
        << "12.50 is not an amount: write it as 1.234,56\u00A0€.";
    QTest::newRow("two points") << "en_US"
                                << "USD"
                                << "1.2.3"
                                << "1.2.3 is not an amount: write it as $1,234.56.";
    QTest::newRow("group after point") << "en_US"
                                       << "USD"
                                       << "1.234,5"
                                       << "1.234,5 is not an amount: write it as $1,234.56.";
    // Group marks must fall in the right places: here four digits come before the first comma, so
    // the input is refused.
    QTest::newRow("long first group") << "en_US"
                                      << "USD"
                                      << "1234,567"
                                      << "1234,567 is not an amount: write it as $1,234.56.";
    QTest::newRow("point alone") << "en_US"
                                 << "USD"
                                 << "."
                                 << ". is not an amount: write it as $1,234.56.";
    // Only the given currency's symbol or code is recognised, so a euro sign is refused when
    // parsing USD.
    QTest::newRow("other currency's symbol") << "en_US"
                                             << "USD"
                                             << "€5"
                                             << "€5 is not an amount: write it as $1,234.56.";
    // This value is qint64 max plus one in cents, so the overflow must be caught when it is scaled
    // to minor units, not only on digit count.
    QTest::newRow("overflow of cents") << "en_US"
                                       << "USD"
                                       << "92233720368547758.08"
                                       << "92233720368547758.08 is too large an amount.";
    QTest::newRow("overflow of digits") << "en_US"
                                        << "USD"
                                        << "99999999999999999999999"
                                        << "99999999999999999999999 is too large an amount.";
}

void MoneyTest::refuses() {
    QFETCH(QString, locale);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const Result<Money> money = parse_money(text, currency, QLocale(locale));
    // If parsing wrongly succeeds, the failure message shows the amount that was read.
    QVERIFY2(!money.ok(), qPrintable(QString::number(money.ok() ? money->minor : 0)));
    // Failing is not enough: the result must also report itself as refused, and the exact
    // user-facing text is checked next.
    QVERIFY(money.refused());
    QCOMPARE(money.error(), reason);
}

void MoneyTest::formats_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<QString>("text");
    QTest::newRow("us") << "en_US"
                        << "USD" << qint64(123456) << "$1,234.56";
    QTest::newRow("us cents") << "en_US"
                              << "USD" << qint64(5) << "$0.05";
    // Negative amounts format in parentheses, but the parser refuses negatives, which is why
    // round_trips uses only amounts of zero or more.
    QTest::newRow("us negative") << "en_US"
                                 << "USD" << qint64(-250) << "($2.50)";
    QTest::newRow("de") << "de_DE"
                        << "EUR" << qint64(123456) << "1.234,56\u00A0€";
    QTest::newRow("fr") << "fr_FR"
                        << "EUR" << qint64(123456) << "1\u202F234,56\u00A0€";
    QTest::newRow("gb") << "en_GB"
                        << "GBP" << qint64(200001) << "£2,000.01";
    // Formatting uses the full-width yen sign, and parsing accepts it too (see the "jp full-width
    // yen" row).
    QTest::newRow("jp") << "ja_JP"
                        << "JPY" << qint64(12345) << "￥12,345";
    // Past what a double holds exactly: the text comes from the integers.
    QTest::newRow("beyond double") << "en_US"
                                   << "USD" << qint64(9007199254740993) << "$90,071,992,547,409.93";
    // When the currency is not the locale's own, the output here uses the code directly before the
    // digits, with no space.
    QTest::newRow("us locale, euro folder") << "en_US"
                                            << "EUR" << qint64(725) << "EUR7.25";
}

void MoneyTest::formats() {
    QFETCH(QString, locale);
    QFETCH(QString, currency);
    QFETCH(qint64, minor);
    QFETCH(QString, text);
    // Money is built directly from the integer minor count, so no floating-point value is
    // involved.
    QCOMPARE(format_money(Money{minor}, currency, QLocale(locale)), text);
}

void MoneyTest::round_trips_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("currency");
    const QList<std::pair<const char*, const char*>> pairs = {{"en_US", "USD"}, {"de_DE", "EUR"},
                                                              {"fr_FR", "EUR"}, {"en_GB", "GBP"},
                                                              {"ja_JP", "JPY"}, {"de_DE", "USD"}};
    // Each row's name is the locale and currency joined by a space, for example "en_US USD".
    for (const auto& [locale, currency] : pairs)
        QTest::addRow("%s %s", locale, currency) << QString(locale) << QString(currency);
}

void MoneyTest::round_trips() {
    QFETCH(QString, locale);
    QFETCH(QString, currency);
    // The amounts sit on both sides of digit and group boundaries (9/10, 999/1000/1001), past the
    // point where a double is exact, and near the qint64 ceiling, and all are non-negative because
    // parsing refuses negatives.
    const QList<qint64> amounts = {0,
                                   1,
                                   9,
                                   10,
                                   99,
                                   100,
                                   101,
                                   999,
                                   1000,
                                   1001,
                                   123456,
                                   1000000,
                                   999999,
                                   10000001,
                                   123456789,
                                   9007199254740993,
                                   std::numeric_limits<qint64>::max() - 1};
    // Each amount is formatted and then parsed back with the same locale and currency, and it must
    // come back as the same integer.
    for (qint64 minor : amounts) {
        const QString shown = format_money(Money{minor}, currency, QLocale(locale));
        const Result<Money> back = parse_money(shown, currency, QLocale(locale));
        QVERIFY2(back.ok(), qPrintable(shown + ": " + back.error()));
        QCOMPARE(back->minor, minor);
    }
}

void MoneyTest::minor_digits() {
    QCOMPARE(currency_minor_digits("USD"), 2);
    // Currency codes must be matched regardless of case.
    QCOMPARE(currency_minor_digits("eur"), 2);
    QCOMPARE(currency_minor_digits("GBP"), 2);
    QCOMPARE(currency_minor_digits("JPY"), 0);
    // KWD checks the three-decimal case, and an empty code must fall back to 2 digits.
    QCOMPARE(currency_minor_digits("KWD"), 3);
    QCOMPARE(currency_minor_digits(""), 2);
}

void MoneyTest::default_currency_is_the_locale_s() {
    QCOMPARE(default_currency(QLocale("de_DE")), QString("EUR"));
    QCOMPARE(default_currency(QLocale("ja_JP")), QString("JPY"));
    // The C locale has no currency of its own, so the result must be an empty string.
    QCOMPARE(default_currency(QLocale::c()), QString());
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(MoneyTest)
#include "tst_money.moc"

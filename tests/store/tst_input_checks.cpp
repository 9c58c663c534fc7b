// The input checks shared by every dialog: date-text normalisation, the
// digits-only check and the date-field check.
#include <QtTest>

#include "store/input_checks.h"

using namespace mantivo;

class InputChecksTest : public QObject {
    Q_OBJECT

private slots:
    void normalize_date_text_data();
    void normalize_date_text();
    void is_digits_only_data();
    void is_digits_only();
    void date_field_check_data();
    void date_field_check();
    void failure_message();
};

void InputChecksTest::normalize_date_text_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalized");

    // Digits typed without separators.
    QTest::newRow("120501") << "120501"
                            << "12/05/01";
    QTest::newRow("1501") << "1501"
                          << "1/5/01";
    QTest::newRow("12501 month 12") << "12501"
                                    << "12/5/01";
    QTest::newRow("13101 month 1") << "13101"
                                   << "1/31/01";
    QTest::newRow("0229") << "0229"
                          << "0/2/29";
    QTest::newRow("123 too short") << "123"
                                   << "123";
    QTest::newRow("1231999 too long") << "1231999"
                                      << "1231999";
    QTest::newRow("empty") << ""
                           << "";
    // Other separators become "/".
    QTest::newRow("full stops") << "12.5.01"
                                << "12/5/01";
    QTest::newRow("commas") << "12,5,01"
                            << "12/5/01";
    QTest::newRow("backslashes") << "12\\5\\01"
                                 << "12/5/01";
    QTest::newRow("mixed") << "12.5\\01"
                           << "12/5/01";
    // Text that already has separators comes back as it is.
    QTest::newRow("dashes") << "12-5-01"
                            << "12-5-01";
    QTest::newRow("slashes, four-digit year") << "5/3/2001"
                                              << "5/3/2001";
    QTest::newRow("2/30/01") << "2/30/01"
                             << "2/30/01";
    QTest::newRow("dash before a full stop") << "1-2.3"
                                             << "1-2/3";
    // A full stop or backslash in first place swallows the next character.
    QTest::newRow("leading full stop") << ".12501"
                                       << "/2/50/01";
    QTest::newRow("leading backslash, short") << "\\12"
                                              << "/2";
    QTest::newRow("letters in a three-character head") << "ab101"
                                                       << "ab101";
}

void InputChecksTest::normalize_date_text() {
    QFETCH(QString, typed);
    QFETCH(QString, normalized);
    QCOMPARE(mantivo::normalize_date_text(typed), normalized);
}

void InputChecksTest::is_digits_only_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digits");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("12000") << "12000" << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("0123456789") << "0123456789" << true;
    QTest::newRow("12,000") << "12,000" << false;
    QTest::newRow("leading blank") << " 12000" << false;
    QTest::newRow("trailing blank") << "12000 " << false;
    QTest::newRow("minus") << "-5" << false;
    QTest::newRow("decimal") << "12.5" << false;
    QTest::newRow("slash, code 47") << "1/2" << false;
    QTest::newRow("colon, code 58") << "1:2" << false;
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("1\u0662") << false;
    QTest::newRow("fullwidth digit") << QStringLiteral("\uff11") << false;
}

void InputChecksTest::is_digits_only() {
    QFETCH(QString, text);
    QFETCH(bool, digits);
    QCOMPARE(mantivo::is_digits_only(text), digits);
}

void InputChecksTest::date_field_check_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    QTest::newRow("1/1/1925 keeps only 25") << "1/1/1925" << true << QDate(2025, 1, 1) << "1/1/25";
    QTest::newRow("1/1/30") << "1/1/30" << true << QDate(1930, 1, 1) << "1/1/30";
    QTest::newRow("1/1/29") << "1/1/29" << true << QDate(2029, 1, 1) << "1/1/29";
    QTest::newRow("120501") << "120501" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("12.5.01") << "12.5.01" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("12,5,01") << "12,5,01" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("12-5-01") << "12-5-01" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("5/3/2001") << "5/3/2001" << true << QDate(2001, 5, 3) << "5/3/01";
    QTest::newRow("1501") << "1501" << true << QDate(2001, 1, 5) << "1/5/01";
    QTest::newRow("13101") << "13101" << true << QDate(2001, 1, 31) << "1/31/01";
    QTest::newRow("leading zeros dropped") << "06/05/2024" << true << QDate(2024, 6, 5) << "6/5/24";
    QTest::newRow("29 Feb of a leap year")
        << "2/29/2000" << true << QDate(2000, 2, 29) << "2/29/00";
    QTest::newRow("0229") << "0229" << false << QDate() << "";
    QTest::newRow("2/30/01") << "2/30/01" << false << QDate() << "";
    QTest::newRow("13/1/01") << "13/1/01" << false << QDate() << "";
    QTest::newRow("29 Feb of a common year") << "2/29/01" << false << QDate() << "";
    QTest::newRow("123") << "123" << false << QDate() << "";
    QTest::newRow("empty") << "" << false << QDate() << "";
    QTest::newRow("words") << "tomorrow" << false << QDate() << "";
    QTest::newRow("letters in a three-character head") << "ab101" << false << QDate() << "";
}

void InputChecksTest::date_field_check() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QDate, date);
    QFETCH(QString, text);

    const DateFieldResult result = check_date_field(typed);
    QCOMPARE(result.ok, ok);
    if (ok) {
        QCOMPARE(result.date, date);
        QCOMPARE(result.text, text);
    }
}

void InputChecksTest::failure_message() {
    QCOMPARE(invalid_date_message(),
             QStringLiteral("Invalid date! Date must be in mm/dd/yy format!"));
}

QTEST_GUILESS_MAIN(InputChecksTest)
#include "tst_input_checks.moc"

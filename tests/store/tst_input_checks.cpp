// The input checks shared by every dialog: date-text normalisation, the
// digits-only check and the date-field check.
#include <QtTest>

#include "store/input_checks.h"

using namespace mantivo;

// Data-driven QtTest suite: each *_data slot declares columns and adds named rows, and QtTest runs
// the slot of the same name without _data once per row, reading that row's values with QFETCH.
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

// Digit runs of four, five or six characters get slashes. Six digits split 2/2/2, and four split
// 1/1/2. Five digits are split 2/1/2 when the first two make month 12 ("12501"), and 1/2/2 when
// they do not ("13101" gives 1/31/01). Any other length is returned untouched.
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
    // The four-digit split makes no check of the month, so "0229" becomes "0/2/29";
    // check_date_field later rejects it for month 0.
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
    // Only the full stop is replaced and the dash stays, so the result can mix separators;
    // check_date_field rejects such text (see "two kinds of separator").
    QTest::newRow("dash before a full stop") << "1-2.3"
                                             << "1-2/3";
    // A full stop or backslash in first place swallows the next character.
    QTest::newRow("leading full stop") << ".12501"
                                       << "/2/50/01";
    QTest::newRow("leading backslash, short") << "\\12"
                                              << "/2";
    // Letters among the leading characters stop the slash insertion even though the length is
    // five; check_date_field then refuses the text.
    QTest::newRow("letters in a three-character head") << "ab101"
                                                       << "ab101";
}

void InputChecksTest::normalize_date_text() {
    QFETCH(QString, typed);
    QFETCH(QString, normalized);
    QCOMPARE(mantivo::normalize_date_text(typed), normalized);
}

// Only the ASCII characters '0' to '9' count. Their neighbours '/' (47) and ':' (58) just outside
// 48 to 57 are refused, as are digits from other Unicode scripts, blanks, signs and decimal
// points.
void InputChecksTest::is_digits_only_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digits");

    // An empty string passes, so a required field needs its own emptiness check.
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

// Columns are the day the check is made (it places two-digit years), the typed text, and whether
// it is accepted. For accepted text they also give the date and the text the box is rewritten to.
// The rows fit a 100-year window that starts 80 years before today's year: in 2026 the window is
// 1946 to 2045, so 46 gives 1946 and 45 gives 2045.
void InputChecksTest::date_field_check_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    const QDate in2026(2026, 6, 15);
    // A four-digit year keeps its value; the box shows four digits where two
    // would be read as another year.
    QTest::newRow("1/1/1925 keeps its year")
        << in2026 << "1/1/1925" << true << QDate(1925, 1, 1) << "1/1/1925";
    QTest::newRow("1/1/2050 keeps its year")
        << in2026 << "1/1/2050" << true << QDate(2050, 1, 1) << "1/1/2050";
    QTest::newRow("1/1/30 in 2026") << in2026 << "1/1/30" << true << QDate(2030, 1, 1) << "1/1/30";
    QTest::newRow("1/1/29") << in2026 << "1/1/29" << true << QDate(2029, 1, 1) << "1/1/29";
    QTest::newRow("1/1/46") << in2026 << "1/1/46" << true << QDate(1946, 1, 1) << "1/1/46";
    QTest::newRow("1/1/45") << in2026 << "1/1/45" << true << QDate(2045, 1, 1) << "1/1/45";
    // A three-digit year and a zero-padded four-digit year both land on 2025 through the window
    // and are shown as "25".
    QTest::newRow("a three-digit year keeps two digits")
        << in2026 << "1/1/125" << true << QDate(2025, 1, 1) << "1/1/25";
    QTest::newRow("a zero-padded year keeps two digits")
        << in2026 << "1/1/0025" << true << QDate(2025, 1, 1) << "1/1/25";
    QTest::newRow("120501") << in2026 << "120501" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("12.5.01") << in2026 << "12.5.01" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("12,5,01") << in2026 << "12,5,01" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("12-5-01") << in2026 << "12-5-01" << true << QDate(2001, 12, 5) << "12/5/01";
    QTest::newRow("5/3/2001") << in2026 << "5/3/2001" << true << QDate(2001, 5, 3) << "5/3/01";
    QTest::newRow("1501") << in2026 << "1501" << true << QDate(2001, 1, 5) << "1/5/01";
    QTest::newRow("13101") << in2026 << "13101" << true << QDate(2001, 1, 31) << "1/31/01";
    // Rewritten text drops leading zeros of month and day and shows a year inside the window with
    // two digits.
    QTest::newRow("leading zeros dropped")
        << in2026 << "06/05/2024" << true << QDate(2024, 6, 5) << "6/5/24";
    QTest::newRow("29 Feb of a leap year")
        << in2026 << "2/29/2000" << true << QDate(2000, 2, 29) << "2/29/00";
    // On and after 1 January 2030 a date of this year, typed either way, is
    // this year's; the day before, 30 is still the next year.
    const QDate new_year_2030(2030, 1, 1);
    QTest::newRow("2030: 1/1/30") << new_year_2030 << "1/1/30" << true << new_year_2030 << "1/1/30";
    QTest::newRow("2030: 1/1/2030")
        << new_year_2030 << "1/1/2030" << true << new_year_2030 << "1/1/30";
    QTest::newRow("2030: 1130") << new_year_2030 << "1130" << true << new_year_2030 << "1/1/30";
    QTest::newRow("2030: 1/1/49") << new_year_2030 << "1/1/49" << true << QDate(2049, 1, 1)
                                  << "1/1/49";
    QTest::newRow("2030: 1/1/1949 shows its four digits")
        << new_year_2030 << "1/1/1949" << true << QDate(1949, 1, 1) << "1/1/1949";
    QTest::newRow("2029: 12/31/30")
        << QDate(2029, 12, 31) << "12/31/30" << true << QDate(2030, 12, 31) << "12/31/30";
    // Across 2045 to 2046 the window's start moves from 1965 to 1966.
    QTest::newRow("2045: 6/1/65") << QDate(2045, 12, 31) << "6/1/65" << true << QDate(1965, 6, 1)
                                  << "6/1/65";
    QTest::newRow("2046: 6/1/65") << QDate(2046, 1, 1) << "6/1/65" << true << QDate(2065, 6, 1)
                                  << "6/1/65";
    QTest::newRow("2046: 6/1/1965 shows its four digits")
        << QDate(2046, 1, 1) << "6/1/1965" << true << QDate(1965, 6, 1) << "6/1/1965";
    // 29 February is valid or not by the year the window gives.
    QTest::newRow("2/29/28 in 2026")
        << in2026 << "2/29/28" << true << QDate(2028, 2, 29) << "2/29/28";
    // Rejected rows still carry an invalid QDate and empty text, but date_field_check compares
    // only ok for them.
    QTest::newRow("2/29/01 in 2026") << in2026 << "2/29/01" << false << QDate() << "";
    QTest::newRow("0229") << in2026 << "0229" << false << QDate() << "";
    QTest::newRow("2/30/01") << in2026 << "2/30/01" << false << QDate() << "";
    QTest::newRow("13/1/01") << in2026 << "13/1/01" << false << QDate() << "";
    QTest::newRow("123") << in2026 << "123" << false << QDate() << "";
    QTest::newRow("empty") << in2026 << "" << false << QDate() << "";
    QTest::newRow("words") << in2026 << "tomorrow" << false << QDate() << "";
    QTest::newRow("letters in a three-character head")
        << in2026 << "ab101" << false << QDate() << "";
    QTest::newRow("two kinds of separator") << in2026 << "12/5-01" << false << QDate() << "";
    QTest::newRow("a month of three digits") << in2026 << "123/5/01" << false << QDate() << "";
    // Unlike a bare digit run, text with separators is still parsed, and a year field longer than
    // four digits is refused.
    QTest::newRow("a year of five digits") << in2026 << "1/5/20011" << false << QDate() << "";
    QTest::newRow("something after the year") << in2026 << "1/5/01x" << false << QDate() << "";
    QTest::newRow("no day") << in2026 << "1//01" << false << QDate() << "";
}

// For accepted rows, the rewritten text must parse back to the same date with the same today.
// Four-digit years outside the window therefore stay four digits: with today in 2026, 1/1/1925
// shown as 1/1/25 would read back as 2025.
void InputChecksTest::date_field_check() {
    QFETCH(QDate, today);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QDate, date);
    QFETCH(QString, text);

    const DateFieldResult result = check_date_field(typed, today);
    QCOMPARE(result.ok, ok);
    if (ok) {
        QCOMPARE(result.date, date);
        QCOMPARE(result.text, text);
        // The box's new text reads back as the same date.
        QCOMPARE(check_date_field(result.text, today).date, date);
    }
}

// The exact wording is pinned here, so any change to the message text must be made here too.
void InputChecksTest::failure_message() {
    QCOMPARE(invalid_date_message(),
             QStringLiteral("Invalid date! Date must be in mm/dd/yy format!"));
}

// Runs the suite under a QCoreApplication with no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(InputChecksTest)
#include "tst_input_checks.moc"

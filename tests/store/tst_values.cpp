// Value helpers: typed numbers, rounding halves to even, picture formats,
// short dates, month arithmetic and two-digit years.
#include <QtTest>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "store/values.h"

using namespace mantivo;

// Data-driven tests of the value helpers. QtTest runs each slot once per row that its `_data` slot
// adds, fetching columns by name. The last two slots have no table: they loop over many generated
// values and compare the helpers with reference code.
class ValuesTest : public QObject {
    Q_OBJECT

private slots:
    void leading_number_data();
    void leading_number();
    void decimal_text_value_data();
    void decimal_text_value();
    void round_whole_data();
    void round_whole();
    void round_decimals_data();
    void round_decimals();
    void whole_numbers_of_16_and_32_bits_data();
    void whole_numbers_of_16_and_32_bits();
    void picture_formats_data();
    void picture_formats();
    void date_texts_data();
    void date_texts();
    void add_months_data();
    void add_months();
    void two_digit_years_data();
    void two_digit_years();
    void plain_decimal_text_data();
    void plain_decimal_text();
    void single_as_decimal_examples_data();
    void single_as_decimal_examples();
    void single_as_decimal_reads_as_its_shortest_text();
    void rounding_and_pictures_agree_with_the_written_rules();
};

void ValuesTest::leading_number_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "27999" << 27999.0;
    QTest::newRow("blanks and letters after") << "  12abc" << 12.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // Blanks between digits are skipped rather than ending the number, so "1 2" reads as 12 and "3
    // .25" as 3.25.
    QTest::newRow("blanks inside ignored") << "1 2" << 12.0;
    QTest::newRow("tab ignored") << "\t3\t4" << 34.0;
    QTest::newRow("minus") << "-3.5" << -3.5;
    // A blank between the sign and the digits is skipped too, giving -5.
    QTest::newRow("minus then blank") << "- 5" << -5.0;
    QTest::newRow("plus") << "+4" << 4.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("comma ends it") << "12,000" << 12.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // D is taken as an exponent letter just as e is, so 2D2 is 2×10² = 200.
    QTest::newRow("D exponent") << "2D2" << 200.0;
    // An exponent letter with no digits after it is dropped and the digits before it stand.
    QTest::newRow("exponent without digits") << "7e" << 7.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    // A second sign makes the text unreadable as a whole, so the result is 0, not 3.
    QTest::newRow("two signs") << "--3" << 0.0;
    QTest::newRow("letter first") << "x12" << 0.0;
    // Overflow gives 0, not infinity.
    QTest::newRow("too large for a double") << "1e999" << 0.0;
    QTest::newRow("point after the digits") << "5." << 5.0;
    QTest::newRow("blank before the point") << "3 .25" << 3.25;
    QTest::newRow("nearest double of a decimal") << "18.205" << 18.205;
    QTest::newRow("many digits") << "1234567.8901234567890123456789012345"
                                 << 1234567.8901234567890123456789012345;
    // A 1 placed 401 digits after the point lies below the smallest subnormal double, so the
    // nearest double, and the expected reading, is zero.
    QTest::newRow("digits past the range of a double") << ("0." + QString(400, '0') + "1") << 0.0;
    QTest::newRow("negative exponent") << "25e-1" << 2.5;
}

void ValuesTest::leading_number() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // To the bit: a reading one unit in the last place off would show as
    // another figure once rounded.
    const double read = mantivo::leading_number(text);
    // Comparing bits also tells +0.0 from -0.0. The rows "-", "--3" and "abc" therefore demand a
    // plain +0.0. A plain QCOMPARE of doubles would be fuzzy and would pass both.
    QCOMPARE(std::bit_cast<quint64>(read), std::bit_cast<quint64>(value));
}

// Stricter than leading_number: only ASCII digits with at most one point. A sign, an exponent, a
// blank or an empty text gives no value. Overflow gives no value instead of 0.
void ValuesTest::decimal_text_value_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");
    using none = std::optional<double>;
    QTest::newRow("whole") << "61230" << none(61230.0);
    QTest::newRow("nearest double of a decimal") << "18.205" << none(18.205);
    QTest::newRow("leading point") << ".5" << none(0.5);
    QTest::newRow("point after the digits") << "12." << none(12.0);
    QTest::newRow("empty") << "" << none();
    QTest::newRow("point alone") << "." << none();
    QTest::newRow("two points") << "1.2.3" << none();
    QTest::newRow("sign") << "-1" << none();
    QTest::newRow("exponent") << "1e3" << none();
    QTest::newRow("blank") << " 1" << none();
    // Characters that Unicode counts as digits but that lie outside ASCII are refused.
    QTest::newRow("digits of another script") << QString::fromUtf8("\u0661\u0662") << none();
    // One followed by 400 zeros is beyond the largest double, so the text is refused rather than
    // read as infinity.
    QTest::newRow("past the range of a double") << ("1" + QString(400, '0')) << none();
}

void ValuesTest::decimal_text_value() {
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    const std::optional<double> read = mantivo::decimal_text_value(text);
    // QCOMPARE returns from the slot on a mismatch, so the dereference below is reached only when
    // both sides hold a value.
    QCOMPARE(read.has_value(), value.has_value());
    if (value) {
        QCOMPARE(std::bit_cast<quint64>(*read), std::bit_cast<quint64>(*value));
    }
}

void ValuesTest::round_whole_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");

    // Only an exact half goes to the even neighbour: 0.5 to 0, 2.5 to 2, -2.5 to -2. Anything past
    // the half, like 2.5000001, rounds normally.
    QTest::newRow("0.5 to 0") << 0.5 << 0.0;
    QTest::newRow("1.5 to 2") << 1.5 << 2.0;
    QTest::newRow("2.5 to 2") << 2.5 << 2.0;
    QTest::newRow("3.5 to 4") << 3.5 << 4.0;
    QTest::newRow("2.5000001 up") << 2.5000001 << 3.0;
    QTest::newRow("2.4999999 down") << 2.4999999 << 2.0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2.0;
    QTest::newRow("-2.5 to -2") << -2.5 << -2.0;
}

void ValuesTest::round_whole() {
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(round_half_even(value), rounded);
}

void ValuesTest::round_decimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("rounded");

    // Halves are judged on the decimal value as written: 2.675 is stored a little
    // below 2.675, yet it is a half and goes to the even 2.68.
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    // 2.665 is a half with an even 6 before it, so it stays 2.66. 2.685 likewise stays 2.68.
    QTest::newRow("2.665") << 2.665 << 2 << 2.66;
    QTest::newRow("2.685") << 2.685 << 2 << 2.68;
    // 0.125 is exact in binary and a true half, and 2 is even, so the result is 0.12. 0.135 goes
    // up to 0.14 because 3 is odd.
    QTest::newRow("0.125") << 0.125 << 2 << 0.12;
    QTest::newRow("0.135") << 0.135 << 2 << 0.14;
    QTest::newRow("not a half") << 2.6749 << 2 << 2.67;
    QTest::newRow("negative half") << -2.675 << 2 << -2.68;
    QTest::newRow("large half") << 98765.675 << 2 << 98765.68;
    QTest::newRow("large half down") << 123456.665 << 2 << 123456.66;
    // At seven whole digits the half rule still holds: ...015 has an odd 1 and goes to .02, while
    // ...225 has an even 2 and stays .22.
    QTest::newRow("seven digits, half up to even") << 1234567.015 << 2 << 1234567.02;
    QTest::newRow("seven digits, half down to even") << 1234567.225 << 2 << 1234567.22;
    QTest::newRow("seven digits, over half") << 1234567.2251 << 2 << 1234567.23;
    // 0.1 + 0.2 is stored as 0.30000000000000004. The stray digits far past the kept two are not a
    // half, so the result is 0.3.
    QTest::newRow("noise digits") << 0.1 + 0.2 << 2 << 0.3;
    QTest::newRow("fewer decimals than kept") << 7.5 << 2 << 7.5;
    // The check below uses ==, under which -0.0 equals 0.0, so the sign of a zero result is not
    // tested here.
    QTest::newRow("tiny negative") << -0.001 << 2 << 0.0;
    QTest::newRow("no decimals") << 12345.5 << 0 << 12346.0;
    // Doubles near 1e15 are spaced 0.125 apart, so 1e15 + 0.5 is exact. It is a tie, and 1e15 is
    // even. 1e15 + 1.5 goes to the even 1e15 + 2.
    QTest::newRow("beyond the decimal range, half to even") << 1e15 + 0.5 << 0 << 1e15;
    QTest::newRow("beyond the decimal range, up") << 1e15 + 1.5 << 0 << 1e15 + 2;
    // 0.25 to one decimal is a tie with an even 2 before it, so it gives 0.2.
    QTest::newRow("one decimal") << 0.25 << 1 << 0.2;
}

void ValuesTest::round_decimals() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, rounded);
    const double result = round_half_even(value, decimals);
    // Exact: a fuzzy compare would let large values differ in their last places.
    QVERIFY2(result == rounded, qPrintable(QString::number(result, 'g', 17)));
}

// Conversion rounds half to even first and only then checks the range. A half next to a limit
// therefore fits or not depending on which way the tie goes. The 32-bit column is qint64 so its
// bounds can be written without overflow.
void ValuesTest::whole_numbers_of_16_and_32_bits_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits16");
    QTest::addColumn<int>("as16");
    QTest::addColumn<bool>("fits32");
    QTest::addColumn<qint64>("as32");

    QTest::newRow("400.5 to 400") << 400.5 << true << 400 << true << qint64(400);
    QTest::newRow("401.5 to 402") << 401.5 << true << 402 << true << qint64(402);
    QTest::newRow("16-bit top") << 32767.4 << true << 32767 << true << qint64(32767);
    // 32767.5 ties to the even 32768, one past the 16-bit top, so it does not fit. As 32 bits it
    // is 32768.
    QTest::newRow("16-bit top half goes over") << 32767.5 << false << 0 << true << qint64(32768);
    // -32768.5 ties to the even -32768, the 16-bit bottom itself, so it still fits.
    QTest::newRow("16-bit bottom half stays")
        << -32768.5 << true << -32768 << true << qint64(-32768);
    QTest::newRow("16-bit bottom minus one") << -32769.0 << false << 0 << true << qint64(-32769);
    QTest::newRow("32-bit top") << 2147483647.0 << false << 0 << true << qint64(2147483647);
    // 2147483647.5 ties to the even 2147483648, past the 32-bit top. 2147483646.5 ties down to
    // 2147483646 and fits.
    QTest::newRow("32-bit top half goes over") << 2147483647.5 << false << 0 << false << qint64(0);
    QTest::newRow("32-bit top half below stays")
        << 2147483646.5 << false << 0 << true << qint64(2147483646);
    QTest::newRow("32-bit bottom") << -2147483648.0 << false << 0 << true << qint64(-2147483648LL);
    QTest::newRow("32-bit bottom minus one") << -2147483649.0 << false << 0 << false << qint64(0);
    // Infinity and NaN fit neither width. The 0 columns are placeholders that are read only when
    // the value fits.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0 << false
                              << qint64(0);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << 0 << false
                                  << qint64(0);
}

void ValuesTest::whole_numbers_of_16_and_32_bits() {
    QFETCH(double, value);
    QFETCH(bool, fits16);
    QFETCH(int, as16);
    QFETCH(bool, fits32);
    QFETCH(qint64, as32);

    // The value is dereferenced only after has_value has matched a fits column that is true.
    const auto v16 = to_int16(value);
    QCOMPARE(v16.has_value(), fits16);
    if (fits16) {
        QCOMPARE(int(*v16), as16);
    }
    const auto v32 = to_int32(value);
    QCOMPARE(v32.has_value(), fits32);
    if (fits32) {
        QCOMPARE(qint64(*v32), as32);
    }
}

// What the rows show of pictures: # is a digit place that prints nothing for leading zeros, and 0
// forces a digit. The count after the point fixes the decimals, rounded half to even. A # after
// the point drops trailing zeros. The whole part is never cut to the picture's width.
void ValuesTest::picture_formats_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");

    // With only # before the point, zero leaves the whole part empty, so just ".00" remains.
    QTest::newRow("##.00 zero") << 0.0 << "##.00"
                                << ".00";
    // A figure that is no number at all comes from damaged data.
    QTest::newRow("##.00 NaN") << std::nan("") << "##.00"
                               << "damaged";
    QTest::newRow("###.00 infinite") << HUGE_VAL << "###.00"
                                     << "damaged";
    QTest::newRow("###### minus infinite") << -HUGE_VAL << "######"
                                           << "damaged";
    QTest::newRow("##.00 7.5") << 7.5 << "##.00"
                               << "7.50";
    QTest::newRow("##.00 30") << 30.0 << "##.00"
                              << "30.00";
    QTest::newRow("##.00 2.675 half to even") << 2.675 << "##.00"
                                              << "2.68";
    QTest::newRow("##.00 2.665 half to even") << 2.665 << "##.00"
                                              << "2.66";
    // 0.004 rounds to zero at two decimals, so this is the same text as zero.
    QTest::newRow("##.00 0.004") << 0.004 << "##.00"
                                 << ".00";
    QTest::newRow("##.00 0.5") << 0.5 << "##.00"
                               << ".50";
    QTest::newRow("##.00 wider than the picture") << 1234.5 << "##.00"
                                                  << "1234.50";
    QTest::newRow("##.00 negative") << -7.5 << "##.00"
                                    << "-7.50";
    // -0.001 rounds to zero and no minus sign is written, in line with the reference, which tests
    // the sign of the rounded value.
    QTest::newRow("##.00 tiny negative") << -0.001 << "##.00"
                                         << ".00";
    QTest::newRow("#00.00 zero") << 0.0 << "#00.00"
                                 << "00.00";
    // One 0 place in "#00.00" forces a second whole digit, so 7.5 becomes "07.50".
    QTest::newRow("#00.00 7.5") << 7.5 << "#00.00"
                                << "07.50";
    QTest::newRow("#00.00 123.456") << 123.456 << "#00.00"
                                    << "123.46";
    QTest::newRow("###### whole") << 27999.0 << "######"
                                  << "27999";
    QTest::newRow("###### half to even") << 12345.5 << "######"
                                         << "12346";
    QTest::newRow("###### 2.5") << 2.5 << "######"
                                << "2";
    // An all-# picture with no point prints zero as the empty string.
    QTest::newRow("###### zero") << 0.0 << "######"
                                 << "";
    // Both decimal places are #, so the two trailing zeros of "7.00" go but the point stays,
    // giving "7.".
    QTest::newRow("##.## 7") << 7.0 << "##.##"
                             << "7.";
    QTest::newRow("##.## 7.5") << 7.5 << "##.##"
                               << "7.5";
    QTest::newRow("##.## 7.25") << 7.25 << "##.##"
                                << "7.25";
    // Only trailing zeros are dropped, so the 0 inside 7.05 stays.
    QTest::newRow("##.## 7.05") << 7.05 << "##.##"
                                << "7.05";
    QTest::newRow("##.## 0") << 0.0 << "##.##"
                             << ".";
}

void ValuesTest::picture_formats() {
    QFETCH(double, value);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QCOMPARE(format_picture(value, picture), text);
}

// short_date writes month/day/year with no leading zeros. mm_dd_yy pads each part to two digits
// with dashes. Both keep only the year's last two digits, so 9999 gives 99. An invalid date gives
// zeros in every part.
void ValuesTest::date_texts_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("mmddyy");

    QTest::newRow("no leading zeros") << QDate(2001, 6, 5) << "6/5/01"
                                      << "06-05-01";
    QTest::newRow("two-digit month and day") << QDate(1999, 12, 31) << "12/31/99"
                                             << "12-31-99";
    QTest::newRow("year 2000") << QDate(2000, 1, 1) << "1/1/00"
                               << "01-01-00";
    QTest::newRow("year 2024") << QDate(2024, 2, 29) << "2/29/24"
                               << "02-29-24";
    QTest::newRow("year 1930") << QDate(1930, 10, 9) << "10/9/30"
                               << "10-09-30";
    QTest::newRow("no date") << QDate() << "0/0/00"
                             << "00-00-00";
    QTest::newRow("year 9999") << QDate(9999, 11, 30) << "11/30/99"
                               << "11-30-99";
}

void ValuesTest::date_texts() {
    QFETCH(QDate, date);
    QFETCH(QString, shortText);
    QFETCH(QString, mmddyy);
    QCOMPARE(short_date(date), shortText);
    QCOMPARE(mm_dd_yy(date), mmddyy);
}

// When the target month is shorter, the day is cut to its last day. Leap years follow the
// Gregorian rule: 2000 has 29 February and 1900 does not. Negative counts go back, across years as
// needed.
void ValuesTest::add_months_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("result");

    QTest::newRow("31 Jan + 1, leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan + 1, common year") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 Jan + 1, 2000") << QDate(2000, 1, 31) << 1 << QDate(2000, 2, 29);
    QTest::newRow("31 Jan + 1, 1900") << QDate(1900, 1, 31) << 1 << QDate(1900, 2, 28);
    QTest::newRow("31 Mar + 1") << QDate(2023, 3, 31) << 1 << QDate(2023, 4, 30);
    QTest::newRow("15 Jun + 0") << QDate(2024, 6, 15) << 0 << QDate(2024, 6, 15);
    QTest::newRow("31 Oct + 4 into the next year")
        << QDate(2023, 10, 31) << 4 << QDate(2024, 2, 29);
    // 29 February 2024 plus 12 months reaches February 2025, which has 28 days.
    QTest::newRow("29 Feb + 12") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
    QTest::newRow("31 Mar - 1, leap year") << QDate(2024, 3, 31) << -1 << QDate(2024, 2, 29);
    QTest::newRow("31 Mar - 1, common year") << QDate(2023, 3, 31) << -1 << QDate(2023, 2, 28);
    // Thirteen months back from January 2024 is December 2022, and the day of 15 carries over.
    QTest::newRow("15 Jan - 13") << QDate(2024, 1, 15) << -13 << QDate(2022, 12, 15);
    QTest::newRow("31 May - 3") << QDate(2024, 5, 31) << -3 << QDate(2024, 2, 29);
}

void ValuesTest::add_months() {
    QFETCH(QDate, date);
    QFETCH(int, months);
    QFETCH(QDate, result);
    QCOMPARE(mantivo::add_months(date, months), result);
}

void ValuesTest::two_digit_years_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("yy");
    QTest::addColumn<int>("year");
    // The window runs from 80 years before today's year to 19 years after it.
    const QDate in2026(2026, 6, 15);
    QTest::newRow("2026: 00") << in2026 << 0 << 2000;
    QTest::newRow("2026: 29") << in2026 << 29 << 2029;
    QTest::newRow("2026: 30") << in2026 << 30 << 2030;
    QTest::newRow("2026: 45, last of the window") << in2026 << 45 << 2045;
    QTest::newRow("2026: 46, first of the window") << in2026 << 46 << 1946;
    QTest::newRow("2026: 99") << in2026 << 99 << 1999;
    // Across the turn of 2029 to 2030: 30 is read as this year, not 1930.
    QTest::newRow("31 Dec 2029: 30") << QDate(2029, 12, 31) << 30 << 2030;
    QTest::newRow("31 Dec 2029: 49") << QDate(2029, 12, 31) << 49 << 1949;
    QTest::newRow("1 Jan 2030: 30") << QDate(2030, 1, 1) << 30 << 2030;
    QTest::newRow("1 Jan 2030: 49") << QDate(2030, 1, 1) << 49 << 2049;
    QTest::newRow("1 Jan 2030: 50") << QDate(2030, 1, 1) << 50 << 1950;
    // Across the turn of 2045 to 2046: 65 moves into the next century.
    QTest::newRow("31 Dec 2045: 64") << QDate(2045, 12, 31) << 64 << 2064;
    // In 2045 the window is 1965 to 2064. In 2046 it is 1966 to 2065, so 65 moves to 2065 and 46
    // is this year.
    QTest::newRow("31 Dec 2045: 65") << QDate(2045, 12, 31) << 65 << 1965;
    QTest::newRow("1 Jan 2046: 65") << QDate(2046, 1, 1) << 65 << 2065;
    QTest::newRow("1 Jan 2046: 66") << QDate(2046, 1, 1) << 66 << 1966;
    QTest::newRow("1 Jan 2046: 46, this year") << QDate(2046, 1, 1) << 46 << 2046;
    // A century turn inside the window's start: in 2080 it begins at 2000.
    QTest::newRow("2080: 00") << QDate(2080, 1, 1) << 0 << 2000;
    QTest::newRow("2080: 99") << QDate(2080, 1, 1) << 99 << 2099;
    // In 2081 the window is 2001 to 2100, so 00 reads as 2100, not 2000.
    QTest::newRow("2081: 00") << QDate(2081, 1, 1) << 0 << 2100;
}

void ValuesTest::two_digit_years() {
    QFETCH(QDate, today);
    QFETCH(int, yy);
    QFETCH(int, year);
    QCOMPARE(expand_two_digit_year(yy, today), year);
}

// plain_decimal never uses an exponent, writes -0.0 as "0", and gives the shortest digits that
// read back as the same double.
void ValuesTest::plain_decimal_text_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 250.0 << "250";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("half") << 12.5 << "12.5";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("large") << 1e15 << "1000000000000000";
    QTest::newRow("many decimals") << 600.123456 << "600.123456";
    // 0.1 + 0.2 needs all 17 significant digits to read back as itself, so none are cut.
    QTest::newRow("all digits a double holds") << 0.1 + 0.2 << "0.30000000000000004";
    // Tiny and huge values are written out in full with zeros instead of in e-notation.
    QTest::newRow("tiny, no exponent") << 1e-20 << "0.00000000000000000001";
    QTest::newRow("huge, no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("huge with a fraction") << 123456789012345.5 << "123456789012345.5";
}

void ValuesTest::plain_decimal_text() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plain_decimal(value), text);
}

// Each single is expected as the double nearest its shortest decimal text, not as its exact binary
// value widened. So 12.4f must come back as the double 12.4.
void ValuesTest::single_as_decimal_examples_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<double>("decimal");
    QTest::newRow("MPG of three decimals") << 33.335f << 33.335;
    QTest::newRow("gallons") << 12.4f << 12.4;
    QTest::newRow("whole") << 250.0f << 250.0;
    QTest::newRow("zero") << 0.0f << 0.0;
    QTest::newRow("negative") << -7.25f << -7.25;
    QTest::newRow("a half, whole numbers tie") << 2.5f << 2.5;
    QTest::newRow("small, below the quick way") << 0.0001f << 0.0001;
    QTest::newRow("large, beyond the quick way") << 12345678.0f << 12345678.0;
    QTest::newRow("seven significant digits") << 1234.567f << 1234.567;
    // The shortest text of the float nearest a third has eight digits, 0.33333334, and that is the
    // double expected.
    QTest::newRow("float's nearest to a third") << (1.0f / 3.0f) << 0.33333334;
}

void ValuesTest::single_as_decimal_examples() {
    QFETCH(float, value);
    QFETCH(double, decimal);
    QCOMPARE(single_as_decimal(value), decimal);
}

// The quick way gives the same double as reading the shortest text, for every
// figure of up to three decimals below 2000 and for a million singles of any
// bit pattern around the range the quick way covers.
void ValuesTest::single_as_decimal_reads_as_its_shortest_text() {
    // std::to_chars given a float and no format writes the shortest text that reads back as the
    // same float. std::from_chars then reads that text as a double, which gives the reference
    // value.
    const auto by_text = [](float value) {
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, value);
        double result = 0;
        std::from_chars(text, written.ptr, result);
        return result;
    };
    // QFAIL inside a lambda returns only from the lambda, so each loop checks
    // QTest::currentTestFailed after every call to stop at the first mismatch.
    const auto check = [&](float value) {
        const double quick = single_as_decimal(value);
        const double reference = by_text(value);
        if (quick != reference) {
            QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                 .arg(double(value), 0, 'g', 12)
                                 .arg(quick, 0, 'g', 17)
                                 .arg(reference, 0, 'g', 17)));
        }
    };
    // The loop covers 0 to 1999.999 in steps of one thousandth. Each count is exact as a float
    // below 2^24, and the division gives the float nearest each figure.
    for (int thousandths = 0; thousandths < 2000000; ++thousandths) {
        check(float(thousandths) / 1000.0f);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    // A fixed seed yields the same million patterns on every run, so a failure repeats.
    std::mt19937 random(20261213);
    // Exponents from 2^-12 to 2^22: the quick way's range and a margin.
    std::uniform_int_distribution<quint32> bits((115u << 23), (150u << 23) - 1);
    for (int i = 0; i < 1000000; ++i) {
        // The sign bit is set on odd iterations, so half the patterns are negative. memcpy reads
        // the 32 bits as an IEEE single.
        const quint32 pattern = bits(random) | (i % 2 ? 0x80000000u : 0u);
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        check(value);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

namespace {

// The rules of rounding and of pictures written out plainly on Qt's own
// number texts, as a reference for the quick working in values.cpp.
double reference_round(double value, int decimals) {
    // Fixed notation with the shortest round-trip digits gives the decimal the double stands for:
    // 2.675 prints as "2.675", and halves are judged on those digits.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // With no point, or no more decimals than are kept, there is nothing to round and the value
    // returns unchanged.
    if (dot < 0 || text.size() - dot - 1 <= decimals) {
        return value;
    }
    // The integer digits and the kept decimals are joined into one integer: for 2.675 at two
    // decimals, "2" + "67" gives 267.
    qint64 scaled = (text.left(dot) + text.mid(dot + 1, decimals)).toLongLong();
    const QString rest = text.mid(dot + 1 + decimals);
    // A first dropped digit above 5 rounds up. A 5 followed by any nonzero digit rounds up. A lone
    // 5 is a tie that goes up only when the scaled value is odd: 267 is odd, so 268, giving 2.68.
    bool up = rest[0] > QLatin1Char('5');
    if (rest[0] == QLatin1Char('5')) {
        up = rest.mid(1).count(QLatin1Char('0')) != rest.size() - 1 || scaled % 2 != 0;
    }
    // The magnitude is scaled back and the sign put on afterwards. A tiny negative such as -0.001
    // therefore returns -0.0.
    const double magnitude = double(scaled + (up ? 1 : 0)) / std::pow(10.0, decimals);
    return value < 0 ? -magnitude : magnitude;
}

// The picture is split at its point, and the decimal part's length sets the decimals. The value is
// rounded by reference_round and printed with exactly that many decimals. Leading zeros are
// removed and the whole part is padded back to the number of 0 places. Trailing fraction zeros go
// while their picture place is #. For "#00.00" and 7.5: "7.50", then whole "07", giving "07.50".
QString reference_picture(double value, const QString& picture) {
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QString int_part = point < 0 ? picture : picture.left(point);
    const QString dec_part = point < 0 ? QString() : picture.mid(point + 1);
    const int decimals = int(dec_part.size());
    const double rounded = reference_round(value, decimals);
    const QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    while (whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
    }
    whole = whole.rightJustified(int_part.count(QLatin1Char('0')), QLatin1Char('0'));
    while (!fraction.isEmpty() && dec_part[fraction.size() - 1] == QLatin1Char('#') &&
           fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    // The minus sign follows the rounded value. -0.0 < 0 is false, so a value that rounds to zero
    // prints without a sign.
    return (rounded < 0 ? QStringLiteral("-") : QString()) + whole +
           (point >= 0 ? QStringLiteral(".") + fraction : QString());
}

}  // namespace

// Random figures of the kinds the logs hold (few decimals, halves, large and
// tiny values, negatives) give the same rounding and the same picture text as
// the rules written plainly.
void ValuesTest::rounding_and_pictures_agree_with_the_written_rules() {
    // Fixed seed: the same 200000 values every run.
    std::mt19937_64 random(1213);
    std::uniform_int_distribution<qint64> thousandths(-100000000, 100000000);
    std::uniform_real_distribution<double> any(-1e7, 1e7);
    std::uniform_int_distribution<int> exponent(-12, 16);
    const QStringList pictures{QStringLiteral("##.00"),  QStringLiteral("###.00"),
                               QStringLiteral("#00.00"), QStringLiteral("######"),
                               QStringLiteral("##.##"),  QStringLiteral("####.00")};
    for (int i = 0; i < 200000; ++i) {
        double value = 0;
        // The four kinds rotate: three-decimal figures within ±100000, the same shifted by 0.0005
        // so the fourth decimal is a half, values within ±1e7, and those values rescaled to
        // magnitudes from about 1e-12 up to 1e16.
        switch (i % 4) {
            case 0:
                value = double(thousandths(random)) / 1000.0;
                break;
            case 1:
                value = double(thousandths(random)) / 1000.0 + 0.0005;  // halves
                break;
            case 2:
                value = any(random);
                break;
            default:
                value = any(random) * std::pow(10.0, exponent(random)) / 1e7;
        }
        // Every value is rounded to 0, 1, 2 and 3 decimals and compared exactly with the
        // reference.
        for (int decimals = 0; decimals <= 3; ++decimals) {
            const double quick = round_half_even(value, decimals);
            const double reference = reference_round(value, decimals);
            // A mismatch counts only while the value, scaled by 10 to the decimals, stays below
            // 1e17.
            if (quick != reference && !(std::fabs(value) * std::pow(10.0, decimals) >= 1e17)) {
                QFAIL(qPrintable(QStringLiteral("round %1 to %2: %3 against %4")
                                     .arg(value, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(quick, 0, 'g', 17)
                                     .arg(reference, 0, 'g', 17)));
            }
        }
        // Pictures are taken in turn, so each of the six meets every sixth value.
        const QString& picture = pictures[i % pictures.size()];
        // Below a thousand million a double holds a figure's two decimals with
        // digits to spare, so printing the rounded double gives the rounded
        // digits; beyond, the quick way prints the decimal digits themselves.
        if (std::fabs(value) < 1e9 &&
            format_picture(value, picture) != reference_picture(value, picture)) {
            QFAIL(qPrintable(QStringLiteral("%1 as %2: \"%3\" against \"%4\"")
                                 .arg(value, 0, 'g', 17)
                                 .arg(picture, format_picture(value, picture),
                                      reference_picture(value, picture))));
        }
    }
}

// QTEST_GUILESS_MAIN builds a main on QCoreApplication. Because the Q_OBJECT class is declared in
// this .cpp file, its meta-object code comes from the .moc file included below.
QTEST_GUILESS_MAIN(ValuesTest)
#include "tst_values.moc"

// The date normaliser and the input checks over any typed text: a date box
// reads a short year inside the window of 80 years back to 19 ahead, shows
// the date as its short date where two digits read back as it, and checking
// that text again gives the same date, so leaving a box twice changes nothing.
#include "fuzz_support.h"
#include "store/codepage.h"
#include "store/input_checks.h"
#include "store/values.h"

using namespace mantivo;

namespace {

// The day the checks are run on; the window is then 1946..2045.
const QDate kToday(2026, 6, 15);

void check_text(const QString& typed) {
    (void)normalize_date_text(typed);
    const bool digits = is_digits_only(typed);
    FUZZ_CHECK(digits == std::all_of(typed.cbegin(), typed.cend(), [](QChar c) {
                   return c >= QLatin1Char('0') && c <= QLatin1Char('9');
               }));
    const QDate parsed = parse_month_first_date(typed, kToday);
    FUZZ_CHECK(parsed.isNull() || parsed.isValid());

    const DateFieldResult result = check_date_field(typed, kToday);
    if (!result.ok) {
        FUZZ_CHECK(!result.date.isValid());
        return;
    }
    FUZZ_CHECK(result.date.isValid());
    const int year = result.date.year();
    const bool in_window = year >= 1946 && year <= 2045;
    FUZZ_CHECK(in_window || year >= 1000);
    const QString four_digits =
        QStringLiteral("%1/%2/%3").arg(result.date.month()).arg(result.date.day()).arg(year);
    FUZZ_CHECK(result.text == (in_window ? short_date(result.date) : four_digits));
    const DateFieldResult again = check_date_field(result.text, kToday);
    FUZZ_CHECK(again.ok && again.date == result.date && again.text == result.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    check_text(QString::fromUtf8(bytes));
    check_text(decode_cp1252(bytes));
    return 0;
}

// The date normaliser and the input checks over any typed text: a date box
// accepts only a date of 1930..2029, shows it as its short date, and checking
// that text again gives the same date, so leaving a box twice changes nothing.
#include "fuzz_support.h"
#include "store/codepage.h"
#include "store/input_checks.h"
#include "store/values.h"

using namespace mantivo;

namespace {

void check_text(const QString& typed) {
    (void)normalize_date_text(typed);
    const bool digits = is_digits_only(typed);
    FUZZ_CHECK(digits == std::all_of(typed.cbegin(), typed.cend(), [](QChar c) {
                   return c >= QLatin1Char('0') && c <= QLatin1Char('9');
               }));
    const QDate parsed = parse_month_first_date(typed);
    FUZZ_CHECK(parsed.isNull() || parsed.isValid());

    const DateFieldResult result = check_date_field(typed);
    if (!result.ok) {
        FUZZ_CHECK(!result.date.isValid());
        return;
    }
    FUZZ_CHECK(result.date.isValid());
    FUZZ_CHECK(result.date.year() >= 1930 && result.date.year() <= 2029);
    FUZZ_CHECK(result.text == short_date(result.date));
    const DateFieldResult again = check_date_field(result.text);
    FUZZ_CHECK(again.ok && again.date == result.date && again.text == result.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    check_text(QString::fromUtf8(bytes));
    check_text(decode_cp1252(bytes));
    return 0;
}

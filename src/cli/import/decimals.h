#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "store/result.h"

namespace mantivo::cli {

// The mark between the whole part and the decimals of an import file's
// numbers.
enum class DecimalMark {
    Unsettled,  // not given: the file's own numbers must settle it
    Point,      // 15.021 is fifteen and a bit
    Comma,      // 15,021 is fifteen and a bit
};

// --decimal comma|point. False for any other text.
bool decimal_mark_from_option(const QString& text, DecimalMark& mark);

// The decimal step of the import, settled for the whole file as its dates
// are: a number is digits with at most one decimal mark, the other mark
// grouping the whole part into threes (1.234,5 or 1,234.5). A number with
// both marks settles the file (the last is the decimal mark), and so does one
// that can only be read one way: 3,5 or 27,02 (no group of three after the
// comma) or 1,234,567 (a comma twice). One like 15,021 reads both ways, as
// fifteen and a bit or as fifteen thousand: unless another number settles
// the mark, the file is refused, naming it (never a silent guess), until the
// mark is given. A tracker that never groups (groups false) writes 15,021
// only with a decimal comma. Numbers of both marks are refused, until the
// mark is given (the other mark then groups); a file whose numbers have no
// mark needs none (a point is taken).
struct NumberCell {
    int line = 0;
    QString text;
};
Result<DecimalMark> settle_decimal_mark(const QList<NumberCell>& cells, DecimalMark given,
                                        bool groups);

// A figure as a tracker writes it, its decimal mark a comma when
// decimal_comma, else a point: digits with at most one decimal mark, the other
// mark grouping the whole part into threes, and nothing else. The text with a
// decimal point and no grouping ("1.234,5" with a comma gives "1234.5");
// nothing for any other text.
std::optional<QString> plain_number_text(const QString& text, bool decimal_comma);

}  // namespace mantivo::cli

#include "cli/import/decimals.h"

namespace mantivo::cli {
namespace {

// The text read with decimal as its decimal mark and the other mark, when
// groups, grouping the whole part into threes (no group with a leading
// zero): digits and a decimal point only; nothing when it cannot be so read.
std::optional<QString> read_with(const QString& text, QChar decimal, bool groups) {
    // Nearly every number of a file is digits with at most one decimal mark:
    // read in one pass, with no copy when the mark is a point.
    qsizetype marks = 0;
    bool digits_and_marks = true;
    for (const QChar c : text) {
        if (c == decimal) {
            ++marks;
        } else if (c.unicode() < '0' || c.unicode() > '9') {
            digits_and_marks = false;
            break;
        }
    }
    if (digits_and_marks && marks <= 1) {
        if (text.size() == marks) {
            return std::nullopt;  // empty, or a mark alone
        }
        if (marks == 0 || decimal == QLatin1Char('.')) {
            return text;
        }
        QString with_point = text;
        with_point.replace(decimal, QLatin1Char('.'));
        return with_point;
    }
    const QChar group = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype mark = text.indexOf(decimal);
    if (mark >= 0 && text.indexOf(decimal, mark + 1) >= 0) {
        return std::nullopt;  // two decimal marks
    }
    const QString whole = mark >= 0 ? text.left(mark) : text;
    const QString decimals = mark >= 0 ? text.mid(mark + 1) : QString();
    const auto digits_only = [](const QString& part) {
        for (QChar c : part) {
            if (c.unicode() < '0' || c.unicode() > '9') {
                return false;
            }
        }
        return true;
    };
    if (!digits_only(decimals) || (whole.isEmpty() && decimals.isEmpty())) {
        return std::nullopt;
    }
    QString plain;
    if (whole.contains(group)) {
        if (!groups) {
            return std::nullopt;
        }
        const QStringList parts = whole.split(group);
        const QString& first = parts.first();
        if (first.isEmpty() || first.size() > 3 || !digits_only(first) ||
            first.startsWith(QLatin1Char('0'))) {
            return std::nullopt;
        }
        for (const QString& part : parts.mid(1)) {
            if (part.size() != 3 || !digits_only(part)) {
                return std::nullopt;
            }
        }
        plain = parts.join(QString());
    } else {
        if (!digits_only(whole)) {
            return std::nullopt;
        }
        plain = whole;
    }
    return mark >= 0 ? plain + QLatin1Char('.') + decimals : plain;
}

// How a number can be read: as neither, with a point, with a comma, or both.
struct Readings {
    std::optional<QString> point;
    std::optional<QString> comma;
};

Readings readings_of(const QString& text, bool groups) {
    const QString t = text.trimmed();
    return {read_with(t, QLatin1Char('.'), groups), read_with(t, QLatin1Char(','), groups)};
}

bool has_mark(const QString& text) {
    return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','));
}

}  // namespace

bool decimal_mark_from_option(const QString& text, DecimalMark& mark) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("comma")) {
        mark = DecimalMark::Comma;
    } else if (t == QLatin1String("point")) {
        mark = DecimalMark::Point;
    } else {
        return false;
    }
    return true;
}

Result<DecimalMark> settle_decimal_mark(const QList<NumberCell>& cells, DecimalMark given,
                                        bool groups) {
    if (given != DecimalMark::Unsettled) {
        return given;
    }
    const NumberCell* point_only = nullptr;
    const NumberCell* comma_only = nullptr;
    const NumberCell* both_ways = nullptr;
    Readings both_readings;
    for (const NumberCell& cell : cells) {
        if (!has_mark(cell.text)) {
            continue;  // no mark, or no number: settles nothing
        }
        const Readings r = readings_of(cell.text, groups);
        if (r.point && r.comma) {
            // Only a different value counts: 15,021 is 15.021 or 15021.
            if (*r.point != *r.comma && !both_ways) {
                both_ways = &cell;
                both_readings = r;
            }
        } else if (r.point && !point_only) {
            point_only = &cell;
        } else if (r.comma && !comma_only) {
            comma_only = &cell;
        }
    }
    if (point_only && comma_only) {
        return fail(QStringLiteral("the numbers are not of one decimal mark: line %1 (%2) can "
                                   "only have a decimal point, line %3 (%4) only a decimal comma; "
                                   "say which the file has with --decimal comma or point (the "
                                   "other mark then groups thousands)")
                        .arg(point_only->line)
                        .arg(point_only->text.trimmed())
                        .arg(comma_only->line)
                        .arg(comma_only->text.trimmed()));
    }
    if (point_only) {
        return DecimalMark::Point;
    }
    if (comma_only) {
        return DecimalMark::Comma;
    }
    if (both_ways) {
        return fail(
            QStringLiteral("the file's numbers read two ways (line %1: %2 is %3 or %4), "
                           "and no number settles which; say which with --decimal comma "
                           "or point")
                .arg(both_ways->line)
                .arg(both_ways->text.trimmed(), *both_readings.comma, *both_readings.point));
    }
    return DecimalMark::Point;  // no number has a mark that matters
}

std::optional<QString> plain_number_text(const QString& text, bool decimal_comma) {
    return read_with(text.trimmed(), decimal_comma ? QLatin1Char(',') : QLatin1Char('.'), true);
}

}  // namespace mantivo::cli

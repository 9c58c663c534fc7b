#include "cli/import/fold.h"

#include <algorithm>

namespace mantivo::cli {
namespace {

// "line 4", "lines 4, 7".
QString lines_text(const QList<int>& lines) {
    QStringList numbers;
    for (int line : lines) {
        numbers.append(QString::number(line));
    }
    return (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) +
           numbers.join(QStringLiteral(", "));
}

QString capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

}  // namespace

FoldedRows fold_partials(QList<FuelRow> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FuelRow& a, const FuelRow& b) { return a.odometer < b.odometer; });
    FoldedRows folded;
    double pending_fuel = 0.0;
    QList<int> pending_lines;
    QStringList folds;
    QList<int> missed_lines;
    for (FuelRow& row : rows) {
        if (row.problem.isEmpty()) {
            if (row.partial) {
                pending_fuel += row.fuel;
                pending_lines.append(row.line);
                continue;
            }
            if (!pending_lines.isEmpty()) {
                folds.append(
                    QStringLiteral("%1 into line %2").arg(lines_text(pending_lines)).arg(row.line));
                row.fuel += pending_fuel;
                pending_fuel = 0.0;
                pending_lines.clear();
            }
            if (row.missed) {
                missed_lines.append(row.line);
            }
        }
        folded.rows.append(row);
    }
    if (!folds.isEmpty()) {
        folded.notes.append(QStringLiteral("Partial fill-ups are folded into the next full one: "
                                           "%1.")
                                .arg(folds.join(QStringLiteral("; "))));
    }
    if (!pending_lines.isEmpty()) {
        folded.notes.append(capitalised(lines_text(pending_lines)) +
                            QStringLiteral(": a partial fill-up with no full one after it, "
                                           "left out."));
    }
    if (!missed_lines.isEmpty()) {
        folded.notes.append(capitalised(lines_text(missed_lines)) +
                            QStringLiteral(" followed a missed fill-up: the figure counts "
                                           "distance whose fuel was never recorded."));
    }
    return folded;
}

}  // namespace mantivo::cli

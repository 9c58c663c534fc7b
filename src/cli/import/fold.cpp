/*
 * Sorts the rows by odometer and folds each run of partial fill-ups into the full one after it.
 * One pass keeps the pending partial fuel, cost and lines; a full row without a problem takes them
 * and clears them, while rows with a problem pass through and leave them waiting. The report's
 * notes are built at the end from lists gathered during the pass.
 */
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
    // Stable, so equal readings keep the file's order; a row whose cell is no number has odometer
    // -1 and sorts first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FuelRow& a, const FuelRow& b) { return a.odometer < b.odometer; });
    FoldedRows folded;
    double pending_fuel = 0.0;
    Money pending_cost;
    bool pending_with_cost = false;
    bool pending_without_cost = false;
    QList<int> pending_lines;
    QList<int> uncosted_lines;
    QStringList folds;
    QList<int> missed_lines;
    for (FuelRow& row : rows) {
        if (row.problem.isEmpty()) {
            if (row.partial) {
                pending_fuel += row.fuel;
                pending_lines.append(row.line);
                // Both flags are kept because a mix of costed and uncosted fill-ups makes the
                // folded cost unknown.
                if (row.cost) {
                    pending_cost += *row.cost;
                    pending_with_cost = true;
                } else {
                    pending_without_cost = true;
                }
                continue;
            }
            if (!pending_lines.isEmpty()) {
                folds.append(
                    QStringLiteral("%1 into line %2").arg(lines_text(pending_lines)).arg(row.line));
                row.fuel += pending_fuel;
                // Example: partials of 5 costing 10 and 3 with no cost, folded into a full row of
                // 10 costing 20, give 18 and no cost, and that row is noted. With no cost
                // anywhere, the row stays without one and no note is made.
                if (row.cost && !pending_without_cost) {
                    *row.cost += pending_cost;
                } else if (row.cost || pending_with_cost) {
                    row.cost.reset();
                    uncosted_lines.append(row.line);
                }
                // Cleared only here, so partials before a row with a problem still go to the next
                // full row.
                pending_fuel = 0.0;
                pending_cost = Money{};
                pending_with_cost = pending_without_cost = false;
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
    folded.partials_left_out = int(pending_lines.size());
    if (!pending_lines.isEmpty()) {
        folded.notes.append(
            capitalised(lines_text(pending_lines)) +
            (pending_lines.size() == 1
                 ? QStringLiteral(": a partial fill-up with no full one after it, left out.")
                 : QStringLiteral(": partial fill-ups with no full one after them, left out.")));
    }
    if (!uncosted_lines.isEmpty()) {
        folded.notes.append(capitalised(lines_text(uncosted_lines)) +
                            QStringLiteral(" added without a cost: of the fill-ups folded "
                                           "together, some have a cost and some have none."));
    }
    if (!missed_lines.isEmpty()) {
        folded.notes.append(capitalised(lines_text(missed_lines)) +
                            QStringLiteral(" followed a missed fill-up: the figure counts "
                                           "distance whose fuel was never recorded."));
    }
    return folded;
}

}  // namespace mantivo::cli

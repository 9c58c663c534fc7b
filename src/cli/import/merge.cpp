/*
 * Merges import rows into a fuel log whose entries may lie above or below them, so rows can fill
 * gaps or reach back before the log. Rows must first pass the dialog's own checks; sorted by
 * odometer, they must then agree in date with the log entries and placed rows around them.
 * Survivors and log entries are then typed one by one in odometer order into a fresh shared state,
 * each row through type_into_dialog, so its questions and MPG are those the dialog would give at
 * that point; log entries whose previous reading changed get their MPG worked out again.
 */
#include "cli/import/merge.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "fuel/mileage_update_logic.h"
#include "store/ole_date.h"
#include "store/shared_state.h"
#include "store/values.h"

namespace mantivo::cli {
namespace {

// A row that may go into the log: its reading and date.
struct Candidate {
    // Points back into the rows given, for the row's texts and cost.
    qsizetype index = 0;  // in the rows given
    int line = 0;
    qint32 mileage = 0;
    QDate date;
};

// "2024-04-02 at 27300".
QString reading_text(QDate date, qint32 mileage) {
    return QStringLiteral("%1 at %2").arg(date.toString(Qt::ISODate)).arg(mileage);
}
QString reading_text(const GasEntry& entry) {
    return reading_text(ole_to_date(entry.date), entry.mileage);
}

// Why a row cannot be a reading of the log before it is placed, or nothing.
QString reading_refusal(const FuelRow& row, QDate today) {
    const QString refusal = row_refusal(row, today);
    if (!refusal.isEmpty()) {
        return refusal;
    }
    if (row.date > today) {
        return update_date_after_today_message();
    }
    const QStringList mileage = check_update_mileage(row.mileage_text);
    if (!mileage.isEmpty()) {
        return mileage.constFirst();
    }
    // The mileage check has passed by now; this refusal is what lets merge_into_log take the value
    // of to_int32 unchecked.
    if (!to_int32(round_half_even(leading_number(row.mileage_text)))) {
        return QStringLiteral("the odometer %1 does not fit the log").arg(row.mileage_text);
    }
    return QString();
}

// Why the row's date disagrees with the log's entries around its odometer,
// or nothing. equal: an entry at the same reading that stays in the log.
QString order_refusal(std::span<const GasEntry> log, const Candidate& row,
                      std::optional<int> dropped) {
    const GasEntry* below = nullptr;
    const GasEntry* above = nullptr;
    // log is sorted by mileage, so below ends as the highest entry under the row and above as the
    // lowest over it.
    for (size_t i = 0; i < log.size(); ++i) {
        const GasEntry& entry = log[i];
        // Only the entry at dropped, the opening reading giving way, may share the row's reading.
        if (entry.mileage == row.mileage && dropped != int(i)) {
            return QStringLiteral(
                       "the log already holds the reading %1, of %2: two fill-ups "
                       "cannot share one odometer reading")
                .arg(row.mileage)
                .arg(ole_to_date(entry.date).toString(Qt::ISODate));
        }
        if (entry.mileage < row.mileage) {
            below = &entry;
        } else if (entry.mileage > row.mileage && !above) {
            above = &entry;
        }
    }
    // Equal dates pass on either side, and a side with no entry is open.
    const bool after_below = !below || ole_to_date(below->date) <= row.date;
    const bool before_above = !above || row.date <= ole_to_date(above->date);
    if (after_below && before_above) {
        return QString();
    }
    const QString where =
        below && above ? QStringLiteral("between the log's entries of %1 and %2")
                             .arg(reading_text(*below), reading_text(*above))
        : below ? QStringLiteral("after the log's entry of %1").arg(reading_text(*below))
                : QStringLiteral("before the log's entry of %1").arg(reading_text(*above));
    return QStringLiteral("its odometer reading %1 puts it %2, and its date %3 does not")
        .arg(row.mileage)
        .arg(where, row.date.toString(Qt::ISODate));
}

}  // namespace

MergedLog merge_into_log(std::span<const GasEntry> log, const QList<FuelRow>& rows,
                         const VehicleUnits& units, QDate today) {
    MergedLog merged;
    merged.rows.reserve(rows.size());
    merged.entries.reserve(qsizetype(log.size()) + rows.size());
    const auto refuse = [&merged](int line, const QString& reason) {
        merged.refusals.append(QStringLiteral("line %1: %2").arg(line).arg(reason));
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FuelRow& row = rows[i];
        const QString refusal = reading_refusal(row, today);
        if (!refusal.isEmpty()) {
            refuse(row.line, refusal);
            continue;
        }
        candidates.append(
            {i, row.line, *to_int32(round_half_even(leading_number(row.mileage_text))), row.date});
    }
    // Stable, so of two rows at one reading the one written first is placed and the other refused
    // below.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.mileage < b.mileage; });

    // The log's opening entry, a reading without fuel, gives way to a row at
    // or below it.
    const bool opening_is_reading = !log.empty() && log[0].gallons == 0.0f;
    // Example: a log opening at 27000 with no fuel and a lowest row at 26500 gives dropped 0; were
    // that opening entry a fill-up with fuel, it would stay, and a row at 27000 would be refused
    // for sharing its reading.
    const bool history_first =
        !candidates.isEmpty() && (log.empty() || candidates.first().mileage <= log[0].mileage);
    std::optional<int> dropped =
        history_first && opening_is_reading ? std::optional<int>(0) : std::nullopt;

    // Each row against the log's entries around it, then against the rows
    // below it.
    QList<Candidate> placed;
    for (const Candidate& row : candidates) {
        const QString refusal = order_refusal(log, row, dropped);
        if (!refusal.isEmpty()) {
            refuse(row.line, refusal);
            continue;
        }
        // placed rises in reading and in date, so comparing each row with the last placed one
        // keeps both orders.
        if (!placed.isEmpty() && placed.constLast().mileage == row.mileage) {
            refuse(row.line, QStringLiteral("line %1 has the same odometer reading %2: two "
                                            "fill-ups cannot share one reading")
                                 .arg(placed.constLast().line)
                                 .arg(row.mileage));
            continue;
        }
        if (!placed.isEmpty() && row.date < placed.constLast().date) {
            refuse(row.line,
                   QStringLiteral("its date %1 is before line %2's (%3), whose odometer reading "
                                  "is lower")
                       .arg(row.date.toString(Qt::ISODate))
                       .arg(placed.constLast().line)
                       .arg(reading_text(placed.constLast().date, placed.constLast().mileage)));
            continue;
        }
        placed.append(row);
    }
    // The lowest row placed starts the log when it lies at or below the
    // log's first entry (rows below it may have been refused).
    const bool opening_row =
        !placed.isEmpty() && (log.empty() || placed.first().mileage <= log[0].mileage);
    // When every row at or below the log's first entry was refused, that entry stays.
    if (!opening_row) {
        dropped.reset();
    }

    // The readings in odometer order: the log's entries (their position from
    // 1) and the rows placed (as -1 - their index in placed).
    QList<int> order;
    // Log entries are numbered from 1 as gas_log is, so the sign tells a log entry from a row and
    // 0 can stand for no item, as previous_item starts.
    for (int i = 0; i < int(log.size()); ++i) {
        if (dropped != i) {
            order.append(i + 1);
        }
    }
    for (int k = 0; k < int(placed.size()); ++k) {
        order.append(-1 - k);
    }
    const auto mileage_of = [&](int item) {
        return item > 0 ? log[item - 1].mileage : placed[-1 - item].mileage;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return mileage_of(a) < mileage_of(b); });

    // Typed in that order: the log as it grows, as the dialog sees it.
    auto typed = std::make_unique<SharedState>();
    typed->gas_log_on = true;
    LogAverage typed_average;  // of typed's log, as it grows
    QStringList refigured;
    int previous_item = 0;
    for (const int item : order) {
        MergedEntry entry;
        if (item > 0) {
            entry.from_log = item;
            entry.entry = log[item - 1];
            const GasEntry& below = typed->gas_log[typed->gas_count];
            // A log entry's MPG is stale when the item typed just before it is not the entry that
            // preceded it in the log. Example: log items 1 and 2 with a row between are typed as
            // 1, -1, 2, and at item 2 previous_item is -1, not 1.
            const bool below_changed = typed->gas_count > 0 && previous_item != item - 1;
            const double gallons = single_as_decimal(entry.entry.gallons);
            if (below_changed && gallons > 0) {
                // Example: an entry at 27300 with 10 gallons after a row at 27000 gets (27300 -
                // 27000) / 10 = 30 MPG.
                entry.entry.mpg =
                    float((double(entry.entry.mileage) - double(below.mileage)) / gallons);
                refigured.append(reading_text(entry.entry));
                // What the dialog would ask of the entry typed after the row
                // now before it is asked with that row.
                const double mpg = single_as_decimal(entry.entry.mpg);
                const double average = typed_average.value().value_or(0.0);
                // A refused row never becomes previous_item, so a negative one is the last row in
                // merged.rows, which takes the question. Example: with an average of 30, an MPG
                // under 15 or over 45 asks.
                if (previous_item < 0 &&
                    (mpg > scale_threshold(80, ThresholdKind::Economy, units) ||
                     (average > 0 && (mpg < 0.5 * average || mpg > 1.5 * average)))) {
                    merged.rows.last().questions.append(
                        QStringLiteral("(the log's entry of %1 after it, at %2 MPG) ")
                            .arg(reading_text(entry.entry),
                                 format_picture(entry.entry.mpg, u"0.00")) +
                        values_plausible_question());
                }
                // The refusal goes to the row typed just before, whose reading made the figure.
                if (!mpg_fits_log(entry.entry.mpg) && previous_item < 0) {
                    const FuelRow& row = rows[placed[-1 - previous_item].index];
                    refuse(row.line, QStringLiteral("the log's entry of %1 after it would show "
                                                    "an MPG of %2, which does not fit the log")
                                         .arg(reading_text(entry.entry))
                                         .arg(format_picture(entry.entry.mpg, u"0.00")));
                }
            }
        } else {
            const FuelRow& row = rows[placed[-1 - item].index];
            ImportRow taken;
            taken.line = row.line;
            taken.mileage_text = row.mileage_text;
            taken.gallons_text = row.gallons_text;
            // The first item typed is a row only when opening_row holds; it becomes the opening
            // reading with no fuel and no figure, and its cost is not carried.
            if (typed->gas_count == 0 && opening_row) {
                taken.opening = true;
                taken.entry =
                    GasEntry{date_to_ole(row.date), placed[-1 - item].mileage, 0.0f, 0.0f};
                const QString start =
                    QStringLiteral("Line %1 (%2) is now the log's opening reading")
                        .arg(row.line)
                        .arg(reading_text(row.date, placed[-1 - item].mileage));
                merged.notes.append(
                    leading_number(row.gallons_text) > 0
                        ? start + QStringLiteral(": the fuel it bought (%1) ran the distance "
                                                 "before the log, so it has no figure%2.")
                                      .arg(row.gallons_text,
                                           row.cost ? QStringLiteral(", and its cost is not kept")
                                                    : QString())
                        : start + QLatin1Char('.'));
                if (dropped) {
                    merged.notes.append(
                        QStringLiteral("The log's opening reading of %1 gives way to it: its "
                                       "history goes back further.")
                            .arg(reading_text(log[0])));
                }
            } else {
                // The dialog compares the row with the last reading and the running average, so
                // both are set from the log typed so far.
                typed->cur_mi = typed->gas_log[typed->gas_count].mileage;
                typed->avg_mpg = typed_average.value().value_or(0.0);
                const TypedRow dialog = type_into_dialog(*typed, units, row, today, typed_average);
                if (!dialog.refusal.isEmpty()) {
                    refuse(row.line, dialog.refusal);
                    // Skipping the bookkeeping below keeps the refused row out of typed's log, the
                    // average and previous_item.
                    continue;
                }
                taken.entry = dialog.entry;
                taken.questions = dialog.questions;
                taken.cost = row.cost;
            }
            entry.entry = taken.entry;
            // Indexes the row just appended to merged.rows; a log entry instead carries from_log,
            // its position from 1.
            entry.row = int(merged.rows.size());
            merged.rows.append(std::move(taken));
        }
        previous_item = item;
        // Every item taken, log entry or row, joins typed and the running average, so each later
        // item is checked against all those below it.
        typed->gas_count += 1;
        typed->gas_log[typed->gas_count] = entry.entry;
        typed_average.add(entry.entry);
        merged.entries.append(entry);
    }
    if (!refigured.isEmpty()) {
        merged.notes.append(
            QStringLiteral("The log's %1 of %2 %3 worked out again from the "
                           "fill-up now before %4.")
                .arg(refigured.size() == 1 ? QStringLiteral("figure") : QStringLiteral("figures"),
                     refigured.join(QStringLiteral(", ")),
                     refigured.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     refigured.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    }
    return merged;
}

}  // namespace mantivo::cli

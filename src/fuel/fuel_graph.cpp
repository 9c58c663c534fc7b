/*
 * Turns a mileage-sorted fuel log and a date range into the points, labels and range average of
 * the economy graph. Gas_Graph finds the range with Get_Begin_Index and Get_End_Index, then fills
 * a GasGraph with one point per entry or with ten time buckets. Both paths widen lo and hi and add
 * up the range's fuel as they go. The labels and the average are built from those figures
 * afterwards, and keep_graph copies the result into the shared state.
 */
#include "fuel/fuel_graph.h"

#include <cmath>

#include "store/ole_date.h"
#include "store/values.h"

namespace mantivo {
namespace {

using namespace graph_geometry;

QDate date_of(const GasEntry& entry) {
    return ole_to_date(entry.date);
}

// lo starts at 9999 and hi at 0, so the first value followed between them sets both.
void follow(GasGraph& g, float value) {
    g.lo = std::min(g.lo, value);
    g.hi = std::max(g.hi, value);
}

// Entry mode: each entry from the start through e is one point.
void plot_entries(GasGraph& g, const std::vector<GasEntry>& log, int b, int e,
                  const VehicleUnits& units, double& gallons, qint32& start_mileage) {
    const int first = b == 1 ? 2 : b;  // the creation record is never plotted
    // The base is the entry before the first plotted one: the range's average divides the mileage
    // from it to the last entry by the fuel of the plotted entries only.
    start_mileage = log[first - 1].mileage;
    for (int i = first; i <= e; ++i) {
        ++g.points;
        g.values[g.points] = float(shown_economy(log[i].mpg, units));
        g.times[g.points] = date_of(log[i]);
        gallons += log[i].gallons;
        follow(g, g.values[g.points]);
    }
}

// Bucket mode: ten buckets of equal time from the start to the end date.
void plot_buckets(GasGraph& g, const std::vector<GasEntry>& log, int b, int e, QDate start,
                  QDate end, const VehicleUnits& units, double& gallons, qint32& start_mileage) {
    g.bucket_mode = true;
    // With the creation record at the start, the buckets begin at the second entry's date instead
    // of start.
    if (b == 1) {
        start = date_of(log[2]);
        b = 2;
    }
    // The inner bounds are rounded running offsets: a 30-day span has step 3, so B2..B10 lie 3, 6,
    // ... 27 days after start, and B11 lies 31 days after it.
    const qint64 span = start.daysTo(end);
    const double step = double(span) / 10.0;
    g.bounds[1] = start;
    double offset = 0;
    for (int k = 2; k <= 10; ++k) {
        offset += step;
        g.bounds[k] = start.addDays(qint64(round_half_even(offset)));
    }
    g.bounds[11] = start.addDays(span + 1);
    start_mileage = log[b - 1].mileage;

    std::array<bool, 12> has_entries{};
    std::array<bool, 12> pending{};  // empty, with nothing earlier to copy
    double sum = 0;
    int count = 0;
    // Closes bucket k. A bucket with entries gets their mean. An empty bucket copies the nearest
    // earlier bucket that is neither pending nor 0, or is marked pending when there is none.
    const auto close = [&](int k) {
        if (count > 0) {
            g.values[k] = float(sum / count);
            has_entries[k] = true;
            follow(g, g.values[k]);
        } else {
            int j = k - 1;
            while (j >= 1 && (pending[j] || g.values[j] == 0)) {
                --j;
            }
            if (j >= 1) {
                g.values[k] = g.values[j];
                follow(g, g.values[k]);
            } else {
                pending[k] = true;
            }
        }
        sum = 0;
        count = 0;
    };

    int k = 1;
    for (int i = b; i <= e; ++i) {
        const QDate d = date_of(log[i]);
        // An entry beyond the bucket closes it; an entry dated before the
        // bucket (dates that do not rise with the mileage) stays in it.
        while (k < 10 && d >= g.bounds[k + 1]) {
            close(k);
            ++k;
        }
        sum += shown_economy(log[i].mpg, units);
        gallons += log[i].gallons;
        ++count;
    }
    // The last entry always lands in bucket k, so k has entries and every pending bucket finds a
    // later one below.
    close(k);
    // Empty buckets before the first one with entries take its value; the
    // buckets after the last entry repeat the last value.
    for (int j = 1; j <= 10; ++j) {
        if (pending[j]) {
            int later = j + 1;
            while (later <= k && !has_entries[later]) {
                ++later;
            }
            g.values[j] = later <= k ? g.values[later] : 0.0f;
            follow(g, g.values[j]);
        }
    }
    // These copies need no follow: values[k] is already inside lo..hi.
    for (int j = k + 1; j <= 10; ++j) {
        g.values[j] = g.values[k];
    }
    g.points = 10;
    // Each bucket's point is dated by its lower bound.
    for (int j = 1; j <= 10; ++j) {
        g.times[j] = g.bounds[j];
    }
}

}  // namespace

double GasGraph::x(int k) const {
    // With 11 points the gap is (8880 - 4560) / 10 = 432 twips, so point 11 lands on kLastColumn.
    if (points > 10) {
        // Eleven points share the span of the ten time columns.
        return kFirstColumn + (k - 1) * double(kLastColumn - kFirstColumn) / (points - 1);
    }
    return kFirstColumn + (k - 1) * kColumnGap;
}

double GasGraph::y(int k) const {
    // For lo 20 and hi 30, a value of 25 gives 2760 - 2160 * 0.5 = 1680.
    return std::round(GetY(lo, hi, values[k]));
}

int Get_Begin_Index(const std::vector<GasEntry>& log, int count, QDate start) {
    // The scan follows mileage order, so the result is the first entry by mileage whose date
    // qualifies, not the earliest date. Position 1, the creation record, can be returned.
    for (int i = 1; i <= count; ++i) {
        if (date_of(log[i]) >= start) {
            return i;
        }
    }
    return 0;
}

int Get_End_Index(const std::vector<GasEntry>& log, int count, QDate end) {
    for (int i = count; i >= 1; --i) {
        if (date_of(log[i]) <= end) {
            return i;
        }
    }
    return 0;
}

double GetY(double lomi, double himi, double qavg) {
    // An equal scale would otherwise divide by zero.
    if (qavg == lomi || himi == lomi) {
        return kBottomLine;
    }
    return kBottomLine - double(kBottomLine - kTopLine) * (qavg - lomi) / (himi - lomi);
}

GasGraph Gas_Graph(const std::vector<GasEntry>& log, int count, QDate start, QDate end,
                   const VehicleUnits& units) {
    GasGraph g;
    // An early return leaves insufficient true, with lo 9999 and hi 0.
    if (start == end || count < 3) {
        return g;
    }
    const int b = Get_Begin_Index(log, count, start);
    const int e = Get_End_Index(log, count, end);
    if (b == 0 || e == 0 || e - b + 1 < 3) {
        return g;
    }
    g.insufficient = false;
    double gallons = 0;
    qint32 start_mileage = 0;
    if (e - b + 1 <= 11) {
        plot_entries(g, log, b, e, units, gallons, start_mileage);
    } else {
        plot_buckets(g, log, b, e, start, end, units, gallons, start_mileage);
    }

    // Nine equal steps from lo to hi, so the bottom and top labels sit on lo and hi. For lo 20 and
    // hi 29 each step is 1.
    const double step_y = (double(g.hi) - double(g.lo)) / 9;
    for (int k = 1; k <= 10; ++k) {
        g.scale_texts.append(format_picture(double(g.lo) + (k - 1) * step_y, u"##.00"));
    }
    // Every column gets a label; a column without a point gets empty text.
    for (int k = 1; k <= std::max(10, g.points); ++k) {
        g.time_texts.append(k <= g.points ? mm_dd_yy(g.times[k]) : QString());
    }
    if (gallons > 0) {
        g.has_mpg = true;
        // Stored figures, not the shown ones; only the text is converted and rounded to two
        // decimals.
        g.mpg = (double(log[e].mileage) - double(start_mileage)) / gallons;
        g.average_text = format_picture(round_half_even(shown_economy(g.mpg, units), 2), u"##.##");
    }
    return g;
}

void keep_graph(SharedState& state, const GasGraph& graph) {
    state.graph_lo = graph.lo;
    state.graph_hi = graph.hi;
    state.graph_mpg = graph.has_mpg ? graph.mpg : 0.0;
    // After Insufficient Data the earlier points and values stay, while lo, hi and mpg become
    // 9999, 0 and 0.
    if (!graph.insufficient) {
        state.graph_points = graph.points;
        state.graph_values = graph.values;
    }
}

}  // namespace mantivo

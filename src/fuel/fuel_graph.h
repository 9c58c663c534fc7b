#pragma once

#include <QDate>
#include <QStringList>
#include <array>
#include <vector>

#include "store/records.h"
#include "store/shared_state.h"

namespace mantivo {

// The graph's place in the fuel log window, in twips from the window's
// client origin.
namespace graph_geometry {
inline constexpr int kFrameLeft = 3960;
inline constexpr int kFrameTop = 360;
inline constexpr int kFrameRight = 9120;
inline constexpr int kFrameBottom = 3480;
inline constexpr int kAxisX = 4320;        // the MPG axis
inline constexpr int kAxisTop = 480;       // top of the MPG axis and the time lines
inline constexpr int kAxisY = 3000;        // the time axis
inline constexpr int kAxisRight = 8988;    // end of the time axis
inline constexpr int kScaleRight = 9000;   // end of the dotted scale lines
inline constexpr int kBottomLine = 2760;   // scale line of the lowest value
inline constexpr int kTopLine = 600;       // scale line of the highest value
inline constexpr int kLineGap = 240;       // between scale lines
inline constexpr int kFirstColumn = 4560;  // x of the first time column
inline constexpr int kColumnGap = 480;     // between time columns
inline constexpr int kLastColumn = kFirstColumn + 9 * kColumnGap;
inline constexpr int kMpgLabelLeft = 3996;
inline constexpr int kMpgLabelWidth = 270;
inline constexpr int kTimeLabelTop = 3120;
inline constexpr int kTimeLabelWidth = 492;
}  // namespace graph_geometry

// One drawing of the fuel economy graph for a date range.
struct GasGraph {
    // Fewer than 3 entries in the log or the range, or a range of one day:
    // "Insufficient Data" instead of a line.
    bool insufficient = true;
    bool bucket_mode = false;
    int points = 0;
    std::array<float, 16> values{};  // point values, positions 1..points
    std::array<QDate, 16> times{};   // the time of each point, positions 1..points
    std::array<QDate, 12> bounds{};  // bucket mode: the bounds B1..B11
    float lo = 9999;
    float hi = 0;
    // The range's distance per fuel unit, as stored figures are (the report
    // shows it in the vehicle's economy figure); has_mpg false when the range
    // holds no fuel.
    double mpg = 0;
    bool has_mpg = false;
    QStringList scale_texts;  // the ten MPG labels, bottom to top
    QStringList time_texts;   // the time labels, one per time column or point
    QString average_text;     // lblchartavg, in the vehicle's economy figure

    // Where point k (1..points) lies, in twips.
    double x(int k) const;
    double y(int k) const;
};

// Index of the first entry (1..count) dated on or after start; 0 for none.
int Get_Begin_Index(const std::vector<GasEntry>& log, int count, QDate start);
// Index of the last entry (searching from count down) dated on or before end;
// 0 for none.
int Get_End_Index(const std::vector<GasEntry>& log, int count, QDate end);

// The y of a value on the scale lomi..himi: 2760 for lomi, 600 for himi. A
// scale without a step (all values equal) puts every value on the bottom line.
double GetY(double lomi, double himi, double qavg);

// The graph of the entries dated start..end of a log sorted by mileage
// (positions 1..count). Up to 11 entries each entry after the creation record
// is a point; more are gathered in ten buckets of equal time. Empty buckets
// copy the nearest earlier bucket's value, an empty first bucket the nearest
// later one with entries, and buckets after the last entry repeat its value.
// The points are the figures the user reads: the vehicle's economy figure
// (L/100 km inverted, so its line rises as the consumption does); a bucket
// is the mean of its entries' shown figures.
GasGraph Gas_Graph(const std::vector<GasEntry>& log, int count, QDate start, QDate end,
                   const VehicleUnits& units = VehicleUnits{});

// Keeps a drawing's values in the shared state (graph_lo, graph_hi,
// graph_points, graph_values, graph_mpg), where the printed report finds the
// range's miles per gallon. After "Insufficient Data" there is no range MPG:
// graph_mpg is 0.
void keep_graph(SharedState& state, const GasGraph& graph);

}  // namespace mantivo

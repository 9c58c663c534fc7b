#pragma once

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/shared_state.h"

namespace mantivo {

// Colour values of the trend word (red, green, blue from the lowest byte up;
// a value with the top bit set names a system colour by its low byte).
inline constexpr qint32 kTrendNoneColour = 0;              // black
inline constexpr qint32 kTrendFallingColour = 255;         // red
inline constexpr qint32 kTrendRisingColour = 16777215;     // white
inline constexpr qint32 kTrendSteadyColour = -2147483630;  // system button text

// The trend word and its colour.
struct FuelTrend {
    QString word = QStringLiteral("N/A");
    qint32 colour = kTrendNoneColour;

    bool operator==(const FuelTrend&) const = default;
};

// The figures of the "Fuel / Maintenance Info" frame, in the vehicle's economy
// figure (state.units). Every label text starts
// as "N/A", as the screen shows it before the figures are worked out.
struct FuelFigures {
    int count = 0;
    QString current_text = QStringLiteral("N/A");
    QString average_text = QStringLiteral("N/A");
    QString low_text = QStringLiteral("N/A");
    QString high_text = QStringLiteral("N/A");
    FuelTrend trend;
};

// The fuel log file of a vehicle: car_file + ".gas".
QString fuel_log_file_name(const QString& car_file);

// Sorts positions 1..count by ascending mileage with a stable sort; entries
// of equal mileage keep their order.
void sort_gas_log_by_mileage(std::vector<GasEntry>& log, int count);

// The trend of a log sorted by mileage (positions 1..count). Up to 8 entries
// there is none. Otherwise the entries after the first are split into an
// older and a newer half of equal size; when their number is odd the oldest of
// them (position 2) is left out, so both halves end at the newest entries.
FuelTrend fuel_trend(const std::vector<GasEntry>& sorted_log, int count);

// The log's average as the load works it out: the distance from the first
// entry to the last (in the order given) over the fuel of every entry.
// Nothing when the log holds fewer than two entries, no fuel, or fuel that is
// no number.
std::optional<double> log_average_mpg(std::span<const GasEntry> entries);

// The same average kept up to date as entries are added at the log's end, each
// entry's fuel read once: an import checks each of up to 1500 rows against the
// average of the log before it, and working it out anew each time would read
// the whole log per row. Its value() is log_average_mpg of the entries added,
// to the bit: the fuel is added up in the same order.
class LogAverage {
public:
    LogAverage() = default;
    explicit LogAverage(std::span<const GasEntry> entries);
    void add(const GasEntry& entry);
    std::optional<double> value() const;

private:
    qsizetype count_ = 0;
    double total_gallons_ = 0.0;
    bool damaged_ = false;  // fuel that is no number: no average at all
    qint32 first_mileage_ = 0;
    qint32 last_mileage_ = 0;
};

// A figure as the labels show it: rounded to two decimals, halves to even,
// in the picture "##.00".
QString mpg_text(double mpg);

// The fuel step of the main screen's load: reads the vehicle's whole fuel log
// (MNVDATA/<car_file>.gas, created empty when missing) and works out the
// figures. On success it sets gas_log (sorted by mileage), gas_count, lo_mpg,
// hi_mpg and, when the log holds more than one entry and some fuel, avg_mpg,
// all as stored figures (distance per fuel unit); only the texts show the
// vehicle's economy figure. The trend is worked out on the stored figures, so
// "FALLING" is a worsening economy whatever figure the vehicle shows.
// An unreadable or damaged file, or one of more than 1500 records, is a
// failure that says what went wrong: nothing of the shared state changes
// then. The caller runs this only when the vehicle keeps a fuel log
// (gas_log_on).
Result<FuelFigures> compute_fuel_figures(SharedState& state, const DataDir& dir);

}  // namespace mantivo

#include "fuel/fuel_figures.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cmath>

#include "store/log.h"
#include "store/record_file.h"
#include "store/values.h"

namespace mantivo {
namespace {

double mean_mpg(const std::vector<GasEntry>& log, int first, int last) {
    double sum = 0.0;
    for (int i = first; i <= last; ++i) {
        sum += single_as_decimal(log[i].mpg);
    }
    return sum / (last - first + 1);
}

// Opens the fuel log as a record file does: a missing file is created empty.
Result<void> ensure_exists(const QString& path) {
    if (QFileInfo::exists(path)) {
        return success();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return fail(QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    }
    return success();
}

}  // namespace

QString fuel_log_file_name(const QString& car_file) {
    return car_file + QStringLiteral(".gas");
}

void sort_gas_log_by_mileage(std::vector<GasEntry>& log, int count) {
    std::stable_sort(log.begin() + 1, log.begin() + 1 + count,
                     [](const GasEntry& a, const GasEntry& b) { return a.mileage < b.mileage; });
}

FuelTrend fuel_trend(const std::vector<GasEntry>& sorted_log, int count) {
    if (count <= 8) {
        return {};
    }
    const int half = (count - 1) / 2;
    const int newer_first = count - half + 1;
    const int older_first = newer_first - half;  // 3 when position 2 is left out
    const double m1 = mean_mpg(sorted_log, older_first, newer_first - 1);
    const double m2 = mean_mpg(sorted_log, newer_first, count);
    if (m1 > m2 && m1 >= 1.05 * m2) {
        return {QStringLiteral("FALLING"), kTrendFallingColour};
    }
    if (m2 > m1 && m2 >= 1.05 * m1) {
        return {QStringLiteral("RISING "), kTrendRisingColour};
    }
    return {QStringLiteral("STEADY "), kTrendSteadyColour};
}

std::optional<double> log_average_mpg(std::span<const GasEntry> entries) {
    return LogAverage(entries).value();
}

LogAverage::LogAverage(std::span<const GasEntry> entries) {
    for (const GasEntry& entry : entries) {
        add(entry);
    }
}

void LogAverage::add(const GasEntry& entry) {
    if (count_ == 0) {
        first_mileage_ = entry.mileage;
    }
    last_mileage_ = entry.mileage;
    ++count_;
    const double gallons = single_as_decimal(entry.gallons);
    if (!std::isfinite(gallons)) {
        damaged_ = true;
        return;
    }
    total_gallons_ += gallons > 0 ? gallons : 0.0;
}

std::optional<double> LogAverage::value() const {
    if (count_ < 2 || damaged_ || total_gallons_ <= 0) {
        return std::nullopt;
    }
    return (double(last_mileage_) - double(first_mileage_)) / total_gallons_;
}

QString mpg_text(double mpg) {
    return format_picture(mpg, u"##.00");
}

Result<FuelFigures> compute_fuel_figures(SharedState& state, const DataDir& dir) {
    const Result<QString> path = dir.data_file(fuel_log_file_name(state.car_file));
    if (!path) {
        return path.failure();
    }
    if (const Result<void> there = ensure_exists(*path); !there) {
        return there.failure();
    }
    const Result<QList<GasEntry>> read = record_file::read_all<GasEntry>(*path, kMaxLogEntries);
    if (!read) {
        return read.failure();
    }
    const QList<GasEntry>& entries = *read;
    FuelFigures figures;

    // One pass in file order: highest from 0 over every entry,
    // lowest from 9999 over the entries after the creation record.
    const int n = static_cast<int>(entries.size());
    double highest = 0.0;
    double lowest = 9999.0;
    // A figure that is no number or infinite is damaged data: the figures it
    // would enter show as damaged, the others are worked out without it.
    bool damaged_mpg = false;
    bool damaged_gallons = false;
    for (int i = 0; i < n; ++i) {
        const double gallons = single_as_decimal(entries[i].gallons);
        const double mpg = single_as_decimal(entries[i].mpg);
        if (!std::isfinite(gallons)) {
            damaged_gallons = true;
        }
        if (!std::isfinite(mpg)) {
            damaged_mpg = true;
            continue;
        }
        if (mpg > highest) {
            highest = mpg;
        }
        if (i != 0 && mpg < lowest) {
            lowest = mpg;
        }
    }
    if (damaged_mpg || damaged_gallons) {
        qCWarning(lcMantivo) << "The fuel log" << *path
                             << "holds a figure that is no number or infinite: damaged data.";
    }

    std::copy(entries.cbegin(), entries.cend(), state.gas_log.begin() + 1);
    state.gas_count = n;
    state.lo_mpg = lowest;
    state.hi_mpg = highest;
    figures.count = n;

    // The figures are worked out on the stored figures (distance per fuel
    // unit, higher is better) and shown as the vehicle's economy figure, so
    // the low figure is the worst economy: the highest L/100 km.
    const auto shown = [&state](double stored) {
        return mpg_text(shown_economy(stored, state.units));
    };
    if (n > 1) {
        const double current = single_as_decimal(entries[n - 1].mpg);
        figures.current_text = shown(current);
        // Without any fuel there is no average to give; the last one is kept.
        if (damaged_gallons) {
            figures.average_text = damaged_figure_text();
        } else if (const std::optional<double> average =
                       log_average_mpg(std::span<const GasEntry>(entries));
                   average) {
            state.avg_mpg = *average;
            figures.average_text = shown(state.avg_mpg);
        }
        figures.low_text = damaged_mpg ? damaged_figure_text() : shown(lowest);
        figures.high_text = damaged_mpg ? damaged_figure_text() : shown(highest);
    }

    sort_gas_log_by_mileage(state.gas_log, n);
    figures.trend = fuel_trend(state.gas_log, n);
    return figures;
}

}  // namespace mantivo

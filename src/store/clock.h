#pragma once

#include <QDate>
#include <QTime>
#include <random>

namespace mantivo {

// Today's date and the time of day. Screens and logic ask the clock, never the
// system directly, so every date rule can be tested on fixed dates.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    // Seconds since midnight, with fractions.
    virtual double seconds_of_day() const = 0;
};

class SystemClock final : public Clock {
public:
    QDate today() const override;
    double seconds_of_day() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate today, double seconds_of_day = 12 * 3600.0)
        : today_(today), seconds_(seconds_of_day) {}
    QDate today() const override { return today_; }
    // Each reading moves the time on by the tick (0 by default), so a loop that
    // waits for the clock ends in tests too.
    double seconds_of_day() const override {
        const double now = seconds_;
        seconds_ += tick_;
        return now;
    }

    void set_tick(double seconds) { tick_ = seconds; }
    void set_today(QDate d) { today_ = d; }
    void set_seconds_of_day(double s) { seconds_ = s; }
    void advance_days(int days) { today_ = today_.addDays(days); }
    void advance_months(int months) { today_ = today_.addMonths(months); }

private:
    QDate today_;
    mutable double seconds_;
    double tick_ = 0;
};

// Uniform draws in [0, 1); seedable so tests can fix the sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(quint32 seed) = 0;
    virtual double next_uniform() = 0;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(quint32 seed = 1) : engine_(seed) {}
    void seed(quint32 seed) override { engine_.seed(seed); }
    double next_uniform() override {
        // generate_canonical may round up to 1.0; keep the draw inside [0, 1).
        const double u = std::generate_canonical<double, 53>(engine_);
        return u < 1.0 ? u : 0.0;
    }

private:
    std::mt19937 engine_;
};

}  // namespace mantivo

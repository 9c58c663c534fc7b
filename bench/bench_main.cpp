// Benchmarks of the windows and steps whose cost grows with the data: the main
// screen, the fuel step of its load and the fuel log window at capacity (1500
// entries) in three file orders, and the whole program's start-up up to the
// selection screen. Each is measured against a baseline of the same run: a
// bare QMainWindow with a QListWidget built and shown (for the windows), and
// a bare Qt program showing that window (for the start-up). The table at the
// end gives every ratio with its target.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/screens.h"
#include "app/startup_probe.h"
#include "bench_data.h"
#include "fuel/fuel_figures.h"
#include "store/record_file.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/program.h"

using namespace mantivo;
using bench::BenchWork;
using bench::FileOrder;

namespace {

constexpr int kCapacity = kMaxLogEntries;
constexpr int kTenth = kMaxLogEntries / 10;
const FileOrder kOrders[] = {FileOrder::InOrder, FileOrder::Reversed, FileOrder::OneLate};

QString order_key(FileOrder order) {
    return bench::order_name(order).replace(QLatin1Char(' '), QLatin1Char('_'));
}

// A benchmark must not meet any message box: it answers OK / No and the run
// that saw one is reported as an error instead of a time.
class BoxCatcher final : public ui::MessageAnswerer {
public:
    ui::MsgAnswer answer(const ui::ShownMessage& message) override {
        last_ = message.text;
        return message.buttons == ui::MsgButtons::YesNo ? ui::MsgAnswer::No : ui::MsgAnswer::Ok;
    }
    std::optional<QString> take() {
        auto seen = std::move(last_);
        last_.reset();
        return seen;
    }

private:
    std::optional<QString> last_;
};
BoxCatcher* catcher = nullptr;

bool met_a_box(benchmark::State& state) {
    if (const auto text = catcher->take()) {
        state.SkipWithError(qPrintable(QStringLiteral("message box: ") + *text));
        return true;
    }
    return false;
}

void settle() {
    QApplication::processEvents();
}

// Runs the event loop until the window is on screen and painted: with a real
// display server the window is mapped and exposed some time after show(),
// and its first paint happens when the exposure is handled. Every opening and
// the baseline are timed to this same point. False when it never comes.
bool wait_until_shown(const QWidget* widget) {
    const QDeadlineTimer deadline(5000);
    // Wakes the wait below should no event come at all.
    QTimer wake;
    wake.start(50);
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed())) {
        if (deadline.hasExpired()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    settle();
    return true;
}

// The offscreen platform warns of every raise() and size hint it cannot pass
// on; the rest of Qt's messages still go out.
QtMessageHandler qt_handler = nullptr;
void quiet_platform(QtMsgType type, const QMessageLogContext& where, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    qt_handler(type, where, message);
}

// The baseline: a bare main window with a list, built and shown.
void bare_window(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new QMainWindow;
        window->setCentralWidget(new QListWidget(window));
        window->show();
        const bool shown = wait_until_shown(window);
        state.PauseTiming();
        delete window;
        settle();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the bare window did not come on screen");
            break;
        }
    }
}

// Opens one window of the program on the bench vehicle, in a fresh registry
// each time (made and torn down outside the timing), and times it until the
// window is on screen and painted.
void open_window(benchmark::State& state, int entries, FileOrder order, ui::ScreenId id) {
    BenchWork work;
    work.write_vehicle(entries, order);
    for (auto _ : state) {
        state.PauseTiming();
        auto context = work.make_context();
        auto forms = std::make_unique<ui::FormRegistry>(*context);
        register_screens(*forms);
        state.ResumeTiming();

        ui::Form* form = forms->show(id);
        const bool on_screen = form && form->isVisible() && wait_until_shown(form);

        state.PauseTiming();
        forms.reset();
        settle();
        state.ResumeTiming();
        if (met_a_box(state)) {
            break;
        }
        if (!on_screen) {
            state.SkipWithError("the window did not open");
            break;
        }
    }
}

// The fuel step of the main screen's load on its own.
void fuel_step(benchmark::State& state, int entries, FileOrder order) {
    BenchWork work;
    work.write_vehicle(entries, order);
    auto context = work.make_context();
    for (auto _ : state) {
        const FuelFigures figures = compute_fuel_figures(context->state, context->dir);
        if (!figures.ok) {
            state.SkipWithError(qPrintable(figures.error));
            break;
        }
        benchmark::DoNotOptimize(context->state.gas_log.data());
    }
}

// What the fuel step cannot do with less: read the file, decode its records
// and order them by mileage (equal mileages in file order).
void plain_read_sort(benchmark::State& state, int entries, FileOrder order) {
    BenchWork work;
    work.write_vehicle(entries, order);
    const QString path = work.fuel_log_path();
    for (auto _ : state) {
        QList<GasEntry> log;
        QString error;
        if (!record_file::read_all(path, kMaxLogEntries, log, error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        std::stable_sort(log.begin(), log.end(), [](const GasEntry& a, const GasEntry& b) {
            return a.mileage < b.mileage;
        });
        benchmark::DoNotOptimize(log.data());
    }
}

// One start of a program with the start-up probe on: the time from just
// before the start until its watched window was first on screen and painted,
// in milliseconds, as the program wrote it; nullopt (and `error`) on failure.
std::optional<double> timed_start(const QString& program, const QStringList& arguments,
                                  const QProcessEnvironment& environment, QString& error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    const long long before = startup_probe::monotonic_ns();
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        error = program + QStringLiteral(" did not end: ") + process.errorString();
        return std::nullopt;
    }
    bool number = false;
    const long long shown = process.readAllStandardOutput().trimmed().toLongLong(&number);
    if (process.exitCode() != 0 || !number) {
        error = program + QStringLiteral(" wrote no time: ") +
                QString::fromLocal8Bit(process.readAllStandardError()).left(300);
        return std::nullopt;
    }
    return double(shown - before) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program shows its splash for one second before the selection screen;
// that second is taken off its start-up. Near midnight the splash ends early
// (its clock starts again from 0), so no start is made in the last seconds of
// a day.
constexpr double kSplashMs = 1000.0;
void wait_past_midnight() {
    const int left = QTime::currentTime().secsTo(QTime(23, 59, 59, 999));
    if (left < 3) {
        QThread::msleep((left + 2) * 1000);
    }
}

// The whole program started as a user starts it, up to its selection screen
// on screen, against the bare Qt program started the same way, and against
// the least program that starts as this one must (a splash for a second, then
// the bare window: bench/two_windows_program.cpp). The three are started in
// turn, and each keeps the median of its starts. The program's time (less
// the splash second) is the case's time; the medians are counters.
void startup(benchmark::State& state) {
    BenchWork work;
    work.write_vehicle(2, FileOrder::InOrder);
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANTIVO_STARTUP_PROBE"), QStringLiteral("1"));
    // The selection screen keeps its placement in the settings store: the
    // started program must not touch the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    struct Started {
        QString program;
        QStringList arguments;
        double less_ms;
        const char* counter;
        std::vector<double> times;
    };
    std::vector<Started> programs{
        {QStringLiteral(MANTIVO_BARE_PROGRAM), {}, 0.0, "bare_ms", {}},
        {QStringLiteral(MANTIVO_TWO_WINDOWS_PROGRAM), {}, kSplashMs, "two_windows_ms", {}},
        {QStringLiteral(MANTIVO_PROGRAM),
         {QStringLiteral("--data-dir"), work.path()},
         kSplashMs,
         "program_ms",
         {}},
    };

    // One start of each first, untimed: the files come into the cache.
    QString warm_error;
    for (const Started& started : programs) {
        timed_start(started.program, started.arguments, environment, warm_error);
    }

    for (auto _ : state) {
        wait_past_midnight();
        for (Started& started : programs) {
            QString error;
            const auto took = timed_start(started.program, started.arguments, environment, error);
            if (!took) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            started.times.push_back(*took - started.less_ms);
        }
        state.SetIterationTime(programs.back().times.back() / 1e3);
    }
    for (const Started& started : programs) {
        if (!started.times.empty()) {
            state.counters[started.counter] = median(started.times);
        }
    }
}

// A case's name without the parts the library adds ("/real_time",
// "/manual_time", "/iterations:15", "/repeats:1").
std::string plain_name(const std::string& full) {
    std::string name;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) {
            end = full.size();
        }
        const std::string part = full.substr(start, end - start);
        if (part != "real_time" && part != "manual_time" && part.rfind("iterations:", 0) != 0 &&
            part.rfind("repeats:", 0) != 0) {
            name += (name.empty() ? "" : "/") + part;
        }
        start = end + 1;
    }
    return name;
}

// Keeps each run's time per iteration (real time, nanoseconds) by name.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Of repeated cases only the median of the repetitions is kept.
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            const std::string name = plain_name(run.run_name.str());
            if (run.error_occurred) {
                errors[name] = run.error_message;
            } else if (run.iterations > 0) {
                for (const auto& [counter, value] : run.counters) {
                    counters[name + "." + counter] = value.value;
                }
                // The adjusted time is in the run's unit; kept in nanoseconds.
                times[name] = run.GetAdjustedRealTime() /
                              benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, double> counters;
    std::map<std::string, std::string> errors;
};

QString ms(double ns) {
    return QString::number(ns / 1e6, 'f', 3) + QStringLiteral(" ms");
}

void print_table(const TableReporter& reporter) {
    const auto time = [&](const std::string& name) -> std::optional<double> {
        const auto it = reporter.times.find(name);
        return it == reporter.times.end() ? std::nullopt : std::optional<double>(it->second);
    };
    const auto bare = time("bare_window");
    std::printf("\n%-48s %12s %9s  %-34s %s\n", "case", "time", "ratio", "target", "verdict");
    const auto row = [&](const QString& name, std::optional<double> t, std::optional<double> base,
                         double limit, const QString& target) {
        if (!t || !base) {
            return;
        }
        const double ratio = *t / *base;
        std::printf("%-48s %12s %8.2fx  %-34s %s\n", qPrintable(name), qPrintable(ms(*t)), ratio,
                    qPrintable(target), ratio <= limit ? "PASS" : "OVER");
    };
    if (bare) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "bare window (baseline)", qPrintable(ms(*bare)),
                    1.0, "");
    }
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        row(QStringLiteral("main screen, 1500 entries, %1").arg(bench::order_name(order)),
            time("main_screen/" + key + "/1500"), bare, 4.0, QStringLiteral("<= 4x bare window"));
    }
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        row(QStringLiteral("main screen growth 150 -> 1500, %1").arg(bench::order_name(order)),
            time("main_screen/" + key + "/1500"), time("main_screen/" + key + "/150"), 10.0,
            QStringLiteral("<= 10x its 150 (linear)"));
    }
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        row(QStringLiteral("fuel step, 1500 entries, %1").arg(bench::order_name(order)),
            time("fuel_step/" + key + "/1500"), time("plain_read_sort/" + key + "/1500"), 3.0,
            QStringLiteral("<= 3x plain read-decode-sort"));
    }
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        // The stable sort takes n log n steps: 14.6 times as many for ten
        // times the entries; a sort taking n squared steps takes 100 times.
        row(QStringLiteral("fuel step growth 150 -> 1500, %1").arg(bench::order_name(order)),
            time("fuel_step/" + key + "/1500"), time("fuel_step/" + key + "/150"), 15.0,
            QStringLiteral("<= 15x its 150 (n log n)"));
    }
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        row(QStringLiteral("fuel log window, 1500 rows + graph, %1").arg(bench::order_name(order)),
            time("fuel_log_window/" + key + "/1500"), bare, 10.0,
            QStringLiteral("<= 10x bare window"));
    }
    const auto counter = [&](const std::string& name) -> std::optional<double> {
        const auto it = reporter.counters.find(name);
        return it == reporter.counters.end() ? std::nullopt
                                             : std::optional<double>(it->second * 1e6);
    };
    const auto bare_start = counter("startup.bare_ms");
    if (bare_start) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "bare program start-up (baseline)",
                    qPrintable(ms(*bare_start)), 1.0, "");
    }
    if (const auto two_windows = counter("startup.two_windows_ms"); two_windows && bare_start) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "two windows in turn, less second (reference)",
                    qPrintable(ms(*two_windows)), *two_windows / *bare_start, "");
    }
    row(QStringLiteral("start-up to the selection screen, less splash"),
        counter("startup.program_ms"), bare_start, 1.1, QStringLiteral("<= 1.1x bare program"));
    for (const auto& [name, message] : reporter.errors) {
        std::printf("%-48s FAILED: %s\n", name.c_str(), message.c_str());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qt_handler = qInstallMessageHandler(quiet_platform);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mantivo"));
    // The windows are timed with the program's text layout.
    ui::use_quick_text_layout();
    ui::use_program_style();
    QApplication::setQuitOnLastWindowClosed(false);
    // The selection screen keeps its placement in the settings store: a
    // benchmark must not touch the user's.
    QStandardPaths::setTestModeEnabled(true);
    BoxCatcher boxes;
    catcher = &boxes;
    ui::MessageBoxes::set_answerer(&boxes);
    ui::set_end_program_hook([] {});

    const auto add = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("bare_window", bare_window);
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        for (int entries : {kTenth, kCapacity}) {
            const std::string n = std::to_string(entries);
            add("main_screen/" + key + "/" + n, [=](benchmark::State& s) {
                open_window(s, entries, order, ui::ScreenId::MainScreen);
            });
            add("fuel_step/" + key + "/" + n,
                [=](benchmark::State& s) { fuel_step(s, entries, order); });
        }
        add("plain_read_sort/" + key + "/1500",
            [=](benchmark::State& s) { plain_read_sort(s, kCapacity, order); });
        add("fuel_log_window/" + key + "/1500",
            [=](benchmark::State& s) { open_window(s, kCapacity, order, ui::ScreenId::ViewGas); });
    }
    // Each start of the program takes its splash second: a few starts, made
    // in turn with the bare program, are enough for the medians.
    const int starts = qEnvironmentVariableIntValue("MANTIVO_BENCH_STARTS");
    benchmark::RegisterBenchmark("startup", startup)
        ->UseManualTime()
        ->Iterations(starts > 0 ? starts : 15)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_table(reporter);
    ui::MessageBoxes::set_answerer(nullptr);
    benchmark::Shutdown();
    return reporter.errors.empty() ? 0 : 1;
}

// Benchmarks of the windows and steps whose cost grows with the data: the main
// screen, the fuel step of its load and the fuel log window at capacity (1500
// entries) in three file orders, and the start-up up to the selection screen.
// Each is measured against the baseline of the same run, a bare QMainWindow
// with a QListWidget built and shown, and the table at the end gives every
// ratio with its target.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/screens.h"
#include "bench_data.h"
#include "fuel/fuel_figures.h"
#include "shell/startup.h"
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
        settle();
        state.PauseTiming();
        delete window;
        settle();
        state.ResumeTiming();
    }
}

// Times `open` in a fresh registry each time (made and torn down outside the
// timing) and checks that the window `shown` names is on screen afterwards.
void time_opening(benchmark::State& state, const BenchWork& work, ui::ScreenId shown,
                  const std::function<void(AppContext&, ui::FormRegistry&)>& open,
                  const char* failure) {
    for (auto _ : state) {
        state.PauseTiming();
        auto context = work.make_context();
        // At midnight the splash's one-second wait ends at once (it is still
        // painted); the windows opened directly never read the clock's time.
        static_cast<FixedClock&>(*context->clock).set_seconds_of_day(24 * 3600.0);
        auto forms = std::make_unique<ui::FormRegistry>(*context);
        register_screens(*forms);
        state.ResumeTiming();

        open(*context, *forms);
        settle();

        state.PauseTiming();
        ui::Form* form = forms->find(shown);
        const bool on_screen = form && form->isVisible();
        forms.reset();
        settle();
        state.ResumeTiming();
        if (met_a_box(state)) {
            break;
        }
        if (!on_screen) {
            state.SkipWithError(failure);
            break;
        }
    }
}

// Opens one window of the program on the bench vehicle.
void open_window(benchmark::State& state, int entries, FileOrder order, ui::ScreenId id) {
    BenchWork work;
    work.write_vehicle(entries, order);
    time_opening(
        state, work, id, [id](AppContext&, ui::FormRegistry& forms) { forms.show(id); },
        "the window did not open");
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

// The start-up as the program runs it, up to the selection screen on show,
// less the splash's one second.
void startup(benchmark::State& state) {
    BenchWork work;
    work.write_vehicle(2, FileOrder::InOrder);
    time_opening(state, work, ui::ScreenId::SelectCar, &run_startup,
                 "the selection screen did not open");
}

// Keeps each run's time per iteration (real time, nanoseconds) by name.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The name without the "/real_time" every case carries.
            std::string name = run.benchmark_name();
            if (const auto cut = name.rfind("/real_time"); cut != std::string::npos) {
                name.erase(cut);
            }
            if (run.error_occurred) {
                errors[name] = run.error_message;
            } else if (run.iterations > 0) {
                // The adjusted time is in the run's unit; kept in nanoseconds.
                times[name] = run.GetAdjustedRealTime() /
                              benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            }
        }
    }
    std::map<std::string, double> times;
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
        row(QStringLiteral("fuel step growth 150 -> 1500, %1").arg(bench::order_name(order)),
            time("fuel_step/" + key + "/1500"), time("fuel_step/" + key + "/150"), 10.0,
            QStringLiteral("<= 10x its 150 (linear)"));
    }
    for (FileOrder order : kOrders) {
        const std::string key = order_key(order).toStdString();
        row(QStringLiteral("fuel log window, 1500 rows + graph, %1").arg(bench::order_name(order)),
            time("fuel_log_window/" + key + "/1500"), bare, 10.0,
            QStringLiteral("<= 10x bare window"));
    }
    row(QStringLiteral("start-up to the selection screen"), time("startup"), bare, 1.1,
        QStringLiteral("<= 1.1x bare window"));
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
    add("startup", startup);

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

// Benchmarks of the windows and steps whose cost grows with the data: the main
// screen, the fuel step of its load and the fuel log window at capacity (1500
// entries) in three file orders, the Costs window at capacity (both logs
// with costs, 100 fixed costs), and the whole program's start-up up to the
// selection screen; and of what a save costs on disk. Each is measured
// against a baseline of the same run: a bare QMainWindow with a QListWidget
// built and shown (for the windows), the least program that shows a splash
// for one second and then that window (for the start-up), and one record
// appended and synced with nothing else (for the saves). The table at the end
// gives every ratio with its target and whether it HOLDS or is OVER.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens.h"
#include "app/startup_probe.h"
#include "bench_data.h"
#include "cli/command_line.h"
#include "cli/csv.h"
#include "costs/cost_file.h"
#include "costs/costs_window.h"
#include "fuel/fuel_figures.h"
#include "fuel/mileage_update_logic.h"
#include "status/main_screen.h"
#include "status/service_update_logic.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "ui/twips.h"

#ifdef MANTIVO_BENCH_XCB
#include <xcb/xcb.h>
#endif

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

// Waits until the X server has handled every request the program made so
// far: the pixels a window has flushed are then in the server's frame, on
// screen. A paint hands its pixels over in shared memory and goes on; the
// server copies them out afterwards, which for a large, new window takes
// milliseconds. Nothing to wait for on other platforms.
void wait_for_display_server() {
#ifdef MANTIVO_BENCH_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
#endif
}

// Runs the event loop until the window is on screen and painted: with a real
// display server the window is mapped and exposed some time after show(),
// its first paint happens when the exposure is handled, and its pixels are on
// screen once the server has taken them. Every opening and the baseline are
// timed to this same point, whether or not the window painted again in
// between (a window the program activates draws its focused control again,
// and that paint waits for the server to take the first). False when it
// never comes.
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
    wait_for_display_server();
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

// The baseline: a bare main window with a list, built and shown; with a
// size, at that size (a reference: what the area of a window costs).
void bare_window(benchmark::State& state, QSize size = QSize()) {
    for (auto _ : state) {
        auto* window = new QMainWindow;
        window->setCentralWidget(new QListWidget(window));
        if (size.isValid()) {
            window->resize(size);
        }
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

// Times one window until it is on screen and painted, in a fresh registry
// on a fresh context each time (made and torn down outside the timing).
void time_window(benchmark::State& state,
                 const std::function<std::unique_ptr<AppContext>()>& open_context,
                 ui::ScreenId id) {
    for (auto _ : state) {
        state.PauseTiming();
        auto context = open_context();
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

// Opens one window of the program on the bench vehicle.
void open_window(benchmark::State& state, int entries, FileOrder order, ui::ScreenId id) {
    BenchWork work;
    work.write_vehicle(entries, order);
    time_window(
        state, [&] { return work.make_context(); }, id);
}

// The Costs window at capacity (a cost on every entry of both logs, 100
// fixed costs), opened as the main screen opens it (the vehicle chosen and
// read).
void costs_window(benchmark::State& state) {
    BenchWork work;
    work.write_vehicle(kCapacity, FileOrder::InOrder);
    work.write_garage_costs(1, 100);
    time_window(
        state, [&] { return work.open_vehicle(1); }, ui::ScreenId::Costs);
}

// The fuel step of the main screen's load on its own.
void fuel_step(benchmark::State& state, int entries, FileOrder order) {
    BenchWork work;
    work.write_vehicle(entries, order);
    auto context = work.make_context();
    for (auto _ : state) {
        const Result<FuelFigures> figures = compute_fuel_figures(context->state, context->dir);
        if (!figures) {
            state.SkipWithError(qPrintable(figures.error()));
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
        Result<QList<GasEntry>> read = record_file::read_all<GasEntry>(path, kMaxLogEntries);
        if (!read) {
            state.SkipWithError(qPrintable(read.error()));
            break;
        }
        QList<GasEntry> log = std::move(read).value();
        std::stable_sort(log.begin(), log.end(), [](const GasEntry& a, const GasEntry& b) {
            return a.mileage < b.mileage;
        });
        benchmark::DoNotOptimize(log.data());
    }
}

// A garage of 50 vehicles at capacity with costs: 1500 fill-ups and 1500
// services each, every one with a cost, and 100 fixed costs. Made once, for
// the costs command and its plain read.
constexpr int kCostFixed = 100;
const BenchWork& cost_garage() {
    static BenchWork work;
    static const bool written = [] {
        work.write_garage(kMaxVehicles, kCapacity);
        work.write_garage_costs(kMaxVehicles, kCostFixed);
        return true;
    }();
    Q_UNUSED(written);
    return work;
}

// mantivo costs --json over the whole garage, run as the command line runs
// it (the lock, the store, the vehicle list, every vehicle's files), without
// the process's start.
void costs_json(benchmark::State& state) {
    const BenchWork& work = cost_garage();
    for (auto _ : state) {
        QString out_text;
        QString err_text;
        QTextStream out(&out_text);
        QTextStream err(&err_text);
        const int status =
            cli::run({QStringLiteral("mantivo"), QStringLiteral("costs"), QStringLiteral("--json"),
                      QStringLiteral("--data-dir"), work.path()},
                     out, err, bench::kBenchToday, QString(), work.path(), work.path());
        if (status != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("costs: ") + err_text));
            break;
        }
        benchmark::DoNotOptimize(out_text.data());
    }
}

// What the costs command cannot do with less: read and decode every
// vehicle's files, its fuel and maintenance logs into their records and its
// costs file into its lines (not yet matched to the entries).
void plain_read_costs(benchmark::State& state) {
    const BenchWork& work = cost_garage();
    for (auto _ : state) {
        for (int k = 1; k <= kMaxVehicles; ++k) {
            const Result<QList<GasEntry>> gas =
                record_file::read_all<GasEntry>(work.fuel_log_path(k), kMaxLogEntries);
            const Result<QList<MaintEntry>> maint =
                record_file::read_all<MaintEntry>(work.maint_log_path(k), kMaxLogEntries);
            QFile costs(work.costs_path(k));
            if (!gas || !maint || !costs.open(QIODevice::ReadOnly)) {
                state.SkipWithError("the garage's files cannot be read");
                return;
            }
            const Result<StoredCosts> lines = read_cost_lines(costs.readAll());
            if (!lines) {
                state.SkipWithError(qPrintable(lines.error()));
                return;
            }
            benchmark::DoNotOptimize(gas->constData());
            benchmark::DoNotOptimize(maint->constData());
            benchmark::DoNotOptimize(lines->entries.constData());
        }
    }
}

// import-fuel of a Fuelly export of a vehicle's whole history (1500 fill-ups
// to convert, check and merge into an empty log, with their costs), run as
// the command line runs it: the plan, then, unless dry_run, the change
// written and synced. The vehicle is made anew before each run, outside the
// timing. The dry run times the plan alone (and its report), which is what a
// window shows before anything is written.
void import_fuel(benchmark::State& state, bool dry_run) {
    BenchWork work;
    const QString file = work.write_fuelly_export(kCapacity);
    work.write_currency(QStringLiteral("USD"));
    QStringList arguments{QStringLiteral("mantivo"),
                          QStringLiteral("import-fuel"),
                          bench::kBenchCar,
                          file,
                          QStringLiteral("--data-dir"),
                          work.path()};
    if (dry_run) {
        arguments.append(QStringLiteral("--dry-run"));
    }
    const QString expected = dry_run ? QStringLiteral("Would add ") : QStringLiteral("Added ");
    for (auto _ : state) {
        state.PauseTiming();
        work.write_vehicle(0, FileOrder::InOrder);
        QFile::remove(work.costs_path(1));
        state.ResumeTiming();
        QString out_text;
        QString err_text;
        QTextStream out(&out_text);
        QTextStream err(&err_text);
        const int status =
            cli::run(arguments, out, err, bench::kBenchToday, QString(), work.path(), work.path());
        if (status != 0 || !out_text.startsWith(expected)) {
            state.SkipWithError(qPrintable(QStringLiteral("import-fuel: ") + err_text + out_text));
            break;
        }
    }
}

// What the import cannot do with less: read the file and parse its CSV.
void plain_read_import(benchmark::State& state) {
    BenchWork work;
    const QString file = work.write_fuelly_export(kCapacity);
    for (auto _ : state) {
        QFile csv(file);
        if (!csv.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the export cannot be read");
            break;
        }
        const QString text = QString::fromUtf8(csv.readAll());
        const Result<QList<csv::Record>> records = csv::parse(text, csv::detect_separator(text));
        if (!records || records->size() != kCapacity + 1) {
            state.SkipWithError("the export cannot be parsed");
            break;
        }
        benchmark::DoNotOptimize(records->constData());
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
// on screen, against the least program that starts as this one must (a
// splash for a second, then the bare window: bench/two_windows_program.cpp),
// and against the bare Qt program started the same way. The three are
// started in turn, and each keeps the median of its starts. The program's
// time (less the splash second) is the case's time; the medians are counters.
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

// The saves are timed on the disk the data lives on: in a folder made beside
// this program (in its build directory) unless MANTIVO_BENCH_SAVE_DIR names
// another. The system's temporary folder may be a memory file system (tmpfs),
// where a sync costs nothing; the table names the file system the saves ran on.
QString save_parent() {
    const QString wanted = qEnvironmentVariable("MANTIVO_BENCH_SAVE_DIR");
    return wanted.isEmpty() ? QCoreApplication::applicationDirPath() : wanted;
}

// The garage of the saves: a few vehicles with logs of some hundreds of
// entries. The saves go to the second vehicle, one in the middle of
// carinfo.dat.
constexpr int kGarageVehicles = 4;
constexpr int kGarageEntries = 300;
constexpr int kSavedVehicle = 2;
// Every save grows a file by one record; after this many the file is cut
// back to its first size, outside the timing, so a log stays far below 1500
// entries.
constexpr int kSavesPerRound = 200;

// Opens a file or folder for the syncs of a case; -1 and the reason in
// `error` on failure.
int open_for_sync(const QString& path, int flags, std::string& error) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path.toStdString() + ": " + std::strerror(errno);
    }
    return fd;
}

// Cuts a file back to `size` and syncs it and its folder, so that none of
// the cut's own disk work is left to the next timed save.
bool cut_back(const QString& path, qint64 size, std::string& error) {
    const int fd = open_for_sync(path, O_RDWR, error);
    if (fd < 0) {
        return false;
    }
    const bool cut = ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
    if (!cut) {
        error = "cannot cut back " + path.toStdString() + ": " + std::strerror(errno);
    }
    ::close(fd);
    const int folder = open_for_sync(QFileInfo(path).path(), O_RDONLY | O_DIRECTORY, error);
    if (folder < 0) {
        return false;
    }
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    if (cut && !synced) {
        error = "cannot sync the folder of " + path.toStdString() + ": " + std::strerror(errno);
    }
    return cut && synced;
}

// The three saves of the garage, made in turn by saves_in_turn.
class GarageSaves {
public:
    enum Kind { Bare, FillUp, Service, kKinds };

    GarageSaves() : work_(save_parent()) {
        work_.write_garage(kGarageVehicles, kGarageEntries);
        context_ = work_.open_vehicle(kSavedVehicle);
        today_ = context_->clock->today();
        gas_path_ = work_.fuel_log_path(kSavedVehicle);
        gas_size_ = QFileInfo(gas_path_).size();
        gas_count_ = context_->state.gas_count;
        mileage_ = context_->state.car_list[kSavedVehicle].mileage.toInt();
        log_path_ = work_.maint_log_path(kSavedVehicle);
        log_size_ = QFileInfo(log_path_).size();
        log_count_ = record_file::complete_count(log_path_, kMaintEntrySize);
        bare_path_ = context_->dir.data_dir() + QStringLiteral("/bare.dat");
    }
    ~GarageSaves() {
        for (const int fd : {bare_fd_, folder_fd_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    GarageSaves(const GarageSaves&) = delete;
    GarageSaves& operator=(const GarageSaves&) = delete;

    // The baseline's file: an existing file of as many 20-byte records as a
    // log of the garage holds, synced, with it and its folder kept open.
    bool open_bare(std::string& error) {
        QFile file(bare_path_);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray(bare_size_, 'r')) != bare_size_) {
            error = "cannot write " + bare_path_.toStdString();
            return false;
        }
        file.close();
        if (!cut_back(bare_path_, bare_size_, error)) {
            return false;
        }
        bare_fd_ = open_for_sync(bare_path_, O_WRONLY, error);
        folder_fd_ = open_for_sync(context_->dir.data_dir(), O_RDONLY | O_DIRECTORY, error);
        return bare_fd_ >= 0 && folder_fd_ >= 0;
    }

    // What must happen before the next save of a kind, untimed: a file that
    // has grown by a round of saves is cut back.
    bool prepare(Kind kind, std::string& error) {
        if (saved_[kind] < kSavesPerRound) {
            return true;
        }
        saved_[kind] = 0;
        switch (kind) {
            case Bare:
                bare_end_ = bare_size_;
                return cut_back(bare_path_, bare_size_, error);
            case FillUp:
                context_->state.gas_count = gas_count_;
                return cut_back(gas_path_, gas_size_, error);
            case Service:
                return cut_back(log_path_, log_size_, error);
            case kKinds:
                break;
        }
        return true;
    }

    // One save of a kind: the part that is timed.
    bool save(Kind kind, std::string& error) {
        ++saved_[kind];
        switch (kind) {
            case Bare:
                return bare_synced_write(error);
            case FillUp:
                return fill_up(error);
            case Service:
                return service_update(error);
            case kKinds:
                break;
        }
        return false;
    }

    // Whether the files hold every save made since their last cut.
    bool all_on_disk(std::string& error) const {
        if (record_file::complete_count(gas_path_, kGasEntrySize) != context_->state.gas_count) {
            error = "the fuel log does not hold the fill-ups saved";
        } else if (record_file::complete_count(log_path_, kMaintEntrySize) !=
                   log_count_ + saved_[Service]) {
            error = "the maintenance log does not hold the services recorded";
        } else if (QFileInfo(bare_path_).size() != bare_end_) {
            error = "the baseline's file does not hold its records";
        } else {
            return true;
        }
        return false;
    }

private:
    // The least a synced append can do: one 20-byte record (a fuel entry's
    // size) written with pwrite after the end of the file, then fdatasync of
    // the file and fsync of its folder.
    bool bare_synced_write(std::string& error) {
        if (::pwrite(bare_fd_, record_, sizeof record_, off_t(bare_end_)) !=
                ssize_t(sizeof record_) ||
            ::fdatasync(bare_fd_) != 0 || ::fsync(folder_fd_) != 0) {
            error = std::string("the synced write failed: ") + std::strerror(errno);
            return false;
        }
        bare_end_ += sizeof record_;
        return true;
    }

    // A fill-up saved as the mileage update dialog's OK saves it, through
    // write_mileage_update: the fuel entry appended to the vehicle's fuel log
    // and its record of carinfo.dat rewritten, with everything the store does
    // to make the two whole and lasting.
    bool fill_up(std::string& error) {
        SharedState& shared = context_->state;
        MileageUpdate update;
        update.date = today_;
        update.mileage = mileage_ + 150 * (shared.gas_count - gas_count_ + 1);
        update.writes_fuel = true;
        update.entry = GasEntry{date_to_ole(today_), update.mileage, 10.5f, 14.3f};
        QString message;
        if (!write_mileage_update(shared, context_->dir, update, QString::number(update.mileage),
                                  today_, message)) {
            error = "fill-up not saved: " + message.toStdString();
            return false;
        }
        return true;
    }

    // A performed service recorded as the service update dialog's OK records
    // it, through record_service: the line appended to the maintenance log and
    // the item's record of the item file rewritten. The item is the oil
    // change, the first of the schedule.
    bool service_update(std::string& error) {
        constexpr int kItem = 1;
        SharedState& shared = context_->state;
        const PerformedValues performed{90000 + saved_[Service], today_};
        const ServiceItem updated =
            updated_item(shared.svc_items[kItem], ServiceChoice::Performed, performed);
        const MaintEntry entry = service_log_entry(performed, shared.svc_items[kItem].description);
        QString message;
        if (record_service(shared, context_->dir, kItem, updated, &entry, message) !=
            ServiceRecorded::Yes) {
            error = "service not recorded: " + message.toStdString();
            return false;
        }
        return true;
    }

    BenchWork work_;
    std::unique_ptr<AppContext> context_;
    QDate today_;
    QString gas_path_;
    qint64 gas_size_ = 0;
    int gas_count_ = 0;
    qint32 mileage_ = 0;
    QString log_path_;
    qint64 log_size_ = 0;
    qint64 log_count_ = 0;
    QString bare_path_;
    const qint64 bare_size_ = qint64(kGarageEntries) * kGasEntrySize;
    qint64 bare_end_ = bare_size_;
    int bare_fd_ = -1;
    int folder_fd_ = -1;
    char record_[kGasEntrySize] = {};
    int saved_[kKinds] = {};
};

// What a save costs on disk. A disk's sync time drifts (a virtual disk's
// flush may take a quarter of a millisecond for a while, then several), so
// the saves are not timed in cases of their own: each iteration makes one
// save of each kind in turn, the first kind changing from one iteration to
// the next, and each kind keeps the median of its times. Every save's time
// is its own, from just before it to its end; cutting a grown file back
// falls outside. The fill-up's time is the case's time; the medians are
// counters.
void saves_in_turn(benchmark::State& state) {
    GarageSaves saves;
    std::string error;
    if (!saves.open_bare(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> times[GarageSaves::kKinds];
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < GarageSaves::kKinds; ++k) {
            const auto kind = GarageSaves::Kind((turn + k) % GarageSaves::kKinds);
            if (!saves.prepare(kind, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const long long before = startup_probe::monotonic_ns();
            if (!saves.save(kind, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            times[kind].push_back(double(startup_probe::monotonic_ns() - before) / 1e6);
        }
        ++turn;
        state.SetIterationTime(times[GarageSaves::FillUp].back() / 1e3);
    }
    if (!saves.all_on_disk(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["bare_ms"] = median(times[GarageSaves::Bare]);
    state.counters["fill_up_ms"] = median(times[GarageSaves::FillUp]);
    state.counters["service_ms"] = median(times[GarageSaves::Service]);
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

// The targets the table judged, and the names of those their case missed.
struct Verdict {
    int targets = 0;
    std::vector<std::string> over;
};

Verdict print_table(const TableReporter& reporter) {
    Verdict verdict;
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
        const bool holds = ratio <= limit;
        std::printf("%-48s %12s %8.2fx  %-34s %s\n", qPrintable(name), qPrintable(ms(*t)), ratio,
                    qPrintable(target), holds ? "HOLDS" : "OVER");
        ++verdict.targets;
        if (!holds) {
            verdict.over.push_back(name.toStdString());
        }
    };
    if (bare) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "bare window (baseline)", qPrintable(ms(*bare)),
                    1.0, "");
        if (const auto sized = time("bare_window/main_screen_size")) {
            std::printf("%-48s %12s %8.2fx  %-34s\n", "bare window, main screen's size (reference)",
                        qPrintable(ms(*sized)), *sized / *bare, "");
        }
        if (const auto sized = time("bare_window/costs_window_size")) {
            std::printf("%-48s %12s %8.2fx  %-34s\n",
                        "bare window, Costs window's size (reference)", qPrintable(ms(*sized)),
                        *sized / *bare, "");
        }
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
    row(QStringLiteral("costs --json, %1 vehicles at capacity").arg(kMaxVehicles),
        time("costs_json"), time("plain_read_costs"), 3.0,
        QStringLiteral("<= 3x plain read of their files"));
    row(QStringLiteral("costs window, 1500 + 1500 costs, 100 fixed"), time("costs_window"), bare,
        4.0, QStringLiteral("<= 4x bare window"));
    row(QStringLiteral("import-fuel of a 1500-row export"), time("import_fuel"),
        time("plain_read_import"), 3.0, QStringLiteral("<= 3x plain read and parse"));
    row(QStringLiteral("  its plan alone (--dry-run)"), time("import_fuel_dry_run"),
        time("plain_read_import"), 3.0, QStringLiteral("<= 3x plain read and parse"));
    const auto counter = [&](const std::string& name) -> std::optional<double> {
        const auto it = reporter.counters.find(name);
        return it == reporter.counters.end() ? std::nullopt
                                             : std::optional<double>(it->second * 1e6);
    };
    // The start-up is held against the least program that starts as this one
    // must (a splash for a second, then a window); the bare program's start,
    // without a splash, shows what any start costs.
    const auto two_windows = counter("startup.two_windows_ms");
    if (two_windows) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "two windows in turn, less second (baseline)",
                    qPrintable(ms(*two_windows)), 1.0, "");
    }
    if (const auto bare_start = counter("startup.bare_ms"); bare_start && two_windows) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "bare program start-up (reference)",
                    qPrintable(ms(*bare_start)), *bare_start / *two_windows, "");
    }
    row(QStringLiteral("start-up to the selection screen, less splash"),
        counter("startup.program_ms"), two_windows, 1.3,
        QStringLiteral("<= 1.3x two windows in turn"));
    const auto bare_write = counter("saves_in_turn.bare_ms");
    if (bare_write) {
        std::printf("%-48s %12s %8.2fx  %-34s\n",
                    "bare write + fdatasync + folder fsync (baseline)", qPrintable(ms(*bare_write)),
                    1.0, "");
    }
    row(QStringLiteral("fill-up save, %1 vehicles, %2-entry logs")
            .arg(kGarageVehicles)
            .arg(kGarageEntries),
        counter("saves_in_turn.fill_up_ms"), bare_write, 1.5,
        QStringLiteral("<= 1.5x bare synced write"));
    if (const auto service = counter("saves_in_turn.service_ms"); service && bare_write) {
        std::printf("%-48s %12s %8.2fx  %-34s\n", "service update save (reference)",
                    qPrintable(ms(*service)), *service / *bare_write, "");
    }
    if (bare_write) {
        const QStorageInfo disk(save_parent());
        std::printf("(saves timed in %s: %s on %s)\n", qPrintable(save_parent()),
                    disk.fileSystemType().constData(), disk.device().constData());
        if (disk.fileSystemType() == "tmpfs" || disk.fileSystemType() == "ramfs") {
            std::printf(
                "(a memory file system: its syncs write nothing to a disk; set "
                "MANTIVO_BENCH_SAVE_DIR to a folder on one)\n");
        }
    }
    for (const auto& [name, message] : reporter.errors) {
        std::printf("%-48s FAILED: %s\n", name.c_str(), message.c_str());
    }
    return verdict;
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
    add("bare_window", [](benchmark::State& s) { bare_window(s); });
    add("bare_window/main_screen_size", [](benchmark::State& s) {
        bare_window(s, ui::twips_size(MainScreen::kWidthTwips, MainScreen::kHeightTwips));
    });
    add("bare_window/costs_window_size", [](benchmark::State& s) {
        bare_window(s, ui::twips_size(CostsWindow::kWidthTwips, CostsWindow::kHeightTwips));
    });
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
            [=](benchmark::State& s) { open_window(s, kCapacity, order, ui::ScreenId::FuelLog); });
    }
    add("costs_json", [](benchmark::State& s) { costs_json(s); });
    add("plain_read_costs", [](benchmark::State& s) { plain_read_costs(s); });
    add("costs_window", [](benchmark::State& s) { costs_window(s); });
    add("import_fuel", [](benchmark::State& s) { import_fuel(s, false); });
    add("import_fuel_dry_run", [](benchmark::State& s) { import_fuel(s, true); });
    add("plain_read_import", [](benchmark::State& s) { plain_read_import(s); });
    benchmark::RegisterBenchmark("saves_in_turn", saves_in_turn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Each start of the program takes its splash second: 25 starts of each,
    // made in turn, keep the medians steady on a machine whose start-ups
    // vary by a tenth from one to the next (15 moved the ratio by 0.1
    // between runs).
    const int starts = qEnvironmentVariableIntValue("MANTIVO_BENCH_STARTS");
    benchmark::RegisterBenchmark("startup", startup)
        ->UseManualTime()
        ->Iterations(starts > 0 ? starts : 25)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Verdict verdict = print_table(reporter);
    if (!verdict.over.empty()) {
        std::printf("\nOVER its target (%zu of %d):\n", verdict.over.size(), verdict.targets);
        for (const std::string& name : verdict.over) {
            std::printf("  %s\n", name.c_str());
        }
    } else if (verdict.targets > 0) {
        std::printf("\nAll %d targets hold.\n", verdict.targets);
    }
    ui::MessageBoxes::set_answerer(nullptr);
    benchmark::Shutdown();
    // A case that failed always fails the run; a target missed fails it when
    // the verdict counts (scripts/bench.sh): a smoke run's times mean nothing.
    const bool judged = qEnvironmentVariableIntValue("MANTIVO_BENCH_VERDICT") == 1;
    return reporter.errors.empty() && !(judged && !verdict.over.empty()) ? 0 : 1;
}

// Cadence benchmark: the small window (offscreen) connected to a pty sends
// its line automatically, the line refilled after every tick, while a reader
// at the device end timestamps every carriage return. Prints the first
// intervals at the 2000, 1000, 500 and 100 ms steps, and the drift of the
// clock readout against the wall clock while connected, beside their goals:
// every interval within 1 % of its period, a drift under 100 ms a minute.
//
//   bench_cadence [--seconds N]    (default 60: how long the clock is watched)

#include "app/Windows.h"
#include "platform/EventLoop.h"
#include "platform/Quandel.h"
#include "platform/TextBox.h"
#include "splash/Form2.h"
#include "support/Script.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kIntervals = 8;  // measured at each step, after the one from the click
constexpr double kTolerance = 0.01;
constexpr double kDriftGoalMs = 100;  // a minute

double wallSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The device end: the time each carriage return arrived.
class Reader {
public:
    explicit Reader(testing::Pty& pty) : thread_([this, &pty] { run(pty); }) {}
    ~Reader()
    {
        stop_ = true;
        thread_.join();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::vector<double> arrivals() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return arrivals_;
    }

private:
    void run(testing::Pty& pty)
    {
        while (!stop_.load()) {
            const QByteArray got = pty.read(1, 100);  // returns as soon as a byte is there
            const double now = wallSeconds();
            const auto returns = std::count(got.cbegin(), got.cend(), '\r');
            const std::lock_guard<std::mutex> lock(mutex_);
            arrivals_.insert(arrivals_.end(), static_cast<size_t>(returns), now);
        }
    }

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<double> arrivals_;
    std::thread thread_;  // last: it starts once the rest is ready
};

struct Step {
    Step(int clicksFromBefore, int period) : clicks(clicksFromBefore), periodMs(period) {}
    int clicks;  // on the step command, from the step before
    int periodMs;
    double clickTime = 0;
    std::vector<double> intervalsMs;  // the first from the click, then tick to tick
};

// The readout's clock text as tenths of a second.
std::optional<qint64> tenthsOf(const QString& clockText)
{
    const QStringList fields = clockText.split(u':');
    if (fields.size() != 5)
        return std::nullopt;
    const int factors[] = {24, 60, 60, 10};
    qint64 tenths = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        bool ok = false;
        const qint64 value = fields[i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        tenths = tenths * (i == 0 ? 1 : factors[i - 1]) + value;
    }
    return tenths;
}

struct ClockFigures {
    double firstTick = 0;  // the first tick while connected: the readout then shows one tenth more
    qint64 firstTenths = 0;
    double lastTick = 0;
    qint64 lastTenths = 0;
    int ticks = 0;
    double longestGapMs = 0;

    double spanSeconds() const { return lastTick - firstTick; }
    double driftMs() const { return (spanSeconds() - static_cast<double>(lastTenths - firstTenths) / 10) * 1000; }
};

class CadenceRun {
public:
    explicit CadenceRun(int clockSeconds) : clockSeconds_(clockSeconds) {}
    bool run();
    void report() const;

private:
    void watchClock();
    void measure(Step& step, const std::vector<double>& arrivals) const;

    const int clockSeconds_;
    testing::TerminalFixture fixture_;
    std::vector<Step> steps_ = {{2, 2000}, {1, 1000}, {1, 500}, {1, 100}};
    ClockFigures clock_;
    bool complete_ = false;
};

void CadenceRun::watchClock()
{
    Form1& form = fixture_.form;
    // After the window's own handler, which has shown the new clock text.
    QObject::connect(form.Timer2, &QTimer::timeout, &form, [this, &form] {
        if (form.receiving != 1)
            return;
        const std::optional<qint64> tenths = tenthsOf(form.Quandel1->value());
        if (!tenths)
            return;
        const double now = wallSeconds();
        if (clock_.ticks == 0) {
            clock_.firstTick = now;
            clock_.firstTenths = *tenths;
        } else {
            clock_.longestGapMs = std::max(clock_.longestGapMs, (now - clock_.lastTick) * 1000);
        }
        clock_.lastTick = now;
        clock_.lastTenths = *tenths;
        ++clock_.ticks;
    });
}

void CadenceRun::measure(Step& step, const std::vector<double>& arrivals) const
{
    // A carriage return of the step before may still reach the device just after the click.
    double previous = step.clickTime;
    for (const double arrival : arrivals) {
        if (arrival < step.clickTime + step.periodMs / 2000.0)
            continue;
        step.intervalsMs.push_back((arrival - previous) * 1000);
        previous = arrival;
        if (static_cast<int>(step.intervalsMs.size()) == kIntervals + 1)
            break;
    }
}

bool CadenceRun::run()
{
    Form1& form = fixture_.form;
    // The user skips the splash: two clicks end its slide at its next tick.
    if (Form2* splash = windows::form2IfLoaded()) {
        splash->Image2_Click();
        splash->Image2_Click();
    }
    form.Text2->setText(QStringLiteral("x"));
    QObject::connect(form.Timer4, &QTimer::timeout, &form, [&form] { form.Text2->setText(QStringLiteral("x")); });
    watchClock();

    Reader reader(fixture_.pty);
    const int longestStepMs = (kIntervals + 2) * 2000;
    testing::Script script(clockSeconds_ * 1000 + static_cast<int>(steps_.size()) * longestStepMs);
    for (Step& step : steps_) {
        script
            .then([&form, &step] {
                for (int i = 0; i < step.clicks; ++i)
                    form.Command2_Click();
                step.clickTime = wallSeconds();
            })
            .waitUntil([this, &step, &reader] {
                step.intervalsMs.clear();
                measure(step, reader.arrivals());
                return static_cast<int>(step.intervalsMs.size()) > kIntervals;
            });
    }
    script
        .then([&form] {
            while (form.autoSendStep != 0)
                form.Command2_Click();
        })
        .waitUntil([this] { return clock_.ticks > 0 && clock_.spanSeconds() >= clockSeconds_; })
        .then([this, &form] {
            complete_ = true;
            form.Command4_Click();
        });
    fixture_.receiveWhile(script);
    return complete_;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

void CadenceRun::report() const
{
    std::printf("\ncadence benchmark: small window, offscreen, timed at the device end of a pty\n\n");
    for (const Step& step : steps_) {
        const double low = step.periodMs * (1 - kTolerance);
        const double high = step.periodMs * (1 + kTolerance);
        std::string figures;
        bool met = static_cast<int>(step.intervalsMs.size()) > kIntervals;
        for (size_t i = 0; i < step.intervalsMs.size(); ++i) {
            const double interval = step.intervalsMs[i];
            met = met && interval >= low && interval <= high;
            char text[32];
            std::snprintf(text, sizeof text, i == 0 ? "%.1f |" : " %.1f", interval);
            figures += text;
        }
        std::printf("step %4d ms   %s ms\n", step.periodMs, figures.empty() ? "-" : figures.c_str());
        std::printf("               (click to first tick | the next %d)   goal each %.0f to %.0f ms: %s\n", kIntervals,
                    low, high, verdict(met));
    }
    if (clock_.ticks > 1) {
        const double perMinute = clock_.driftMs() * 60 / clock_.spanSeconds();
        std::printf("\nclock readout  drift %+.1f ms in %.1f s (%+.1f ms a minute)   goal under %.0f ms a minute: %s\n",
                    clock_.driftMs(), clock_.spanSeconds(), perMinute, kDriftGoalMs,
                    verdict(std::abs(perMinute) < kDriftGoalMs));
        std::printf("               (%lld tenths shown in %.3f s of wall time; the longest wait for a tick %.1f ms)\n",
                    static_cast<long long>(clock_.lastTenths - clock_.firstTenths), clock_.spanSeconds(),
                    clock_.longestGapMs);
    } else {
        std::printf("\nclock readout  not measured\n");
    }
    if (!complete_)
        std::printf("\nrun ended early: the steps or the clock did not finish in time\n");
}

std::optional<int> parseSeconds(int argc, char** argv)
{
    if (argc == 1)
        return 60;
    if (argc != 3 || std::string(argv[1]) != "--seconds")
        return std::nullopt;
    const long value = std::strtol(argv[2], nullptr, 10);
    if (value < 1 || value > 3600)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<int> seconds = parseSeconds(argc, argv);
    if (!seconds) {
        std::fprintf(stderr, "usage: %s [--seconds N]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::chooseEventDispatcher();  // as the program does
    QApplication app(argc, argv);

    CadenceRun run(*seconds);
    const bool complete = run.run();
    run.report();
    return complete ? 0 : 1;
}

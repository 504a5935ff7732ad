// Receive benchmark: streams text lines (ASCII with some GBK characters) flat
// out from the device end of a pty into a connected small window (offscreen),
// beside `cat` from the same kind of pty into a file, and prints throughput,
// CPU time, memory per byte, the clock timer's longest wait, bytes lost, the
// latency of a short line to the log and the CPU use while connected and idle.
//
//   bench_receive [--mb N] [--idle SECONDS]    (defaults: 64 MB, 10 s)
//
// Every phase has its own deadline, so a stalled receive ends the run with a
// report of what was measured rather than a hang.

#include "support/TestServices.h"

#include "platform/EventLoop.h"
#include "platform/SerialControl.h"
#include "terminal/Form1.h"
#include "terminal/PaneText.h"
#include "terminal/ReceivePane.h"
#include "terminal/Windows.h"
#include "splash/Form2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kMB = 1e6;
constexpr int kCatDeadlineS = 60;
constexpr int kCatRuns = 3;  // the reference is short and noisy: its median run counts
constexpr int kStreamDeadlineS = 120;
constexpr int kStallS = 15;  // no new byte in the log for this long ends the stream
constexpr int kLatencyPings = 200;
constexpr int kPingTimeoutMs = 2000;
constexpr int kPingGapMs = 2;  // each ping meets a loop that has gone back to waiting

// --- measuring ----------------------------------------------------------------

double seconds(clockid_t clock)
{
    timespec ts {};
    ::clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallSeconds() { return seconds(CLOCK_MONOTONIC); }

qint64 residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<qint64>(resident) * ::sysconf(_SC_PAGESIZE);
}

qint64 fileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
}

void sleepMicroseconds(long us)
{
    const timespec ts {us / 1000000, (us % 1000000) * 1000};
    ::nanosleep(&ts, nullptr);
}

// --- the data -----------------------------------------------------------------

struct Stream {
    QByteArray bytes;
    qint64 paneCharacters = 0;  // what the pane holds: GBK pairs as one, CR LF as one
};

// Deterministic lines of 30 to 140 bytes: a sequence number, ASCII words and
// now and then a GBK word, ended by CR LF. Exactly `size` bytes.
std::optional<Stream> makeStream(qint64 size)
{
    QStringEncoder gbk("GBK");
    if (!gbk.isValid())
        return std::nullopt;
    struct Word {
        QByteArray bytes;
        qint64 characters;
    };
    std::vector<Word> ascii;
    for (const char* w : {"T=23.5", "ok", "value", "ch", "V=3.31", "status", "0x1F", "idle", "run", "ACK"})
        ascii.push_back({QByteArray(w), static_cast<qint64>(std::strlen(w))});
    std::vector<Word> wide;
    for (const QString& w : {QStringLiteral("温度"), QStringLiteral("正常"), QStringLiteral("报警"),
                             QStringLiteral("电压"), QStringLiteral("通道"), QStringLiteral("设备")}) {
        QByteArray encoded = gbk.encode(w);
        if (gbk.hasError() || encoded.size() != 2 * w.size())
            return std::nullopt;
        wide.push_back({encoded, w.size()});
    }

    Stream stream;
    stream.bytes.reserve(size);
    std::mt19937 rng(20270101);
    qint64 sequence = 0;
    while (size - stream.bytes.size() > 150) {
        const qsizetype target = 28 + static_cast<qsizetype>(rng() % 100);
        QByteArray line = QByteArray::number(sequence++).rightJustified(8, '0');
        qint64 characters = line.size();
        while (line.size() < target) {
            const Word& word = rng() % 5 == 0 ? wide[rng() % wide.size()] : ascii[rng() % ascii.size()];
            line += ' ';
            line += word.bytes;
            characters += 1 + word.characters;
        }
        line += "\r\n";
        stream.bytes += line;
        stream.paneCharacters += characters + 1;
    }
    const qint64 rest = size - stream.bytes.size() - 2;
    stream.bytes += QByteArray(rest, 'x') + "\r\n";
    stream.paneCharacters += rest + 1;
    return stream;
}

QByteArray pingLine(int n) { return QByteArray("ping ") + QByteArray::number(n).rightJustified(3, '0') + "\r\n"; }

// --- the device end -------------------------------------------------------------

// A raw pty pair; the benchmark writes at the master end. The slave stays open
// so the pty lives while the receiver has it closed.
class Device {
public:
    Device()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        termios tio {};
        if (::tcgetattr(slave_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(slave_, TCSANOW, &tio);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        slavePath_ = name;
    }
    ~Device()
    {
        if (master_ >= 0)
            ::close(master_);
        if (slave_ >= 0)
            ::close(slave_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool isValid() const { return !slavePath_.empty(); }
    const std::string& slavePath() const { return slavePath_; }

    // Writes everything, waiting for room, until done or stop is set.
    qint64 write(const char* data, qint64 size, const std::atomic<bool>& stop) const
    {
        qint64 done = 0;
        while (done < size && !stop.load()) {
            const size_t slice = static_cast<size_t>(std::min<qint64>(size - done, 1 << 20));
            const ssize_t n = ::write(master_, data + done, slice);
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p {master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else if (!(n < 0 && errno == EINTR)) {
                break;
            }
        }
        return done;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

// --- the reference: cat from a pty into a file ----------------------------------

struct CatFigures {
    bool complete = false;
    double seconds = 0;
    qint64 bytes = 0;
    double rate() const { return seconds > 0 ? static_cast<double>(bytes) / kMB / seconds : 0; }
};

CatFigures runCatOnce(const Stream& stream, const std::string& outputPath)
{
    CatFigures figures;
    Device device;
    if (!device.isValid())
        return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, device.slavePath().c_str(), O_RDONLY | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char program[] = "cat";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return figures;

    std::atomic<bool> stop {false};
    const double start = wallSeconds();
    std::thread writer([&] { device.write(stream.bytes.constData(), stream.bytes.size(), stop); });
    const qint64 total = stream.bytes.size();
    while (fileSize(outputPath) < total && wallSeconds() - start < kCatDeadlineS)
        sleepMicroseconds(1000);
    figures.seconds = wallSeconds() - start;
    figures.bytes = fileSize(outputPath);
    figures.complete = figures.bytes >= total;
    stop = true;
    writer.join();
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return figures;
}

// The median of a few runs; every run is listed in `runs`.
CatFigures runCat(const Stream& stream, std::vector<CatFigures>& runs)
{
    testing::TestServices scratch;  // only for its temporary folder
    const std::string output = QFile::encodeName(scratch.programFolder() + "/cat.out").toStdString();
    for (int i = 0; i < kCatRuns; ++i) {
        runs.push_back(runCatOnce(stream, output));
        if (!runs.back().complete)
            return runs.back();
    }
    std::vector<CatFigures> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const CatFigures& a, const CatFigures& b) { return a.rate() < b.rate(); });
    return sorted[sorted.size() / 2];
}

// --- the terminal ---------------------------------------------------------------

struct ReceiveFigures {
    std::string failure;  // empty when every phase ran to its end
    bool streamComplete = false;
    double logSeconds = 0;
    double paneSeconds = 0;
    double seconds = 0;  // until the last byte is in both
    qint64 logBytesAtEnd = 0;
    qint64 paneCharacters = 0;
    double processCpu = 0;
    double receiverCpu = 0;
    qint64 memoryGrowth = 0;
    double longestClockGapMs = 0;
    int clockTicks = 0;
    int paneChanges = 0;  // chunks into the pane during the stream
    std::vector<double> latenciesMs;
    std::optional<double> idlePercent;
    qint64 bytesSent = 0;
    qint64 logBytes = 0;
    qint64 firstDifference = -1;  // -1: the log equals what was sent
};

// Runs the small window connected to a pty through the stream, the pings and
// the idle period, from inside its own receive loop.
class TerminalRun {
public:
    TerminalRun(const Stream& stream, int idleSeconds) : stream_(stream), idleSeconds_(idleSeconds) {}

    ReceiveFigures run();

private:
    enum class Phase { Connecting, Streaming, Latency, Idle, Done };

    void loadWindow();
    void poll();
    void startStream();
    void pollStream();
    void startLatency();
    void startIdle();
    void finish(const std::string& failure = {});
    void stopThreads();
    void clockTicked();
    void compareLog();

    const Stream& stream_;
    const int idleSeconds_;
    testing::TestServices services_;
    Device device_;
    Form1* form_ = nullptr;
    std::string logPath_;
    ReceiveFigures figures_;

    Phase phase_ = Phase::Connecting;
    QTimer poller_;
    QEventLoop loop_;
    std::thread writer_;
    std::atomic<bool> stop_ {false};
    std::atomic<bool> latencyDone_ {false};
    std::vector<QByteArray> pings_;

    double phaseStart_ = 0;
    double streamStart_ = 0;
    double processCpuStart_ = 0;
    double receiverCpuStart_ = 0;
    qint64 rssStart_ = 0;
    double lastTick_ = 0;
    qint64 lastLogSize_ = 0;
    double lastProgress_ = 0;
};

void TerminalRun::loadWindow()
{
    services_.store(QStringLiteral("Ports"), QStringLiteral("Com1"), QString::fromStdString(device_.slavePath()));
    // A pty takes 8 data bits and no parity only.
    services_.store(QStringLiteral("Properties"), QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    form_ = &windows::form1();
    form_->Form_Load();
    // The user connects once the splash has gone: let it run its course.
    QEventLoop wait;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &wait, [&] {
        const Form2* splash = windows::form2IfLoaded();
        if (form_->isVisible() && (splash == nullptr || !splash->isVisible()))
            wait.quit();
    });
    check.start(20);
    QTimer::singleShot(15000, &wait, &QEventLoop::quit);
    wait.exec();
    if (Form2* splash = windows::form2IfLoaded())
        splash->hide();
    form_->show();
    logPath_ = QFile::encodeName(form_->Text1->text().trimmed()).toStdString();
}

ReceiveFigures TerminalRun::run()
{
    if (!device_.isValid()) {
        figures_.failure = "no pty";
        return figures_;
    }
    loadWindow();
    for (int i = 0; i < kLatencyPings; ++i)
        pings_.push_back(pingLine(i));

    QObject::connect(form_->Timer2, &QTimer::timeout, form_, [this] { clockTicked(); });
    QObject::connect(form_->Text4, &terminal::ReceivePane::changed, form_, [this] {
        if (phase_ == Phase::Streaming)
            ++figures_.paneChanges;
    });
    poller_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poller_, &QTimer::timeout, [this] { poll(); });
    phaseStart_ = wallSeconds();
    poller_.start(10);
    QTimer::singleShot(0, [this] {
        form_->Command1_Click();  // returns when the receive loop ends
        if (phase_ != Phase::Done)
            finish("the receive loop ended by itself (connect failed?)");
        loop_.quit();
    });
    loop_.exec();
    stopThreads();

    for (const testing::RecordedMessage& message : services_.messages.shown)
        std::printf("message box: %s\n", qPrintable(message.text));
    compareLog();
    windows::resetForTests();
    return figures_;
}

void TerminalRun::poll()
{
    const double now = wallSeconds();
    switch (phase_) {
    case Phase::Connecting:
        if (form_->MSComm1->PortOpen())
            startStream();
        else if (now - phaseStart_ > 10)
            finish("the port did not open");
        break;
    case Phase::Streaming:
        pollStream();
        break;
    case Phase::Latency:
        if (latencyDone_.load()) {
            writer_.join();
            startIdle();
        } else if (now - phaseStart_ > kLatencyPings * (kPingTimeoutMs / 1000.0) + 5) {
            finish("the pings did not end");
        }
        break;
    case Phase::Idle:
    case Phase::Done:
        break;
    }
}

void TerminalRun::startStream()
{
    phase_ = Phase::Streaming;
    rssStart_ = residentBytes();
    processCpuStart_ = seconds(CLOCK_PROCESS_CPUTIME_ID);
    receiverCpuStart_ = seconds(CLOCK_THREAD_CPUTIME_ID);
    streamStart_ = phaseStart_ = lastTick_ = lastProgress_ = wallSeconds();
    writer_ = std::thread([this] {
        figures_.bytesSent += device_.write(stream_.bytes.constData(), stream_.bytes.size(), stop_);
    });
}

void TerminalRun::pollStream()
{
    const double now = wallSeconds();
    const qint64 logSize = fileSize(logPath_);
    const qint64 paneLength = form_->Text4->length();
    if (logSize >= stream_.bytes.size() && figures_.logSeconds == 0)
        figures_.logSeconds = now - streamStart_;
    if (paneLength >= stream_.paneCharacters && figures_.paneSeconds == 0)
        figures_.paneSeconds = now - streamStart_;
    if (logSize != lastLogSize_) {
        lastLogSize_ = logSize;
        lastProgress_ = now;
    }
    const bool complete = figures_.logSeconds > 0 && figures_.paneSeconds > 0;
    const bool stalled = now - lastProgress_ > kStallS;
    const bool late = now - streamStart_ > kStreamDeadlineS;
    if (!complete && !stalled && !late)
        return;

    figures_.streamComplete = complete;
    figures_.seconds = now - streamStart_;
    figures_.memoryGrowth = residentBytes() - rssStart_;
    figures_.processCpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart_;
    figures_.receiverCpu = seconds(CLOCK_THREAD_CPUTIME_ID) - receiverCpuStart_;
    figures_.longestClockGapMs = std::max(figures_.longestClockGapMs, (now - lastTick_) * 1000);
    figures_.logBytesAtEnd = logSize;
    figures_.paneCharacters = paneLength;
    if (!complete) {
        finish(stalled ? "the stream stalled" : "the stream missed its deadline");
        return;
    }
    writer_.join();
    startLatency();
}

void TerminalRun::startLatency()
{
    phase_ = Phase::Latency;
    phaseStart_ = wallSeconds();
    writer_ = std::thread([this] {
        std::vector<double> latencies;
        qint64 expected = fileSize(logPath_);
        for (const QByteArray& ping : pings_) {
            if (stop_.load())
                break;
            sleepMicroseconds(kPingGapMs * 1000);
            expected += ping.size();
            const double sent = wallSeconds();
            figures_.bytesSent += device_.write(ping.constData(), ping.size(), stop_);
            while (fileSize(logPath_) < expected && !stop_.load() && wallSeconds() - sent < kPingTimeoutMs / 1000.0)
                sleepMicroseconds(50);
            if (fileSize(logPath_) < expected)
                break;
            latencies.push_back((wallSeconds() - sent) * 1000);
        }
        figures_.latenciesMs = std::move(latencies);
        latencyDone_ = true;
    });
}

void TerminalRun::startIdle()
{
    if (figures_.latenciesMs.size() < pings_.size()) {
        finish("a ping did not reach the log within 2 s");
        return;
    }
    phase_ = Phase::Idle;
    poller_.stop();  // nothing of ours wakes the loop while idle
    const double wallStart = wallSeconds();
    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    QTimer::singleShot(idleSeconds_ * 1000, form_, [this, wallStart, cpuStart] {
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        figures_.idlePercent = 100.0 * cpu / (wallSeconds() - wallStart);
        finish();
    });
}

void TerminalRun::finish(const std::string& failure)
{
    if (phase_ == Phase::Done)
        return;
    phase_ = Phase::Done;
    figures_.failure = failure;
    poller_.stop();
    stopThreads();
    form_->Command4_Click();
}

void TerminalRun::stopThreads()
{
    stop_ = true;
    if (writer_.joinable())
        writer_.join();
}

void TerminalRun::clockTicked()
{
    if (phase_ != Phase::Streaming)
        return;
    const double now = wallSeconds();
    figures_.longestClockGapMs = std::max(figures_.longestClockGapMs, (now - lastTick_) * 1000);
    lastTick_ = now;
    ++figures_.clockTicks;
}

void TerminalRun::compareLog()
{
    QFile file(QString::fromStdString(logPath_));
    const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    figures_.logBytes = log.size();
    QByteArray sent = stream_.bytes.left(figures_.bytesSent);
    for (const QByteArray& ping : pings_) {
        if (sent.size() >= figures_.bytesSent)
            break;
        sent += ping;
    }
    sent.truncate(figures_.bytesSent);
    const qsizetype common = std::min(log.size(), sent.size());
    const auto mismatch = std::mismatch(log.cbegin(), log.cbegin() + common, sent.cbegin());
    if (mismatch.first != log.cbegin() + common)
        figures_.firstDifference = mismatch.first - log.cbegin();
    else if (log.size() != sent.size())
        figures_.firstDifference = common;
}

// --- the report -------------------------------------------------------------------

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }
// A figure of a stream that did not complete says nothing about its goal.
const char* verdict(bool complete, bool met) { return complete ? verdict(met) : "stream incomplete"; }

std::string secondsOrDash(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return s > 0 ? std::string(text) : std::string("-");
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

bool report(const Stream& stream, const CatFigures& cat, const std::vector<CatFigures>& catRuns,
            const ReceiveFigures& r)
{
    const double size = static_cast<double>(stream.bytes.size());
    std::printf("\nreceive benchmark: %.1f MB of text lines (ASCII with GBK words), small window, offscreen\n",
                size / kMB);
    std::printf("(MB = 1,000,000 bytes)\n\n");

    const double catRate = cat.rate();
    std::string each;
    for (const CatFigures& run : catRuns)
        each += (each.empty() ? "" : ", ") + std::to_string(static_cast<int>(run.rate())) + (run.complete ? "" : "?");
    std::printf("cat from a pty into a file   %8.1f MB/s   (median of runs at %s MB/s%s)\n", catRate, each.c_str(),
                cat.complete ? "" : ", INCOMPLETE");
    const double received = static_cast<double>(std::min<qint64>(r.logBytesAtEnd, stream.bytes.size()));
    const double rate = r.seconds > 0 ? received / kMB / r.seconds : 0;
    std::printf("terminal: log and pane       %8.1f MB/s   (%.2f s; log complete at %s, pane at %s%s)\n", rate,
                r.seconds, secondsOrDash(r.logSeconds).c_str(), secondsOrDash(r.paneSeconds).c_str(),
                r.streamComplete ? "" : ", INCOMPLETE");
    const double ratio = catRate > 0 ? rate / catRate : 0;
    std::printf("ratio to cat                 %8.2f x      goal >= 0.30 x cat and >= 1.2 MB/s: %s\n", ratio,
                verdict(r.streamComplete && cat.complete, ratio >= 0.3 && rate >= 1.2));
    std::printf("CPU during the stream        %8.2f s      (receiving thread %.2f s; the rest is the writer)\n",
                r.processCpu, r.receiverCpu);
    const double perByte = received > 0 ? static_cast<double>(r.memoryGrowth) / received : 0;
    std::printf("memory growth per byte       %8.2f B      (%.1f MB resident added)   goal <= 4: %s\n", perByte,
                static_cast<double>(r.memoryGrowth) / kMB, verdict(r.streamComplete, perByte <= 4));
    std::printf("longest clock timer gap      %8.1f ms     (%d ticks of Timer2)   goal <= 200 ms: %s\n",
                r.longestClockGapMs, r.clockTicks, verdict(r.streamComplete, r.longestClockGapMs <= 200));
    const qint64 lost = r.bytesSent - r.logBytes;
    std::printf("bytes lost                   %8lld        (sent %lld, in the log %lld; log %s)   goal 0: %s\n",
                static_cast<long long>(lost), static_cast<long long>(r.bytesSent),
                static_cast<long long>(r.logBytes),
                r.firstDifference < 0 ? "byte-identical to what was sent"
                                      : ("differs from offset " + std::to_string(r.firstDifference)).c_str(),
                verdict(r.bytesSent > 0 && lost == 0 && r.firstDifference < 0));
    std::printf("pane characters              %8lld        (expected %lld; %d chunks, %.0f bytes each on average)\n",
                static_cast<long long>(r.paneCharacters), static_cast<long long>(stream.paneCharacters),
                r.paneChanges, r.paneChanges > 0 ? received / r.paneChanges : 0.0);
    if (!r.latenciesMs.empty())
        std::printf("line to log latency, median  %8.3f ms     (p90 %.3f ms, max %.3f ms, %zu lines)\n",
                    median(r.latenciesMs), percentile(r.latenciesMs, 0.9),
                    *std::max_element(r.latenciesMs.begin(), r.latenciesMs.end()), r.latenciesMs.size());
    else
        std::printf("line to log latency          not measured\n");
    if (r.idlePercent)
        std::printf("CPU connected and idle       %8.2f %%      of one core   goal < 1 %%: %s\n", *r.idlePercent,
                    verdict(*r.idlePercent < 1.0));
    else
        std::printf("CPU connected and idle       not measured\n");
    if (!r.failure.empty())
        std::printf("\nrun ended early: %s\n", r.failure.c_str());
    return r.failure.empty() && cat.complete;
}

struct Options {
    qint64 bytes = 64'000'000;
    int idleSeconds = 10;
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (name == "--mb" && value > 0 && value <= 1024)
            options.bytes = value * 1'000'000;
        else if (name == "--idle" && value > 0 && value <= 600)
            options.idleSeconds = static_cast<int>(value);
        else
            return std::nullopt;
    }
    if (argc % 2 == 0)
        return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--mb N] [--idle SECONDS]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::chooseEventDispatcher();  // as the program does
    QApplication app(argc, argv);

    const std::optional<Stream> stream = makeStream(options->bytes);
    if (!stream) {
        std::fprintf(stderr, "GBK is not available to QStringEncoder\n");
        return 1;
    }
    std::vector<CatFigures> catRuns;
    const CatFigures cat = runCat(*stream, catRuns);
    TerminalRun terminal(*stream, options->idleSeconds);
    const ReceiveFigures figures = terminal.run();
    return report(*stream, cat, catRuns, figures) ? 0 : 1;
}

/*
 * Measures how fast a terminal and plain cat take bytes from a pty, and what that costs. Each case
 * makes its own device and reader, feeds a flood or a slow trickle into the pty and watches the
 * reader's file; the terminal's cases also check its log and keep its messages as notes. CPU
 * shares come from a meter that is built before an interval and read after it. A case that cannot
 * start returns its figures mostly unfilled, and the run goes on with the next one.
 */
#include "receive/Runs.h"

#include "receive/Device.h"
#include "receive/Measure.h"
#include "receive/Process.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

constexpr double kCatDeadlineS = 60;
constexpr double kFloodDeadlineS = 120;
constexpr double kStallS = 15;  // a file that stops growing for this long ends the flood
constexpr double kStartS = 30;  // the terminal's start, splash included
constexpr double kSettleS = 1;  // after a start or a burst, before a quiet measurement
constexpr double kLineTimeoutS = 2;

// CPU of a process (and of the X server) over an interval, as % of one core.
class CpuMeter {
public:
    // The interval begins here, so build the meter right before the work to be measured. An
    // xServer of 0 or less means there is no X server to read.
    CpuMeter(const Process& process, pid_t xServer)
        : process_(process),
          xServer_(xServer),
          start_(wallSeconds()),
          cpu_(process.cpuSeconds()),
          xCpu_(xServer > 0 ? cpuSeconds(xServer) : std::nullopt)
    {}
    std::optional<double> percent() const { return percentSince(cpu_, process_.cpuSeconds()); }
    std::optional<double> xServerPercent() const
    {
        return xServer_ > 0 ? percentSince(xCpu_, cpuSeconds(xServer_)) : std::nullopt;
    }

private:
    std::optional<double> percentSince(std::optional<double> before, std::optional<double> now) const
    {
        if (!before || !now)
            return std::nullopt;
        // Measures from the meter's start to now: 0.4 s of CPU over 20 s gives 2 %, and several
        // busy threads can pass 100 %.
        return 100 * (*now - *before) / (wallSeconds() - start_);
    }
    const Process& process_;
    const pid_t xServer_;
    const double start_;
    const std::optional<double> cpu_;
    const std::optional<double> xCpu_;
};

LogCheck checkLog(const std::string& path, const QByteArray& sent)
{
    LogCheck check;
    check.sent = sent.size();
    check.logged = fileSize(path);
    check.firstDifference = firstDifference(path, sent);
    return check;
}

std::vector<QByteArray> latencyLines()
{
    std::vector<QByteArray> lines;
    for (int i = 0; i < kLatencyLines; ++i)
        lines.push_back(pingLine(i));
    return lines;
}

void noteMessages(const Terminal& terminal, const char* which, std::vector<std::string>& notes)
{
    if (!terminal.failure().empty())
        notes.push_back(std::string(which) + ": " + terminal.failure());
    for (const std::string& message : terminal.messages())
        notes.push_back(std::string(which) + ": message box: " + message);
}

// cat from the device's pty into a new file.
bool startCat(const Device& device, Process& cat, const std::string& output)
{
    // The cat floods of a run share one output name, so the previous file goes before the new
    // one's size is watched.
    QFile::remove(QString::fromStdString(output));
    return device.isValid() && cat.start({"cat"}, device.slavePath(), output);
}

CatFlood catFlood(const Stream& stream, const Options& options)
{
    CatFlood figures;
    figures.bytes = stream.bytes.size();
    Device device;
    Process cat;
    const std::string output = options.folder + "/cat-flood.out";
    if (!startCat(device, cat, output))
        return figures;
    const Delivery delivery = device.flood(stream.bytes, output, kCatDeadlineS, kStallS);
    figures.complete = delivery.complete;
    figures.seconds = delivery.fileCompleteAt - delivery.start;
    cat.terminate(2);
    return figures;
}

TerminalFlood terminalFlood(const Stream& stream, const Options& options, bool replay, RunFigures& run,
                            const char* which)
{
    TerminalFlood figures;
    figures.bytes = stream.bytes.size();
    Device device;
    Terminal terminal;
    // The host is told how many characters to expect before the first byte is sent, so armFlood()
    // has to come ahead of flood().
    if (device.isValid() && terminal.start(options.hostPath, device.slavePath(), kStartS) &&
        terminal.armFlood(stream.paneCharacters)) {
        run.platform = terminal.platform();
        const Delivery delivery = device.flood(stream.bytes, terminal.logPath(), kFloodDeadlineS, kStallS);
        // After an incomplete delivery the host's report gets 1 s to arrive instead of 15.
        const std::optional<FloodReport> host = terminal.awaitFlood(delivery.complete ? kStallS : 1);
        figures.complete = delivery.complete && host.has_value();
        if (delivery.complete)
            figures.logSeconds = delivery.fileCompleteAt - delivery.start;
        if (host) {
            figures.host = *host;
            // paneCompleteAt comes from the host's report, so it has to be on the same clock as
            // delivery.start.
            figures.paneSeconds = host->paneCompleteAt - delivery.start;
        }
        // The flood is over when both the log and the pane have it all: 2.5 s and 3 s give 3 s.
        figures.seconds = std::max(figures.logSeconds, figures.paneSeconds);
        if (replay && figures.complete)
            figures.replay = terminal.replayLog(stream.bytes.size());
        figures.log = checkLog(terminal.logPath(), device.sent());  // the log goes with the host's folder
    }
    // Done after a failed start as well, so that its failure text reaches the notes.
    terminal.quit();
    noteMessages(terminal, which, run.notes);
    return figures;
}

// The trickle into whichever reader writes `file`.
void trickle(Device& device, const Process& reader, const std::string& file, const Stream& text, const Options& options,
             Slow& figures)
{
    // At 6250 bytes a second, 20 s take 125,000 bytes; a shorter stream is sent whole.
    const QByteArray bytes = text.bytes.left(static_cast<qsizetype>(kTrickleRate * options.trickleSeconds));
    const CpuMeter meter(reader, options.xServer);
    figures.trickleSeconds = device.trickle(bytes, kTrickleRate);
    // Read before the wait below, which would otherwise stretch the interval and distort the
    // figure.
    figures.cpuPercent = meter.percent();
    figures.xServerPercent = meter.xServerPercent();
    figures.trickleBytes = bytes.size();
    // The terminal leaves a single waiting byte until a second one comes: the
    // first short line takes it along.
    waitForFileSize(file, bytes.size() - 1, 5);
}

void shortLines(Device& device, const std::string& file, Slow& figures)
{
    figures.latenciesMs = device.lines(latencyLines(), file, kLineTimeoutS);
}

Slow catSlow(const Stream& text, const Options& options)
{
    Slow figures;
    Device device;
    Process cat;
    const std::string output = options.folder + "/cat-trickle.out";
    if (!startCat(device, cat, output))
        return figures;
    sleepSeconds(kSettleS);
    trickle(device, cat, output, text, options, figures);
    shortLines(device, output, figures);
    cat.terminate(2);
    return figures;
}

// Starts the bare timer program; a note says why when it does not start.
bool startBareTimer(const Options& options, Process& bare, RunFigures& run)
{
    // The program counts as started once it prints "ready"; a timeout or an early end gives
    // nullopt, which does not equal that text.
    if (bare.start({options.bareTimerPath}) && bare.readLine(kStartS) == "ready")
        return true;
    run.notes.push_back("the bare timer program did not start: " + options.bareTimerPath);
    return false;
}

Slow terminalSlow(const Stream& text, const Options& options, RunFigures& run)
{
    Slow figures;
    Device device;
    Terminal terminal;
    if (device.isValid() && terminal.start(options.hostPath, device.slavePath(), kStartS)) {
        run.platform = terminal.platform();
        sleepSeconds(kSettleS);
        terminal.mark();
        trickle(device, terminal.process(), terminal.logPath(), text, options, figures);
        // Asks for the trickle's byte count, before the short lines add to the log.
        figures.replay = terminal.replayLog(figures.trickleBytes);
        shortLines(device, terminal.logPath(), figures);
        // The bare timer program idles beside the terminal, over the same
        // seconds: measured one after the other, the machine's drift from
        // one phase to the next moved the ratio more than the terminal did.
        Process bare;
        const bool bareStarted = startBareTimer(options, bare, run);
        sleepSeconds(kSettleS);
        // Both meters open together after the settling time, which keeps start-up work out and
        // gives the two programs the same seconds.
        const CpuMeter meter(terminal.process(), options.xServer);
        const CpuMeter bareMeter(bare, -1);
        sleepSeconds(options.idleSeconds);
        figures.idlePercent = meter.percent();
        figures.idleXServerPercent = meter.xServerPercent();
        // Without the bare program the figure stays empty, and this run adds no idle ratio to the
        // report.
        if (bareStarted)
            run.bareTimerIdlePercent = bareMeter.percent();
        bare.terminate(2);
        figures.log = checkLog(terminal.logPath(), device.sent());
    }
    terminal.quit();
    noteMessages(terminal, "trickle and idle", run.notes);
    return figures;
}

// Goes to stderr so that it does not mix with the report on stdout.
void progress(const char* what) { std::fprintf(stderr, "  %s\n", what); }

}  // namespace

double megabytesPerSecond(qint64 bytes, double seconds)
{
    // 200,000,000 bytes in 4 s are 50 MB/s; a time of zero or less gives 0 instead of a
    // meaningless rate.
    return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
}

// The report relies on this order: each terminal flood lies between two cat floods, 0 and 1 around
// the ASCII one, 1 and 2 around the GBK one. Moving a case would set a flood against cats that ran
// at another time.
RunFigures runOnce(const Options& options, const Stream& ascii, const Stream& gbk)
{
    RunFigures run;
    progress("cat, flood");
    run.cat[0] = catFlood(ascii, options);
    progress("terminal, flood of ASCII text lines");
    run.ascii = terminalFlood(ascii, options, true, run, "ASCII flood");
    progress("cat, flood");
    run.cat[1] = catFlood(ascii, options);
    progress("terminal, flood of mixed GBK text");
    run.gbk = terminalFlood(gbk, options, false, run, "GBK flood");
    progress("cat, flood");
    run.cat[2] = catFlood(ascii, options);
    progress("cat, trickle and short lines");
    run.catSlow = catSlow(ascii, options);
    progress("terminal, trickle, short lines, and idle beside the bare timer program");
    run.terminalSlow = terminalSlow(ascii, options, run);
    return run;
}

}  // namespace bench

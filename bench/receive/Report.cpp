/*
 * Turns the figures gathered by the runs into printed text: a table of medians beside their goals,
 * then a block of details for each run. Small functions take one run or case and give a value or
 * nullopt, collect() gathers the values that exist, and medianOf() and verdict() turn such a list
 * into the texts of a row. A flood that did not complete thus drops out of the medians instead of
 * counting as zero, while the details still list it. The result says whether the required cases
 * completed, not whether the goals were met.
 */
#include "receive/Report.h"

#include "receive/Measure.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <optional>

namespace bench {

namespace {

// The text is cut at 511 characters to leave room for the terminator. Arguments are not converted,
// so each must match its pattern: a double for %.1f, a long long for %lld.
std::string format(const char* pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// One figure across the runs: the runs that measured it.
using Figure = std::vector<double>;

// Runs without the value are skipped, so the list can be shorter than the number of runs: three
// runs with one incomplete flood give two values. The order of the runs is kept.
Figure collect(const std::vector<RunFigures>& runs, const std::function<std::optional<double>(const RunFigures&)>& of)
{
    Figure values;
    for (const RunFigures& run : runs)
        if (const std::optional<double> value = of(run))
            values.push_back(*value);
    return values;
}

// "1.23 (1.20, 1.23, 1.31)": the median, then each run's value when there are several.
std::string medianOf(const Figure& values, const char* pattern)
{
    if (values.empty())
        return "-";
    std::string text = format(pattern, median(values));
    if (values.size() > 1) {
        std::string each;
        for (double value : values)
            each += (each.empty() ? "" : ", ") + format(pattern, value);
        text += " (" + each + ")";
    }
    return text;
}

// Judges the median alone, so one bad run does not fail the goal: 7, 7.5 and 9 against a limit of
// 8 have the median 7.5 and are met.
const char* verdict(const Figure& values, const std::function<bool(double)>& met)
{
    if (values.empty())
        return "not measured";
    return met(median(values)) ? "met" : "NOT MET";
}

// The widths are minimums: a longer text is printed whole and pushes the columns after it to the
// right.
void row(const char* figure, const std::string& measured, const char* goal, const char* verdict)
{
    std::printf("%-38s %-50s %-12s %s\n", figure, measured.c_str(), goal, verdict);
}

// The time of an unfinished flood does not cover all its bytes, so it gets no rate.
std::optional<double> catRate(const CatFlood& cat)
{
    return cat.complete ? std::optional<double>(megabytesPerSecond(cat.bytes, cat.seconds)) : std::nullopt;
}

std::optional<double> rate(const TerminalFlood& flood)
{
    return flood.complete ? std::optional<double>(megabytesPerSecond(flood.bytes, flood.seconds)) : std::nullopt;
}

// The terminal's rate over the mean of the cat runs on either side of it.
std::optional<double> ratio(const TerminalFlood& flood, const CatFlood& before, const CatFlood& after)
{
    const std::optional<double> terminal = rate(flood);
    const std::optional<double> catBefore = catRate(before);
    const std::optional<double> catAfter = catRate(after);
    if (!terminal || !catBefore || !catAfter)
        return std::nullopt;
    // Averaging both neighbours evens out a steady drift in the machine's speed. With cat at 90
    // and 110 MB/s and the terminal at 70, this is 70 / 100 = 0.7.
    return *terminal / ((*catBefore + *catAfter) / 2);
}

std::optional<double> memoryPerByte(const TerminalFlood& flood)
{
    // Growth of resident memory over the bytes sent: 240 MB more after a flood of 200 MB is 1.2.
    return flood.complete ? std::optional<double>(static_cast<double>(flood.host.residentGrowth) /
                                                  static_cast<double>(flood.bytes))
                          : std::nullopt;
}

std::optional<double> medianLatency(const Slow& slow)
{
    // Needs the full set of lines, as a median over part of them could hide the slow ones.
    return slow.latenciesMs.size() == kLatencyLines ? std::optional<double>(median(slow.latenciesMs)) : std::nullopt;
}

std::optional<double> idleRatio(const RunFigures& run)
{
    // A bare timer reading of zero cannot be divided by, so it counts as not measured. Otherwise
    // 0.6 % against 0.5 % gives 1.2.
    if (!run.terminalSlow.idlePercent || !run.bareTimerIdlePercent || *run.bareTimerIdlePercent <= 0)
        return std::nullopt;
    return *run.terminalSlow.idlePercent / *run.bareTimerIdlePercent;
}

std::string describe(const LogCheck& log)
{
    return format("%lld of %lld bytes, ", static_cast<long long>(log.logged), static_cast<long long>(log.sent)) +
           (log.identical() ? std::string("byte-identical")
                            : format("differs from offset %lld", static_cast<long long>(log.firstDifference)));
}

struct LogTally {
    int logs = 0;
    int identical = 0;
    qint64 lost = 0;
};

// Looks at three logs a run, so three runs give nine. Unfinished cases are counted too, unlike in
// the medians.
LogTally tallyLogs(const std::vector<RunFigures>& runs)
{
    LogTally tally;
    for (const RunFigures& run : runs)
        for (const LogCheck* log : {&run.ascii.log, &run.gbk.log, &run.terminalSlow.log}) {
            ++tally.logs;
            tally.identical += log->identical() ? 1 : 0;
            // Each log is held at zero on its own, so one with extra bytes cannot make up for one
            // that lost some: 10 missing in one and 10 too many in another still add up to 10
            // lost.
            tally.lost += std::max<qint64>(0, log->sent - log->logged);
        }
    return tally;
}

// The indented rows are there for comparison and have no goal. Where a row has a limit, it stands
// twice, as text and in the test beside it, and both must be changed together.
void printTable(const std::vector<RunFigures>& runs)
{
    row("figure", "measured: median of the runs (each run)", "goal", "");

    const Figure trickle = collect(runs, [](const RunFigures& r) { return r.terminalSlow.cpuPercent; });
    const Figure catTrickle = collect(runs, [](const RunFigures& r) { return r.catSlow.cpuPercent; });
    row("1-byte writes at 6.25 kB/s, CPU", medianOf(trickle, "%.1f %%"), "<= 8 %",
        verdict(trickle, [](double v) { return v <= 8; }));
    row("  cat from the same kind of pty", medianOf(catTrickle, "%.1f %%"), "", "");

    // The ASCII flood runs between cat[0] and cat[1], so those two are its yardstick.
    const Figure flood = collect(runs, [](const RunFigures& r) { return ratio(r.ascii, r.cat[0], r.cat[1]); });
    row("flood of text lines, log and pane", medianOf(flood, "%.2f x cat"), ">= 0.7 x cat",
        verdict(flood, [](double v) { return v >= 0.7; }));
    row("  the terminal", medianOf(collect(runs, [](const RunFigures& r) { return rate(r.ascii); }), "%.1f MB/s"), "",
        "");
    // Both cat floods around the ASCII flood go into one list, so three runs give up to six values
    // in the brackets. cat[2] is left out, as it follows the GBK flood.
    Figure cats;
    for (const RunFigures& run : runs)
        for (int i : {0, 1})
            if (const std::optional<double> r = catRate(run.cat[i]))
                cats.push_back(*r);
    row("  cat, before and after it", medianOf(cats, "%.1f MB/s"), "", "");

    // The two programs idle over the same seconds within a run, so the ratio is taken run by run
    // and the median comes after, not the other way round.
    const Figure idle = collect(runs, idleRatio);
    row("connected and idle, CPU", medianOf(idle, "%.2f x bare"), "<= 1.2 x",
        verdict(idle, [](double v) { return v <= 1.2; }));
    row("  the terminal",
        medianOf(collect(runs, [](const RunFigures& r) { return r.terminalSlow.idlePercent; }), "%.2f %%"), "", "");
    row("  bare Qt program, one 1 ms timer",
        medianOf(collect(runs, [](const RunFigures& r) { return r.bareTimerIdlePercent; }), "%.2f %%"), "", "");

    const Figure asciiMemory = collect(runs, [](const RunFigures& r) { return memoryPerByte(r.ascii); });
    row("memory per byte, ASCII text lines", medianOf(asciiMemory, "%.2f B"), "<= 1.2 B",
        verdict(asciiMemory, [](double v) { return v <= 1.2; }));
    const Figure gbkMemory = collect(runs, [](const RunFigures& r) { return memoryPerByte(r.gbk); });
    row("memory per byte, mixed GBK text", medianOf(gbkMemory, "%.2f B"), "<= 2.1 B",
        verdict(gbkMemory, [](double v) { return v <= 2.1; }));

    const LogTally logs = tallyLogs(runs);
    // Judged over all the logs together and not by a median: one differing log among nine is
    // enough for NOT MET.
    row("log byte-identical to what was sent",
        format("%d of %d logs, %lld bytes lost", logs.identical, logs.logs, static_cast<long long>(logs.lost)),
        "all, 0 lost", logs.identical == logs.logs && logs.lost == 0 ? "met" : "NOT MET");

    // The floods of both texts end up in one list, and the worst gap decides, not the median: gaps
    // of 40, 60 and 250 ms have a median of 60 but still give NOT MET.
    Figure gaps = collect(runs, [](const RunFigures& r) {
        return r.ascii.complete ? std::optional<double>(r.ascii.host.longestClockGapMs) : std::nullopt;
    });
    const Figure gbkGaps = collect(runs, [](const RunFigures& r) {
        return r.gbk.complete ? std::optional<double>(r.gbk.host.longestClockGapMs) : std::nullopt;
    });
    gaps.insert(gaps.end(), gbkGaps.begin(), gbkGaps.end());
    const double worstGap = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    row("clock gap under flood, worst",
        gaps.empty() ? "-"
                     : format("%.0f ms (worst of %zu floods; median %.0f ms)", worstGap, gaps.size(), median(gaps)),
        "<= 200 ms",
        gaps.empty()      ? "not measured"
        : worstGap <= 200 ? "met"
                          : "NOT MET");

    // The log's open, append and close for every chunk stays: its share, told.
    const Figure floodShare = collect(runs, [](const RunFigures& r) -> std::optional<double> {
        if (!r.ascii.replay || r.ascii.seconds <= 0)
            return std::nullopt;
        // Wall time of the replayed log calls as a share of the flood: 0.5 s in a flood of 4 s is
        // 12.5 %.
        return 100 * r.ascii.replay->wallSeconds / r.ascii.seconds;
    });
    row("log open+append+close, share of flood", medianOf(floodShare, "%.1f %%"), "(stays)", "");
    row("  CPU of it during the trickle",
        medianOf(collect(runs,
                         [](const RunFigures& r) -> std::optional<double> {
                             const Slow& s = r.terminalSlow;
                             if (!s.replay || s.trickleSeconds <= 0)
                                 return std::nullopt;
                             // CPU seconds over wall seconds, so this is a share of one core, like
                             // the trickle rows at the top: 0.1 s in 20 s is 0.5 %.
                             return 100 * s.replay->cpuSeconds / s.trickleSeconds;
                         }),
                 "%.2f %%"),
        "", "");

    const Figure latency = collect(runs, [](const RunFigures& r) { return medianLatency(r.terminalSlow); });
    row("line-to-log latency, median", medianOf(latency, "%.3f ms"), "<= 2 ms",
        verdict(latency, [](double v) { return v <= 2; }));
    row("  cat from the same kind of pty",
        medianOf(collect(runs, [](const RunFigures& r) { return medianLatency(r.catSlow); }), "%.3f ms"), "", "");
}

// Lists unfinished cases as well, marked as such, so the divisions here are guarded against times
// and counts of zero.
void printDetails(const Options& options, const std::vector<RunFigures>& runs)
{
    std::printf("\ndetails, run by run\n");
    int n = 0;
    for (const RunFigures& run : runs) {
        std::printf("run %d\n", ++n);
        // c_str() points into a temporary that lives until the printf call ends; storing the
        // pointer in a variable first would leave it dangling.
        for (int i = 0; i < 3; ++i)
            std::printf("  cat flood %d          %s\n", i + 1,
                        run.cat[i].complete ? format("%.3f s, %.1f MB/s", run.cat[i].seconds,
                                                     megabytesPerSecond(run.cat[i].bytes, run.cat[i].seconds))
                                                  .c_str()
                                            : "INCOMPLETE");
        // Each flood is paired with the cats that ran just before and after it, so the middle cat
        // serves both. The tuples carry pointers, which avoids copying the flood figures.
        for (const auto& [name, flood, ratioOf] :
             {std::tuple{"ASCII flood", &run.ascii, ratio(run.ascii, run.cat[0], run.cat[1])},
              std::tuple{"GBK flood  ", &run.gbk, ratio(run.gbk, run.cat[1], run.cat[2])}}) {
            const TerminalFlood& f = *flood;
            std::printf("  %s          %s; log complete at %.3f s, pane at %.3f s; %.2f x cat%s\n", name,
                        f.complete
                            ? format("%.3f s, %.1f MB/s", f.seconds, megabytesPerSecond(f.bytes, f.seconds)).c_str()
                            : "INCOMPLETE",
                        f.logSeconds, f.paneSeconds, ratioOf.value_or(0), f.complete ? "" : " (not comparable)");
            std::printf(
                "                       CPU %.2f s (%.0f %% of the flood's time); %lld chunks of %.0f bytes "
                "on average; resident +%.1f MB; %d clock ticks, longest gap %.1f ms\n",
                f.host.cpuSeconds, f.seconds > 0 ? 100 * f.host.cpuSeconds / f.seconds : 0,
                static_cast<long long>(f.host.chunks),
                f.host.chunks > 0 ? static_cast<double>(f.bytes) / static_cast<double>(f.host.chunks) : 0,
                static_cast<double>(f.host.residentGrowth) / 1e6, f.host.clockTicks, f.host.longestClockGapMs);
            std::printf("                       log: %s\n", describe(f.log).c_str());
            if (f.replay)
                std::printf(
                    "                       the log's open, append and close for each chunk: %.3f s wall, "
                    "%.3f s CPU = %.1f %% of the flood's time, %.1f %% of its CPU\n",
                    f.replay->wallSeconds, f.replay->cpuSeconds,
                    f.seconds > 0 ? 100 * f.replay->wallSeconds / f.seconds : 0,
                    f.host.cpuSeconds > 0 ? 100 * f.replay->cpuSeconds / f.host.cpuSeconds : 0);
        }
        for (const auto& [name, slow] :
             {std::pair{"cat     ", &run.catSlow}, std::pair{"terminal", &run.terminalSlow}}) {
            std::printf("  trickle, %s     %lld bytes in %.2f s (%.0f B/s); CPU %s", name,
                        static_cast<long long>(slow->trickleBytes), slow->trickleSeconds,
                        slow->trickleSeconds > 0 ? static_cast<double>(slow->trickleBytes) / slow->trickleSeconds : 0,
                        slow->cpuPercent ? format("%.2f %%", *slow->cpuPercent).c_str() : "-");
            if (slow->xServerPercent)
                std::printf("; X server %.2f %%", *slow->xServerPercent);
            std::printf("\n");
            // Comparing addresses tells the terminal's entry from cat's; catSlow() checks no log,
            // so there is nothing to describe for cat.
            if (slow == &run.terminalSlow)
                std::printf("                       log: %s\n", describe(slow->log).c_str());
            // The first percentage is a share of one core, the second sets it against the
            // terminal's own CPU: 0.1 s in 20 s is 0.5 % of a core, and 10 % of a terminal that
            // used 5 %.
            if (slow->replay && slow->trickleSeconds > 0)
                std::printf(
                    "                       the log's open, append and close for each of its %lld chunks: "
                    "%.3f s CPU = %.2f %% of a core, %.0f %% of the terminal's CPU in the trickle\n",
                    static_cast<long long>(slow->replay->chunks), slow->replay->cpuSeconds,
                    100 * slow->replay->cpuSeconds / slow->trickleSeconds,
                    slow->cpuPercent && *slow->cpuPercent > 0
                        ? 100 * (100 * slow->replay->cpuSeconds / slow->trickleSeconds) / *slow->cpuPercent
                        : 0.0);
            // Printed for a partial set too, unlike the table's row, with the count to show it. An
            // empty list must be skipped, as max_element's result is dereferenced.
            if (!slow->latenciesMs.empty())
                std::printf("                       %zu lines to the file: median %.3f ms, p90 %.3f ms, max %.3f ms\n",
                            slow->latenciesMs.size(), median(slow->latenciesMs), percentile(slow->latenciesMs, 0.9),
                            *std::max_element(slow->latenciesMs.begin(), slow->latenciesMs.end()));
        }
        if (run.terminalSlow.idlePercent) {
            std::printf("  idle, %d s           terminal %.2f %%", options.idleSeconds, *run.terminalSlow.idlePercent);
            if (run.terminalSlow.idleXServerPercent)
                std::printf(" (X server %.2f %%)", *run.terminalSlow.idleXServerPercent);
            if (run.bareTimerIdlePercent)
                std::printf("; bare timer program %.2f %%", *run.bareTimerIdlePercent);
            std::printf("\n");
        }
        for (const std::string& note : run.notes)
            std::printf("  note: %s\n", note.c_str());
    }
}

// Looks for missing measurements, not missed goals: a run whose rows say NOT MET can still pass.
bool everythingCompleted(const std::vector<RunFigures>& runs)
{
    for (const RunFigures& run : runs) {
        for (const CatFlood& cat : run.cat)
            if (!cat.complete)
                return false;
        if (!run.ascii.complete || !run.gbk.complete || !medianLatency(run.terminalSlow) ||
            !run.terminalSlow.idlePercent || !run.bareTimerIdlePercent)
            return false;
    }
    return true;
}

}  // namespace

// The table and the details are printed even when cases are missing, so the other figures can
// still be read; the closing note and the false result tell of the gap.
bool report(const Options& options, const Setting& setting, const std::vector<RunFigures>& runs)
{
    std::printf("\nreceive benchmark: %d run%s; each figure is the median of the runs, each run's value in brackets\n",
                static_cast<int>(runs.size()), runs.size() == 1 ? "" : "s");
    std::printf("platform: %s\n", setting.platform.c_str());
    std::printf("event dispatcher: %s\n", setting.dispatcher.c_str());
    std::printf(
        "flood: %.1f MB (MB = 1,000,000 bytes); trickle: %d s, one byte a write at %.2f kB/s; idle: %d s;\n"
        "every reader (cat, the terminal, the bare timer program) is a process of its own, fed from a pty\n\n",
        static_cast<double>(options.bytes) / 1e6, options.trickleSeconds, kTrickleRate / 1000, options.idleSeconds);
    printTable(runs);
    printDetails(options, runs);
    const bool complete = everythingCompleted(runs);
    if (!complete)
        std::printf("\nsome cases did not complete: their figures are left out above\n");
    return complete;
}

}  // namespace bench

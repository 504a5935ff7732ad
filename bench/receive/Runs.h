#pragma once
// One run of the receive benchmark: every case once, each reader in a
// process of its own, in turn: `cat`, the terminal flooded with ASCII lines,
// `cat` again, the terminal flooded with mixed GBK text, `cat` a third time;
// then a 1-byte trickle and short lines into `cat` and into the terminal,
// the terminal connected and idle, and the bare timer program idle.

#include "receive/Streams.h"
#include "receive/Terminal.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

inline constexpr double kTrickleRate = 6250;  // bytes a second, one byte a write
inline constexpr int kLatencyLines = 200;

struct Options {
    int runs = 3;
    qint64 bytes = 64'000'000;
    int idleSeconds = 10;
    int trickleSeconds = 10;
    // Filled in by main.
    std::string hostPath;
    std::string bareTimerPath;
    std::string folder;  // cat's output files
    pid_t xServer = -1;  // the X server's process, when the benchmark's script started it
};

struct LogCheck {
    qint64 sent = 0;
    qint64 logged = 0;
    qint64 firstDifference = -1;  // -1: the log is byte-identical to what was sent
    bool identical() const { return sent > 0 && firstDifference < 0; }
};

struct CatFlood {
    bool complete = false;
    double seconds = 0;
    qint64 bytes = 0;
};

struct TerminalFlood {
    bool complete = false;  // log and pane held everything
    double logSeconds = 0;
    double paneSeconds = 0;
    double seconds = 0;  // until both were complete
    qint64 bytes = 0;
    FloodReport host;
    std::optional<ReplayReport> replay;
    LogCheck log;
};

// A trickle and short lines into a reader, then (for the terminal) idle.
struct Slow {
    double trickleSeconds = 0;
    qint64 trickleBytes = 0;
    std::optional<double> cpuPercent;      // the reader's, during the trickle
    std::optional<double> xServerPercent;  // the X server's, during the trickle
    std::optional<ReplayReport> replay;    // the terminal's log appends for the trickle's chunks
    std::vector<double> latenciesMs;
    std::optional<double> idlePercent;
    std::optional<double> idleXServerPercent;
    LogCheck log;
};

struct RunFigures {
    CatFlood cat[3];
    TerminalFlood ascii;
    TerminalFlood gbk;
    Slow catSlow;
    Slow terminalSlow;
    std::optional<double> bareTimerIdlePercent;
    std::string platform;            // as the terminal's Qt named it
    std::vector<std::string> notes;  // failures and message boxes
};

RunFigures runOnce(const Options& options, const Stream& ascii, const Stream& gbk);

double megabytesPerSecond(qint64 bytes, double seconds);

}  // namespace bench

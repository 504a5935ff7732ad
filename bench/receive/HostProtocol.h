#pragma once
// The lines that the receive benchmark and the terminal host exchange over
// the host's standard input and output: one message a line, a keyword first,
// then fields separated by blanks (a path or a text comes last, whole).

#include <QtGlobal>
#include <string>

namespace bench {

// What the host measured of one flood, from the request until its pane held
// every character.
struct FloodReport {
    double paneCompleteAt = 0;  // wallSeconds()
    double cpuSeconds = 0;
    qint64 residentGrowth = 0;
    double longestClockGapMs = 0;
    int clockTicks = 0;
    qint64 chunks = 0;
};

// As many appends as the chunks since the last flood or mark, through the
// log's append call, each of their mean size: what the log's open, append and
// close for every chunk cost.
struct ReplayReport {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    qint64 chunks = 0;
};

namespace host {

// host -> benchmark
inline constexpr char kReady[] = "ready";        // ready <platform> <log path>: connected, splash gone
inline constexpr char kFailed[] = "failed";      // failed <why>
inline constexpr char kArmed[] = "armed";        // the flood may start
inline constexpr char kFlooded[] = "flooded";    // flooded <FloodReport>
inline constexpr char kReplayed[] = "replayed";  // replayed <ReplayReport>
inline constexpr char kMessage[] = "message";    // message <text>: a message box the terminal showed
inline constexpr char kBye[] = "bye";

// benchmark -> host
inline constexpr char kFlood[] = "flood";    // flood <pane characters when complete>; counts chunks from here
inline constexpr char kMark[] = "mark";      // counts chunks from here
inline constexpr char kReplay[] = "replay";  // replay <bytes received since the flood or mark>
inline constexpr char kQuit[] = "quit";

// The fields after the keyword, and back.
std::string fields(const FloodReport& report);
std::string fields(const ReplayReport& report);
void parse(const std::string& fields, FloodReport& report);
void parse(const std::string& fields, ReplayReport& report);

}  // namespace host

}  // namespace bench

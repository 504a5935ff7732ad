#pragma once
// The lines that the receive benchmark and the terminal host exchange over
// the host's standard input and output, one message a line, fields separated
// by blanks (a path or a text comes last, whole).

namespace bench::host {

// host -> benchmark
inline constexpr char kReady[] = "ready";        // ready <platform> <log path>: connected, splash gone
inline constexpr char kFailed[] = "failed";      // failed <why>
inline constexpr char kArmed[] = "armed";        // the flood may start
inline constexpr char kFlooded[] = "flooded";    // flooded <pane complete at> <cpu s> <resident growth>
                                                 //   <longest clock gap ms> <clock ticks> <chunks>
inline constexpr char kReplayed[] = "replayed";  // replayed <wall s> <cpu s> <chunks>
inline constexpr char kMessage[] = "message";    // message <text>: a message box the terminal showed
inline constexpr char kBye[] = "bye";

// benchmark -> host
inline constexpr char kFlood[] = "flood";    // flood <bytes> <pane characters>
inline constexpr char kReplay[] = "replay";  // the last flood's chunks again, through the log's append call
inline constexpr char kQuit[] = "quit";

}  // namespace bench::host

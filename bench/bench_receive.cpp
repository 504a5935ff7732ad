// Receive benchmark: how close the terminal's receiving comes to the wire.
// Every figure beside its goal, in one command:
//   - 1-byte writes at 6.25 kB/s (a slow device, byte by byte): the terminal's
//     CPU beside cat's from the same kind of pty;
//   - a flood of text lines: the rate until the daily log and the pane hold
//     every byte, beside cat before and after it;
//   - connected and idle: the terminal's CPU beside a bare Qt program with one
//     1 ms precise timer;
//   - memory per byte received, ASCII text lines and mixed GBK text;
//   - the log byte-identical to what was sent, the clock timer's longest gap
//     under a flood, the latency of a short line to the log;
//   - the share of the log's open, append and close per chunk.
// Each reader runs in a process of its own (receive/terminal_host.cpp is the
// terminal, started as the program starts), fed from a pty by this process.
//
//   bench_receive [--runs N] [--mb N] [--trickle SECONDS] [--idle SECONDS]
//                 (defaults: 3 runs, 64 MB, 10 s, 10 s)
//
// Offscreen by default; bench/run.sh --xvfb runs it under Xvfb with openbox.

#include "platform/EventLoop.h"
#include "receive/Report.h"
#include "receive/Runs.h"
#include "receive/Streams.h"

#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace bench;

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    if (argc % 2 == 0)
        return std::nullopt;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        char* end = nullptr;
        const long value = std::strtol(argv[i + 1], &end, 10);
        if (end == argv[i + 1] || *end != '\0' || value <= 0)
            return std::nullopt;
        if (name == "--runs" && value <= 99)
            options.runs = static_cast<int>(value);
        else if (name == "--mb" && value <= 1024)
            options.bytes = value * 1'000'000;
        else if (name == "--trickle" && value <= 600)
            options.trickleSeconds = static_cast<int>(value);
        else if (name == "--idle" && value <= 600)
            options.idleSeconds = static_cast<int>(value);
        else
            return std::nullopt;
    }
    return options;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// What the terminal's Qt reported, and who provided the X server.
std::string describePlatform(const std::vector<RunFigures>& runs)
{
    std::string platform;
    for (const RunFigures& run : runs)
        if (!run.platform.empty())
            platform = run.platform;
    if (platform.empty())
        return "unknown (the terminal never connected)";
    if (platform == "offscreen")
        return "offscreen, no X server (the goals are judged under Xvfb: bash bench/run.sh --xvfb bench_receive)";
    if (platform != "xcb")
        return platform;
    const std::string server = environment("BENCH_X_SERVER");
    return "xcb, X server on " + environment("DISPLAY") + ": " +
           (server.empty() ? "one the benchmark did not start" : server);
}

std::string describeDispatcher()
{
    const std::string noGlib = environment("QT_NO_GLIB");
    return noGlib.empty() ? "GLib's" : "Qt's own (QT_NO_GLIB=" + noGlib + ")";
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--runs N] [--mb N] [--trickle SECONDS] [--idle SECONDS]\n", argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);  // a reader that ends early must not end us
    if (environment("QT_QPA_PLATFORM").empty())
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::chooseEventDispatcher();  // for the terminal and the bare timer program alike

    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    options->hostPath = (here / "receive_terminal").string();
    options->bareTimerPath = (here / "bare_timer").string();
    QTemporaryDir folder;
    options->folder = folder.path().toStdString();
    if (const std::string pid = environment("BENCH_X_SERVER_PID"); !pid.empty())
        options->xServer = static_cast<pid_t>(std::strtol(pid.c_str(), nullptr, 10));

    const std::optional<Stream> ascii = makeStream(Text::Ascii, options->bytes);
    const std::optional<Stream> gbk = makeStream(Text::MixedGbk, options->bytes);
    if (!ascii || !gbk || !folder.isValid()) {
        std::fprintf(stderr,
                     "cannot prepare the streams (is GBK available to QStringEncoder?) or a temporary folder\n");
        return 1;
    }

    std::vector<RunFigures> runs;
    for (int i = 0; i < options->runs; ++i) {
        std::fprintf(stderr, "run %d of %d\n", i + 1, options->runs);
        runs.push_back(runOnce(*options, *ascii, *gbk));
    }
    const Setting setting{describePlatform(runs), describeDispatcher()};
    return report(*options, setting, runs) ? 0 : 1;
}

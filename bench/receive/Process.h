#pragma once
// A process the benchmark starts and measures: `cat`, the terminal host or
// the bare timer program. Its standard input and output are pipes to us, or
// files opened by path (the pty's slave end, cat's output file).

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts argv[0] (searched on PATH when it has no slash); an empty path
    // means a pipe. Only our pipes and its redirections reach it.
    bool start(const std::vector<std::string>& argv, const std::string& inputPath = {},
               const std::string& outputPath = {});

    pid_t pid() const { return pid_; }
    std::optional<double> cpuSeconds() const;

    bool sendLine(const std::string& line);
    // The next line it printed, without the newline; nullopt after timeoutS or at its end.
    std::optional<std::string> readLine(double timeoutS);

    // SIGTERM, then waits up to graceS before SIGKILL. True when it ended by itself
    // or on SIGTERM, within the grace.
    bool terminate(double graceS);
    // Waits up to timeoutS for it to end by itself.
    bool waitForExit(double timeoutS);

private:
    bool reap(double timeoutS);

    pid_t pid_ = -1;
    bool ended_ = false;
    int input_ = -1;   // our end of its stdin pipe
    int output_ = -1;  // our end of its stdout pipe
    std::string buffered_;
};

}  // namespace bench

#pragma once
// The benchmark's side of the terminal host (terminal_host.cpp): starts it on
// the device's pty, waits until it is connected, and asks it for the figures
// only it can take (when its pane is complete, its own CPU and memory).

#include "receive/HostProtocol.h"
#include "receive/Process.h"

#include <optional>
#include <string>
#include <vector>

namespace bench {

class Terminal {
public:
    // Starts the host at `hostPath` on the pty; false (with failure() set)
    // when it does not report being connected within timeoutS.
    bool start(const std::string& hostPath, const std::string& ptyPath, double timeoutS);

    const std::string& platform() const { return platform_; }
    const std::string& logPath() const { return logPath_; }
    const std::string& failure() const { return failure_; }
    // Message boxes the terminal showed, reported when it ended.
    const std::vector<std::string>& messages() const { return messages_; }
    const Process& process() const { return process_; }

    // Before a flood: the host notes where its pane and its memory stand and
    // counts chunks from here.
    bool armFlood(qint64 paneCharacters);
    std::optional<FloodReport> awaitFlood(double timeoutS);
    // The host counts chunks from here.
    bool mark();
    // The cost of the log's appends for the chunks since the flood or mark,
    // given the bytes that came in them.
    std::optional<ReplayReport> replayLog(qint64 bytes);

    // Disconnects and ends the host.
    void quit();

private:
    std::optional<std::string> expect(const char* what, double timeoutS);

    Process process_;
    std::string platform_;
    std::string logPath_;
    std::string failure_;
    std::vector<std::string> messages_;
};

}  // namespace bench

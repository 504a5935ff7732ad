/*
 * Talks to the terminal host in lines: a request is written to its input, then expect reads its
 * output up to the awaited word, keeping messages and failures met on the way. start has to
 * succeed first, since it also learns the platform and log path. A flood is armed before it is
 * awaited, and quit comes last.
 */
#include "receive/Terminal.h"

#include <sstream>

namespace bench {

// The timeout is given afresh to each read, so unrelated lines can lengthen the whole wait. A bare
// reply word returns an empty string, which still counts as success.
std::optional<std::string> Terminal::expect(const char* what, double timeoutS)
{
    while (const std::optional<std::string> line = process_.readLine(timeoutS)) {
        std::istringstream fields(*line);
        std::string kind;
        fields >> kind;
        std::string rest;
        std::getline(fields >> std::ws, rest);
        if (kind == what)
            return rest;
        if (kind == host::kMessage)
            messages_.push_back(rest);
        else if (kind == host::kFailed)
            failure_ = rest;
    }
    // A reason already recorded, such as the host's own, is more precise than this one and is
    // kept.
    if (failure_.empty())
        failure_ = std::string("the terminal did not say '") + what + "' in time";
    return std::nullopt;
}

bool Terminal::start(const std::string& hostPath, const std::string& ptyPath, double timeoutS)
{
    if (!process_.start({hostPath, ptyPath})) {
        failure_ = "cannot start " + hostPath;
        return false;
    }
    const std::optional<std::string> ready = expect(host::kReady, timeoutS);
    if (!ready)
        return false;
    std::istringstream fields(*ready);
    fields >> platform_;
    // The path takes the whole remainder of the line, so it may contain spaces.
    std::getline(fields >> std::ws, logPath_);
    return true;
}

bool Terminal::armFlood(qint64 paneCharacters)
{
    return process_.sendLine(std::string(host::kFlood) + ' ' + std::to_string(paneCharacters)) &&
           expect(host::kArmed, 10);
}

std::optional<FloodReport> Terminal::awaitFlood(double timeoutS)
{
    const std::optional<std::string> line = expect(host::kFlooded, timeoutS);
    if (!line)
        return std::nullopt;
    FloodReport report;
    host::parse(*line, report);
    return report;
}

bool Terminal::mark() { return process_.sendLine(host::kMark); }

std::optional<ReplayReport> Terminal::replayLog(qint64 bytes)
{
    if (!process_.sendLine(std::string(host::kReplay) + ' ' + std::to_string(bytes)))
        return std::nullopt;
    const std::optional<std::string> line = expect(host::kReplayed, 60);
    if (!line)
        return std::nullopt;
    ReplayReport report;
    host::parse(*line, report);
    return report;
}

void Terminal::quit()
{
    const std::string failure = failure_;
    // Waiting for the goodbye also collects the message lines, which the host prints just before
    // it.
    if (process_.sendLine(host::kQuit))
        expect(host::kBye, 10);
    failure_ = failure;  // a missing goodbye is not the run's failure
    if (!process_.waitForExit(5))
        process_.terminate(2);
}

}  // namespace bench

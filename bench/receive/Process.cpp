/*
 * Runs a child program with posix_spawn and talks to it over pipes, or lets it read and write
 * files given by path. Starting it leaves our pipe ends and the pid in the object; lines go out
 * through one pipe and come back through a buffer that carries leftovers from one read to the
 * next. Exit is noticed by polling waitpid, and once the child is reaped a flag stops further
 * signals to its pid. The object owns the pipes and the child, and its destructor closes the
 * former and kills the latter if it was not reaped.
 */
#include "receive/Process.h"

#include "receive/Measure.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
};

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

bool Process::start(const std::vector<std::string>& argv, const std::string& inputPath, const std::string& outputPath)
{
    Pipe in;
    Pipe out;
    if ((inputPath.empty() && !in.open()) || (outputPath.empty() && !out.open())) {
        closeFd(in.read);
        closeFd(in.write);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputPath.empty())
        posix_spawn_file_actions_adddup2(&actions, in.read, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY | O_NOCTTY, 0);
    if (outputPath.empty())
        posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // nothing else of ours, no pty ends

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. Were out.write kept open here, readLine() would never
    // see the end of the child's output.
    closeFd(in.read);
    closeFd(out.write);
    input_ = in.write;
    output_ = out.read;
    if (spawned != 0) {
        pid_ = -1;
        closeFd(input_);
        closeFd(output_);
        return false;
    }
    return true;
}

Process::~Process()
{
    closeFd(input_);
    closeFd(output_);
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<double> Process::cpuSeconds() const
{
    return pid_ > 0 && !ended_ ? bench::cpuSeconds(pid_) : std::nullopt;
}

bool Process::sendLine(const std::string& line)
{
    const std::string text = line + '\n';
    return input_ >= 0 && ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> Process::readLine(double timeoutS)
{
    const double deadline = wallSeconds() + timeoutS;
    for (;;) {
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const double left = deadline - wallSeconds();
        if (output_ < 0 || left <= 0)
            return std::nullopt;
        pollfd p{output_, POLLIN, 0};
        // The added millisecond rounds up: with 0.4 ms left, a plain cast would poll for 0 ms and
        // spin. A timeout or a signal just goes round to the deadline check.
        if (::poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        // At the end of the output, a last piece without a newline stays in the buffer and the
        // caller gets nullopt.
        if (n > 0)
            buffered_.append(chunk, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            closeFd(output_);
    }
}

bool Process::reap(double timeoutS)
{
    if (pid_ <= 0)
        return true;
    const double deadline = wallSeconds() + timeoutS;
    while (!ended_) {
        const pid_t done = ::waitpid(pid_, nullptr, WNOHANG);
        // An error other than EINTR, such as no child left to wait for, also counts as ended, so
        // the loop does not run on until the deadline.
        if (done == pid_ || (done < 0 && errno != EINTR))
            ended_ = true;
        else if (wallSeconds() >= deadline)
            return false;
        else
            sleepSeconds(0.005);
    }
    return true;
}

bool Process::waitForExit(double timeoutS) { return reap(timeoutS); }

bool Process::terminate(double graceS)
{
    if (pid_ <= 0 || ended_)
        return true;
    ::kill(pid_, SIGTERM);
    if (reap(graceS))
        return true;
    ::kill(pid_, SIGKILL);
    // Allows up to 5 s to reap the killed child; the result is false either way, since the grace
    // was used up.
    reap(5);
    return false;
}

}  // namespace bench

/*
 * Reads clocks, CPU time, resident memory and file sizes through POSIX calls and /proc, and
 * reduces lists of samples to a median or a percentile. The time functions share one helper that
 * turns a clock id into seconds, and sleeping goes through an absolute deadline on the monotonic
 * clock. Nothing is kept between calls.
 */
#include "receive/Measure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {
// Gives -1 when the clock cannot be read; cpuSeconds() turns that into nullopt, while the other
// callers pass it on.
double secondsOn(clockid_t clock)
{
    timespec ts{};
    if (::clock_gettime(clock, &ts) != 0)
        return -1;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
}  // namespace

double wallSeconds() { return secondsOn(CLOCK_MONOTONIC); }

void sleepSeconds(double s)
{
    if (s > 0)
        sleepUntil(wallSeconds() + s);
}

void sleepUntil(double when)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(when);
    ts.tv_nsec = static_cast<long>((when - static_cast<double>(ts.tv_sec)) * 1e9);
    // The deadline is absolute, so restarting after a signal does not lengthen the sleep.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

std::optional<double> cpuSeconds(pid_t pid)
{
    clockid_t clock{};
    if (::clock_getcpuclockid(pid, &clock) != 0)
        return std::nullopt;
    const double s = secondsOn(clock);
    return s < 0 ? std::nullopt : std::optional<double>(s);
}

double ownCpuSeconds() { return secondsOn(CLOCK_PROCESS_CPUTIME_ID); }

qint64 residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<qint64>(resident) * ::sysconf(_SC_PAGESIZE);
}

qint64 fileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With 10 values, p = 0.9 gives index 9, the largest; the cap keeps p = 1 inside the list.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace bench

#pragma once
// Clocks, CPU time, memory and file sizes, read the same way for every
// process the benchmark measures.

#include <QtGlobal>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC: one clock for every process on the machine.
double wallSeconds();
void sleepSeconds(double s);
// Sleeps until wallSeconds() reaches `when`.
void sleepUntil(double when);

// The CPU time (user and system, every thread) a running process has used;
// nullopt once it is gone.
std::optional<double> cpuSeconds(pid_t pid);
double ownCpuSeconds();

// Resident memory of this process.
qint64 residentBytes();

qint64 fileSize(const std::string& path);

double median(std::vector<double> values);
double percentile(std::vector<double> values, double p);

}  // namespace bench

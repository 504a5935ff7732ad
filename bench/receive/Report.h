#pragma once
// The receive benchmark's report: every figure of the runs beside its goal,
// the median of the runs with each run's value, then the details.

#include "receive/Runs.h"

#include <string>
#include <vector>

namespace bench {

struct Setting {
    std::string platform;    // how the X side was provided, or "offscreen"
    std::string dispatcher;  // which event dispatcher the terminal ran on
};

// Prints the report; true when every case of every run completed.
bool report(const Options& options, const Setting& setting, const std::vector<RunFigures>& runs);

}  // namespace bench

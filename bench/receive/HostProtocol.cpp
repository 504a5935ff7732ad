/*
 * Turns the host's two reports into blank-separated text and back. Values carry no names, so each
 * fields() and its parse() must keep the same order.
 */
#include "receive/HostProtocol.h"

#include <cstdio>
#include <sstream>

namespace bench::host {

std::string fields(const FloodReport& r)
{
    char text[256];
    std::snprintf(text, sizeof text, "%.6f %.6f %lld %.3f %d %lld", r.paneCompleteAt, r.cpuSeconds,
                  static_cast<long long>(r.residentGrowth), r.longestClockGapMs, r.clockTicks,
                  static_cast<long long>(r.chunks));
    return text;
}

std::string fields(const ReplayReport& r)
{
    char text[128];
    std::snprintf(text, sizeof text, "%.6f %.6f %lld", r.wallSeconds, r.cpuSeconds, static_cast<long long>(r.chunks));
    return text;
}

void parse(const std::string& fields, FloodReport& r)
{
    // Extraction stops at the first value that cannot be read; the members after it keep what r
    // already held.
    std::istringstream in(fields);
    in >> r.paneCompleteAt >> r.cpuSeconds >> r.residentGrowth >> r.longestClockGapMs >> r.clockTicks >> r.chunks;
}

void parse(const std::string& fields, ReplayReport& r)
{
    std::istringstream in(fields);
    in >> r.wallSeconds >> r.cpuSeconds >> r.chunks;
}

}  // namespace bench::host

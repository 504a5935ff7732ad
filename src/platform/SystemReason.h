#pragma once
// A failure told to the user carries the system's own reason for it.

#include <QString>
#include <cstring>

namespace platform {

// The system's text for an error number ("No space left on device").
inline QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace platform

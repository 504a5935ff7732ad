#pragma once
// What QSerialPort leaves to chance on Linux, set through the open port's
// handle: each call reads the port's termios, changes only its own bits and
// writes them back in one call, and only when something changes (a pty takes
// an unchanged write, but refuses one of which it can take nothing).
// Each returns 0 or the errno of the failing call.

#include "platform/LineSettings.h"

namespace platform {

// Character size, parity (clearing the mark/space bit that QSerialPort leaves
// set when it switches to even, odd or none) and stop bits, together.
int applyLineBits(int fd, const LineSettings& line);

// Flow control: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both.
int applyFlowBits(int fd, qint32 handshaking);

// Straight after QSerialPort opened the port: what it did not clear or set
// (a mark/space bit left over on the device, XON/XOFF together with RTS/CTS),
// without touching the bits it did set.
int repairAfterOpen(int fd, const LineSettings& line, qint32 handshaking);

// Whether the port still answers: 0, or the errno that a hung-up or vanished
// device gives (reads of a hung-up line only see the end of the input).
int lineError(int fd);

}  // namespace platform

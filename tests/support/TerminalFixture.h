#pragma once
// A small window loaded with its port number mapped to a pty, the clock fixed,
// the store and program folder temporary.

#include "support/Pty.h"
#include "support/Script.h"
#include "support/TestServices.h"

class Form1;

namespace testing {

// Rows for a count at its limit, columns "below" (bitCount that far below its
// largest value) and "counted": with `added` bits to come, one row where the
// sum would pass the limit and one where it reaches it exactly.
void addCountLimitRows(int added);

struct TerminalFixture {
    TerminalFixture();
    ~TerminalFixture();

    // Runs Form1's connect with the script driving from inside its receive
    // loop; a timeout disconnects. False on a timeout.
    bool receiveWhile(Script& script);

    QByteArray logBytes() const;

    TestServices services;
    Pty pty;
    Form1& form;
};

}  // namespace testing

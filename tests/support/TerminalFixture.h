#pragma once
// A terminal view with its port number mapped to a pty, the clock fixed, the
// store and program folder temporary. The small window is loaded as at start;
// for the large view the large window is then shown, as the first switch
// shows it, loaded from the same store.

#include "support/Pty.h"
#include "support/Script.h"
#include "support/TestServices.h"

#include <utility>

class Form1;
class Form3;
class QWidget;

namespace terminal {
class TerminalView;
}

namespace testing {

enum class View { Small, Large };

// Each view with the name of its rows in a table.
inline constexpr std::pair<View, const char*> kViews[] = {{View::Small, "small view"}, {View::Large, "large view"}};

// A column "view" with a row for each view.
void addViewRows();

// Rows for a count at its limit, columns "below" (bitCount that far below its
// largest value) and "counted": with `added` bits to come, one row where the
// sum would pass the limit and one where it reaches it exactly.
void addCountLimitRows(int added);

// Shows the window and lets it settle (its pending layout requests included);
// false if it was not shown.
[[nodiscard]] bool showAndSettle(QWidget& window);

struct TerminalFixture {
    explicit TerminalFixture(View shown = View::Small);
    ~TerminalFixture();

    // The view's own connect and disconnect commands.
    void connect();
    void disconnect();
    // Runs the view's connect with the script driving from inside its receive
    // loop; a timeout disconnects. False on a timeout.
    bool receiveWhile(Script& script);

    // The daily log the view appends to.
    QByteArray logBytes() const;

    TestServices services;
    Pty pty;
    Form1& form;                   // the small window
    Form3* const large;            // the large window; null for the small view
    terminal::TerminalView& view;  // the view under test
};

}  // namespace testing

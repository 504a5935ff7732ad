#pragma once
// What the two terminal views share: the window state, the elements both
// carry under the same names, and the behaviour of the load step, connect and
// the receive loop, disconnect, the midnight rollover, send and Enter, the
// clock, the lamps, the view switch and shutdown. Form1 (small) and Form3
// (large) bind their controls' events to these and pass in what differs
// between them. What a receive pass does with the port and the daily log is
// the ReceiveSession's, the clock's arithmetic the Stopwatch's.

#include "platform/EventLoop.h"
#include "terminal/ReceiveSession.h"
#include "terminal/Stopwatch.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace platform {
class LineTextBox;
class SerialControl;
class Shape;
}  // namespace platform

namespace terminal {

class DailyLog;
class ReceivePane;

// What differs between the two views.
struct ViewTraits {
    QString connectedText;     // status after connect
    QString disconnectedText;  // status after disconnect, the port was open
    QString idleClockText;     // clock label while not receiving
    bool sendsEmptyLine;       // an empty line sends a bare carriage return
    QStringList keywords;      // a send line equal to one switches views
    QString runProgramText;    // the run-program message
};

class TerminalView : public QWidget, private ReceiveSession::Window {
    Q_OBJECT
public:
    // Window state: all zero when the window is created, never reset together.
    // Only this window's handlers change them (tests read them); the clock
    // fields are the stopwatch's to move.
    qint16 swTenths = 0;
    quint8 swSeconds = 0;
    quint8 swMinutes = 0;
    quint8 swHours = 0;
    quint8 swDays = 0;
    quint8 receiving = 0;
    quint8 blinkCount = 0;

    // Elements both views carry: each window places them, and styles those
    // that look different in the two.
    QLineEdit* Text1;              // hidden: the daily log file's path
    QLabel* Label2;                // hidden: the settings text
    QLabel* Label4;                // the port number
    QLabel* Label6;                // hidden: the flow control
    QLabel* Label8;                // connection status
    QLabel* Label10;               // clock text
    platform::Shape* Shape5;       // heartbeat lamp
    platform::Shape* Shape6;       // activity lamp
    ReceivePane* Text4;            // receive pane
    platform::LineTextBox* Text2;  // send line
    platform::SerialControl* MSComm1;
    QTimer* Timer1;  // 51 ms: midnight rollover
    QTimer* Timer2;  // 100 ms: clock (the large view lays out first)
    QTimer* Timer3;  // 200 ms: lamps

    // The window's Unload event: closing it by any means ends the program.
    virtual void Form_Unload() = 0;

    // Someone else is about to close this window's port (the settings
    // dialog, for a new port number): what the port has already read goes to
    // the daily log and the pane now, as at a disconnect.
    void takeWhatThePortHasRead();

signals:
    // What the window asks of the others, which the program's wiring shows:
    // the splash screen (the load step's last step), the other view (the
    // switch, on a keyword), the port settings dialog.
    void splashRequested();
    void otherViewRequested();
    void propertiesRequested();

protected:
    // Both views append to the one daily log.
    TerminalView(DailyLog& log, ViewTraits traits, Qt::WindowFlags flags);

    // Load step: show, apply the stored settings to MSComm1 and show them in
    // the labels, work out the log path, hide, ask for the splash screen.
    void loadStep();
    // Connect, then the receive loop until disconnect (or until the device
    // goes away, which disconnects as the command does); returns when it ends.
    void connectAndReceive();
    void disconnectPort();
    void rolloverCheck();
    void sendCommand();
    void enterCommand();
    void sendLineKeyPress(int characterCode);
    void clockTick();
    void heartbeatTick();
    void activityLampOff();
    // Keyword test on the send line; switches views on a match.
    void sendLineChanged();
    void caretToEnd();
    void clearPane();
    void runProgramMessage();
    // Opens the maker's web page through the shell, then minimizes the window.
    void bannerLink();
    // Closes the port if open and ends the program at once.
    void shutdown();

    // The small view counts characters moved into its bit counter.
    void countCharacters(qint64 characters) override { Q_UNUSED(characters); }
    // The small view copies the clock text to its readout.
    virtual void clockTextShown(const QString& text) { Q_UNUSED(text); }

    void closeEvent(QCloseEvent* event) override;

private:
    // The text of the log-path holder, blanks removed.
    QString logPath() const override;
    void showChunk(const platform::DecodedText& chunk) override;

    // Disconnect, close the port, show the other view, hide this one.
    void switchToOtherView();
    // How the next yield waits: gathering, after a pass that took a few bytes.
    platform::Wait receivePass();
    // The disconnect proper, for the command and for a device that went away.
    void endConnection();
    void applyStoredSettings();

    ViewTraits traits_;
    ReceiveSession session_;
    Stopwatch stopwatch_{swTenths, swSeconds, swMinutes, swHours, swDays};
};

}  // namespace terminal

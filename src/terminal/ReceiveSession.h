#pragma once
// A terminal view's connection over its serial port object, apart from the
// window: what a receive pass does once the loop has yielded (the threshold
// of two characters, the input, its count, the daily log, the pane), and
// what the port has already taken when a connection ends. The window keeps
// its state, its elements and the receive loop itself; the session reaches
// it through the narrow Window interface below.

#include <QString>

namespace platform {
class DecodedText;
class SerialControl;
}  // namespace platform

namespace terminal {

class DailyLog;

class ReceiveSession {
public:
    // What the session asks of its window.
    class Window {
    public:
        // The daily log's path, read again for every chunk.
        virtual QString logPath() const = 0;
        // Characters moved, for the window's bit counter (the small view's).
        virtual void countCharacters(qint64 characters) = 0;
        // Received text for the receive pane, directly after what it holds.
        virtual void showChunk(const platform::DecodedText& chunk) = 0;

    protected:
        ~Window() = default;
    };

    // Where received text goes: the log always gets its bytes.
    enum Destination { LogAndPane, LogOnly };

    ReceiveSession(platform::SerialControl& port, DailyLog& log, Window& window);

    // Opens the port for a new connection; throws SerialError as the port does.
    void open();

    // Two characters or more wait: a single one waits for a second, and both
    // then go as one chunk. False while the port cannot be read (the dialog
    // may have closed it under the loop).
    bool chunkWaiting() const;
    // Takes every waiting character: counted, logged as the bytes that came,
    // shown in the pane.
    void takeChunk();

    // When a connection ends: even a single waiting byte is taken, as nothing
    // more will join it; with nothing waiting the log's held bytes get one
    // more try.
    void takeWhatWasRead(Destination destination);
    // Takes what was read, then closes the port.
    void closeAfterTaking(Destination destination);

    // Tells the user, once a connection, that received text could not be
    // shown for want of memory; the daily log has it.
    void tellOutOfMemory();

private:
    void take(Destination destination);

    platform::SerialControl& port_;
    DailyLog& log_;
    Window& window_;
    bool outOfMemoryTold_ = false;
};

}  // namespace terminal

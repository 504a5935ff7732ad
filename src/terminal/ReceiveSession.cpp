#include "terminal/ReceiveSession.h"

#include "common/Boxes.h"
#include "platform/DecodedText.h"
#include "platform/SerialControl.h"
#include "terminal/DailyLog.h"

#include <new>

namespace terminal {

ReceiveSession::ReceiveSession(platform::SerialControl& port, DailyLog& log, Window& window)
    : port_(port), log_(log), window_(window)
{}

void ReceiveSession::open()
{
    port_.setPortOpen(true);
    outOfMemoryTold_ = false;
}

bool ReceiveSession::chunkWaiting() const
{
    try {
        return port_.InBufferCount() >= 2;
    } catch (const platform::SerialError&) {
        return false;  // closed under the loop: nothing to read this pass
    }
}

void ReceiveSession::takeChunk() { take(LogAndPane); }

void ReceiveSession::take(Destination destination)
{
    platform::DecodedText chunk;
    try {
        chunk = port_.takeInput();
    } catch (const platform::SerialError&) {
        return;
    } catch (const std::bad_alloc&) {
        // The bytes were taken but their text could not be made: the log
        // still gets them, the pane not.
        destination = LogOnly;
        tellOutOfMemory();
    }
    window_.countCharacters(chunk.characters());
    // The log gets exactly the bytes that arrived; what cannot be written now
    // is held and written first once the log can be written again.
    log_.append(window_.logPath(), port_.lastInputBytes());
    if (destination == LogAndPane)
        window_.showChunk(chunk);
}

void ReceiveSession::takeWhatWasRead(Destination destination)
{
    try {
        bool waiting = false;
        try {
            waiting = port_.InBufferCount() > 0;
        } catch (const platform::SerialError&) {
            // The port is closed and nothing waits from a vanished device:
            // only the held bytes are left to try.
        }
        if (waiting)
            take(destination);
        else
            log_.append(window_.logPath(), QByteArray());
    } catch (const std::bad_alloc&) {
        tellOutOfMemory();
    }
}

void ReceiveSession::closeAfterTaking(Destination destination)
{
    takeWhatWasRead(destination);
    port_.setPortOpen(false);
}

void ReceiveSession::tellOutOfMemory()
{
    if (outOfMemoryTold_)
        return;
    outOfMemoryTold_ = true;
    try {
        program::showNotice(QStringLiteral("Not enough memory to show everything received; the daily log has it."));
    } catch (const std::bad_alloc&) {
        // Not even the notice could be made; the log has the bytes all the same.
    }
}

}  // namespace terminal

// Allocation failures on the receive path: a chunk whose text cannot be made
// for want of memory ends nothing; the daily log still gets its bytes and the
// user is told, without a modal box.
//
// This executable takes over malloc and realloc (passing every call on to
// the C library's own) so that large allocations can be made to fail on
// demand; it does so only where no sanitizer has taken them over first.

#include "platform/SerialControl.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/ReceivePane.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATIONS_CAN_FAIL 0
#else
#define ALLOCATIONS_CAN_FAIL 1
#endif

namespace {
// 0: every allocation works; otherwise those of this many bytes or more fail.
std::atomic<std::size_t> failFrom{0};
}  // namespace

#if ALLOCATIONS_CAN_FAIL
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size)
{
    const std::size_t limit = failFrom.load(std::memory_order_relaxed);
    return limit != 0 && size >= limit ? nullptr : __libc_malloc(size);
}

void* realloc(void* block, std::size_t size)
{
    const std::size_t limit = failFrom.load(std::memory_order_relaxed);
    return limit != 0 && size >= limit ? nullptr : __libc_realloc(block, size);
}
}
#endif

using testing::Script;
using testing::TerminalFixture;

class OutOfMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { failFrom = 0; }

    // Six megabytes of Chinese text come while a modal box holds the loop;
    // their text (twelve megabytes of UTF-16) cannot be made once the box is
    // closed. (ASCII text needs no UTF-16: it goes into the pane as it came.)
    void aChunkWhoseTextCannotBeMadeStillReachesTheLog()
    {
        if (!ALLOCATIONS_CAN_FAIL)
            QSKIP("a sanitizer owns malloc here");
        TerminalFixture f;
        const QByteArray burst = QByteArray("\xD6\xD0").repeated(3 * 1000 * 1000);  // 中
        std::thread writer;
        f.services.messages.whileOpen = [&] {
            std::atomic<bool> written{false};
            writer = std::thread([&] {
                f.pty.write(burst);
                written = true;
            });
            QSignalSpy arrived(f.form.MSComm1, &platform::SerialControl::dataArrived);
            while (!written)
                arrived.wait(50);
            while (arrived.wait(200)) {
                // until the control has taken in what the kernel still held
            }
            failFrom = 8 * 1024 * 1024;
        };
        Script script;
        script.then([&] { f.form.Command9_Click(); })
            .waitUntil([&] { return !f.services.notices.shown.empty(); })
            .then([&] {
                failFrom = 0;
                f.pty.write("tail");
            })
            .waitUntil([&] { return f.form.Text4->text() == "tail"; })
            .then([&] { f.form.Command4_Click(); });
        const bool ran = f.receiveWhile(script);
        failFrom = 0;
        writer.join();
        QVERIFY(ran);
        QVERIFY2(f.logBytes() == burst + "tail", "the log is not every byte received");
        QCOMPARE(f.services.notices.shown.size(), std::size_t(1));
        QCOMPARE(f.services.notices.shown[0].text,
                 QString("Not enough memory to show everything received; the daily log has it."));
        QCOMPARE(f.services.messages.shown.size(), std::size_t(1));  // the run-program box only
        QCOMPARE(f.services.endProgramCalls, 0);
    }
};

QTEST_MAIN(OutOfMemoryTest)
#include "tst_outofmemory.moc"

// Connect, the receive loop, the daily log and disconnect, against a pty.

#include "app/Windows.h"
#include "platform/EventLoop.h"
#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "settings/frmProperties.h"
#include "support/FifoWatchdog.h"
#include "support/SmallFilesystem.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/ReceivePane.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <array>
#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using terminal::TerminalView;
using testing::Script;
using testing::TerminalFixture;

namespace {
// Counts processor time over all the process's threads rather than wall time, so a second spent
// asleep costs almost nothing while a busy loop shows up in full. Only the difference of two
// readings means anything. Seconds and nanoseconds are joined into one number: 2 s and 250,000,000
// ns give 2.25.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Bytes the port object holds for the next read; -1 when it refuses.
int waitingIn(const TerminalView& view)
{
    try {
        return view.MSComm1->InBufferCount();
    } catch (const platform::SerialError&) {
        // The scripts poll this from their wait conditions, where the port may be closed at that
        // moment. Since -1 satisfies neither `== 1` nor `>= 2`, a refusal just means "not yet" and
        // no exception leaves the condition.
        return -1;
    }
}

// Packs the five clock fields into one value, largest unit first, so that two moments can be
// compared in a single check.
std::array<int, 5> clockOf(const TerminalView& view)
{
    return {view.swDays, view.swHours, view.swMinutes, view.swSeconds, view.swTenths};
}

// Numbered lines, so that a byte lost or out of order shows where.
QByteArray numberedLines(qsizetype size)
{
    QByteArray lines;
    // A line is 52 bytes: seven digits, 44 characters of text and the newline. The loop stops at
    // the first line that reaches the size, so it overshoots by at most 51 bytes and the 64 spare
    // ones avoid a reallocation. For 600 bytes it builds 12 lines, 624 bytes, and the truncation
    // cuts the last one short.
    lines.reserve(size + 64);
    for (int n = 0; lines.size() < size; ++n)
        lines += QByteArray::number(n).rightJustified(7, '0') + " the quick brown fox jumps over the lazy dog\n";
    lines.truncate(size);
    return lines;
}

// Writes the bytes at the device end from a thread of its own, as a device
// that sends flat out; the pty holds only a few kilobytes.
class Flood {
public:
    // The thread keeps `this` and a reference to the pty, so the object must stay where it is and
    // the pty must outlive it. It is started in the body, once the bytes and the flag it uses are
    // initialised.
    Flood(testing::Pty& pty, QByteArray bytes) : bytes_(std::move(bytes))
    {
        writer_ = std::thread([this, &pty] {
            pty.write(bytes_);
            done_ = true;
        });
    }
    // Destroying a std::thread that is still joinable terminates the process, so a test that
    // returns early on a failed check waits here for the write to come back. After
    // unreadAtThePort() the thread is already joined and this does nothing.
    ~Flood()
    {
        if (writer_.joinable())
            writer_.join();
    }
    const QByteArray& bytes() const { return bytes_; }
    bool done() const { return done_; }

    // Once the program has closed the port: everything it left unread.
    QByteArray unreadAtThePort(testing::Pty& pty)
    {
        // Reading has to go on while the writer runs: with the program gone, nobody else empties
        // the pty, and a writer stuck on a full one would not finish. Call this once, because it
        // joins the thread and a second join would throw.
        QByteArray unread;
        while (!done_)
            unread += pty.readPortSide(20);
        // The writer may put its last bytes in after the latest short read but before it sets the
        // flag, so one more read is needed once the flag is seen.
        unread += pty.readPortSide(200);
        writer_.join();
        return unread;
    }

private:
    // Not changed after construction, so the writer thread and the test can both read it without a
    // lock.
    QByteArray bytes_;
    // Set by the writer thread when its write has returned and polled from the test's thread,
    // hence atomic.
    std::atomic<bool> done_{false};
    std::thread writer_;
};
}  // namespace

// Connecting runs the receive loop inside the click handler, which comes back only when the
// connection ends. A test therefore lays out its actions beforehand as a script, whose steps run
// while the loop yields, and checks the outcome after the call has returned. A script must bring
// the loop to an end, mostly by clicking Command4 in its last step.
class ReceiveTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls a static initMain() before it creates the application object. An event
    // dispatcher has to be chosen that early, since the application installs one when it is
    // constructed. Not being a slot, this is not run as a test.
    static void initMain() { platform::chooseEventDispatcher(); }  // the receive loop yields as the program's does

private slots:
    void oneByteWaitsForASecondOne()
    {
        TerminalFixture f;
        QSignalSpy paneChanges(f.form.Text4, &terminal::ReceivePane::changed);
        // Starts as text that the check does not expect, so a step that did not run cannot pass
        // for an empty pane. The log's copy does the same.
        QString paneAfterOneByte = "unset";
        QByteArray logAfterOneByte = "unset";
        Script script;
        script.then([&] { f.pty.write("A"); })
            .pause(150)
            .then([&] {
                paneAfterOneByte = f.form.Text4->text();
                logAfterOneByte = f.logBytes();
                f.pty.write("B");
            })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(paneAfterOneByte, QString());
        QCOMPARE(logAfterOneByte, QByteArray());
        QCOMPARE(f.logBytes(), QByteArray("AB"));
        // The pane changed once for both bytes, so the "A" was held back and came with the "B"
        // rather than being shown late on its own. The count of 16 is two characters at 8 bits
        // each.
        QCOMPARE(paneChanges.count(), 1);  // one chunk
        QCOMPARE(f.form.bitCount, 16);
    }

    void chunksFollowEachOtherDirectly()
    {
        TerminalFixture f;
        Script script;
        // The second pair is written only after the first has shown, so the two cannot merge into
        // one chunk. It must then come through with no further action between them.
        script.then([&] { f.pty.write("AB"); })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] { f.pty.write("CD"); })
            .waitUntil([&] { return f.form.Text4->text() == "ABCD"; })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(f.logBytes(), QByteArray("ABCD"));
    }

    void eachChunkLightsTheActivityLampBeforeItShows()
    {
        TerminalFixture f;
        // The lamp as each chunk reaches the pane; the 80 ms reset may come
        // at any time after that.
        QList<unsigned int> lampAtChunk;
        // The handler runs while the pane is reporting its change, so it reads the lamp as it is
        // at that moment. A lamp lit only after the text was shown would be recorded with its old
        // colour.
        connect(f.form.Text4, &terminal::ReceivePane::changed, &f.form,
                [&] { lampAtChunk << f.form.Shape6->fillColor(); });
        Script script;
        script
            .then([&] {
                f.form.Shape6->setFillColor(0x008000);  // as a send leaves it
                f.pty.write("AB");
            })
            .waitUntil([&] { return lampAtChunk.size() == 1; })
            .then([&] {
                // Without this the lamp could still have the colour the first chunk gave it, and
                // the second reading would prove nothing.
                f.form.Shape6->setFillColor(0x000000);  // as the reset leaves it
                f.pty.write("CD");
            })
            .waitUntil([&] { return lampAtChunk.size() == 2; })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(lampAtChunk, QList<unsigned int>({0x0080FF, 0x0080FF}));
    }

    void receivedCountGoesByCharacters_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("bits");
        // The expected figure is 8 bits for each character shown, not for each byte received: "AB"
        // makes 2 × 8 = 16.
        QTest::newRow("ASCII") << QList<QByteArray>{"AB"} << "AB" << 16;
        QTest::newRow("GBK, two bytes a character")
            << QList<QByteArray>{"\xc4\xe3\xba\xc3"} << QString::fromUtf8("你好") << 16;
        // Six bytes decode to four characters, so 4 × 8 = 32 is expected, where counting bytes
        // would give 48.
        QTest::newRow("GBK and ASCII") << QList<QByteArray>{"x\xb4\xae\xbf\xda!"} << QString::fromUtf8("x串口!") << 32;
        // The first chunk holds half a character: it counts with the chunk that completes it.
        QTest::newRow("a character split across chunks") << QList<QByteArray>{"A\xc4",
                                                                              "\xe3"
                                                                              "B"}
                                                         << QString::fromUtf8("A你B") << 24;
    }
    void receivedCountGoesByCharacters()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, shown);
        QFETCH(int, bits);
        TerminalFixture f;
        Script script;
        for (const QByteArray& chunk : chunks) {
            // The chunk is captured by copy because the loop variable is gone when the script
            // runs. The wait looks at the log and not at the pane, since a chunk ending in half a
            // character is logged in full before the pane can show that character. Each chunk has
            // at least two bytes, as a lone one would be held back.
            script.then([&, chunk] { f.pty.write(chunk); }).waitUntil([&, chunk] {
                return f.logBytes().endsWith(chunk);
            });
        }
        script.then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(f.form.Text4->text(), shown);
        QCOMPARE(f.form.bitCount, bits);
    }

    void aTrickleIsTakenInChunksOfAMillisecond()
    {
        // A device sending byte by byte, a byte every 50 µs: the view takes
        // what came within a millisecond as one chunk, and loses nothing.
        TerminalFixture f;
        const QByteArray bytes = numberedLines(600);
        QSignalSpy chunks(f.form.Text4, &terminal::ReceivePane::changed);
        QElapsedTimer trickling;
        std::atomic<bool> sent{false};
        std::thread device;
        Script script;
        script
            .then([&] {
                // Started by the step and not at the top of the test, so the time taken to connect
                // does not loosen the limit on chunks.
                trickling.start();
                device = std::thread([&] {
                    timespec due{};
                    clock_gettime(CLOCK_MONOTONIC, &due);
                    for (const char byte : bytes) {
                        // Each byte is due at an absolute time, 50 µs after the one before, so
                        // late wake-ups do not add up: after a delay the next sleeps return at
                        // once until the schedule is met. The nanoseconds must stay below a
                        // second, so 999,980,000 + 50,000 becomes 30,000 in the next second.
                        due.tv_nsec += 50'000;
                        if (due.tv_nsec >= 1'000'000'000) {
                            due.tv_nsec -= 1'000'000'000;
                            ++due.tv_sec;
                        }
                        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
                        f.pty.write(QByteArray(1, byte));
                    }
                    sent = true;
                });
            })
            .waitUntil([&] { return sent.load(); })
            .then([&] { f.pty.write("END"); })  // takes a last single byte along
            .waitUntil([&] { return f.logBytes().endsWith("END"); })
            .then([&] { f.form.Command4_Click(); });
        // Kept in a variable because a failed QVERIFY returns at once, and leaving with the device
        // thread unjoined would terminate the whole test program. The thread also uses locals of
        // this function by reference, so it has to be joined first.
        const bool finished = f.receiveWhile(script);
        // The limit below grows with this time. Sending 600 bytes at 50 µs takes about 30 ms,
        // which allows 2 × 30 + 4 = 64 chunks, while a chunk for every second byte would make
        // about 300.
        const qint64 ms = trickling.elapsed();
        device.join();
        QVERIFY(finished);
        QCOMPARE(f.logBytes(), bytes + "END");
        QCOMPARE(f.form.Text4->text(), QString::fromLatin1(bytes + "END"));
        // One by one, each byte would wake the loop and every second one
        // make a chunk: ten chunks a millisecond, where this takes one.
        QVERIFY2(chunks.count() <= 2 * ms + 4,
                 qPrintable(QStringLiteral("%1 chunks in %2 ms").arg(chunks.count()).arg(ms)));
    }

    void connectWhileReceivingAndDisconnectWhileIdleChangeNothing()
    {
        TerminalFixture f;
        f.form.Command4_Click();  // idle: nothing changes
        QCOMPARE(f.form.Label8->text(), QString());
        QCOMPARE(f.form.receiving, quint8(0));

        bool nestedConnectReturned = false;
        QString statusAfterNestedConnect;
        bool openAfterNestedConnect = false;
        Script script;
        script
            .then([&] {
                f.form.Command1_Click();  // returns at once
                // Reached only because the second connect comes back. Had it begun a receive loop
                // of its own, this step would hang inside it.
                nestedConnectReturned = true;
                statusAfterNestedConnect = f.form.Label8->text();
                openAfterNestedConnect = f.form.MSComm1->PortOpen();
            })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QVERIFY(nestedConnectReturned);
        QCOMPARE(statusAfterNestedConnect, QString("已连接"));
        QVERIFY(openAfterNestedConnect);
        QCOMPARE(f.form.Label8->text(), QString("已断开"));
        QVERIFY(!f.form.MSComm1->PortOpen());
        QCOMPARE(f.form.receiving, quint8(0));
    }

    void disconnectWithThePortClosedUnderTheLoopKeepsTheStatus()
    {
        TerminalFixture f;
        // Com3 gets a path where no device exists, so choosing it in the dialog closes the working
        // port and then fails to open the new one.
        f.services.store("Ports", "Com3", f.services.programFolder() + "/no-such-device");
        bool closedByTheDialog = false;
        Script script;
        script
            .then([&] {
                // A change to a port number that cannot be opened leaves the port closed.
                windows::showProperties();
                frmProperties* dialog = windows::propertiesIfOpen();
                // Leaving here keeps `closedByTheDialog` false, so a missing dialog fails the
                // check after the run instead of crashing on a null pointer.
                if (dialog == nullptr)
                    return;
                dialog->cboPort->setCurrentIndex(2);
                dialog->cmdOK_Click();
                // The state this test is about: the port is closed, yet `receiving` is still 1, so
                // the loop goes on running over a closed port.
                closedByTheDialog = !f.form.MSComm1->PortOpen() && f.form.receiving == 1;
            })
            .pause(30)  // passes on the closed port
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QVERIFY(closedByTheDialog);
        QCOMPARE(int(f.services.messages.shown.size()), 1);
        QCOMPARE(f.form.receiving, quint8(0));
        QVERIFY(!f.form.MSComm1->PortOpen());
        // The disconnect ends the loop but finds no open port to close, so the status still reads
        // connected. Compare the test above, where the port is open and the text changes to
        // disconnected.
        QCOMPARE(f.form.Label8->text(), QString("已连接"));
    }

    void connectInTheSameYieldAsTheDisconnectNestsANewLoop()
    {
        TerminalFixture f;
        QStringList order;
        Script script;
        script
            .then([&] {
                // Both handled in one yield of the running loop.
                QTimer::singleShot(0, &f.form, [&] { f.form.Command4_Click(); });
                // The click before this one tells the running loop to stop, but that loop cannot
                // notice until its yield returns. This connect therefore starts a second loop on
                // top of the first, and the first resumes only when the nested one has ended.
                QTimer::singleShot(0, &f.form, [&] {
                    order << "nested started";
                    f.form.Command1_Click();
                    order << "nested returned";
                });
            })
            .waitUntil([&] { return order.contains("nested started") && f.form.receiving == 1; })
            .then([&] { f.pty.write("AB"); })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] { f.form.Command4_Click(); });
        // Spelled out instead of using receiveWhile(), so that the moment the outer connect
        // returns can be recorded. It has to come last in `order`, after the nested loop has
        // returned.
        const bool finished = testing::runWhileReceiving(
            [&] {
                f.form.Command1_Click();
                order << "first returned";
            },
            script, [&] { f.form.Command4_Click(); });
        QVERIFY(finished);
        QCOMPARE(order, QStringList({"nested started", "nested returned", "first returned"}));
        QCOMPARE(f.logBytes(), QByteArray("AB"));
        QVERIFY(!f.form.MSComm1->PortOpen());
    }

    void reconnectContinuesThePaneAndTheCount()
    {
        TerminalFixture f;
        for (const QByteArray& piece : {QByteArray("AB"), QByteArray("CD")}) {
            Script script;
            // Taken from the pane before the connection starts, so it is "AB" in the first round
            // and "ABCD" in the second. A pane cleared on connecting would not reach the second
            // text.
            const QString expected = f.form.Text4->text() + QString::fromLatin1(piece);
            script.then([&] { f.pty.write(piece); })
                .waitUntil([&] { return f.form.Text4->text() == expected; })
                .then([&] { f.form.Command4_Click(); });
            QVERIFY(f.receiveWhile(script));
        }
        QCOMPARE(f.form.Text4->text(), QString("ABCD"));
        // Four characters over two connections, 4 × 8 bits: the count is carried over and not
        // started again. The log likewise is appended to and not replaced.
        QCOMPARE(f.form.bitCount, 32);
        QCOMPARE(f.logBytes(), QByteArray("ABCD"));
    }

    void logPathIsTrimmed()
    {
        TerminalFixture f;
        const QString path = f.services.programFolder() + "/trimmed.txt";
        // With the blanks kept, the text would name a different file, since a path starting with a
        // space is no longer absolute, and opening `path` below would fail.
        f.form.Text1->setText("  " + path + "  ");
        Script script;
        script.then([&] { f.pty.write("AB"); }).waitUntil([&] { return f.form.Text4->text() == "AB"; }).then([&] {
            f.form.Command4_Click();
        });
        QVERIFY(f.receiveWhile(script));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("AB"));
    }

    void chunkAtTheCountLimit_data() { testing::addCountLimitRows(16); }  // two characters
    void chunkAtTheCountLimit()
    {
        QFETCH(qint32, below);
        QFETCH(bool, counted);
        TerminalFixture f;
        // Leaves room for exactly `below` more bits, and "AB" adds 16. With 16 to spare the start
        // is 2147483631 and the sum is 2147483647, the largest value. A chunk that does not fit
        // leaves the count where it was, with no partial step and no wrap to a negative number.
        const qint32 start = std::numeric_limits<qint32>::max() - below;
        f.form.bitCount = start;
        Script script;
        script.then([&] { f.pty.write("AB"); }).waitUntil([&] { return f.form.Text4->text() == "AB"; }).then([&] {
            f.form.Command4_Click();
        });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(f.form.bitCount, counted ? std::numeric_limits<qint32>::max() : start);
        QCOMPARE(f.logBytes(), QByteArray("AB"));
    }

    void logIsByteExactWhateverTheEncoding()
    {
        TerminalFixture f;
        // GBK characters split across chunks, bytes that are no GBK, all line ends.
        const QList<QByteArray> pieces = {"x\xc4", "\xe3\xba\xc3 \xff\x80\xfe!", "line\r", "\nnext\n", "\r\xba\xc3."};
        QByteArray sent;
        Script script;
        for (const QByteArray& piece : pieces) {
            script
                .then([&, piece] {
                    // Extended before the write, so the wait compares the log with everything sent
                    // up to and including this piece. The next piece goes out only after that,
                    // which keeps the splits between chunks where the list puts them.
                    sent += piece;
                    f.pty.write(piece);
                })
                .waitUntil([&] { return f.logBytes() == sent; });
        }
        script.then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(f.logBytes(), pieces.join());
        // Only the start of the pane is checked. It covers the character split over the first two
        // pieces; how the bytes that are no GBK look is left open here, because this test is about
        // the log.
        QVERIFY(f.form.Text4->text().startsWith(QString::fromUtf8("x你好 ")));
    }

    // Each row: a log that cannot be written while two chunks come, then the
    // fault goes. The pane shows everything all along, the log gets every
    // byte in order, and the user is told once each way, without a modal box.
    void unwritableLogFolderStillShowsAndThenLogsAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing folder" << 2 << "No such file or directory";
        QTest::newRow("directory in place of the log") << "directory" << 2 << "Is a directory";
        QTest::newRow("FIFO in place of the log") << "fifo" << 2 << "It is a FIFO, not a regular file";
        // The filler takes 60 of the 64 KiB, so at most 4096 bytes are left and two chunks of 3000
        // cannot both fit. The other faults stop the log from opening at all, so two bytes are
        // enough there.
        QTest::newRow("full filesystem") << "full" << 3000 << "No space left on device";
    }
    void unwritableLogFolderStillShowsAndThenLogsAgain()
    {
        QFETCH(QString, fault);
        QFETCH(int, chunkSize);
        QFETCH(QString, reason);
        TerminalFixture f;
        testing::SmallFilesystem disk(64 * 1024);
        QString folder = f.services.programFolder();
        if (fault == "full") {
            if (!disk.isValid())
                QSKIP(qPrintable("no small filesystem to fill (" + disk.whyNot() +
                                 "); tst_dailylog covers a full disk on a fake file"));
            folder = disk.path();
            QFile filler(folder + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            QCOMPARE(filler.write(QByteArray(60 * 1024, 'f')), qint64(60 * 1024));
        } else if (fault == "missing folder") {
            folder += "/later";
        }
        const QString path = folder + "/log.txt";
        const QByteArray native = QFile::encodeName(path);
        if (fault == "directory")
            QVERIFY(QDir().mkdir(path));
        if (fault == "fifo")
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        // Takes away the fault and leaves `path` free for a regular file. The log itself is not
        // created here, so what is read back at the end comes from the program.
        const auto mend = [&] {
            if (fault == "full")
                QFile::remove(folder + "/filler");
            else if (fault == "missing folder")
                QDir().mkpath(folder);
            else if (fault == "directory")
                QDir().rmdir(path);
            else
                QFile::remove(path);
        };
        std::optional<testing::FifoWatchdog> watchdog;  // an open that blocked would freeze the window
        // Opening a FIFO for writing normally blocks until someone opens it for reading, so only
        // this row needs the watchdog. It must be in place before the loop makes its first attempt
        // on the log.
        if (fault == "fifo")
            watchdog.emplace(path);
        f.form.Text1->setText(path);

        QList<QByteArray> chunks;
        // Gives "AB", "CD" and "EF" for a size of 2, and 1500 repeats of each pair for 3000. Since
        // every chunk has its own letters, a lost, doubled or misplaced one shows in the
        // comparison.
        for (char c : {'A', 'C', 'E'})
            chunks << (QByteArray(1, c) + QByteArray(1, char(c + 1))).repeated(chunkSize / 2);
        const QByteArray all = chunks.join();
        // Both start at the value the checks below reject, 0 where 1 is expected and 1 where 0 is,
        // so a step that did not run cannot pass.
        std::size_t toldWhileFailing = 0;
        std::size_t messagesWhileFailing = 1;
        Script script;
        script.then([&] { f.pty.write(chunks[0]); })
            .waitUntil([&] { return f.form.Text4->text() == chunks[0]; })
            .then([&] { f.pty.write(chunks[1]); })
            .waitUntil([&] { return f.form.Text4->text() == chunks[0] + chunks[1]; })
            .then([&] {
                toldWhileFailing = f.services.notices.shown.size();
                messagesWhileFailing = f.services.messages.shown.size();
                // The counts are taken before the repair, so a notice about recovery cannot be
                // mixed into them. The repair comes before the third chunk, which then arrives at
                // a log that can be written while the first two are still owed to it.
                mend();
                f.pty.write(chunks[2]);
            })
            .waitUntil([&] { return f.form.Text4->text() == all; })
            .then([&] { f.form.Command4_Click(); });
        const bool ran = f.receiveWhile(script);
        QVERIFY2(!(watchdog && watchdog->stop()), "the log's open blocked on the FIFO");
        QVERIFY(ran);
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(log.readAll() == all, "the log is not every byte in order");
        QCOMPARE(toldWhileFailing, std::size_t(1));
        QCOMPARE(messagesWhileFailing, std::size_t(0));
        const auto& told = f.services.notices.shown;
        // Two chunks failed but brought one notice, and the second notice reports the recovery.
        // The size is checked before the entries are used, because a failed check returns from the
        // test.
        QCOMPARE(told.size(), std::size_t(2));
        QVERIFY2(told[0].text.contains(path) && told[0].text.contains(reason), qPrintable(told[0].text));
        QVERIFY2(told[1].text.contains(path) && told[1].text.contains("can be written again"),
                 qPrintable(told[1].text));
        QCOMPARE(told[0].title, QString("Quorrel"));
        QVERIFY(f.services.messages.shown.empty());
    }

    void rolloverMovesOnAtTenPastMidnightOnly_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("0:09:59") << QTime(0, 9, 59) << false;
        QTest::newRow("0:10:00") << QTime(0, 10, 0) << true;
        QTest::newRow("0:10:00.999") << QTime(0, 10, 0, 999) << true;  // to the second
        QTest::newRow("0:10:01") << QTime(0, 10, 1) << false;
        // This row and the next have the right minute and second but another hour. The two after
        // them have a 10 in the seconds, which must not be taken for the minute.
        QTest::newRow("10:10:00") << QTime(10, 10, 0) << false;
        QTest::newRow("12:10:00") << QTime(12, 10, 0) << false;
        QTest::newRow("0:00:10") << QTime(0, 0, 10) << false;
        QTest::newRow("13:45:10") << QTime(13, 45, 10) << false;
    }
    void rolloverMovesOnAtTenPastMidnightOnly()
    {
        QFETCH(QTime, time);
        QFETCH(bool, movesOn);
        TerminalFixture f;
        f.form.Text1->setText("previous.txt");
        f.services.clock.set(QDateTime(QDate(2008, 3, 15), time));
        f.form.Timer1_Timer();
        // Month and day are written without leading zeros, so 15 March 2008 becomes 2008315. At
        // other times the path must stay exactly as it was. The handler is called directly, so no
        // connection or running timer is needed.
        QCOMPARE(f.form.Text1->text(), movesOn ? f.services.programFolder() + "/2008315.txt" : QString("previous.txt"));
    }

    void vanishedDeviceNeitherCrashesNorSpins()
    {
        TerminalFixture f;
        Script script;
        script.then([&] { f.pty.write("before the hang-up"); })
            .waitUntil([&] { return f.form.Text4->text() == "before the hang-up"; })
            .then([&] { f.pty.closeDevice(); })
            .waitUntil([&] { return f.form.receiving == 0; });  // the loop ends by itself
        QVERIFY(f.receiveWhile(script));
        const double cpuBefore = processCpuSeconds();
        QEventLoop idle;
        // Events are still served for this second, so a notifier or timer that kept firing on the
        // dead port would burn processor time and show in the measurement.
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpuDuringHangUp = processCpuSeconds() - cpuBefore;
        QVERIFY(!f.form.MSComm1->PortOpen());
        QCOMPARE(f.form.receiving, quint8(0));
        QCOMPARE(f.logBytes(), QByteArray("before the hang-up"));
        // A spinning loop would use the whole second.
        QVERIFY2(cpuDuringHangUp < 0.5, qPrintable(QString::number(cpuDuringHangUp)));
    }

    // A device that goes away disconnects its view as the disconnect command
    // does: what came before it went is logged and shown (even a lone byte),
    // the status reads disconnected, the clock stops; the user is told why,
    // without a modal box; one click connects again once it is back.
    void vanishedDeviceDisconnectsTheViewAndOneClickReconnects_data()
    {
        QTest::addColumn<testing::View>("shown");
        QTest::addColumn<QString>("connected");
        QTest::addColumn<QString>("disconnected");
        QTest::newRow("small view") << testing::View::Small << "已连接"
                                    << "已断开";
        QTest::newRow("large view") << testing::View::Large << "正在接收..."
                                    << "端口关闭！";
    }
    void vanishedDeviceDisconnectsTheViewAndOneClickReconnects()
    {
        QFETCH(testing::View, shown);
        QFETCH(QString, connected);
        QFETCH(QString, disconnected);
        TerminalFixture f(shown);
        TerminalView& view = f.view;
        // Connect and stop go through the fixture because the rows use different views. Both are
        // kept as functions since the test runs them twice, before the loss and after the device
        // is back.
        const std::function<void()> connect = [&] { f.connect(); };
        const std::function<void()> stop = [&] { f.disconnect(); };

        Script script;
        script.then([&] { f.pty.write("before"); })
            .waitUntil([&] { return view.Text4->text() == "before"; })
            .then([&] { f.pty.write("Z"); })  // one byte waits for a second that never comes
            .waitUntil([&] { return waitingIn(view) == 1 && view.swTenths + view.swSeconds > 0; })
            .then([&] { f.pty.closeDevice(); })
            .waitUntil([&] { return view.receiving == 0; });
        QVERIFY(testing::runWhileReceiving(connect, script, stop));
        QCOMPARE(view.receiving, quint8(0));
        QCOMPARE(view.Label8->text(), disconnected);
        QVERIFY(!view.MSComm1->PortOpen());
        // The "Z" was still waiting for a second byte when the device went, so finding it here
        // shows that the held byte is taken out before the port is given up.
        QCOMPARE(f.logBytes(), QByteArray("beforeZ"));
        QCOMPARE(view.Text4->text(), QString("beforeZ"));
        QVERIFY(f.services.messages.shown.empty());
        QCOMPARE(f.services.notices.shown.size(), std::size_t(1));
        const QString told = f.services.notices.shown[0].text;
        QCOMPARE(
            told,
            QString("Com1 (%1) went away: Input/output error. Connect again once it is back.").arg(f.pty.slavePath()));

        const std::array<int, 5> paused = clockOf(view);
        QSignalSpy ticks(view.Timer2, &QTimer::timeout);
        // Waits for real timeouts of the view's timer rather than for a fixed time, so the clock
        // had three chances to move on. The timer keeps running after the disconnect; it is the
        // clock that must stand still.
        while (ticks.count() < 3)
            QVERIFY(ticks.wait(1000));
        QCOMPARE(clockOf(view), paused);

        testing::Pty back;
        QVERIFY(back.isValid());
        // Com1 now leads to a new pty with a path of its own, so the same view can connect again
        // without a change of its port number.
        back.mapTo(f.services, 1);
        QString statusWhileConnected;
        Script again;
        again
            .then([&] {
                statusWhileConnected = view.Label8->text();
                back.write("again");
            })
            .waitUntil([&] { return view.Text4->text() == "beforeZagain"; })
            .then(stop);
        QVERIFY(testing::runWhileReceiving(connect, again, stop));
        QCOMPARE(statusWhileConnected, connected);
        QCOMPARE(f.logBytes(), QByteArray("beforeZagain"));
        QCOMPARE(view.Label8->text(), disconnected);
        // Still the one notice from the loss: neither the new connection nor the ordinary
        // disconnect adds another.
        QCOMPARE(f.services.notices.shown.size(), std::size_t(1));
        QVERIFY(f.services.messages.shown.empty());
    }

    // Each row ends the connection in the middle of a flood, at a moment the
    // port object holds bytes it has read: the log then holds every byte the
    // program took from the device, and the rest still waits at the port.
    void bytesAlreadyReadAreLoggedWhenTheConnectionEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("paneGoesOn");
        // The flag says whether the pane is compared with the log afterwards. The row that closes
        // the program leaves that comparison out.
        QTest::newRow("disconnect") << "disconnect" << true;
        QTest::newRow("view switch") << "switch" << true;
        QTest::newRow("close") << "close" << false;
    }
    void bytesAlreadyReadAreLoggedWhenTheConnectionEnds()
    {
        QFETCH(QString, ending);
        QFETCH(bool, paneGoesOn);
        TerminalFixture f;
        Flood flood(f.pty, numberedLines(8 * 1000 * 1000));
        int waitingAtTheEnd = 0;
        Script script;
        // Two conditions pick the moment: enough has been logged to be well into the flood, and
        // the port object holds at least two bytes. A single one would not do, as the loop holds a
        // lone byte back anyway.
        script.waitUntil([&] { return f.logBytes().size() > 100000 && waitingIn(f.form) >= 2; }).then([&] {
            waitingAtTheEnd = waitingIn(f.form);
            if (ending == "disconnect")
                f.form.Command4_Click();
            else if (ending == "switch")
                f.form.Command10_Click();
            else
                f.form.Command5_Click();
        });
        QVERIFY(f.receiveWhile(script));
        QVERIFY(!f.form.MSComm1->PortOpen());
        // Read only after the program has closed the port, or both would be taking bytes from the
        // same stream. What was logged and what is left here must then join up to the flood.
        const QByteArray unread = flood.unreadAtThePort(f.pty);
        const QByteArray logged = f.logBytes();
        QVERIFY2(waitingAtTheEnd >= 2, "nothing was waiting when the connection ended");
        QVERIFY2(!unread.isEmpty(), "the flood ended before the connection did");
        // Any byte taken from the device but not logged makes this sum too small. If 150,000 were
        // logged, 7,850,000 of the 8,000,000 must still be at the port.
        QCOMPARE(logged.size() + unread.size(), flood.bytes().size());
        QVERIFY2(logged + unread == flood.bytes(), "the log is not every byte read, in order");
        if (paneGoesOn)
            QVERIFY(f.form.Text4->text() == QString::fromLatin1(logged));
        QCOMPARE(f.services.endProgramCalls, ending == "close" ? 1 : 0);
    }

    // The dialog's new port number closes the port under the loop and opens
    // the new one: what the old one had read must not be dropped. Com2 names
    // the same device, so the stream goes on and the log ends up whole.
    void bytesAlreadyReadAreLoggedWhenTheDialogChangesThePort()
    {
        TerminalFixture f;
        f.pty.mapTo(f.services, 2);
        Flood flood(f.pty, numberedLines(8 * 1000 * 1000));
        int waitingAtTheChange = 0;
        bool reopened = false;
        Script script(30000);
        script.waitUntil([&] { return f.logBytes().size() > 100000 && waitingIn(f.form) >= 2; })
            .then([&] {
                waitingAtTheChange = waitingIn(f.form);
                windows::showProperties();
                frmProperties* dialog = windows::propertiesIfOpen();
                if (dialog == nullptr)
                    return;
                // The second entry is Com2, as the CommPort() check confirms. The dialog is used
                // inside a script step, so the port changes while the receive loop is still on the
                // stack and has to carry on with the new one.
                dialog->cboPort->setCurrentIndex(1);
                dialog->cmdOK_Click();
                reopened = f.form.MSComm1->PortOpen() && f.form.MSComm1->CommPort() == 2;
            })
            // Everything sent and read: the log holds what it will ever hold.
            .waitUntil([&] { return flood.done() && f.form.Text4->length() == f.logBytes().size(); })
            .pause(100)
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QVERIFY2(waitingAtTheChange >= 2, "nothing was waiting when the port changed");
        QVERIFY(reopened);
        QVERIFY(f.services.messages.shown.empty());
        const QByteArray logged = f.logBytes();
        // Comparing the pane's length with the log's size in the script works because the flood is
        // plain ASCII, one character for each byte. With GBK text the pane would be shorter and
        // the wait would not end.
        QCOMPARE(logged.size(), flood.bytes().size());
        QVERIFY2(logged == flood.bytes(), "the log is not every byte sent, in order");
        QVERIFY(f.form.Text4->text() == QString::fromLatin1(logged));
    }

    void portThatCannotBeOpenedLetsTheUserTryAgain()
    {
        TerminalFixture f;
        f.services.store("Ports", "Com1", f.services.programFolder() + "/no-such-device");
        f.form.Label8->setText("已断开");
        // Called directly and without a script: a failed open must not enter the receive loop,
        // which would keep this call from returning. The status set just before shows that the
        // failure leaves the text alone.
        f.form.Command1_Click();  // returns at once
        QCOMPARE(f.form.receiving, quint8(0));
        QCOMPARE(f.form.Label8->text(), QString("已断开"));
        QCOMPARE(int(f.services.messages.shown.size()), 1);
        QCOMPARE(f.services.messages.shown[0].icon, platform::MessageIcon::Exclamation);
        QVERIFY(f.services.messages.shown[0].text.contains("no-such-device"));
    }
};

QTEST_MAIN(ReceiveTest)
#include "tst_receive.moc"

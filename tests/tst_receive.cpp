// Connect, the receive loop, the daily log and disconnect, against a pty.

#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "settings/frmProperties.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/ReceivePane.h"
#include "terminal/Windows.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <ctime>
#include <limits>

using testing::Script;
using testing::TerminalFixture;

namespace {
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
}  // namespace

class ReceiveTest : public QObject {
    Q_OBJECT
private slots:
    void oneByteWaitsForASecondOne()
    {
        TerminalFixture f;
        QSignalSpy paneChanges(f.form.Text4, &terminal::ReceivePane::changed);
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
        QCOMPARE(paneChanges.count(), 1);  // one chunk
        QCOMPARE(f.form.bitCount, 16);
    }

    void chunksFollowEachOtherDirectly()
    {
        TerminalFixture f;
        Script script;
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
        connect(f.form.Text4, &terminal::ReceivePane::changed, &f.form,
                [&] { lampAtChunk << f.form.Shape6->fillColor(); });
        Script script;
        script.then([&] {
                  f.form.Shape6->setFillColor(0x008000);  // as a send leaves it
                  f.pty.write("AB");
              })
            .waitUntil([&] { return lampAtChunk.size() == 1; })
            .then([&] {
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
        QTest::newRow("ASCII") << QList<QByteArray>{"AB"} << "AB" << 16;
        QTest::newRow("GBK, two bytes a character") << QList<QByteArray>{"\xc4\xe3\xba\xc3"}
                                                    << QString::fromUtf8("你好") << 16;
        QTest::newRow("GBK and ASCII") << QList<QByteArray>{"x\xb4\xae\xbf\xda!"} << QString::fromUtf8("x串口!")
                                       << 32;
        // The first chunk holds half a character: it counts with the chunk that completes it.
        QTest::newRow("a character split across chunks") << QList<QByteArray>{"A\xc4", "\xe3" "B"}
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
            script.then([&, chunk] { f.pty.write(chunk); })
                .waitUntil([&, chunk] { return f.logBytes().endsWith(chunk); });
        }
        script.then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(f.form.Text4->text(), shown);
        QCOMPARE(f.form.bitCount, bits);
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
        script.then([&] {
                  f.form.Command1_Click();  // returns at once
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
        f.services.store("Ports", "Com3", f.services.programFolder() + "/no-such-device");
        bool closedByTheDialog = false;
        Script script;
        script.then([&] {
                  // A change to a port number that cannot be opened leaves the port closed.
                  windows::showProperties();
                  frmProperties* dialog = windows::propertiesIfOpen();
                  if (dialog == nullptr)
                      return;
                  dialog->cboPort->setCurrentIndex(2);
                  dialog->cmdOK_Click();
                  closedByTheDialog = !f.form.MSComm1->PortOpen() && f.form.receiving == 1;
              })
            .pause(30)  // passes on the closed port
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QVERIFY(closedByTheDialog);
        QCOMPARE(int(f.services.messages.shown.size()), 1);
        QCOMPARE(f.form.receiving, quint8(0));
        QVERIFY(!f.form.MSComm1->PortOpen());
        QCOMPARE(f.form.Label8->text(), QString("已连接"));
    }

    void connectInTheSameYieldAsTheDisconnectNestsANewLoop()
    {
        TerminalFixture f;
        QStringList order;
        Script script;
        script.then([&] {
                  // Both handled in one yield of the running loop.
                  QTimer::singleShot(0, &f.form, [&] { f.form.Command4_Click(); });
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
            const QString expected = f.form.Text4->text() + QString::fromLatin1(piece);
            script.then([&] { f.pty.write(piece); })
                .waitUntil([&] { return f.form.Text4->text() == expected; })
                .then([&] { f.form.Command4_Click(); });
            QVERIFY(f.receiveWhile(script));
        }
        QCOMPARE(f.form.Text4->text(), QString("ABCD"));
        QCOMPARE(f.form.bitCount, 32);
        QCOMPARE(f.logBytes(), QByteArray("ABCD"));
    }

    void logPathIsTrimmed()
    {
        TerminalFixture f;
        const QString path = f.services.programFolder() + "/trimmed.txt";
        f.form.Text1->setText("  " + path + "  ");
        Script script;
        script.then([&] { f.pty.write("AB"); })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] { f.form.Command4_Click(); });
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
        const qint32 start = std::numeric_limits<qint32>::max() - below;
        f.form.bitCount = start;
        Script script;
        script.then([&] { f.pty.write("AB"); })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] { f.form.Command4_Click(); });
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
            script.then([&, piece] {
                      sent += piece;
                      f.pty.write(piece);
                  })
                .waitUntil([&] { return f.logBytes() == sent; });
        }
        script.then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(f.logBytes(), pieces.join());
        QVERIFY(f.form.Text4->text().startsWith(QString::fromUtf8("x你好 ")));
    }

    void unwritableLogFolderStillShowsAndThenLogsAgain()
    {
        TerminalFixture f;
        const QString folder = f.services.programFolder() + "/later";
        const QString path = folder + "/log.txt";
        f.form.Text1->setText(path);
        Script script;
        script.then([&] { f.pty.write("AB"); })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] {
                QDir().mkpath(folder);
                f.pty.write("CD");
            })
            .waitUntil([&] { return f.form.Text4->text() == "ABCD"; })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("CD"));
    }

    void rolloverMovesOnAtTenPastMidnightOnly_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("0:09:59") << QTime(0, 9, 59) << false;
        QTest::newRow("0:10:00") << QTime(0, 10, 0) << true;
        QTest::newRow("0:10:01") << QTime(0, 10, 1) << false;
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
        QCOMPARE(f.form.Text1->text(),
                 movesOn ? f.services.programFolder() + "/2008315.txt" : QString("previous.txt"));
    }

    void vanishedDeviceNeitherCrashesNorSpins()
    {
        TerminalFixture f;
        double cpuDuringHangUp = 0;
        bool openAfterHangUp = true;
        Script script;
        script.then([&] { f.pty.write("before the hang-up"); })
            .waitUntil([&] { return f.form.Text4->text() == "before the hang-up"; })
            .then([&] { f.pty.closeDevice(); })
            .pause(100)
            .then([&] { cpuDuringHangUp = processCpuSeconds(); })
            .pause(1000)
            .then([&] {
                cpuDuringHangUp = processCpuSeconds() - cpuDuringHangUp;
                openAfterHangUp = f.form.MSComm1->PortOpen();
                f.form.Command4_Click();
            });
        QVERIFY(f.receiveWhile(script));
        QVERIFY(!openAfterHangUp);
        QCOMPARE(f.form.receiving, quint8(0));
        QCOMPARE(f.logBytes(), QByteArray("before the hang-up"));
        // A spinning loop would use the whole second.
        QVERIFY2(cpuDuringHangUp < 0.5, qPrintable(QString::number(cpuDuringHangUp)));
    }

    void portThatCannotBeOpenedLetsTheUserTryAgain()
    {
        TerminalFixture f;
        f.services.store("Ports", "Com1", f.services.programFolder() + "/no-such-device");
        f.form.Label8->setText("已断开");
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

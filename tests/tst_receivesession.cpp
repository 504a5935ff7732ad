// A receive session without a window, against a pty: the threshold of two
// characters, the count by characters, the log's exact bytes, what is taken
// when a connection ends, and the notice of a lack of memory.

#include "platform/DecodedText.h"
#include "platform/SerialControl.h"
#include "support/Pty.h"
#include "support/TestServices.h"
#include "terminal/DailyLog.h"
#include "terminal/ReceiveSession.h"

#include <QSignalSpy>
#include <QtTest>
#include <map>

using terminal::ReceiveSession;

namespace {

// What a window would do with the session's chunks, recorded.
struct RecordingWindow final : ReceiveSession::Window {
    QString path = QStringLiteral("/logs/2027111.txt");
    QList<qint64> counts;
    QStringList shown;

    QString logPath() const override { return path; }
    void countCharacters(qint64 characters) override { counts << characters; }
    void showChunk(const platform::DecodedText& chunk) override { shown << chunk.toString(); }
};

// A session on port 1, mapped to a pty, logging to files that live in
// memory; refusal, when set, is why every write fails.
struct Session {
    testing::TestServices services;
    testing::Pty pty;
    platform::SerialControl port;
    std::map<QString, QByteArray> files;
    QString refusal;
    terminal::DailyLog log{{}, [this](const QString& path, std::span<const QByteArrayView> pieces) {
                               if (!refusal.isEmpty())
                                   return platform::AppendResult{0, refusal};
                               platform::AppendResult result;
                               for (const QByteArrayView piece : pieces) {
                                   files[path] += piece;
                                   result.written += piece.size();
                               }
                               return result;
                           }};
    RecordingWindow window;
    ReceiveSession session{port, log, window};

    Session()
    {
        pty.mapTo(services, 1);
        port.setSettings(QStringLiteral("9600,n,8,1"));  // what a pty takes
    }

    // The device sends the bytes; true once the port holds them.
    bool send(const QByteArray& bytes)
    {
        QSignalSpy arrived(&port, &platform::SerialControl::dataArrived);
        return pty.write(bytes) && arrived.wait(2000);
    }

    QByteArray logged() const
    {
        const auto file = files.find(window.path);
        return file == files.end() ? QByteArray() : file->second;
    }
};

}  // namespace

class ReceiveSessionTest : public QObject {
    Q_OBJECT
private slots:
    void aSingleCharacterWaitsForASecond()
    {
        Session s;
        s.session.open();
        QVERIFY(s.send("A"));
        QVERIFY(!s.session.chunkWaiting());
        QVERIFY(s.send("B"));
        QVERIFY(s.session.chunkWaiting());
        s.session.takeChunk();
        QCOMPARE(s.window.shown, QStringList{"AB"});
        QCOMPARE(s.window.counts, QList<qint64>{2});
        QCOMPARE(s.logged(), QByteArray("AB"));
        QVERIFY(!s.session.chunkWaiting());
    }

    // The log gets the bytes as they came; the pane and the count get whole
    // characters, also of one split between two chunks.
    void theLogGetsTheBytesThePaneTheCharacters()
    {
        Session s;
        s.session.open();
        QVERIFY(s.send("A\xD6"));  // "A" and the first byte of 中
        s.session.takeChunk();
        QVERIFY(s.send("\xD0\xCE\xC4"));  // its second byte, then 文
        s.session.takeChunk();
        QCOMPARE(s.window.shown, (QStringList{"A", "中文"}));
        QCOMPARE(s.window.counts, (QList<qint64>{1, 2}));
        QCOMPARE(s.logged(), QByteArray("A\xD6\xD0\xCE\xC4"));
    }

    void eachChunkGoesToTheLogPathOfItsTime()
    {
        Session s;
        s.session.open();
        QVERIFY(s.send("AB"));
        s.session.takeChunk();
        s.window.path = QStringLiteral("/logs/2027112.txt");  // the rollover moved on meanwhile
        QVERIFY(s.send("CD"));
        s.session.takeChunk();
        QCOMPARE(s.files, (std::map<QString, QByteArray>{{"/logs/2027111.txt", "AB"}, {"/logs/2027112.txt", "CD"}}));
    }

    void aClosedPortGivesNothing()
    {
        Session s;
        QVERIFY(!s.session.chunkWaiting());
        s.session.takeChunk();
        QVERIFY(s.window.counts.isEmpty());
        QVERIFY(s.window.shown.isEmpty());
        QVERIFY(s.files.empty());
    }

    void aSingleByteIsTakenWhenTheConnectionEnds_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("to the log and the pane") << int(ReceiveSession::LogAndPane) << QStringList{"Z"};
        QTest::newRow("to the log only") << int(ReceiveSession::LogOnly) << QStringList();
    }
    void aSingleByteIsTakenWhenTheConnectionEnds()
    {
        QFETCH(int, destination);
        QFETCH(QStringList, shown);
        Session s;
        s.session.open();
        QVERIFY(s.send("Z"));
        s.session.closeAfterTaking(ReceiveSession::Destination(destination));
        QVERIFY(!s.port.PortOpen());
        QCOMPARE(s.logged(), QByteArray("Z"));
        QCOMPARE(s.window.counts, QList<qint64>{1});
        QCOMPARE(s.window.shown, shown);
    }

    void withNothingWaitingTheHeldBytesGetOneMoreTry_data()
    {
        QTest::addColumn<bool>("portOpen");
        QTest::newRow("port open") << true;
        QTest::newRow("port closed") << false;
    }
    void withNothingWaitingTheHeldBytesGetOneMoreTry()
    {
        QFETCH(bool, portOpen);
        Session s;
        s.session.open();
        s.refusal = QStringLiteral("No space left on device");
        QVERIFY(s.send("AB"));
        s.session.takeChunk();
        QCOMPARE(s.log.heldBytes(), 2);
        s.refusal.clear();
        if (!portOpen)
            s.port.setPortOpen(false);
        s.session.takeWhatWasRead(ReceiveSession::LogAndPane);
        QCOMPARE(s.logged(), QByteArray("AB"));
        QCOMPARE(s.log.heldBytes(), 0);
        QCOMPARE(s.window.shown, QStringList{"AB"});  // shown once, when it came
    }

    void aLackOfMemoryIsToldOnceAConnection()
    {
        Session s;
        s.session.open();
        s.session.tellOutOfMemory();
        s.session.tellOutOfMemory();
        QCOMPARE(s.services.notices.shown.size(), size_t(1));
        QCOMPARE(s.services.notices.shown[0].title, QString("Quorrel"));
        s.session.closeAfterTaking(ReceiveSession::LogAndPane);
        s.session.open();
        s.session.tellOutOfMemory();
        QCOMPARE(s.services.notices.shown.size(), size_t(2));
    }
};

QTEST_MAIN(ReceiveSessionTest)
#include "tst_receivesession.moc"

// Send, Enter and the Enter key in the send line: the small view's, and where
// the large view's differ.

#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/TextBox.h"
#include "support/TerminalFixture.h"
#include "terminal/CharacterCount.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"

#include <QtTest>
#include <limits>

using testing::TerminalFixture;
using testing::View;

namespace {
// Shape6 has this fill once a send command has got far enough to colour it. Its fill reads 0
// before that, so a test puts it back to 0 when it must see whether a second command colours it
// too.
constexpr unsigned int kGreen = 0x008000;

// Connected as far as sending cares: the flag set and the port open. The
// receive loop is not needed to send.
void connectForSending(TerminalFixture& f)
{
    // The port opens first because a refused open throws, and the flag then stays unset instead of
    // claiming a connection.
    f.view.MSComm1->setPortOpen(true);
    f.view.receiving = 1;
}

// The view's send and Enter commands.
void sendCommand(TerminalFixture& f)
{
    // large is null in the small view's fixture, so it decides whose handler runs. The views use
    // different handlers for send, while Enter is Command8_Click in both.
    if (f.large != nullptr)
        f.large->Label16_Click();
    else
        f.form.Command7_Click();
}
void enterCommand(TerminalFixture& f)
{
    if (f.large != nullptr)
        f.large->Command8_Click();
    else
        f.form.Command8_Click();
}
}  // namespace

// The sending tests build a fixture of their own, so nothing carries over from one data row to the
// next. They call the click handlers directly and then compare what a send leaves behind: the
// bytes at the pty, the text in Text2, the fill of Shape6 and bitCount.
class SendTest : public QObject {
    Q_OBJECT
private slots:
    void notReceivingNothingHappens_data() { testing::addViewRows(); }
    void notReceivingNothingHappens()
    {
        QFETCH(View, view);
        TerminalFixture f(view);
        // With the port open a write would succeed, so an empty pty at the end shows that the
        // receiving flag alone held back the commands, the key and the timer.
        f.view.MSComm1->setPortOpen(true);  // open, but not connected
        f.view.Text2->setText("kept");
        sendCommand(f);
        enterCommand(f);
        QTest::keyClick(f.view.Text2, Qt::Key_Return);
        if (view == View::Small)
            f.form.Timer4_Timer();  // the automatic send
        QCOMPARE(f.view.Text2->text(), QString("kept"));
        QCOMPARE(f.form.bitCount, 0);
        QCOMPARE(f.view.Shape6->fillColor(), 0u);
        // No byte may come, so the limit is 100 here and not the 2000 used where data is expected;
        // a longer one would slow down a passing run.
        QCOMPARE(f.pty.read(1, 100), QByteArray());
    }

    void sendWritesTheLineAndACarriageReturn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("written");
        // The count grows by 8 for each character of the line and 8 more for the line end: "ab"
        // gives (2 + 1) * 8 = 24.
        QTest::addColumn<int>("bitsAdded");
        // Nothing goes out for an empty line, yet the line end is still counted: (0 + 1) * 8 = 8.
        QTest::newRow("empty line writes nothing") << "" << QByteArray() << 8;
        QTest::newRow("two letters") << "ab" << QByteArray("ab\r") << 24;
        // Each character takes two bytes in GBK, so 11 bytes go out with the carriage return. The
        // count goes by characters, not bytes: (5 + 1) * 8 = 48.
        QTest::newRow("five Chinese characters")
            << QString::fromUtf8("你好你好你") << QByteArray("\xc4\xe3\xba\xc3\xc4\xe3\xba\xc3\xc4\xe3\r") << 48;
        QTest::newRow("a keyword is sent like any text") << "\\BIGMODE" << QByteArray("\\BIGMODE\r") << 72;
        // One character outside the Basic Multilingual Plane, two UTF-16 units;
        // GBK has no code for it.
        QTest::newRow("an emoji counts as one character")
            << QString::fromUtf8("a\U0001F600") << QByteArray("a?\r") << 24;
    }
    void sendWritesTheLineAndACarriageReturn()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, written);
        QFETCH(int, bitsAdded);
        TerminalFixture f;
        connectForSending(f);
        f.form.Text2->blockSignals(true);  // the keyword must not switch views here
        f.form.Text2->setText(line);
        f.form.Text2->blockSignals(false);
        f.form.Command7_Click();
        QCOMPARE(f.form.Text2->text(), QString());
        QCOMPARE(f.form.Shape6->fillColor(), kGreen);
        QCOMPARE(f.form.bitCount, bitsAdded);
        QCOMPARE(f.pty.read(written.size(), written.isEmpty() ? 100 : 2000), written);
    }

    void enterWritesOneCarriageReturnAndCountsNothing()
    {
        TerminalFixture f;
        connectForSending(f);
        f.form.Text2->setText("untouched");
        f.form.Command8_Click();
        QCOMPARE(f.pty.read(1, 2000), QByteArray("\r"));
        QCOMPARE(f.form.Text2->text(), QString("untouched"));
        QCOMPARE(f.form.bitCount, 0);
        QCOMPARE(f.form.Shape6->fillColor(), kGreen);
    }

    void enterKeySendsTheLineWithoutTheKey()
    {
        TerminalFixture f;
        connectForSending(f);
        QTest::keyClicks(f.form.Text2, "hi");
        QTest::keyClick(f.form.Text2, Qt::Key_Return);
        QCOMPARE(f.pty.read(3, 2000), QByteArray("hi\r"));
        QCOMPARE(f.form.Text2->text(), QString());
    }

    void sendAtTheCountLimit_data() { testing::addCountLimitRows(8); }  // an empty line
    void sendAtTheCountLimit()
    {
        QFETCH(qint32, below);
        QFETCH(bool, counted);
        TerminalFixture f;
        connectForSending(f);
        // An empty line adds 8, so with below at 8 the count goes from 2147483639 to exactly
        // 2147483647 and still fits. Where the sum would not fit, bitCount must stay at start and
        // not wrap round, and Shape6 turns green all the same.
        const qint32 start = std::numeric_limits<qint32>::max() - below;
        f.form.bitCount = start;
        f.form.Command7_Click();
        QCOMPARE(f.form.bitCount, counted ? std::numeric_limits<qint32>::max() : start);
        QCOMPARE(f.form.Shape6->fillColor(), kGreen);
    }

    void characterCountGoesByCodePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        // U+D83D U+DE00 are the two halves of U+1F600.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << "abc" << 3;
        QTest::newRow("Chinese") << QString::fromUtf8("你好") << 2;
        QTest::newRow("a pair") << QStringView(u"\xD83D\xDE00").toString() << 1;
        // The literal is cut before the b because a hex escape takes in as many hex digits as
        // follow, and b is one. Six UTF-16 units make four characters here: a, two pairs, b.
        QTest::newRow("pairs and letters") << QStringView(
                                                  u"a\xD83D\xDE00\xD83D\xDE00"
                                                  u"b")
                                                  .toString()
                                           << 4;
        QTest::newRow("a lone high half") << QStringView(
                                                 u"\xD83D"
                                                 u"a")
                                                 .toString()
                                          << 2;
        QTest::newRow("a lone low half") << QStringView(
                                                u"\xDE00"
                                                u"a")
                                                .toString()
                                         << 2;
        QTest::newRow("a lone low half after a letter") << QStringView(u"a\xDE00").toString() << 2;
        QTest::newRow("halves the wrong way round") << QStringView(u"\xDE00\xD83D").toString() << 2;
        // The first high half has no low half after it and counts alone; the second forms a pair
        // with the low half. That makes 1 + 1 = 2.
        QTest::newRow("a lone half before a pair") << QStringView(u"\xD83D\xD83D\xDE00").toString() << 2;
    }
    void characterCountGoesByCodePoints()
    {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QCOMPARE(terminal::characterCount(text), qsizetype(characters));
    }

    void refusedWriteKeepsTheLine()
    {
        TerminalFixture f;
        f.form.receiving = 1;  // connected, but the port was closed under it
        f.form.Text2->setText("kept");
        f.form.Command7_Click();
        QCOMPARE(f.form.Text2->text(), QString("kept"));
        QCOMPARE(f.form.Shape6->fillColor(), kGreen);
        // The four letters and the line end are counted, (4 + 1) * 8 = 40, although the write was
        // refused: the small view counts and colours before it writes, and clears the line after.
        QCOMPARE(f.form.bitCount, 40);
        // The send above left the fill green, so it is reset to show that Enter colours Shape6
        // after its write and not before.
        f.form.Shape6->setFillColor(0);
        f.form.Command8_Click();
        QCOMPARE(f.form.Shape6->fillColor(), 0u);  // stopped at the write
    }

    void largeViewSendsABareCarriageReturnForAnEmptyLine()
    {
        TerminalFixture f(View::Large);
        connectForSending(f);
        Form3& large = *f.large;
        // Text2 is still empty here. The small view would write nothing for it, the large view
        // sends the bare carriage return.
        large.Label16_Click();
        QCOMPARE(f.pty.read(1, 2000), QByteArray("\r"));
        QCOMPARE(large.Shape6->fillColor(), kGreen);
        QTest::keyClicks(large.Text2, "ok");
        QTest::keyClick(large.Text2, Qt::Key_Return);
        QCOMPARE(f.pty.read(3, 2000), QByteArray("ok\r"));
        QCOMPARE(large.Text2->text(), QString());
        large.Command8_Click();
        QCOMPARE(f.pty.read(1, 2000), QByteArray("\r"));
        QCOMPARE(f.form.bitCount, 0);  // the large view counts nothing
    }
};

QTEST_MAIN(SendTest)
#include "tst_send.moc"

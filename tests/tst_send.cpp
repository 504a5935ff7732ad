// Send, Enter and the Enter key in the send line, for the small view.

#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/TextBox.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/Windows.h"

#include <QtTest>
#include <limits>

using testing::TerminalFixture;

namespace {
constexpr unsigned int kGreen = 0x008000;

// Connected as far as sending cares: the flag set and the port open. The
// receive loop is not needed to send.
void connectForSending(TerminalFixture& f)
{
    f.form.MSComm1->setPortOpen(true);
    f.form.receiving = 1;
}

// The large view, loaded with the same stored settings and connected for sending.
Form3& connectLargeView()
{
    windows::showForm3();
    Form3& large = *windows::form3IfLoaded();
    large.MSComm1->setPortOpen(true);
    large.receiving = 1;
    return large;
}
}  // namespace

class SendTest : public QObject {
    Q_OBJECT
private slots:
    void notReceivingNothingHappens()
    {
        TerminalFixture f;
        f.form.MSComm1->setPortOpen(true);  // open, but not connected
        f.form.Text2->setText("kept");
        f.form.Command7_Click();
        f.form.Command8_Click();
        QTest::keyClick(f.form.Text2, Qt::Key_Return);
        f.form.Timer4_Timer();
        QCOMPARE(f.form.Text2->text(), QString("kept"));
        QCOMPARE(f.form.bitCount, 0);
        QCOMPARE(f.form.Shape6->fillColor(), 0u);
        QCOMPARE(f.pty.read(1, 100), QByteArray());
    }

    void sendWritesTheLineAndACarriageReturn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("bitsAdded");
        QTest::newRow("empty line writes nothing") << "" << QByteArray() << 8;
        QTest::newRow("two letters") << "ab" << QByteArray("ab\r") << 24;
        QTest::newRow("five Chinese characters") << QString::fromUtf8("你好你好你")
                                                 << QByteArray("\xc4\xe3\xba\xc3\xc4\xe3\xba\xc3\xc4\xe3\r") << 48;
        QTest::newRow("a keyword is sent like any text") << "\\BIGMODE" << QByteArray("\\BIGMODE\r") << 72;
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

    void sendThatWouldPassTheCountLimitLeavesItUnchanged()
    {
        TerminalFixture f;
        connectForSending(f);
        const qint32 sevenBelow = std::numeric_limits<qint32>::max() - 7;
        f.form.bitCount = sevenBelow;
        f.form.Command7_Click();
        QCOMPARE(f.form.bitCount, sevenBelow);
        QCOMPARE(f.form.Shape6->fillColor(), kGreen);
    }

    void refusedWriteKeepsTheLine()
    {
        TerminalFixture f;
        f.form.receiving = 1;  // connected, but the port was closed under it
        f.form.Text2->setText("kept");
        f.form.Command7_Click();
        QCOMPARE(f.form.Text2->text(), QString("kept"));
        QCOMPARE(f.form.Shape6->fillColor(), kGreen);
        QCOMPARE(f.form.bitCount, 40);
        f.form.Shape6->setFillColor(0);
        f.form.Command8_Click();
        QCOMPARE(f.form.Shape6->fillColor(), 0u);  // stopped at the write
    }

    void largeViewSendsABareCarriageReturnForAnEmptyLine()
    {
        TerminalFixture f;
        Form3& large = connectLargeView();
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

    void largeViewNotReceivingSendsNothing()
    {
        TerminalFixture f;
        Form3& large = connectLargeView();
        large.receiving = 0;
        large.Text2->setText("kept");
        large.Label16_Click();
        large.Command8_Click();
        QCOMPARE(large.Text2->text(), QString("kept"));
        QCOMPARE(f.pty.read(1, 100), QByteArray());
    }
};

QTEST_MAIN(SendTest)
#include "tst_send.moc"

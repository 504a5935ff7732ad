// The clock, the lamps, the live readouts and the automatic send of the small view.

#include "app/Windows.h"
#include "platform/Quandel.h"
#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/TextBox.h"
#include "platform/Timers.h"
#include "splash/Form2.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <limits>
#include <map>
#include <optional>

using testing::TerminalFixture;

namespace {
// Puts the clock just before a carry without running it there: reaching 23:59:59:9 by ticks would
// take 863,999 calls. The casts match the fields' widths, so a day count above 255 would wrap to a
// small one.
void setClock(Form1& form, int days, int hours, int minutes, int seconds, int tenths)
{
    form.swDays = quint8(days);
    form.swHours = quint8(hours);
    form.swMinutes = quint8(minutes);
    form.swSeconds = quint8(seconds);
    form.swTenths = qint16(tenths);
}

// Bytes sent to the device, readable in a failure message.
QString shown(const QByteArray& bytes) { return QString::fromLatin1(bytes).replace(QChar(13), QStringLiteral("\\r")); }
}  // namespace

// Ticks come in two ways. Calling a TimerN_Timer() handler directly gives an exact count without
// waiting, which the clock and lamp patterns need; waiting on timeout with a QSignalSpy also
// proves that the timer runs. Each test starts from a new TerminalFixture and sets the fields it
// depends on.
class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void clockCarriesThroughEveryField_data()
    {
        QTest::addColumn<QList<int>>("start");  // days, hours, minutes, seconds, tenths
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("10 ticks") << QList<int>{0, 0, 0, 0, 0} << 10 << "0:0:0:1:0";
        // A tick is a tenth of a second, so 600 ticks make 60 seconds, which carry into one minute
        // and leave seconds and tenths at 0.
        QTest::newRow("600 ticks") << QList<int>{0, 0, 0, 0, 0} << 600 << "0:0:1:0:0";
        QTest::newRow("day carry") << QList<int>{0, 23, 59, 59, 9} << 1 << "1:0:0:0:0";
        QTest::newRow("no leading zeros") << QList<int>{0, 1, 5, 8, 9} << 1 << "0:1:5:9:0";
        // The day field holds its largest quint8 value, so one more carry would not fit; the three
        // ticks must leave the text as it is instead of wrapping to day 0.
        QTest::newRow("the longest text stays") << QList<int>{255, 23, 59, 59, 9} << 3 << "255:23:59:59:9";
        QTest::newRow("last day") << QList<int>{254, 23, 59, 59, 9} << 1 << "255:0:0:0:0";
        // Up to the longest text the clock still runs, whichever field is short of it.
        QTest::newRow("last tenths") << QList<int>{255, 23, 59, 59, 0} << 9 << "255:23:59:59:9";
        // This row and the next two differ from the longest text in one field before the tenths,
        // so a stop that left out that field would freeze the clock too early.
        QTest::newRow("last second") << QList<int>{255, 23, 59, 58, 9} << 1 << "255:23:59:59:0";
        QTest::newRow("last minute") << QList<int>{255, 23, 58, 59, 9} << 1 << "255:23:59:0:0";
        QTest::newRow("last hour") << QList<int>{255, 22, 59, 59, 9} << 1 << "255:23:0:0:0";
    }
    void clockCarriesThroughEveryField()
    {
        QFETCH(QList<int>, start);
        QFETCH(int, ticks);
        QFETCH(QString, text);
        TerminalFixture f;
        setClock(f.form, start[0], start[1], start[2], start[3], start[4]);
        // With receiving at 0 the handler would not count, and the label would show dashes as in
        // the paused test.
        f.form.receiving = 1;
        for (int i = 0; i < ticks; ++i)
            f.form.Timer2_Timer();
        QCOMPARE(f.form.Label10->text(), text);
        QCOMPARE(f.form.Quandel1->value(), text);
    }

    // The label and the readout part ways when receiving is 0: Timer2_Timer writes dashes to
    // Label10 but leaves Quandel1 with the last counted time.
    void pausedClockKeepsTheReadoutAndResumes()
    {
        TerminalFixture f;
        QCOMPARE(f.form.Quandel1->value(), QString("0:0:0:0:0"));  // before the first connect
        f.form.Timer2_Timer();
        QCOMPARE(f.form.Label10->text(), QString("-:-:-:-:-"));

        setClock(f.form, 0, 0, 2, 5, 6);
        f.form.receiving = 1;
        f.form.Timer2_Timer();
        QCOMPARE(f.form.Quandel1->value(), QString("0:0:2:5:7"));
        f.form.receiving = 0;
        f.form.Timer2_Timer();
        f.form.Timer2_Timer();
        QCOMPARE(f.form.Label10->text(), QString("-:-:-:-:-"));
        QCOMPARE(f.form.Quandel1->value(), QString("0:0:2:5:7"));
        f.form.receiving = 1;
        f.form.Timer2_Timer();
        // Two ticks passed while paused, yet the readout moves on to 0:0:2:5:8 and not to
        // 0:0:2:6:0: time without reception is not counted.
        QCOMPARE(f.form.Quandel1->value(), QString("0:0:2:5:8"));
    }

    void heartbeatIsDarkRedOnEverySixthTick()
    {
        TerminalFixture f;
        QString pattern;
        for (int tick = 1; tick <= 12; ++tick) {
            f.form.Timer3_Timer();
            // Colours are numbers with blue in the high byte and red in the low one, so 0x000080
            // is a dark red. A '?' makes any third colour visible in the compared pattern instead
            // of letting it pass as dark.
            pattern += f.form.Shape5->fillColor() == 0x000080 ? 'R' : (f.form.Shape5->fillColor() == 0 ? '.' : '?');
        }
        // Lit at ticks 6 and 12 and black between, so at the 200 ms interval the lamp beats once
        // every 1.2 seconds.
        QCOMPARE(pattern, QString(".....R.....R"));
    }

    void largeViewClockAndLamps()
    {
        TerminalFixture f(testing::View::Large);
        Form3& large = *f.large;
        large.Timer2_Timer();
        // Unlike the small window, the large view shows zeros, not dashes, while it is not
        // receiving.
        QCOMPARE(large.Label10->text(), QString("0:0:0:0:0"));
        large.receiving = 1;
        for (int i = 0; i < 10; ++i)
            large.Timer2_Timer();
        QCOMPARE(large.Label10->text(), QString("0:0:0:1:0"));
        large.receiving = 0;
        large.Timer2_Timer();
        QCOMPARE(large.Label10->text(), QString("0:0:0:0:0"));  // paused, fields kept
        QCOMPARE(large.swSeconds, quint8(1));

        // Its 200 ms tick darkens the activity lamp, then beats.
        large.blinkCount = 5;
        large.Shape6->setFillColor(0x008000);
        // With blinkCount at 5 this call is the sixth of the beat, so one tick shows both effects.
        large.Timer3_Timer();
        QCOMPARE(large.Shape6->fillColor(), 0u);
        QCOMPARE(large.Shape5->fillColor(), 0x000080u);
    }

    void activityLampGoesDarkAtTheFirstResetTick()
    {
        TerminalFixture f;
        f.form.Shape6->setFillColor(0x0080FF);
        QSignalSpy reset(f.form.Timer5, &QTimer::timeout);
        QVERIFY(reset.wait(1000));
        QCOMPARE(f.form.Shape6->fillColor(), 0u);
    }

    void timersRunWithTheirIntervalsFromTheLoad()
    {
        TerminalFixture f;
        QCOMPARE(platform::timerInterval(f.form.Timer1), 51);
        QCOMPARE(platform::timerInterval(f.form.Timer2), 100);
        QCOMPARE(platform::timerInterval(f.form.Timer3), 200);
        // An interval of 0 means off: the automatic send waits for the first Command2_Click to
        // give it a period.
        QCOMPARE(platform::timerInterval(f.form.Timer4), 0);
        QCOMPARE(platform::timerInterval(f.form.Timer5), 80);
        QCOMPARE(platform::timerInterval(f.form.Timer7), 1);
        QCOMPARE(f.form.Timer7->timerType(), Qt::PreciseTimer);
    }

    void everyTimerIsPrecise_data()
    {
        QTest::addColumn<QString>("timer");
        // The rows carry names because QTest builds the table before the test body makes the
        // forms, when there are no timers to point to.
        for (const char* timer :
             {"Form1.Timer1", "Form1.Timer2", "Form1.Timer3", "Form1.Timer4", "Form1.Timer5", "Form1.Timer7",
              "Form3.Timer1", "Form3.Timer2", "Form3.Timer3", "Form2.Timer1", "Form2.Timer2"})
            QTest::newRow(timer) << QString(timer);
    }
    void everyTimerIsPrecise()
    {
        QFETCH(QString, timer);
        TerminalFixture f(testing::View::Large);
        const Form3& large = *f.large;
        const Form2& splash = *windows::form2IfLoaded();
        const std::map<QString, QTimer*> timers = {
            {"Form1.Timer1", f.form.Timer1}, {"Form1.Timer2", f.form.Timer2}, {"Form1.Timer3", f.form.Timer3},
            {"Form1.Timer4", f.form.Timer4}, {"Form1.Timer5", f.form.Timer5}, {"Form1.Timer7", f.form.Timer7},
            {"Form3.Timer1", large.Timer1},  {"Form3.Timer2", large.Timer2},  {"Form3.Timer3", large.Timer3},
            {"Form2.Timer1", splash.Timer1}, {"Form2.Timer2", splash.Timer2},
        };
        QTimer* const tested = timers.at(timer);
        QCOMPARE(tested->timerType(), Qt::PreciseTimer);
        // The automatic send at every step of its cycle.
        for (int click = 0; tested == f.form.Timer4 && click < 7; ++click) {
            // Seven clicks run once through the six periods and back to off. The type is checked
            // after each, since a step that set up the timer anew could fall back to Qt's coarse
            // default.
            f.form.Command2_Click();
            QCOMPARE(tested->timerType(), Qt::PreciseTimer);
        }
    }

    void refreshShowsTheLiveSettingsAndTheCount()
    {
        TerminalFixture f;
        f.form.bitCount = 1234;
        QSignalSpy refresh(f.form.Timer7, &QTimer::timeout);
        QVERIFY(refresh.wait(1000));
        QCOMPARE(f.form.Label12->text(), QString("9600,n,8,1"));
        QCOMPARE(f.form.Quandel2->value(), QString("1234"));
        f.form.MSComm1->setSettings("19200,n,8,2");
        QVERIFY(refresh.wait(1000));
        QCOMPARE(f.form.Label12->text(), QString("19200,n,8,2"));
    }

    void counterShowsEachNewCountAtTheNextTick()
    {
        TerminalFixture f;
        QCOMPARE(f.form.Quandel2->value(), QString("000000"));  // before the first tick
        f.form.Timer7_Timer();
        QCOMPARE(f.form.Quandel2->value(), QString("0"));
        // The settings text stays as it is meanwhile.
        for (const qint32 count : {8, 24, 24 + 16, std::numeric_limits<qint32>::max()}) {
            f.form.bitCount = count;
            f.form.Timer7_Timer();
            QCOMPARE(f.form.Quandel2->value(), QString::number(count));
            QCOMPARE(f.form.Label12->text(), QString("9600,n,8,1"));
        }
    }

    void stepCommandCyclesThroughTheSixPeriods()
    {
        TerminalFixture f;
        const QList<QPair<int, unsigned int>> steps = {
            {5000, 0x004000}, {2000, 0x008000}, {1000, 0x00C000}, {500, 0x00FF00},
            {100, 0x80FF80},  {1, 0xC0FFC0},    {0, 0x000000},    {5000, 0x004000},
        };
        for (int click = 0; click < steps.size(); ++click) {
            f.form.Command2_Click();
            // The step runs from 1 to 6 and returns to 0 on the seventh click: for click 6, (6 +
            // 1) % 7 is 0, with interval 0 and a black lamp, and click 7 starts again at 5000 ms.
            QCOMPARE(f.form.autoSendStep, quint8((click + 1) % 7));
            QCOMPARE(platform::timerInterval(f.form.Timer4), steps[click].first);
            QCOMPARE(f.form.Shape7->fillColor(), steps[click].second);
        }
    }

    void automaticSendNotConnectedKeepsTheLine()
    {
        TerminalFixture f;
        // The port is open but receiving stays 0, which shows that the timer handler goes by
        // receiving, not by the port, before it takes the line.
        f.form.MSComm1->setPortOpen(true);
        f.form.Text2->setText("waiting");
        for (int i = 0; i < 6; ++i)
            f.form.Command2_Click();  // 1 ms
        QSignalSpy ticks(f.form.Timer4, &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        QCOMPARE(f.form.Text2->text(), QString("waiting"));
        QCOMPARE(f.pty.read(1, 50), QByteArray());
    }

    void lineTypedWhileNotConnectedGoesOutAtTheFirstTickAfterConnect()
    {
        TerminalFixture f;
        for (int i = 0; i < 6; ++i)
            f.form.Command2_Click();  // 1 ms
        QTest::keyClicks(f.form.Text2, "waiting");
        QSignalSpy ticks(f.form.Timer4, &QTimer::timeout);
        while (ticks.count() < 3)
            QVERIFY(ticks.wait(1000));
        QCOMPARE(f.form.Text2->text(), QString("waiting"));

        // What the first tick while receiving leaves in the line.
        std::optional<QString> lineAfterFirstTick;
        // Qt calls slots in the order they were connected, so this one runs after the form's own,
        // made earlier, and sees the line as the handler left it. The optional, once filled, keeps
        // a later tick from replacing the first one's text.
        connect(f.form.Timer4, &QTimer::timeout, &f.form, [&] {
            if (f.form.receiving == 1 && !lineAfterFirstTick)
                lineAfterFirstTick = f.form.Text2->text();
        });
        QByteArray sent;
        testing::Script script(5000);
        script
            .waitUntil([&] {
                sent += f.pty.readAvailable();
                return sent.size() >= 8;
            })
            .pause(30)  // later ticks find the line empty and write nothing
            .then([&] { f.form.Command4_Click(); });
        const bool finished = f.receiveWhile(script);
        // Takes up whatever arrived after the last poll, so a stray extra carriage return would
        // fail the comparison.
        sent += f.pty.readAvailable();
        QVERIFY2(finished, qPrintable("the device received \"" + shown(sent) + "\" only"));
        QCOMPARE(sent, QByteArray("waiting\r"));
        QVERIFY(lineAfterFirstTick.has_value());
        QCOMPARE(*lineAfterFirstTick, QString());
    }

    void fastestStepSendsWhatIsTypedInPieces()
    {
        TerminalFixture f;
        const QStringList pieces = {"a", "bc", "d"};  // each typed between two ticks
        testing::Script script(5000);
        script.then([&] {
            for (int i = 0; i < 6; ++i)
                f.form.Command2_Click();  // 1 ms
        });
        for (const QString& piece : pieces) {
            // The piece is captured by value because the step runs after this loop has moved on.
            // Waiting for an empty line before the next piece makes each go out as a line of its
            // own.
            script.then([&, piece] { QTest::keyClicks(f.form.Text2, piece); }).waitUntil([&] {
                return f.form.Text2->text().isEmpty();
            });
        }
        script.pause(30).then([&] { f.form.Command4_Click(); });
        const bool finished = f.receiveWhile(script);
        const QByteArray sent = f.pty.read(9, finished ? 2000 : 100) + f.pty.readAvailable();
        QVERIFY2(finished, qPrintable("the line holds \"" + f.form.Text2->text() + "\", the device received \"" +
                                      shown(sent) + "\""));
        QCOMPARE(sent, QByteArray("a\rbc\rd\r"));
    }

    void automaticSendConnectedWithAnEmptyLineCountsOnly()
    {
        TerminalFixture f;
        f.form.MSComm1->setPortOpen(true);
        f.form.receiving = 1;
        f.form.Timer4_Timer();
        // The tick adds 8 to the count and lights the lamp even though no byte reaches the device.
        QCOMPARE(f.form.bitCount, 8);
        QCOMPARE(f.form.Shape6->fillColor(), 0x008000u);
        QCOMPARE(f.pty.read(1, 50), QByteArray());
    }

    void fastestStepSendsTheLineFollowedByACarriageReturn()
    {
        TerminalFixture f;
        f.form.MSComm1->setPortOpen(true);
        f.form.receiving = 1;
        for (int i = 0; i < 6; ++i)
            f.form.Command2_Click();
        f.form.Text2->setText("ping");
        QSignalSpy ticks(f.form.Timer4, &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        QCOMPARE(f.pty.read(5, 2000), QByteArray("ping\r"));
        QCOMPARE(f.form.Text2->text(), QString());
    }
};

QTEST_MAIN(ClockTest)
#include "tst_clock.moc"

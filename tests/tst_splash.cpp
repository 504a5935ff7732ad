// The splash screen: waiting, the growing step, the moves, the two clicks
// and the end of the slide.

#include "app/Windows.h"
#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Timers.h"
#include "platform/Twips.h"
#include "splash/Form2.h"
#include "support/TestServices.h"
#include "terminal/Form1.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// The window is reached through the windows functions, which hand out one shared instance. Tests
// work on that instance by reference and never delete it themselves; cleanup() calls destroyAll()
// for that.
Form2& loadedSplash()
{
    windows::showForm2();
    return *windows::form2IfLoaded();
}

// The splash the user skipped: two clicks, and the slide ends at the next tick.
Form2& skippedSplash()
{
    Form2& splash = loadedSplash();
    splash.Image2_Click();
    splash.Image2_Click();
    // The second click has already put the edge beyond the end, so a single tick finishes the
    // slide. Calling the handlers directly fixes the number of ticks, which the 1 ms timer would
    // leave to chance.
    splash.Timer2_Timer();
    return splash;
}

// The window stands on whole pixels of 15 twips, so the value read back is a multiple of 15. Any
// part of a step that did not fill a pixel is gone by then.
double left(const Form2& splash) { return platform::twipsLeft(&splash); }

// Where the window lands for a left edge in twips: the nearest whole pixel.
double onWholePixel(double twips) { return std::lround(twips / platform::kTwipsPerPixel) * platform::kTwipsPerPixel; }

// True only when the splash is hidden, the small window is shown and both timers report 0. This is
// the state after the event and says nothing about the order, which HideWatcher records.
bool ended(const Form2& splash)
{
    return !splash.isVisible() && windows::form1().isVisible() && platform::timerInterval(splash.Timer1) == 0 &&
           platform::timerInterval(splash.Timer2) == 0;
}

// Records, when the splash hides, whether the small window was already shown.
class HideWatcher : public QObject {
public:
    // Has to be created before the tick that may end the slide, or the hide goes unseen. Qt drops
    // the filter by itself when either object is destroyed.
    explicit HideWatcher(QWidget* watched) { watched->installEventFilter(this); }
    bool hidden = false;
    bool form1VisibleAtHide = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the first hide counts, so a later hide cannot overwrite what was seen when the
        // slide ended.
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            form1VisibleAtHide = windows::form1().isVisible();
        }
        // Returning false passes the event on, so watching does not change how the splash hides.
        return false;
    }
};

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row
// starts with new services and a newly loaded splash, at step 1 with no clicks counted.
class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void init() { services_ = std::make_unique<testing::TestServices>(); }
    void cleanup()
    {
        // The windows go first, while the services they were created under still exist.
        windows::destroyAll();
        services_.reset();
    }

    void loadStartsBothTimersAndWaits()
    {
        Form2& splash = loadedSplash();
        QCOMPARE(platform::timerInterval(splash.Timer1), 2000);
        QCOMPARE(platform::timerInterval(splash.Timer2), 1);
        QCOMPARE(splash.slideStep, QString("1"));
        QVERIFY(splash.isVisible());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.size(), QSize(798, 328));
        // The picture is two pixels wider than the window and starts 8 pixels above it. Its last
        // row is therefore 319, and window rows 320 to 327 lie below it.
        QCOMPARE(splash.Image1->pixmap().size(), QSize(800, 328));
        QCOMPARE(splash.Image1->geometry(), QRect(0, -8, 800, 328));

        // Waiting: slide ticks neither move the window nor grow the step.
        const double start = left(splash);
        for (int tick = 0; tick < 50; ++tick)
            splash.Timer2_Timer();
        QCOMPARE(left(splash), start);
        QCOMPARE(splash.slideStep, QString("1"));
        QCOMPARE(splash.slideEnabled, quint8(0));

        splash.Timer1_Timer();
        QCOMPARE(splash.slideEnabled, quint8(1));
        // The first tick after the delay already grows the step, although a move of one twip is
        // too small to shift the window by a pixel.
        splash.Timer2_Timer();
        QCOMPARE(splash.slideStep, QString("1.0618"));
    }

    void stepGrowsByTheFactorAsText()
    {
        Form2& splash = loadedSplash();
        platform::setTwipsLeft(&splash, 0);
        splash.Timer1_Timer();
        splash.Timer2_Timer();
        QCOMPARE(splash.slideStep, QString("1.0618"));
        splash.Timer2_Timer();
        QCOMPARE(splash.slideStep, QString("1.12741924"));
        splash.Timer2_Timer();
        QCOMPARE(splash.slideStep, QString("1.197093749032"));

        // Later steps: 1.0618 to the power n, in plain decimal of at most 15
        // significant digits with no trailing zeros.
        const QRegularExpression plainDecimal(QStringLiteral("^[1-9][0-9]*\\.[0-9]*[1-9]$"));
        for (int n = 4; n <= 60; ++n) {
            // Going back to 0 before each tick keeps the edge far from the end, so that only the
            // step builds up. By n = 60 it is about 36.5 twips.
            platform::setTwipsLeft(&splash, 0);
            splash.Timer2_Timer();
            const QString text = splash.slideStep;
            QVERIFY2(plainDecimal.match(text).hasMatch(), qPrintable(text));
            // The value is at least 1, so there is no leading zero and the digits left without the
            // point are all significant.
            QVERIFY2(QString(text).remove('.').size() <= 15, qPrintable(text));
            // Each tick rounds the step to 15 digits and the next one starts from that text, so
            // errors add up: at most about 5e-15 per step, or 3e-13 after 60, which is within the
            // tolerance.
            QVERIFY(std::abs(text.toDouble() / std::pow(1.0618, n) - 1.0) < 1e-12);
        }
    }

    void tickMovesByTheStepOnWholePixels_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("step");
        QTest::newRow("first step is lost within a pixel") << 0.0 << "1";
        // 3007.4 / 15 is 200.49, so the edge falls back to 3000. With 7.6 in the next row it is
        // 200.51, and the edge lands on 3015.
        QTest::newRow("just under half a pixel") << 3000.0 << "7.4";
        QTest::newRow("just over half a pixel") << 3000.0 << "7.6";
        QTest::newRow("several pixels, rounded up") << 3000.0 << "100";
        QTest::newRow("several pixels, rounded down") << 3000.0 << "97.2";
        // An exact tie: -1447.5 / 15 is -96.5, and lround takes halves away from zero, so the
        // expected edge is -1455 and not -1440.
        QTest::newRow("negative start") << -1500.0 << "52.5";
        QTest::newRow("last pixel below the end") << 19980.0 << "15";
    }
    void tickMovesByTheStepOnWholePixels()
    {
        QFETCH(double, start);
        QFETCH(QString, step);
        Form2& splash = loadedSplash();
        platform::setTwipsLeft(&splash, start);
        splash.slideStep = step;
        splash.Image2_Click();
        splash.Timer2_Timer();
        QCOMPARE(left(splash), onWholePixel(start + step.toDouble()));
        // The step grows even when the move was lost in rounding. Without that, a slide starting
        // at 1 twip would never leave its first pixel.
        QCOMPARE(splash.slideStep, QString::number(step.toDouble() * 1.0618, 'g', 15));
        QVERIFY(splash.isVisible());
    }

    void slideEndsInTheTickThatCarriesTheEdgeBeyond19999_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("ends");
        // 19995 and 20010 are the whole-pixel edges on either side of 19999.
        QTest::newRow("lands on 19995") << 19950.0 << "45" << false;
        // 19998 / 15 is 1333.2, which rounds back to 19995. The limit is compared with the edge
        // where the window really stands, not with the unrounded sum.
        QTest::newRow("stays on 19995") << 19995.0 << "3" << false;
        QTest::newRow("lands on 20010") << 19995.0 << "15" << true;
        QTest::newRow("lands far beyond") << 15000.0 << "6000.5" << true;
    }
    void slideEndsInTheTickThatCarriesTheEdgeBeyond19999()
    {
        QFETCH(double, start);
        QFETCH(QString, step);
        QFETCH(bool, ends);
        Form2& splash = loadedSplash();
        HideWatcher watcher(&splash);
        platform::setTwipsLeft(&splash, start);
        splash.slideStep = step;
        splash.Timer1_Timer();
        splash.Timer2_Timer();
        QCOMPARE(left(splash), onWholePixel(start + step.toDouble()));
        QCOMPARE(ended(splash), ends);
        QCOMPARE(watcher.hidden, ends);
        QCOMPARE(watcher.form1VisibleAtHide, ends);
        if (!ends) {
            QVERIFY(splash.isVisible());
            QVERIFY(!windows::form1().isVisible());
            // An unfinished slide must keep its timer running, or the splash would stop halfway.
            QCOMPARE(platform::timerInterval(splash.Timer2), 1);
        }
    }

    void edgeAtOrBeyondTheLimitEndsWithoutAMove()
    {
        Form2& splash = loadedSplash();
        platform::setTwipsLeft(&splash, 30000);
        splash.Timer1_Timer();
        // Here the limit is met before any move, so edge and step stay as they were. The row that
        // lands on 20010 ends within its own tick, so the edge matters both before and after the
        // move.
        splash.Timer2_Timer();
        QCOMPARE(left(splash), 30000.0);
        QCOMPARE(splash.slideStep, QString("1"));
        QVERIFY(ended(splash));
    }

    void firstClickStartsAndStartDelayChangesNothingAfter()
    {
        Form2& splash = loadedSplash();
        platform::setTwipsLeft(&splash, 3000);
        // A real mouse event on the click surface, so the connection to the handler is tested as
        // well as the handler.
        QTest::mouseClick(splash.Image2, Qt::LeftButton, {}, QPoint(400, 100));
        QCOMPARE(splash.clickCount, quint8(1));
        QCOMPARE(splash.slideEnabled, quint8(1));
        QCOMPARE(left(splash), 3000.0);

        splash.slideStep = QStringLiteral("30");
        splash.Timer2_Timer();
        QCOMPARE(left(splash), 3030.0);

        // Timer1 goes on firing after a click has started the slide. Its late ticks must neither
        // move the window nor count as clicks.
        splash.Timer1_Timer();
        splash.Timer1_Timer();
        QCOMPARE(splash.slideEnabled, quint8(1));
        QCOMPARE(splash.clickCount, quint8(1));
        QCOMPARE(left(splash), 3030.0);
        // 30 * 1.0618, a single growth: only the one slide tick changed the step.
        QCOMPARE(splash.slideStep, QString("31.854"));
    }

    void secondClickEndsTheSlideAtTheNextTick()
    {
        Form2& splash = loadedSplash();
        HideWatcher watcher(&splash);
        platform::setTwipsLeft(&splash, 3000);
        QTest::mouseClick(splash.Image2, Qt::LeftButton, {}, QPoint(400, 100));
        splash.Timer2_Timer();
        const QString stepBefore = splash.slideStep;
        // The nearest pixel to 20000 would be 19995, which is not beyond 19999, and the next tick
        // would slide on. Rounding up to 20010 is what lets that tick end the slide.
        QTest::mouseClick(splash.Image2, Qt::LeftButton, {}, QPoint(700, 20));
        QCOMPARE(splash.clickCount, quint8(2));
        // 20000 twips is between pixels; the edge goes to the next whole one.
        QCOMPARE(left(splash), 20010.0);
        QVERIFY(splash.isVisible());

        splash.Timer2_Timer();
        QCOMPARE(left(splash), 20010.0);
        QCOMPARE(splash.slideStep, stepBefore);
        QVERIFY(ended(splash));
        QVERIFY(watcher.form1VisibleAtHide);
    }

    void clicksAfterTheSecondChangeNothing()
    {
        Form2& splash = skippedSplash();
        QVERIFY(ended(splash));
        windows::showForm2();  // as the large view's load shows it again
        // Wherever it stands then (a whole pixel beyond the end), later clicks leave it there.
        platform::setTwipsLeft(&splash, 25005);
        const QString step = splash.slideStep;
        // Starts at 3 because skippedSplash() has already used two clicks.
        for (int click = 3; click <= 5; ++click) {
            splash.Image2_Click();
            QCOMPARE(int(splash.clickCount), click);
            QCOMPARE(left(splash), 25005.0);
            QVERIFY(splash.isVisible());
            QCOMPARE(platform::timerInterval(splash.Timer1), 0);
            QCOMPARE(platform::timerInterval(splash.Timer2), 0);
        }
        QCOMPARE(splash.slideStep, step);
    }

    void captionLine()
    {
        Form2& splash = loadedSplash();
        QCOMPARE(splash.windowTitle(), QString("Velmo终端 Ver2.1"));
        const QLabel* caption = splash.Label1;
        QCOMPARE(caption->text(), QString("これプログラミングは試みに整理する"));
        QCOMPARE(caption->geometry(), QRect(8, 296, 313, 33));  // 120, 4440; 4695 x 495 twips
        // QFont::family() returns the name that was asked for, so this holds even where the font
        // is not installed.
        QCOMPARE(caption->font().family(), QString("宋体"));
        QCOMPARE(caption->font().pixelSize(), 16);  // 12 points
        QVERIFY(!caption->font().bold());
        QCOMPARE(caption->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(caption->palette().color(QPalette::WindowText), platform::bgr(0x0080FF));
        // A QLabel does not paint its own background by default; without this flag the Window
        // colour checked next would not show.
        QVERIFY(caption->autoFillBackground());
        QCOMPARE(caption->palette().color(QPalette::Window), platform::bgr(0x000000));
    }

    void clickOnTheCaptionLineIsNotCounted()
    {
        Form2& splash = loadedSplash();
        // The caption line lies above the click surface, which covers the rest.
        QCOMPARE(splash.childAt(splash.Label1->geometry().center()), splash.Label1);
        QCOMPARE(splash.childAt(400, 100), splash.Image2);
        // Row 320 is just below the picture, and x = 790 is to the right of the caption, so the
        // click surface reaches further down than the picture.
        QCOMPARE(splash.childAt(790, 320), splash.Image2);

        QTest::mouseClick(splash.Label1, Qt::LeftButton);
        QTest::mouseClick(splash.Label1, Qt::LeftButton);
        QCOMPARE(splash.clickCount, quint8(0));
        QCOMPARE(splash.slideEnabled, quint8(0));
        const double start = left(splash);
        // Had a click got through, this tick would have grown the step.
        splash.Timer2_Timer();
        QCOMPARE(left(splash), start);
    }

    void showingAgainAfterTheEndOnlyShows()
    {
        Form2& splash = skippedSplash();
        QVERIFY(ended(splash));
        const double endEdge = left(splash);
        const QString step = splash.slideStep;

        windows::showForm2();
        // The same instance comes back and its load step does not run again: the timers stay at 0
        // and the step keeps its last value.
        QCOMPARE(windows::form2IfLoaded(), &splash);
        QVERIFY(splash.isVisible());
        QCOMPARE(left(splash), endEdge);
        QCOMPARE(splash.slideStep, step);
        QCOMPARE(platform::timerInterval(splash.Timer1), 0);
        QCOMPARE(platform::timerInterval(splash.Timer2), 0);

        // A click there only counts.
        splash.Image2_Click();
        QCOMPARE(splash.clickCount, quint8(3));
        QCOMPARE(left(splash), endEdge);
    }

    void firstShowingCentresOnTheScreen()
    {
        Form2& splash = loadedSplash();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QRect::center() gives whole pixels, so centres of odd and even sizes can differ by one.
        QVERIFY(std::abs(splash.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(splash.frameGeometry().center().y() - screen.center().y()) <= 1);
    }

    // The real timers: without a click the start delay fires before the first
    // move, and the slide runs to its end on its own.
    void realTimersSlideToTheEndAfterTheDelay()
    {
        Form2& splash = loadedSplash();
        QSignalSpy delayTicks(splash.Timer1, &QTimer::timeout);
        QSignalSpy slideTicks(splash.Timer2, &QTimer::timeout);
        int delayTicksAtFirstMove = -1;
        const double start = left(splash);
        // The first visible move comes well after the delay tick: steps under 7.5 twips are lost
        // in rounding, and the 35th moving tick is the first above that, with 1.0618 to the power
        // 34, about 7.68.
        connect(splash.Timer2, &QTimer::timeout, &splash, [&] {
            if (delayTicksAtFirstMove < 0 && left(splash) != start)
                delayTicksAtFirstMove = static_cast<int>(delayTicks.size());
        });

        HideWatcher watcher(&splash);
        QEventLoop loop;
        QTimer poll;
        // Polling instead of quitting from the hide event lets the tick that hides the splash
        // finish first, so ended() sees the final state.
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (watcher.hidden)
                loop.quit();
        });
        poll.start(10);
        // An upper limit: if the slide never ends, the loop still returns and the next check fails
        // instead of hanging.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();

        QVERIFY(watcher.hidden);
        QVERIFY(ended(splash));
        QCOMPARE(delayTicksAtFirstMove, 1);
        // The spy also counts the ticks that did nothing during the start delay.
        QVERIFY(slideTicks.size() > 100);
        QVERIFY(left(splash) > 19999.0);
    }

private:
    std::unique_ptr<testing::TestServices> services_;
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"

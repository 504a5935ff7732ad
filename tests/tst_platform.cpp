// The small platform pieces the windows stand on.

#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Files.h"
#include "platform/TextBox.h"
#include "platform/Timers.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void colorsAreBlueGreenRed()
    {
        QCOMPARE(platform::bgr(0x0080FF), QColor(255, 128, 0));
        QCOMPARE(platform::bgr(0x000080), QColor(128, 0, 0));
    }

    void negativeSizesAreRefused()
    {
        QWidget widget;
        QVERIFY(platform::setTwipsGeometry(&widget, 150, 300, 1500, 450));
        QCOMPARE(widget.geometry(), QRect(10, 20, 100, 30));
        QVERIFY(!platform::setTwipsWidth(&widget, -15));
        QVERIFY(!platform::setTwipsHeight(&widget, -1));
        QVERIFY(!platform::setTwipsGeometry(&widget, 0, 0, -1, 10));
        QCOMPARE(widget.geometry(), QRect(10, 20, 100, 30));
        QVERIFY(platform::setTwipsWidth(&widget, 0));
        QCOMPARE(widget.width(), 0);
    }

    void intervalZeroStopsATimer_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::newRow("precise") << false;
        QTest::newRow("exact") << true;
    }
    void intervalZeroStopsATimer()
    {
        QFETCH(bool, exact);
        QObject owner;
        QTimer* timer = exact ? platform::makeExactTimer(&owner, 1) : platform::makeTimer(&owner, 1);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        platform::setTimerInterval(timer, 0);
        QVERIFY(!timer->isActive());
        QCOMPARE(platform::timerInterval(timer), 0);
        platform::setTimerInterval(timer, 5000);
        QCOMPARE(platform::timerInterval(timer), 5000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);  // long periods too
    }

    void exactTimerTicksAtEachPeriodItIsGiven()
    {
        QObject owner;
        QTimer* timer = platform::makeExactTimer(&owner, 0);
        QSignalSpy ticks(timer, &QTimer::timeout);
        for (const int period : {20, 30, 1, 25}) {
            platform::setTimerInterval(timer, period);
            QCOMPARE(platform::timerInterval(timer), period);
            const qsizetype before = ticks.count();
            while (ticks.count() < before + 3)
                QVERIFY(ticks.wait(1000));
        }
        platform::setTimerInterval(timer, 0);
        const qsizetype stopped = ticks.count();
        QTest::qWait(100);
        QCOMPARE(ticks.count(), stopped);
    }

    void settingTheSameTextStillCountsAsAChange()
    {
        platform::LineTextBox box;
        QSignalSpy changes(&box, &platform::LineTextBox::changed);
        box.setTextChanging("\\BIGMODE");
        box.setTextChanging("\\BIGMODE");
        QCOMPARE(changes.count(), 2);
    }

    void aDoubleClickIsOneClick()
    {
        platform::ClickLabel label("开始");
        label.resize(60, 20);
        QSignalSpy clicks(&label, &platform::ClickLabel::clicked);
        // What the window system delivers: press, release, press, double-click, release.
        const QPoint middle = label.rect().center();
        QTest::mouseClick(&label, Qt::LeftButton, {}, middle);
        QTest::mousePress(&label, Qt::LeftButton, {}, middle);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(middle), label.mapToGlobal(QPointF(middle)),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &doubleClick);
        QTest::mouseRelease(&label, Qt::LeftButton, {}, middle);
        QCOMPARE(clicks.count(), 1);
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicks.count(), 2);
    }

    void appendKeepsTheBytesExactly()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("log.txt");
        QVERIFY(platform::appendToFile(path, QByteArray("\xc4\xe3\r\n", 4)));
        QVERIFY(platform::appendToFile(path, QByteArray("\0\xff", 2)));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("\xc4\xe3\r\n\0\xff", 6));
        QVERIFY(!platform::appendToFile(folder.filePath("missing/log.txt"), "x"));
        QVERIFY(!platform::appendToFile(QString(), "x"));
    }

    void storeReadsHandEditedListsAsOneText()
    {
        QTemporaryDir folder;
        platform::IniUserSettings store(folder.path());
        QFile ini(store.filePath("Quorrel"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Properties]\nSettings=9600,n,8,1\n");
        ini.close();
        QCOMPARE(store.get("Quorrel", "Properties", "Settings", "default"), QString("9600,n,8,1"));
        QCOMPARE(store.get("Quorrel", "Properties", "CommPort", "1"), QString("1"));
        QVERIFY(store.save("Quorrel", "Properties", "Settings", "19200,e,7,1"));
        QCOMPARE(store.get("Quorrel", "Properties", "Settings", "default"), QString("19200,e,7,1"));
    }
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"

// The segment readout: its value is held the moment it is set, while its
// painting keeps to the screen's frame rate and still ends on the latest value.

#include "platform/FramePacer.h"
#include "platform/Quandel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace {

// Counts a widget's paints; `serial`, shared with the sets, orders the two.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, int& serial) : serial_(serial) { widget->installEventFilter(this); }
    int paints = 0;
    int lastPaintSerial = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastPaintSerial = ++serial_;
        }
        return false;
    }

private:
    int& serial_;
};

QImage looks(QWidget& widget) { return widget.grab().toImage(); }

}  // namespace

class ReadoutTest : public QObject {
    Q_OBJECT
private slots:
    void aBurstOfSetsPaintsAtMostOnceAFrameAndEndsOnTheLastValue_data()
    {
        QTest::addColumn<bool>("asNumber");
        QTest::addColumn<QString>("designText");
        QTest::newRow("bit counter") << true << "000000";
        QTest::newRow("clock") << false << "0:0:0:0:0";
    }

    void aBurstOfSetsPaintsAtMostOnceAFrameAndEndsOnTheLastValue()
    {
        QFETCH(bool, asNumber);
        QFETCH(QString, designText);
        platform::Quandel readout(designText, 4);
        readout.resize(120, 30);
        readout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&readout));
        QTest::qWait(3 * platform::FramePacer::kFrameMs);  // the first showing's paints are over

        int serial = 0;
        PaintCounter counter(&readout, serial);
        int set = 0;
        int lastSetSerial = 0;
        bool heldAtOnce = true;
        QString last;
        // A set on every tick of a 1 ms timer, as the bit counter's refresh does.
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QEventLoop burst;
        QElapsedTimer elapsed;
        connect(&ticks, &QTimer::timeout, &burst, [&] {
            ++set;
            last = asNumber ? QString::number(set) : QStringLiteral("0:0:0:%1:%2").arg(set / 10).arg(set % 10);
            if (asNumber)
                readout.setValue(static_cast<qint32>(set));
            else
                readout.setValue(last);
            lastSetSerial = ++serial;
            heldAtOnce = heldAtOnce && readout.value() == last;
            if (elapsed.elapsed() >= 300)
                burst.quit();
        });
        elapsed.start();
        ticks.start(1);
        burst.exec();
        ticks.stop();
        const qint64 burstMs = elapsed.elapsed();
        const int paintsInBurst = counter.paints;

        QVERIFY(heldAtOnce);
        QVERIFY2(paintsInBurst <= burstMs / platform::FramePacer::kFrameMs + 2,
                 qPrintable(QStringLiteral("%1 paints for %2 sets in %3 ms").arg(paintsInBurst).arg(set).arg(burstMs)));
        QVERIFY2(paintsInBurst >= 2, "the readout follows while its value keeps changing");

        // After the frame the screen shows the last value: a readout given only
        // that value looks the same.
        platform::Quandel reference(designText, 4);
        reference.resize(readout.size());
        reference.setValue(last);
        QTRY_VERIFY(counter.lastPaintSerial > lastSetSerial);
        QTRY_COMPARE(looks(readout), looks(reference));
    }
};

QTEST_MAIN(ReadoutTest)
#include "tst_readout.moc"

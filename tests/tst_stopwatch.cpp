// The elapsed-time clock's arithmetic without a window: the carry through
// every field, the longest text, and the text itself.

#include "terminal/Stopwatch.h"

#include <QtTest>

namespace {

// The five clock fields, as a window holds them, and a stopwatch on them.
struct Clock {
    // The day count is an unsigned byte, so it can hold 255 at most, which is why the limit tested
    // below begins with 255.
    qint16 tenths = 0;
    quint8 seconds = 0;
    quint8 minutes = 0;
    quint8 hours = 0;
    quint8 days = 0;
    // The arguments run from tenths up to days, the reverse of the order that set() and fields()
    // use. A tick changes these very members, so fields() reads the result with nothing to copy
    // back.
    terminal::Stopwatch stopwatch{tenths, seconds, minutes, hours, days};

    // Days, hours, minutes, seconds, tenths.
    void set(const QList<int>& fields)
    {
        // The list needs five entries, and the casts narrow without a check: 256 days would become
        // 0.
        days = quint8(fields[0]);
        hours = quint8(fields[1]);
        minutes = quint8(fields[2]);
        seconds = quint8(fields[3]);
        tenths = qint16(fields[4]);
    }
    // Same order as set(), so a row's "after" list can be compared as it stands.
    QList<int> fields() const { return {days, hours, minutes, seconds, tenths}; }
};

}  // namespace

class StopwatchTest : public QObject {
    Q_OBJECT
private slots:
    void tickCarriesThroughEveryField_data()
    {
        QTest::addColumn<QList<int>>("start");  // days, hours, minutes, seconds, tenths
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QString>("text");
        QTest::newRow("a tenth") << QList<int>{0, 0, 0, 0, 0} << 1 << QList<int>{0, 0, 0, 0, 1} << "0:0:0:0:1";
        QTest::newRow("to a second") << QList<int>{0, 0, 0, 0, 9} << 1 << QList<int>{0, 0, 0, 1, 0} << "0:0:0:1:0";
        QTest::newRow("to a minute") << QList<int>{0, 0, 0, 59, 9} << 1 << QList<int>{0, 0, 1, 0, 0} << "0:0:1:0:0";
        QTest::newRow("to an hour") << QList<int>{0, 0, 59, 59, 9} << 1 << QList<int>{0, 1, 0, 0, 0} << "0:1:0:0:0";
        QTest::newRow("to a day") << QList<int>{0, 23, 59, 59, 9} << 1 << QList<int>{1, 0, 0, 0, 0} << "1:0:0:0:0";
        // 600 tenths are 60 seconds, so the carry into minutes comes from a long run of ticks,
        // passing through 59 carries into seconds on the way.
        QTest::newRow("600 ticks") << QList<int>{0, 0, 0, 0, 0} << 600 << QList<int>{0, 0, 1, 0, 0} << "0:0:1:0:0";
        QTest::newRow("no leading zeros") << QList<int>{0, 1, 5, 8, 9} << 1 << QList<int>{0, 1, 5, 9, 0} << "0:1:5:9:0";
        // 254 + 1 is the last day carry that still fits the byte.
        QTest::newRow("to the last day") << QList<int>{254, 23, 59, 59, 9} << 1 << QList<int>{255, 0, 0, 0, 0}
                                         << "255:0:0:0:0";
        // From 58.0 seconds, 19 tenths lead to 59.9: ten reach 59.0 and nine more fill the tenths.
        QTest::newRow("up to the longest text")
            << QList<int>{255, 23, 59, 58, 0} << 19 << QList<int>{255, 23, 59, 59, 9} << "255:23:59:59:9";
        // A tick at the limit has to leave all five fields alone; a plain carry would take the day
        // byte from 255 round to 0.
        QTest::newRow("the longest text stays")
            << QList<int>{255, 23, 59, 59, 9} << 3 << QList<int>{255, 23, 59, 59, 9} << "255:23:59:59:9";
    }
    void tickCarriesThroughEveryField()
    {
        QFETCH(QList<int>, start);
        QFETCH(int, ticks);
        QFETCH(QList<int>, after);
        QFETCH(QString, text);
        Clock clock;
        clock.set(start);
        // Ticks are called directly, so the result depends on their number and not on real time.
        for (int i = 0; i < ticks; ++i)
            clock.stopwatch.tick();
        QCOMPARE(clock.fields(), after);
        QCOMPARE(clock.stopwatch.text(), text);
    }

    void atTheLimitOnlyWhenEveryFieldIsThere_data()
    {
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<bool>("atLimit");
        // The one row at the limit. Each row after it lowers a single field by one, so a check
        // that forgot a field would fail on that field's row.
        QTest::newRow("the longest text") << QList<int>{255, 23, 59, 59, 9} << true;
        QTest::newRow("a day short") << QList<int>{254, 23, 59, 59, 9} << false;
        QTest::newRow("an hour short") << QList<int>{255, 22, 59, 59, 9} << false;
        QTest::newRow("a minute short") << QList<int>{255, 23, 58, 59, 9} << false;
        QTest::newRow("a second short") << QList<int>{255, 23, 59, 58, 9} << false;
        QTest::newRow("a tenth short") << QList<int>{255, 23, 59, 59, 8} << false;
    }
    void atTheLimitOnlyWhenEveryFieldIsThere()
    {
        QFETCH(QList<int>, fields);
        QFETCH(bool, atLimit);
        Clock clock;
        clock.set(fields);
        QCOMPARE(clock.stopwatch.atLimit(), atLimit);
    }

    // The fields stay the window's: what the window holds is what ticks on.
    void worksOnTheFieldsItWasGiven()
    {
        Clock clock;
        clock.set({3, 4, 5, 6, 7});
        QCOMPARE(clock.stopwatch.text(), QString("3:4:5:6:7"));
        clock.stopwatch.tick();
        // Read from the member itself, not through the stopwatch: a stopwatch working on its own
        // copy would leave 7 here.
        QCOMPARE(clock.tenths, qint16(8));
        QCOMPARE(clock.stopwatch.text(), QString("3:4:5:6:8"));
    }
};

QTEST_MAIN(StopwatchTest)
#include "tst_stopwatch.moc"

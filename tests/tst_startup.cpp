// Start-up and shutdown: the daily log name, the log date at load, the load
// step with the stored settings, and the close commands.

#include "app/Windows.h"
#include "platform/EventLoop.h"
#include "platform/SerialControl.h"
#include "splash/Form2.h"
#include "support/SettingsFaults.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/LogFileName.h"
#include "terminal/ReceivePane.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using terminal::logDateAtLoad;
using terminal::LogFileName;
using terminal::TerminalView;

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row, also when a failed check has left the test function early, so no window
    // carries its labels or port state into the next row.
    void cleanup() { windows::destroyAll(); }

    void logFileNameHasNoLeadingZeros_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("9 November") << QDate(2007, 11, 9) << "2007119.txt";
        // Gives the same name as the row above: without leading zeros, 9 November and 19 January
        // both become 119. The name therefore does not identify a day uniquely, and the test holds
        // it to that.
        QTest::newRow("19 January") << QDate(2007, 1, 19) << "2007119.txt";
        QTest::newRow("1 March") << QDate(2008, 3, 1) << "200831.txt";
        QTest::newRow("31 December") << QDate(2007, 12, 31) << "20071231.txt";
    }
    void logFileNameHasNoLeadingZeros()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        // The expected path starts with the program folder of these services, so they must exist
        // before LogFileName is called.
        testing::TestServices services;
        QCOMPARE(LogFileName(date), services.programFolder() + "/" + name);
    }

    void logDateAtLoadUsesYesterdayUntilTenPast_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("logDate");
        const QDate march15(2008, 3, 15);
        // Midnight to the second counts as today. Only 0:00:01 to 0:09:59 belong to yesterday's
        // log, and the rows stand on both sides of each boundary.
        QTest::newRow("0:00:00 today") << QTime(0, 0, 0) << march15 << march15;
        QTest::newRow("0:00:01 yesterday") << QTime(0, 0, 1) << march15 << march15.addDays(-1);
        QTest::newRow("0:05:00 yesterday") << QTime(0, 5, 0) << march15 << QDate(2008, 3, 14);
        QTest::newRow("0:09:59 yesterday") << QTime(0, 9, 59) << march15 << march15.addDays(-1);
        QTest::newRow("0:10:00 today") << QTime(0, 10, 0) << march15 << march15;
        QTest::newRow("13:45:10 today") << QTime(13, 45, 10) << march15 << march15;
        // The step back has to follow the calendar: 2008 is a leap year, so the day before 1 March
        // is 29 February. The next row crosses a year.
        QTest::newRow("1 March leap year") << QTime(0, 5, 0) << QDate(2008, 3, 1) << QDate(2008, 2, 29);
        QTest::newRow("1 January") << QTime(0, 5, 0) << QDate(2008, 1, 1) << QDate(2007, 12, 31);
    }
    void logDateAtLoadUsesYesterdayUntilTenPast()
    {
        QFETCH(QTime, time);
        QFETCH(QDate, today);
        QFETCH(QDate, logDate);
        // The time goes in as text in the form timeText() gives, such as "0:05:00", so the two
        // functions must agree on that form.
        QCOMPARE(logDateAtLoad(terminal::timeText(time), today), logDate);
    }

    void timeTextHasNoLeadingZeroHour()
    {
        // Only the hour loses its leading zero; minutes and seconds keep two digits.
        QCOMPARE(terminal::timeText(QTime(0, 5, 0)), QString("0:05:00"));
        QCOMPARE(terminal::timeText(QTime(13, 7, 9)), QString("13:07:09"));
    }

    void loadStepAppliesStoredSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<QString>("label4");
        QTest::addColumn<QString>("label6");
        // Empty settings mean that nothing is stored at all, so the three label columns hold the
        // defaults.
        QTest::newRow("empty store") << ""
                                     << ""
                                     << ""
                                     << "2400,e,7,1"
                                     << "1"
                                     << "0";
        QTest::newRow("stored values") << "9600,n,8,1"
                                       << "3"
                                       << "2"
                                       << "9600,n,8,1"
                                       << "3"
                                       << "2";
        // Besides the parity letter, this row uses the highest port and flow control values that
        // load: 17 and 4 are refused in the test of unusable values.
        QTest::newRow("upper-case parity read back lower") << "9600,N,8,1"
                                                           << "16"
                                                           << "3"
                                                           << "9600,n,8,1"
                                                           << "16"
                                                           << "3";
    }
    void loadStepAppliesStoredSettings()
    {
        QFETCH(QString, settings);
        QFETCH(QString, port);
        QFETCH(QString, flow);
        testing::TestServices services;
        // Five past midnight on 15 March, inside the ten minutes that still belong to the day
        // before. That is why the log name expected below is 2008314.txt.
        services.clock.set(QDateTime(QDate(2008, 3, 15), QTime(0, 5, 0)));
        // Leaves the store untouched for the first row; storing empty strings would be a different
        // case from having no entries.
        if (!settings.isEmpty()) {
            services.store("Properties", "Settings", settings);
            services.store("Properties", "CommPort", port);
            services.store("Properties", "Handshaking", flow);
        }
        Form1& form = windows::form1();
        form.Form_Load();

        QTEST(form.Label2->text(), "label2");
        QTEST(form.Label4->text(), "label4");
        QTEST(form.Label6->text(), "label6");
        // The labels must show what the control holds, not the stored text: "9600,N,8,1" goes in
        // and both sides read "9600,n,8,1".
        QCOMPARE(form.MSComm1->Settings(), form.Label2->text());
        QCOMPARE(QString::number(form.MSComm1->CommPort()), form.Label4->text());
        QCOMPARE(QString::number(form.MSComm1->Handshaking()), form.Label6->text());
        QCOMPARE(form.Text1->text(), services.programFolder() + "/2008314.txt");
        QVERIFY(services.messages.shown.empty());
        // Hidden until the splash has slid away; the splash is up.
        QVERIFY(!form.isVisible());
        QVERIFY(windows::form2IfLoaded() && windows::form2IfLoaded()->isVisible());
        QVERIFY(!form.MSComm1->PortOpen());
    }

    void unusableStoredValueIsReportedAndTheDefaultKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("port not a number") << "CommPort"
                                           << "abc";
        // 70000 fits no 16-bit integer, signed or unsigned, while 17 in the next row is a proper
        // number that is merely too high. Both must end in the same way.
        QTest::newRow("port out of 16 bits") << "CommPort"
                                             << "70000";
        QTest::newRow("port out of range") << "CommPort"
                                           << "17";
        QTest::newRow("flow not a number") << "Handshaking"
                                           << "x";
        QTest::newRow("flow out of range") << "Handshaking"
                                           << "4";
        QTest::newRow("settings refused") << "Settings"
                                          << "9600,x,8,1";
        QTest::newRow("settings too short") << "Settings"
                                            << "9600";
    }
    void unusableStoredValueIsReportedAndTheDefaultKept()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        testing::TestServices services;
        // Only one key is stored, so exactly one message is due, and the other two labels show
        // defaults because they have no entry.
        services.store("Properties", key, text);
        Form1& form = windows::form1();
        form.Form_Load();

        QCOMPARE(int(services.messages.shown.size()), 1);
        QCOMPARE(services.messages.shown[0].icon, platform::MessageIcon::Exclamation);
        QCOMPARE(services.messages.shown[0].title, QString("Quorrel"));
        QVERIFY(!services.messages.shown[0].text.isEmpty());
        QCOMPARE(form.Label2->text(), QString("2400,e,7,1"));
        QCOMPARE(form.Label4->text(), QString("1"));
        QCOMPARE(form.Label6->text(), QString("0"));
        // A bad value does not stop the load: the splash still comes up after the message.
        QVERIFY(windows::form2IfLoaded() && windows::form2IfLoaded()->isVisible());
    }

    void longStoredValueIsShortenedInItsBox_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        const QString megabyte(1 << 20, QLatin1Char('7'));
        QTest::newRow("port number") << "CommPort" << megabyte;
        QTest::newRow("flow control") << "Handshaking" << megabyte;
        QTest::newRow("settings, one field") << "Settings" << megabyte;
        // Cut by six characters to make room for ",n,8,1", so the whole value is again 1048576
        // characters, of which the speed field has 1048570.
        QTest::newRow("settings, long speed") << "Settings" << megabyte.left((1 << 20) - 6) + ",n,8,1";
    }
    void longStoredValueIsShortenedInItsBox()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        testing::TestServices services;
        services.store("Properties", key, text);
        windows::form1().Form_Load();

        QCOMPARE(int(services.messages.shown.size()), 1);
        const QString shown = services.messages.shown[0].text;
        QVERIFY2(shown.size() < 200, qPrintable(shown.left(200)));
        // The box may quote only the first 60 characters, followed by an ellipsis and the full
        // length.
        QVERIFY2(shown.contains(QString(60, QLatin1Char('7')) + "… ("), qPrintable(shown));
        // The length told is that of the part at fault. With the long speed that is the speed
        // field alone, 1048570, hence the 6 taken off; in the other rows it is the whole value,
        // 1048576.
        QVERIFY2(shown.contains(
                     QString::number(key == "Settings" && text.endsWith(",n,8,1") ? text.size() - 6 : text.size()) +
                     " characters in all)"),
                 qPrintable(shown));
    }

    void unreadableSettingsFileIsToldOnceAndTheDefaultsUsed_data()
    {
        QTest::addColumn<testing::SettingsFault>("fault");
        QTest::newRow("a folder") << testing::SettingsFault::FileIsAFolder;
        QTest::newRow("a FIFO") << testing::SettingsFault::FileIsAFifo;
    }
    void unreadableSettingsFileIsToldOnceAndTheDefaultsUsed()
    {
        QFETCH(testing::SettingsFault, fault);
        testing::TestServices services;
        // Must stay in scope to the end of the test, because the later reads below are meant to
        // meet the same fault.
        testing::SettingsFaultFixture broken(services, fault, {});
        Form1& form = windows::form1();
        form.Form_Load();  // a FIFO read as a file would hold the start here

        QCOMPARE(int(services.messages.shown.size()), 1);
        QCOMPARE(services.messages.shown[0].text,
                 QString("Cannot read the settings file %1: %2\nThe program goes on with the default settings.")
                     .arg(services.settingsFilePath(), broken.reason()));
        QCOMPARE(services.messages.shown[0].icon, platform::MessageIcon::Exclamation);
        QCOMPARE(services.messages.shown[0].title, QString("Quorrel"));
        QCOMPARE(form.Label2->text(), QString("2400,e,7,1"));
        QCOMPARE(form.Label4->text(), QString("1"));
        QCOMPARE(form.Label6->text(), QString("0"));
        QVERIFY(windows::form2IfLoaded() && windows::form2IfLoaded()->isVisible());

        // Later reads go on quietly with the defaults.
        QCOMPARE(platform::SerialControl::devicePath(1), QString("/dev/ttyS0"));
        windows::showForm3();
        QVERIFY(windows::form3IfLoaded());
        QCOMPARE(windows::form3IfLoaded()->Label2->text(), QString("2400,e,7,1"));
        // Still the one message from the load, although the device path and the third window have
        // been asked for since.
        QCOMPARE(int(services.messages.shown.size()), 1);
    }

    void closeCommandClosesThePortAndEnds()
    {
        testing::TerminalFixture f;
        // Opened first, so that finding it closed afterwards proves the command did it.
        f.form.MSComm1->setPortOpen(true);
        f.form.Command5_Click();
        QVERIFY(!f.form.MSComm1->PortOpen());
        // The test services count the request to end the program, so the test process itself goes
        // on.
        QCOMPARE(f.services.endProgramCalls, 1);
    }

    // Either window closed from inside its receive loop.
    void closingWhileReceivingEndsTheLoopAtOnce_data() { testing::addViewRows(); }
    // Runs once for each view that addViewRows() lists, since both windows share this behaviour
    // through TerminalView.
    void closingWhileReceivingEndsTheLoopAtOnce()
    {
        QFETCH(testing::View, view);
        testing::TerminalFixture f(view);
        TerminalView& window = f.view;
        quint8 receivingBeforeClose = 0;
        bool openBeforeClose = false;
        testing::Script script(5000);
        script.pause(50).then([&] {
            // The values are only stored here and checked after the loop: a failing QVERIFY inside
            // the lambda would return from the lambda, not from the test.
            receivingBeforeClose = window.receiving;
            openBeforeClose = window.MSComm1->PortOpen();
            window.close();  // Form_Unload
            // Arrives after the end: nothing may reach the log or the pane.
            f.pty.write("late");
        });
        QVERIFY(f.receiveWhile(script));
        // Shows that the close really came while the loop was receiving with the port open;
        // otherwise the checks below would prove nothing.
        QCOMPARE(receivingBeforeClose, quint8(1));
        QVERIFY(openBeforeClose);
        // Exactly once: the close and the end of the loop must not both ask for the program to
        // end.
        QCOMPARE(f.services.endProgramCalls, 1);
        QVERIFY(!window.MSComm1->PortOpen());
        QCOMPARE(window.Text4->text(), QString());
        // Nothing was received before the close, so a log file could only come from the late
        // bytes.
        QVERIFY(!QFile::exists(window.Text1->text()));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"

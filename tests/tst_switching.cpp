// Switching between the small and the large view: the keywords, typing and
// pasting, the large-view button, switching while connected and not, the
// first switch that loads the large view, and what each view keeps.

#include "app/Windows.h"
#include "platform/Clickable.h"
#include "platform/SerialControl.h"
#include "platform/TextBox.h"
#include "splash/Form2.h"
#include "support/Checked.h"
#include "support/Pty.h"
#include "support/Script.h"
#include "support/TestServices.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/ReceivePane.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <array>
#include <functional>

using terminal::TerminalView;

namespace {

// The program once its splash has slid away: the small view loaded and shown.
Form1& startedSmallView()
{
    // The small view is loaded before it is shown, and what it takes from the stored settings it
    // takes here. A test that wants other settings in the small view must store them before
    // calling this.
    Form1& small = windows::form1();
    small.Form_Load();
    // Hidden by hand instead of waiting for the slide. A later test relies on the splash being
    // hidden here, so that it can see the first switch show it again.
    if (Form2* splash = windows::form2IfLoaded())
        splash->hide();
    windows::showForm1();
    return small;
}

Form3& switchedToLargeView(Form1& small)
{
    // The button's click leaves "\BIGMODE" in the small view's line, so tests that go on from here
    // start with that text and not with an empty line.
    small.Command10_Click();
    // Dereferenced without a check: the click must have loaded the large view by the time it
    // returns.
    return *windows::form3IfLoaded();
}

std::array<int, 5> clockOf(const TerminalView& view)
{
    // Days first, tenths last, each widened to int so that two readings compare as whole arrays.
    return {view.swDays, view.swHours, view.swMinutes, view.swSeconds, view.swTenths};
}

// Connects the view, lets its clock run a few tenths, then types the keyword
// from inside the receive loop; true once the switch has ended the loop. If
// it does not, the stop command ends it after a while.
bool switchWhileReceiving(TerminalView& view, const std::function<void()>& connectCommand,
                          const std::function<void()>& stopCommand, const QString& keyword)
{
    testing::Script script;
    // Waiting for three tenths proves that the clock was really running before the switch, so a
    // later check that it stands still means something.
    script.waitUntil([&] { return view.receiving == 1 && view.swTenths >= 3; })
        .then([&] { view.Text2->setText(keyword); })
        .waitUntil([&] { return view.receiving == 0; });
    return testing::runWhileReceiving(connectCommand, script, stopCommand);
}

void verifyClockStaysPaused(const TerminalView& view)
{
    // Taken before the wait below, as the value that must survive it.
    const std::array<int, 5> paused = clockOf(view);
    QSignalSpy ticks(view.Timer2, &QTimer::timeout);
    // The view's timer has to fire three times after the reading, so an unchanged clock shows that
    // ticks were ignored and not that none came. Each wait gives up after a second. A failing
    // QVERIFY returns from this helper only, so a caller that must stop has to test for the
    // failure itself.
    while (ticks.count() < 3)
        QVERIFY(ticks.wait(1000));
    QCOMPARE(clockOf(view), paused);
}

}  // namespace

class SwitchingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, not just after each test. Without it, a large view
    // loaded by one row would still be there in the next, and the check that a line which is no
    // keyword loads nothing would fail. The test's local services are already gone when it runs.
    void cleanup() { windows::destroyAll(); }

    void keywordIsTheWholeLine_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("switches");
        QTest::newRow("small \\large") << "small"
                                       << "\\large" << true;
        QTest::newRow("small \\bigmode") << "small"
                                         << "\\bigmode" << true;
        // This keyword has no backslash, while its counterpart in the large view, "\mode=small",
        // needs one. Rows further down check both the other way round.
        QTest::newRow("small mode=big") << "small"
                                        << "mode=big" << true;
        // Capitals count as a spelling of their own. The mixed-case rows below must not switch, so
        // the comparison cannot simply ignore case.
        QTest::newRow("small \\BIGMODE") << "small"
                                         << "\\BIGMODE" << true;
        QTest::newRow("small other case") << "small"
                                          << "\\Large" << false;
        QTest::newRow("small mixed case") << "small"
                                          << "\\BigMode" << false;
        QTest::newRow("small blank before") << "small"
                                            << " \\large" << false;
        QTest::newRow("small blank after") << "small"
                                           << "\\large " << false;
        QTest::newRow("small text before") << "small"
                                           << "go \\large" << false;
        // The line begins with a complete keyword, but it is set in one go, so "\large" never
        // stands there alone. Typed letter by letter, the same text would switch at its "e".
        QTest::newRow("small text after") << "small"
                                          << "\\largest" << false;
        QTest::newRow("small with a backslash added") << "small"
                                                      << "\\mode=big" << false;
        // Each view answers to its own keywords, so the other view's word is ordinary text here.
        QTest::newRow("small the other view's keyword") << "small"
                                                        << "\\lite" << false;
        QTest::newRow("large \\lite") << "large"
                                      << "\\lite" << true;
        QTest::newRow("large \\litemode") << "large"
                                          << "\\litemode" << true;
        QTest::newRow("large \\mode=small") << "large"
                                            << "\\mode=small" << true;
        QTest::newRow("large \\LITEMODE") << "large"
                                          << "\\LITEMODE" << true;
        QTest::newRow("large other case") << "large"
                                          << "\\Lite" << false;
        QTest::newRow("large mixed case") << "large"
                                          << "\\LiteMode" << false;
        QTest::newRow("large blank before") << "large"
                                            << " \\lite" << false;
        QTest::newRow("large blank after") << "large"
                                           << "\\lite " << false;
        QTest::newRow("large text before") << "large"
                                           << "x\\litemode" << false;
        QTest::newRow("large text after") << "large"
                                          << "\\mode=small!" << false;
        QTest::newRow("large without its backslash") << "large"
                                                     << "mode=small" << false;
        QTest::newRow("large the other view's keyword") << "large"
                                                        << "\\large" << false;
    }
    void keywordIsTheWholeLine()
    {
        QFETCH(QString, view);
        QFETCH(QString, line);
        QFETCH(bool, switches);
        testing::TestServices services;
        Form1& small = startedSmallView();
        TerminalView* from = &small;
        // For the large view the switch has already happened once through the button, so the small
        // view is loaded but hidden when the line is set.
        if (view == "large")
            from = &switchedToLargeView(small);

        // Replaces the whole line in a single change, as pasting over it does.
        from->Text2->setText(line);

        QCOMPARE(from->isVisible(), !switches);
        QCOMPARE(from->Text2->text(), line);  // the switch leaves the line alone
        if (view == "small") {
            // Still null for the rows that must not switch, which is why the visibility check
            // below tests the pointer first.
            Form3* large = windows::form3IfLoaded();
            QCOMPARE(large != nullptr, switches);  // loaded by the first switch only
            QCOMPARE(large && large->isVisible(), switches);
        } else {
            // The small view was hidden on the way to the large one, so it is visible here only if
            // the line switched back.
            QCOMPARE(small.isVisible(), switches);
        }
    }

    void keywordTypedLetterByLetterSwitchesAtItsLastLetter_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("keyword");
        // The list for the large view further down leaves out "\litemode": typing it would already
        // switch at "\lite", so it has a test of its own. "\LITEMODE" can stay, because "\LITE" in
        // capitals does not switch.
        for (const char* keyword : {"\\large", "\\bigmode", "mode=big", "\\BIGMODE"})
            QTest::newRow(keyword) << "small" << keyword;
        for (const char* keyword : {"\\lite", "\\mode=small", "\\LITEMODE"})
            QTest::newRow(keyword) << "large" << keyword;
    }
    void keywordTypedLetterByLetterSwitchesAtItsLastLetter()
    {
        QFETCH(QString, view);
        QFETCH(QString, keyword);
        testing::TestServices services;
        Form1& small = startedSmallView();
        TerminalView* from = &small;
        if (view == "large")
            from = &switchedToLargeView(small);

        // Types all but the last letter, for example "\larg" of "\large". The view has to stay,
        // which shows that no shorter beginning of the keyword is enough.
        QTest::keyClicks(from->Text2, keyword.chopped(1));
        QVERIFY(from->isVisible());
        QTest::keyClicks(from->Text2, keyword.right(1));
        QVERIFY(from->isHidden());
        // The finished keyword is neither cleared nor cut short by the switch.
        QCOMPARE(from->Text2->text(), keyword);
    }

    void liteModeSwitchesAtLiteWhenTypedAndWholeWhenPasted()
    {
        testing::TestServices services;
        Form1& small = startedSmallView();
        Form3& large = switchedToLargeView(small);

        QTest::keyClicks(large.Text2, "\\lit");
        QVERIFY(large.isVisible());
        QTest::keyClicks(large.Text2, "e");  // "\lite" is complete: the rest of "\litemode" comes too late
        QVERIFY(large.isHidden());
        QVERIFY(small.isVisible());
        // The line ends where the switch happened, with nothing added or removed.
        QCOMPARE(large.Text2->text(), QString("\\lite"));

        switchedToLargeView(small);
        // Coming back, the line still holds the typed "\lite". Emptying it is a change of text
        // too, and must not switch.
        large.Text2->clear();
        QVERIFY(large.isVisible());
        // Set as a whole, the line goes from empty to "\litemode" without passing through "\lite",
        // so here the longer keyword does the switching.
        large.Text2->setText("\\litemode");
        QVERIFY(large.isHidden());
        QVERIFY(small.isVisible());
    }

    void switchWhileConnectedLeavesTheViewDisconnected()
    {
        testing::TestServices services;
        testing::Pty pty;
        QVERIFY(pty.isValid());
        // Port 1 is what the small view uses when no port is stored, so the test stores the line
        // settings alone.
        pty.mapTo(services, 1);
        services.store("Properties", "Settings", "9600,n,8,1");
        Form1& small = startedSmallView();

        // If the keyword fails to end the loop, the stop command does so later and the result is
        // false. The test then fails here instead of hanging.
        QVERIFY(switchWhileReceiving(
            small, [&] { small.Command1_Click(); }, [&] { small.Command4_Click(); }, "\\large"));
        Form3& large = *windows::form3IfLoaded();
        // The view that was left must have closed everything itself: loop ended, port shut, status
        // text written.
        QCOMPARE(small.receiving, quint8(0));
        QVERIFY(!small.MSComm1->PortOpen());
        QCOMPARE(small.Label8->text(), QString("已断开"));
        QVERIFY(small.isHidden());
        QVERIFY(large.isVisible());
        // The connection is not handed over. The large view opens with no loop running, its port
        // closed and no status text.
        QCOMPARE(large.receiving, quint8(0));
        QVERIFY(!large.MSComm1->PortOpen());
        QCOMPARE(large.Label8->text(), QString());
        CHECKED(verifyClockStaysPaused(small));

        // The same round in the other direction, on the same port, which the small view has closed
        // by now.
        QVERIFY(switchWhileReceiving(
            large, [&] { large.Label13_Click(); }, [&] { large.Label14_Click(); }, "\\lite"));
        QCOMPARE(large.receiving, quint8(0));
        QVERIFY(!large.MSComm1->PortOpen());
        QCOMPARE(large.Label8->text(), QString("端口关闭！"));
        QVERIFY(large.isHidden());
        QVERIFY(small.isVisible());
        // Coming back does not reconnect the small view, and its status is still the one written
        // when it was left.
        QCOMPARE(small.receiving, quint8(0));
        QVERIFY(!small.MSComm1->PortOpen());
        QCOMPARE(small.Label8->text(), QString("已断开"));
        CHECKED(verifyClockStaysPaused(large));
        // The clock had counted at least three tenths while connected, yet after the switch its
        // label reads zero.
        QCOMPARE(large.Label10->text(), QString("0:0:0:0:0"));
    }

    void switchWhileNotConnectedChangesNoStatus()
    {
        testing::TestServices services;
        Form1& small = startedSmallView();
        // A marker no status message would contain, so a status written by mistake shows up as a
        // changed text.
        small.Label8->setText("unchanged");
        Form3& large = switchedToLargeView(small);
        large.Label8->setText("unchanged too");
        large.Text2->setText("\\lite");
        // The button left "\BIGMODE" in this line, so this keyword is a real change of text. Both
        // directions are now covered without a connection.
        small.Text2->setText("mode=big");
        QVERIFY(large.isVisible());
        QCOMPARE(small.Label8->text(), QString("unchanged"));
        QCOMPARE(large.Label8->text(), QString("unchanged too"));
    }

    void firstSwitchLoadsTheLargeViewAndLaterOnesOnlyShowIt()
    {
        testing::TestServices services;
        Form1& small = startedSmallView();
        Form2* splash = windows::form2IfLoaded();
        QVERIFY(splash && splash->isHidden());
        // Noted before the switch, to show later that the splash comes back in the same place and
        // does not start its slide again.
        const QPoint splashPlace = splash->pos();
        // Stored after the small view loaded: only the large view's load reads them.
        services.store("Properties", "Settings", "9600,n,8,1");
        services.store("Properties", "CommPort", "3");
        services.store("Properties", "Handshaking", "2");
        services.clock.set(QDateTime(QDate(2008, 3, 15), QTime(13, 45, 10)));

        // The large view does not exist until this line, so its load falls after the settings and
        // the date stored above.
        small.Text2->setText("\\large");
        Form3* large = windows::form3IfLoaded();
        QVERIFY(large && large->isVisible() && large->isMaximized());
        QCOMPARE(large->Label2->text(), QString("9600,n,8,1"));
        QCOMPARE(large->Label4->text(), QString("3"));
        QCOMPARE(large->Label6->text(), QString("2"));
        QCOMPARE(large->MSComm1->CommPort(), qint16(3));
        QCOMPARE(large->MSComm1->Handshaking(), 2);
        // The file name is made of year, month and day without leading zeros: 2008, 3 and 15 give
        // 2008315.
        QCOMPARE(large->Text1->text(), services.programFolder() + "/2008315.txt");
        // The small view keeps what it loaded while nothing was stored; loading the large view
        // does not refresh it.
        QCOMPARE(small.Label2->text(), QString("2400,e,7,1"));
        QCOMPARE(small.Label4->text(), QString("1"));
        // The same splash object as before, not a second one.
        QCOMPARE(windows::form2IfLoaded(), splash);
        QVERIFY(splash->isVisible());  // shown again, where it stopped
        QCOMPARE(splash->pos(), splashPlace);

        // Hidden again so that the check after the second switch can tell whether that switch
        // showed it.
        splash->hide();
        large->Text2->setText("\\lite");
        // These values and the later date are bait. A second load would show them, with 200961.txt
        // as the file name, so the old texts below prove that the view was not loaded again.
        services.store("Properties", "Settings", "4800,o,7,2");
        services.store("Properties", "CommPort", "5");
        services.clock.set(QDateTime(QDate(2009, 6, 1), QTime(9, 0, 0)));
        small.Text2->setText("\\bigmode");
        // The same object, so anything the user left in the view is still there.
        QCOMPARE(windows::form3IfLoaded(), large);
        QVERIFY(large->isVisible());
        QCOMPARE(large->Label2->text(), QString("9600,n,8,1"));
        QCOMPARE(large->Label4->text(), QString("3"));
        QCOMPARE(large->MSComm1->Settings(), QString("9600,n,8,1"));
        QCOMPARE(large->Text1->text(), services.programFolder() + "/2008315.txt");
        QVERIFY(splash->isHidden());
        QVERIFY(services.messages.shown.empty());

        // Shown again as it was left: restored by the user, it stays restored.
        large->showNormal();
        large->Text2->setText("\\lite");
        small.Text2->setText("\\large");
        QVERIFY(large->isVisible());
        QVERIFY(!large->isMaximized());
    }

    // Made visible again by a switch, a view comes back as it was left; left
    // minimized (by its banner) it comes back restored, or maximized if it was
    // maximized before.
    void viewShownAgainIsNotMinimized_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("small") << "small" << false;
        QTest::newRow("large, maximized") << "large" << true;
        QTest::newRow("large, restored") << "large" << false;
    }
    void viewShownAgainIsNotMinimized()
    {
        QFETCH(QString, view);
        QFETCH(bool, maximized);
        testing::TestServices services;
        Form1& small = startedSmallView();
        Form3& large = switchedToLargeView(small);
        TerminalView* left = &small;
        platform::ClickImage* banner = small.Image1;
        if (view == "large") {
            left = &large;
            banner = large.Image1;
            // The first switch shows the large view maximized, so the restored case has to be set
            // up by hand.
            if (!maximized)
                large.showNormal();
        } else {
            // Returns to the small view, which must be on screen before its banner can be clicked.
            large.Text2->setText("\\lite");
        }

        QTest::mouseClick(banner, Qt::LeftButton);
        // The window system may report the new state a little later, so this polls instead of
        // checking once.
        QTRY_VERIFY(left->isMinimized());
        if (view == "large") {
            // The minimized view is left first and then called back from the other one, so it goes
            // through being hidden while still minimized. The branch for the small view does the
            // same in reverse.
            large.Text2->setText("\\LITEMODE");
            small.Text2->setText("mode=big");
        } else {
            small.Text2->setText("mode=big");
            // The line already holds "\lite" from the set-up, so a different keyword is needed to
            // change the text.
            large.Text2->setText("\\LITEMODE");
        }

        QVERIFY(left->isVisible());
        QVERIFY(!left->isMinimized());
        // Checks the state from before minimizing: a maximized view must not come back merely
        // restored.
        QCOMPARE(left->isMaximized(), maximized);
    }

    void largeViewButtonSwitchesOnEveryClick()
    {
        testing::TestServices services;
        Form1& small = startedSmallView();
        // Three different keywords, because the large view's line keeps the last one; each pass
        // therefore changes the text.
        const QStringList wayBack{"\\lite", "\\LITEMODE", "\\mode=small"};
        for (const QString& keyword : wayBack) {
            QTest::mouseClick(small.Command10, Qt::LeftButton);
            Form3* large = windows::form3IfLoaded();
            QVERIFY(large && large->isVisible());
            QVERIFY(small.isHidden());
            // From the second pass on, the line held this keyword before the click, so the button
            // has to switch even though the text it leaves is the same.
            QCOMPARE(small.Text2->text(), QString("\\BIGMODE"));  // still there at the next click
            large->Text2->setText(keyword);
            QVERIFY(small.isVisible());
        }
    }

    void eachViewKeepsItsLineAndPane()
    {
        testing::TestServices services;
        Form1& small = startedSmallView();
        small.Text4->appendChunk("small view's text");
        Form3& large = switchedToLargeView(small);
        large.Text4->appendChunk("large view's text");
        large.Text2->setText("\\mode=small");

        // The keyword the button put there is still in the line after a round trip through the
        // large view.
        QCOMPARE(small.Text2->text(), QString("\\BIGMODE"));
        QCOMPARE(small.Text4->text(), QString("small view's text"));
        // Deleting the keyword's last letter and typing it again switches again.
        QTest::keyClick(small.Text2, Qt::Key_Backspace);
        // "\BIGMOD" is no keyword, so deleting a letter leaves the view in place.
        QVERIFY(small.isVisible());
        QTest::keyClicks(small.Text2, "E");
        QVERIFY(large.isVisible());
        // The large view returns with a keyword in its line and still stays visible: a keyword
        // acts when the text changes, not when the view is shown.
        QCOMPARE(large.Text2->text(), QString("\\mode=small"));
        QCOMPARE(large.Text4->text(), QString("large view's text"));
    }
};

QTEST_MAIN(SwitchingTest)
#include "tst_switching.moc"

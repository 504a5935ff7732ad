// The small commands that both terminal views carry, each test once for each
// view: the run-program message, the banner's web page and clear.

#include "platform/Clickable.h"
#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/ReceivePane.h"

#include <QScrollBar>
#include <QtTest>

using testing::TerminalFixture;
using testing::View;

namespace {

// Each view's control for the commands tested here.
struct Controls {
    // Held as plain widgets because the two views use different controls for the same command, and
    // a click needs no more than that.
    QWidget* runProgram;
    QWidget* banner;
    QWidget* clear;
};

Controls controlsOf(const TerminalFixture& f)
{
    // The large pointer is null when the fixture was built for the small view. The small form is
    // there in both cases, so the pointer decides and not the form.
    if (f.large != nullptr)
        return {f.large->Label12, f.large->Image1, f.large->Label9};
    return {f.form.Command9, f.form.Image1, f.form.Command6};
}

}  // namespace

class ViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first fixture builds a view.
    void initTestCase() { platform::installFontSubstitutions(); }

    void runProgramShowsItsMessageOnly_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("message");
        // The two views name different programs, so the expected text belongs to the row.
        QTest::newRow("small view") << View::Small << "未找到Tovask.exe和Sandeq1.lua";
        QTest::newRow("large view") << View::Large << "未找到Mirtelo.exe和Sandeq1.lua";
    }
    void runProgramShowsItsMessageOnly()
    {
        QFETCH(View, view);
        QFETCH(QString, message);
        TerminalFixture f(view);
        QTest::mouseClick(controlsOf(f).runProgram, Qt::LeftButton);
        // The cast gives both sides of QCOMPARE the same type, which it demands. Checking the
        // count first also keeps the index below within range.
        QCOMPARE(int(f.services.messages.shown.size()), 1);
        QCOMPARE(f.services.messages.shown[0].text, message);
        QCOMPARE(f.services.messages.shown[0].title, QString("Quorrel"));
        QCOMPARE(f.services.messages.shown[0].icon, platform::MessageIcon::None);
        // Despite the command's purpose, nothing may be started.
        QVERIFY(f.services.shell.runs.empty());
    }

    void bannerOpensTheWebPageAndMinimizes_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("address");
        for (const auto& [view, name] : testing::kViews) {
            QTest::addRow("%s, default", name) << view << QString() << "https://example.com/";
            // Passed on as one argument, whatever it holds.
            QTest::addRow("%s, stored", name) << view << "https://example.org/a b;$(x)"
                                              << "https://example.org/a b;$(x)";
            // The question mark, equals signs and ampersand of a query have to arrive unchanged.
            QTest::addRow("%s, with a query", name) << view << "https://example.org/velmo?a=1&b=2"
                                                    << "https://example.org/velmo?a=1&b=2";
        }
    }
    void bannerOpensTheWebPageAndMinimizes()
    {
        QFETCH(View, view);
        QFETCH(QString, stored);
        QFETCH(QString, address);
        TerminalFixture f(view);
        // Rows without a stored address leave the setting out, so the view has to fall back on its
        // default.
        if (!stored.isEmpty())
            f.services.store("Links", "HomePage", stored);
        // The window must be shown first: windowHandle() is null until a native window exists.
        QVERIFY(testing::showAndSettle(f.view));
        // Through the window, as the user clicks: the banner's middle, away
        // from the pane that lies over its edge.
        const QWidget* banner = controlsOf(f).banner;
        // The click goes to the window and not to the banner widget, so its point is translated
        // into window coordinates and Qt finds the widget lying there.
        QTest::mouseClick(f.view.windowHandle(), Qt::LeftButton, {}, banner->mapTo(&f.view, banner->rect().center()));
        QCOMPARE(int(f.services.shell.runs.size()), 1);
        QCOMPARE(f.services.shell.runs[0].program, QString("explorer.exe"));
        QCOMPARE(f.services.shell.runs[0].argument, address);
        QVERIFY(f.view.isMinimized());
        if (view == View::Large)
            QVERIFY(!f.form.isMinimized());  // only the view clicked
        QVERIFY(f.services.messages.shown.empty());
    }

    // Nothing opened: the user is told, and the window stays where it is.
    void bannerTellsWhenNoProgramOpensThePage_data() { testing::addViewRows(); }
    void bannerTellsWhenNoProgramOpensThePage()
    {
        QFETCH(View, view);
        TerminalFixture f(view);
        // Makes the recording shell report that nothing was started. The attempt is still
        // recorded, hence the one run expected below.
        f.services.shell.starts = false;
        QVERIFY(testing::showAndSettle(f.view));
        const QWidget* banner = controlsOf(f).banner;
        QTest::mouseClick(f.view.windowHandle(), Qt::LeftButton, {}, banner->mapTo(&f.view, banner->rect().center()));
        QCOMPARE(int(f.services.shell.runs.size()), 1);
        QCOMPARE(int(f.services.messages.shown.size()), 1);
        const testing::RecordedMessage& warning = f.services.messages.shown[0];
        QCOMPARE(warning.icon, platform::MessageIcon::Exclamation);
        QCOMPARE(warning.title, QString("Quorrel"));
        // No address is stored here, so the warning has to quote the default one.
        QVERIFY2(warning.text.contains("\"https://example.com/\""), qPrintable(warning.text));
        QVERIFY(!f.view.isMinimized());
    }

    void clearEmptiesThePaneAndTheNextChunkStartsAtTheTop_data() { testing::addViewRows(); }
    void clearEmptiesThePaneAndTheNextChunkStartsAtTheTop()
    {
        QFETCH(View, view);
        TerminalFixture f(view);
        terminal::ReceivePane& pane = *f.view.Text4;
        QVERIFY(testing::showAndSettle(f.view));
        QString many;
        // 500 lines are far more than the pane can show, so there is something to scroll.
        for (int i = 0; i < 500; ++i)
            many += QStringLiteral("line %1\r\n").arg(i);
        pane.appendChunk(many);
        QVERIFY(pane.length() > 0);
        QCOMPARE(pane.caretPosition(), pane.length());
        QTRY_VERIFY(pane.verticalScrollBar()->value() > 0);  // showing the end

        QTest::mouseClick(controlsOf(f).clear, Qt::LeftButton);
        QCOMPARE(pane.text(), QString());
        // A caret left at its old place would point beyond the emptied text.
        QCOMPARE(pane.caretPosition(), 0);

        pane.appendChunk("AB\r\nCD");
        // The carriage return and line feed become one line break, so the text has 2 + 1 + 2 = 5
        // characters and the caret ends at 5.
        QCOMPARE(pane.text(), QString("AB\nCD"));
        QCOMPARE(pane.caretPosition(), 5);
        // Two lines fit in the pane, so the view must be back at the top and not where the long
        // text had scrolled it.
        QTRY_COMPARE(pane.verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(ViewsTest)
#include "tst_views.moc"

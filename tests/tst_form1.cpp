// The small window: its look (places, sizes, texts, fonts, colours, the shared
// button face and pointer, tool tips, focus order), its bindings, and its own
// commands: caret to the end, the run-program message while receiving, the
// banner link's checks and the settings button. What it shares with the large
// view is in tst_views.

#include "app/Windows.h"
#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Quandel.h"
#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/ShortText.h"
#include "platform/TextBox.h"
#include "platform/Timers.h"
#include "platform/Twips.h"
#include "settings/frmProperties.h"
#include "support/TerminalFixture.h"
#include "support/TestServices.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <utility>

using platform::twipsHeight;
using platform::twipsLeft;
using platform::twipsTop;
using platform::twipsWidth;
using testing::showAndSettle;

namespace {

// Every element of the window that the tests look up by its name.
QWidget* element(Form1& f, const QString& name)
{
    // The table is built anew for each call because it holds the pointers of the form passed in; a
    // static one would keep those of the first test's window, which cleanup() has destroyed.
    const std::pair<const char*, QWidget*> all[] = {
        {"Image1", f.Image1},     {"Text4", f.Text4},         {"Shape2", f.Shape2},     {"Label8", f.Label8},
        {"Shape8", f.Shape8},     {"Label12", f.Label12},     {"Label11", f.Label11},   {"Label4", f.Label4},
        {"Shape4", f.Shape4},     {"Shape7", f.Shape7},       {"Shape6", f.Shape6},     {"Shape5", f.Shape5},
        {"Label9", f.Label9},     {"Text2", f.Text2},         {"Label13", f.Label13},   {"Label14", f.Label14},
        {"Quandel1", f.Quandel1}, {"Quandel2", f.Quandel2},   {"Label10", f.Label10},   {"Command2", f.Command2},
        {"Command7", f.Command7}, {"Command3", f.Command3},   {"Command5", f.Command5}, {"Command1", f.Command1},
        {"Command4", f.Command4}, {"Command10", f.Command10}, {"Command8", f.Command8}, {"Command9", f.Command9},
        {"Command6", f.Command6},
    };
    for (const auto& [elementName, widget] : all)
        if (name == QLatin1String(elementName))
            return widget;
    return nullptr;
}

QList<platform::PictureButton*> pictureButtons(Form1& f)
{
    return {f.Command2, f.Command7,  f.Command3, f.Command5, f.Command1,
            f.Command4, f.Command10, f.Command8, f.Command9, f.Command6};
}

QString textOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* pane = qobject_cast<terminal::ReceivePane*>(widget))
        return pane->text();
    if (auto* readout = qobject_cast<platform::Quandel*>(widget))
        return readout->value();
    // Shapes and the banner have no text to read. The empty string matches the rows of
    // elementsAsBuilt that give none, so those elements go through the same comparison.
    return {};
}

// Takes window positions in the same twips as the tables below. At 96 dpi a pixel is 1440 / 96 =
// 15 twips, so (3000, 1080) becomes (200, 72).
QPoint pixelsAt(double leftTwips, double topTwips)
{
    return {platform::twipsToPixels(leftTwips), platform::twipsToPixels(topTwips)};
}

}  // namespace

// The tests create their TestServices or TerminalFixture before they touch the window, so that it
// works with the doubles from the start. Tests that need what loading brings, such as the stored
// port number, call Form_Load themselves; elementsAsBuilt relies on a window that has not been
// through it.
class Form1Test : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests: the substitutions must be in place before a window asks for its
    // fonts. songFontIsAnInstalledSongFace checks the result.
    void initTestCase() { platform::installFontSubstitutions(); }
    // QTest calls this after each test and each data row, also after a failed one. By then the
    // test's local TestServices has been destroyed, so the windows go down with the former
    // services back in place.
    void cleanup() { windows::destroyAll(); }

    // --- the look ----------------------------------------------------------------

    void windowIsFixedBorderlessBlackAndCentred()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QCOMPARE(form.windowTitle(), QString("Velmo终端 Ver2.1"));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(twipsWidth(&form), 7815.0);
        QCOMPARE(twipsHeight(&form), 7950.0);
        QCOMPARE(form.minimumSize(), form.maximumSize());  // neither resized nor maximized
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(form.autoFillBackground());

        const QSize icon = form.windowIcon().actualSize(QSize(64, 64));
        // actualSize may return less than asked, so equality means that the icon holds a picture
        // of at least 64 pixels a side.
        QCOMPARE(icon, QSize(64, 64));

        QVERIFY(showAndSettle(form));
        const QSizeF screen = platform::screenSizeTwips();
        // One pixel of play, since centring may end on half a pixel: on a screen 28800 twips wide
        // the left edge is (28800 - 7815) / 2 = 10492.5 twips, or 699.5 pixels.
        QVERIFY(std::abs(twipsLeft(&form) - (screen.width() - 7815) / 2) <= 15);
        QVERIFY(std::abs(twipsTop(&form) - (screen.height() - 7950) / 2) <= 15);
    }

    void elementsAsBuilt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("text");
        // Each row holds place and size in twips and the text before Form_Load; a row without a
        // text expects an empty one. The name serves as the row's tag and as the key for
        // element().
        auto row = [](const char* name, int left, int top, int width, int height, const QString& text = {}) {
            QTest::newRow(name) << QString(name) << left << top << width << height << text;
        };
        row("Image1", 0, 120, 7785, 1320);
        // The pane's top lies above the banner's bottom edge, 120 + 1320 = 1440, so the two
        // overlap by 360 twips; receivePaneLiesOverTheBannersLowerPart checks which one is on top.
        row("Text4", 0, 1080, 7815, 5235);
        row("Shape2", 240, 6240, 1455, 375);
        row("Label8", 360, 6360, 1320, 240);
        row("Shape8", 1800, 6240, 1575, 375);
        row("Label12", 1800, 6360, 1440, 330);
        row("Label11", 3960, 6360, 495, 255, "COM");
        // The text the label is built with; Form_Load puts the stored port number in its place.
        row("Label4", 4320, 6360, 195, 240, "P");
        row("Shape4", 3840, 6480, 735, 375);
        row("Shape7", 4800, 6600, 915, 135);
        row("Shape6", 5760, 6600, 615, 135);
        row("Shape5", 6360, 6600, 855, 135);
        row("Label9", 120, 6720, 1215, 255, "めいれい:");
        row("Text2", 120, 7080, 7575, 240);
        row("Label13", 120, 7320, 2775, 255, "ストップウオッチ");
        row("Label14", 4080, 7320, 855, 255, "データ");
        row("Quandel1", 120, 7560, 1845, 360, "0:0:0:0:0");
        row("Quandel2", 4080, 7560, 1440, 360, "000000");
        // Its left edge is past the window's width of 7815, so the clock label exists and is
        // updated but is not seen.
        row("Label10", 8400, 6000, 1200, 210);
        row("Command2", 4800, 6360, 915, 255, "一触即发");
        row("Command7", 5760, 6360, 615, 255, "Send");
        row("Command3", 6360, 6360, 855, 255, "串口设置");
        row("Command5", 7320, 6360, 495, 255, "关闭");
        row("Command1", 3720, 6720, 495, 255, "続く");
        row("Command4", 4200, 6720, 495, 255, "断开");
        row("Command10", 4800, 6720, 915, 255, "放大窗口");
        row("Command8", 5760, 6720, 615, 255, "Enter");
        row("Command9", 6360, 6720, 855, 255, "运行程序");
        row("Command6", 7320, 6720, 495, 255, "清除");
    }
    void elementsAsBuilt()
    {
        QFETCH(QString, name);
        testing::TestServices services;
        Form1& form = windows::form1();
        QWidget* widget = element(form, name);
        QVERIFY(widget);
        QTEST(int(twipsLeft(widget)), "left");
        QTEST(int(twipsTop(widget)), "top");
        QTEST(int(twipsWidth(widget)), "width");
        QTEST(int(twipsHeight(widget)), "height");
        QTEST(textOf(widget), "text");
        // isHidden() tells whether the element itself was hidden; isVisible() would be false for
        // all of them here, as the window is not shown.
        QVERIFY(!widget->isHidden());
    }

    void hiddenHoldersAreNotShown()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        // The window has to be on screen first: in an unshown window isVisible() is false for
        // every child, and the checks would prove nothing.
        QVERIFY(showAndSettle(form));
        QVERIFY(!form.Text1->isVisible());
        QVERIFY(!form.Label2->isVisible());
        QVERIFY(!form.Label6->isVisible());
        // The clock label lies beyond the right edge.
        QVERIFY(!form.rect().intersects(form.Label10->geometry()));
    }

    void textElementsLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("textColor");
        QTest::addColumn<int>("background");  // -1: none of its own
        auto row = [](const char* name, double points, bool bold, int text, int background) {
            QTest::newRow(name) << QString(name) << points << bold << text << background;
        };
        // Colours have blue in the high byte and red in the low one: 0x0080FF is red 255, green
        // 128, blue 0, an orange.
        row("Text4", 12, true, 0x0080FF, 0x000000);
        row("Label8", 12, false, 0xFFFFFF, -1);
        row("Label12", 10.5, false, 0xFFFFFF, -1);
        row("Label11", 12, false, 0xFFFFFF, 0x000000);
        row("Label4", 12, false, 0xFFFFFF, -1);
        row("Label9", 12, true, 0x0080FF, 0x000000);
        row("Text2", 11.25, false, 0xE0E0E0, 0x404040);
        row("Label13", 12, true, 0x0080FF, 0x000000);
        row("Label14", 12, true, 0x0080FF, 0x000000);
        row("Label10", 10.5, false, 0xFFFFFF, -1);
    }
    void textElementsLook()
    {
        QFETCH(QString, name);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(int, textColor);
        QFETCH(int, background);
        testing::TestServices services;
        Form1& form = windows::form1();
        QWidget* widget = element(form, name);
        QVERIFY(widget);
        QCOMPARE(widget->font().family(), QString("宋体"));
        // Points turn into pixels at 96 dpi: 12 points give 16 pixels, 10.5 give 14 and 11.25 give
        // 15.
        QCOMPARE(widget->font().pixelSize(), int(std::lround(points * 96 / 72)));
        QCOMPARE(widget->font().bold(), bold);
        // A box draws its text on its base, a label on the window.
        const bool box = qobject_cast<QLabel*>(widget) == nullptr;
        QCOMPARE(widget->palette().color(box ? QPalette::Text : QPalette::WindowText), platform::bgr(textColor));
        if (background < 0) {
            QVERIFY(!widget->autoFillBackground());
        } else {
            QVERIFY(widget->autoFillBackground());
            QCOMPARE(widget->palette().color(box ? QPalette::Base : QPalette::Window), platform::bgr(background));
        }
    }

    void songFontIsAnInstalledSongFace()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        // QFontInfo gives the face that is really used, whereas font().family() repeats the name
        // asked for, so this fails on a machine without the substitute font.
        const QString family = QFontInfo(form.Label9->font()).family();
        QCOMPARE(family, QString("AR PL UMing CN"));
        QCOMPARE(QFontInfo(form.Command1->font()).family(), family);
    }

    void lampsAreBlackAtLoad()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        form.Form_Load();
        // Shape7 shows the automatic send's step, Shape6 the activity and Shape5 the heartbeat;
        // none may be lit before a tick or a click.
        for (const platform::Shape* lamp : {form.Shape7, form.Shape6, form.Shape5})
            QCOMPARE(lamp->fillColor(), 0x000000u);
    }

    void receivePaneLiesOverTheBannersLowerPart()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        // childAt() returns the innermost widget at a point, which may be a child of the pane, so
        // the pane's descendants count as the pane.
        auto isPane = [&](QWidget* w) { return w == form.Text4 || form.Text4->isAncestorOf(w); };
        QCOMPARE(form.childAt(pixelsAt(3000, 600)), static_cast<QWidget*>(form.Image1));
        // 1065 is the pixel row just above the pane's top at 1080, so this check and the next pin
        // the boundary to one pixel.
        QCOMPARE(form.childAt(pixelsAt(3000, 1065)), static_cast<QWidget*>(form.Image1));
        QVERIFY(isPane(form.childAt(pixelsAt(3000, 1080))));
        QVERIFY(isPane(form.childAt(pixelsAt(3000, 1425))));  // the banner's last row
    }

    void tenButtonsShareOneFaceOneFontAndOnePointer()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        const QImage face = QImage(pictures::kButtonFace).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(face.size(), QSize(275, 160));
        const QCursor pointer = form.Command1->cursor();
        QCOMPARE(pointer.shape(), Qt::BitmapCursor);
        QCOMPARE(pointer.pixmap().size(), QSize(32, 32));
        for (platform::PictureButton* button : pictureButtons(form)) {
            // The face must be larger than the button for the corner check below:
            // face.pixel(right, bottom) has to lie within the picture.
            QVERIFY2(button->width() < face.width() && button->height() < face.height(), qPrintable(button->text()));
            QCOMPARE(button->cursor(), pointer);
            QCOMPARE(button->font().family(), QString("宋体"));
            QCOMPARE(button->font().pixelSize(), 12);
            // The face covers the button to its corners.
            const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int right = shown.width() - 1;
            const int bottom = shown.height() - 1;
            QCOMPARE(shown.pixel(0, 0), face.pixel(0, 0));
            // The face is drawn at its own size and cut at the button's edges. Command2 at 915 x
            // 255 twips is 61 x 17 pixels, so its last pixel matches face pixel (60, 16); a
            // stretched face would show its far corner, (274, 159), there.
            QCOMPARE(shown.pixel(right, bottom), face.pixel(right, bottom));
        }
        // Nothing else has the hand.
        QCOMPARE(form.Text4->cursor() == pointer, false);
        QCOMPARE(form.Image1->cursor() == pointer, false);
    }

    void toolTipOnlyOnTheDisconnectAndLargeViewButtons()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QCOMPARE(form.Command4->toolTip(), QString("关闭端口"));
        QCOMPARE(form.Command10->toolTip(), QString("关闭端口"));
        QCOMPARE(form.toolTip(), QString());
        for (const QWidget* widget : form.findChildren<QWidget*>()) {
            if (widget != form.Command4 && widget != form.Command10)
                QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->metaObject()->className()));
        }
    }

    void tabMovesThroughTheFocusOrder()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        form.activateWindow();
        // QApplication::focusWidget() is null while no window is active, and the key clicks below
        // go to that widget.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QList<QWidget*> order = {form.Command1, form.Text4,    form.Command3, form.Command4,
                                       form.Command5, form.Command6, form.Text2,    form.Command7,
                                       form.Command8, form.Command9, form.Command2, form.Command10};
        form.Command1->setFocus(Qt::TabFocusReason);
        // The loop runs one step past the list: at i = 12, 12 % 12 is 0, so Tab on Command10 must
        // come back to Command1. Text4 is in the list too, so the pane has to pass Tab on rather
        // than take it as typing.
        for (qsizetype i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
        }
        // The readouts take no focus.
        QCOMPARE(form.Quandel1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form.Quandel2->focusPolicy(), Qt::NoFocus);
    }

    // --- labels that size themselves ------------------------------------------------

    void labelsTakeTheSizeOfTheirNewText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("textWhileHidden");
        // The second text is longer than the first in this row and shorter in the others, so the
        // label has to grow as well as shrink.
        QTest::newRow("status") << "Label8"
                                << "已断开"
                                << "已连接已连接";
        QTest::newRow("live settings") << "Label12"
                                       << "115200,n,8,2"
                                       << "300,o,7,1";
        QTest::newRow("port number") << "Label4"
                                     << "16"
                                     << "3";
        QTest::newRow("clock") << "Label10"
                               << "255:23:59:59:9"
                               << "0:0:0:0:1";
    }
    void labelsTakeTheSizeOfTheirNewText()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, textWhileHidden);
        testing::TestServices services;
        Form1& form = windows::form1();
        auto* label = qobject_cast<QLabel*>(element(form, name));
        QVERIFY(label);
        const QPoint place = label->pos();
        // The live settings label follows the port object at every 1 ms tick.
        auto write = [&](const QString& newText) {
            // A text set on Label12 itself would be replaced at the next of those ticks.
            if (label == form.Label12)
                form.MSComm1->setSettings(newText);
            else
                label->setText(newText);
        };
        auto checkSizedTo = [&](const QString& expected) {
            QCOMPARE(label->text(), expected);
            QCOMPARE(label->size(), label->sizeHint());
            QCOMPARE(label->pos(), place);
            const QFontMetrics metrics(label->font());
            // A size equal to a wrong size hint would pass above, so the label is also held
            // against the width and height of the text in its own font.
            QVERIFY(label->width() >= metrics.horizontalAdvance(expected));
            QVERIFY(label->height() >= metrics.height());
        };
        QVERIFY(showAndSettle(form));
        write(text);
        // Label12 gets its text at a later tick, and a size may follow through events, so both are
        // awaited before the exact check.
        QTRY_COMPARE(label->text(), text);
        QTRY_COMPARE(label->size(), label->sizeHint());
        checkSizedTo(text);
        // A failed QCOMPARE in the lambda leaves just the lambda, so the test has to stop itself
        // here.
        if (QTest::currentTestFailed())
            return;

        // A change made while the window is hidden shows sized when it is shown again.
        form.hide();
        write(textWhileHidden);
        QTRY_COMPARE(label->text(), textWhileHidden);
        QVERIFY(showAndSettle(form));
        checkSizedTo(textWhileHidden);
    }

    void portNumberLabelSizedByTheLoadStep()
    {
        testing::TestServices services;
        services.store("Properties", "CommPort", "12");
        Form1& form = windows::form1();
        form.Form_Load();
        // The window is not shown and no event loop runs here, so events posted by the new text
        // have to be delivered by hand before the size is read.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(form.Label4->text(), QString("12"));
        QCOMPARE(form.Label4->size(), form.Label4->sizeHint());
        QCOMPARE(form.Label4->pos(), pixelsAt(4320, 6360));
    }

    // --- the commands ----------------------------------------------------------------

    void typingIntoTheMiddleMovesTheCaretToTheEnd()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        form.Text4->appendChunk("abcdef");
        form.Text4->setCaretPosition(3);
        QCOMPARE(form.Text4->caretPosition(), 3);
        // The x goes in at the caret, position 3, and then the caret jumps to the end, 7 and not
        // 4. The next key therefore lands after "def".
        QTest::keyClick(form.Text4, Qt::Key_X);
        QCOMPARE(form.Text4->text(), QString("abcxdef"));
        QCOMPARE(form.Text4->caretPosition(), 7);
        QTest::keyClick(form.Text4, Qt::Key_Y);
        QCOMPARE(form.Text4->text(), QString("abcxdefy"));
        QCOMPARE(form.Text4->caretPosition(), 8);
    }

    void runProgramMessageHoldsTheReceiveLoopUntilClosed()
    {
        testing::TerminalFixture f;
        // A value other than empty, so the comparison with an empty pane fails if the hook did not
        // run.
        QString paneWhileOpen = "unset";
        f.services.messages.whileOpen = [&] {
            f.pty.write("XY");
            // The nested loop lets timers and other events run for 150 ms with the message up. The
            // bytes must still stay out of the pane, because the receive loop is held in the call
            // to show().
            QEventLoop wait;
            QTimer::singleShot(150, &wait, &QEventLoop::quit);
            wait.exec();
            paneWhileOpen = f.form.Text4->text();
        };
        testing::Script script;
        script.then([&] { QTest::mouseClick(f.form.Command9, Qt::LeftButton); })
            .waitUntil([&] { return f.form.Text4->text() == "XY"; })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(int(f.services.messages.shown.size()), 1);
        QCOMPARE(paneWhileOpen, QString());
        // Bytes that came in while the message was up are neither lost nor doubled: they reach the
        // log once it is closed.
        QCOMPARE(f.logBytes(), QByteArray("XY"));
    }

    void bannerOpensOnlyAWebPage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://example.com/" << true;
        QTest::newRow("https with query") << "https://example.com/x?y" << true;
        QTest::newRow("an option") << "-x" << false;
        QTest::newRow("a local file") << "file:///etc/passwd" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "example.com/page" << false;
        // Has an accepted scheme but an empty host, so testing the scheme alone would let it
        // through.
        QTest::newRow("no host") << "https:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
        // 1 << 20 is 1048576 characters, which the warning must shorten: it may hold fewer than
        // 200 in all.
        QTest::newRow("1 MB") << QString(1 << 20, QLatin1Char('-')) << false;
    }
    void bannerOpensOnlyAWebPage()
    {
        QFETCH(QString, stored);
        QFETCH(bool, opens);
        testing::TestServices services;
        services.store("Links", "HomePage", stored);
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        // 30 pixels down lies in the part of the banner that the pane leaves free, (1080 - 120) /
        // 15 = 64 pixel rows.
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(100, 30));
        if (opens) {
            QCOMPARE(int(services.shell.runs.size()), 1);
            QCOMPARE(services.shell.runs[0].argument, stored);
            QVERIFY(services.messages.shown.empty());
            QTRY_VERIFY(form.windowState() & Qt::WindowMinimized);
            return;
        }
        QVERIFY(services.shell.runs.empty());
        QCOMPARE(int(services.messages.shown.size()), 1);
        const testing::RecordedMessage& warning = services.messages.shown[0];
        QCOMPARE(warning.icon, platform::MessageIcon::Exclamation);
        QCOMPARE(warning.title, QString("Quorrel"));
        QVERIFY2(warning.text.contains("\"" + platform::shortened(stored) + "\""), qPrintable(warning.text));
        QVERIFY2(warning.text.size() < 200, qPrintable(warning.text.left(200)));
        QVERIFY(!(form.windowState() & Qt::WindowMinimized));
    }

    void bannerUnderThePaneTakesNoClick()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        // Sent to the window, so that Qt itself finds the widget at that point; a click given
        // straight to Image1 would pass by the pane above it. Height 1200 lies within both the
        // banner and the pane.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, pixelsAt(3000, 1200));
        QVERIFY(services.shell.runs.empty());
        QVERIFY(!(form.windowState() & Qt::WindowMinimized));
    }

    void bannerWhileReceivingGoesOnReceiving()
    {
        testing::TerminalFixture f;
        QVERIFY(showAndSettle(f.form));
        testing::Script script;
        // The bytes are written after the window is minimized, so their arrival in the pane shows
        // that the receive loop goes on while the window is out of sight.
        script.then([&] { QTest::mouseClick(f.form.Image1, Qt::LeftButton, {}, QPoint(100, 30)); })
            .waitUntil([&] { return bool(f.form.windowState() & Qt::WindowMinimized); })
            .then([&] { f.pty.write("AB"); })
            .waitUntil([&] { return f.form.Text4->text() == "AB"; })
            .then([&] { f.form.Command4_Click(); });
        QVERIFY(f.receiveWhile(script));
        QCOMPARE(int(f.services.shell.runs.size()), 1);
        QCOMPARE(f.logBytes(), QByteArray("AB"));
    }

    void settingsButtonKeepsOneDialog()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        form.Form_Load();
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        frmProperties* dialog = windows::propertiesIfOpen();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->parentWidget(), nullptr);  // no owner window
        // The user's unconfirmed picks.
        const int speed = (dialog->cboSpeed->currentIndex() + 1) % dialog->cboSpeed->count();
        // Moving on by one modulo the count gives another entry than the current one, even from
        // the last, as long as there are two. Otherwise the later checks could not tell kept picks
        // from a reloaded dialog.
        const int port = (dialog->cboPort->currentIndex() + 1) % dialog->cboPort->count();
        dialog->cboSpeed->setCurrentIndex(speed);
        dialog->cboPort->setCurrentIndex(port);
        QTest::mouseClick(dialog->optFlow[2], Qt::LeftButton);

        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(windows::propertiesIfOpen(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->cboSpeed->currentIndex(), speed);
        QCOMPARE(dialog->cboPort->currentIndex(), port);
        QVERIFY(dialog->optFlow[2]->isChecked());
        QCOMPARE(dialog->flowChoice(), qint16(2));
        QCOMPARE(form.MSComm1->Handshaking(), 0);  // nothing applied
        // propertiesIfOpen() gives one dialog at most; going through the top-level windows also
        // finds a second one left beside it. Each match adds 1, as true converts to 1.
        int dialogs = 0;
        for (const QWidget* top : QApplication::topLevelWidgets())
            dialogs += qobject_cast<const frmProperties*>(top) != nullptr;
        QCOMPARE(dialogs, 1);

        // Once closed, the next click loads it anew with the settings in force.
        dialog->cmdCancel_Click();
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        dialog = windows::propertiesIfOpen();
        QVERIFY(dialog && dialog->isVisible());
        // Nothing is stored in this test, so these are the starting values; the picks made before
        // the cancel have left no trace.
        QCOMPARE(dialog->cboSpeed->currentText(), QString("2400"));
        QCOMPARE(dialog->cboPort->currentText(), QString("Com1"));
        QVERIFY(dialog->optFlow[0]->isChecked());
    }

    // --- the bindings ---------------------------------------------------------------

    void connectionButtonsRunTheirCommands()
    {
        testing::TerminalFixture f;
        QVERIFY(showAndSettle(f.form));
        QByteArray sent;
        testing::Script script;
        script
            .then([&] {
                f.form.Text2->setText("hi");
                QTest::mouseClick(f.form.Command7, Qt::LeftButton);
                QTest::mouseClick(f.form.Command8, Qt::LeftButton);
            })
            .waitUntil([&] {
                sent += f.pty.readAvailable();
                return sent.size() >= 4;
            })
            .then([&] { QTest::mouseClick(f.form.Command4, Qt::LeftButton); });
        // The click on Command1 does not return until the receive loop ends, so the other clicks
        // have to come from the script while it runs.
        QVERIFY(testing::runWhileReceiving([&] { QTest::mouseClick(f.form.Command1, Qt::LeftButton); }, script,
                                           [&] { f.form.Command4_Click(); }));
        QCOMPARE(sent, QByteArray("hi\r\r"));
        QCOMPARE(f.form.receiving, quint8(0));
        QVERIFY(!f.form.MSComm1->PortOpen());
    }

    void stepLargeViewAndCloseButtonsRunTheirCommands()
    {
        testing::TestServices services;
        Form1& form = windows::form1();
        form.Form_Load();
        QVERIFY(showAndSettle(form));
        QTest::mouseClick(form.Command2, Qt::LeftButton);
        QCOMPARE(form.autoSendStep, quint8(1));
        QCOMPARE(platform::timerInterval(form.Timer4), 5000);
        QCOMPARE(form.Shape7->fillColor(), 0x004000u);

        QTest::mouseClick(form.Command10, Qt::LeftButton);
        // The switch leaves this text in the small window's line. The window itself is hidden, not
        // destroyed, so form stays valid for the next click.
        QCOMPARE(form.Text2->text(), QString("\\BIGMODE"));
        QVERIFY(windows::form3IfLoaded() && windows::form3IfLoaded()->isVisible());
        QVERIFY(!form.isVisible());

        QTest::mouseClick(form.Command5, Qt::LeftButton);
        // The count rises instead of the process ending, because TestServices installed its own
        // end-program handler.
        QCOMPARE(services.endProgramCalls, 1);
    }

    void otherElementsHandleNoClicks_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Label8", "Label12", "Label11", "Label4", "Label9", "Label13", "Label14", "Shape2",
                                 "Shape8", "Shape4", "Shape7", "Shape6", "Shape5", "Quandel1", "Quandel2"})
            QTest::newRow(name) << QString(name);
    }
    void otherElementsHandleNoClicks()
    {
        QFETCH(QString, name);
        testing::TestServices services;
        Form1& form = windows::form1();
        QVERIFY(showAndSettle(form));
        // A known status text, so that a click that rewrote the label would show at the end.
        form.Label8->setText("x");
        QWidget* widget = element(form, name);
        // The centre of the element, away from any button over its edges.
        const QPoint centre = widget->geometry().center();
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
        // The checks from here on look for the traces the commands leave: a shell run, a message,
        // the end of the program, the settings dialog, a hidden or minimized window, a send step
        // and a changed line.
        QVERIFY(services.shell.runs.empty());
        QVERIFY(services.messages.shown.empty());
        QCOMPARE(services.endProgramCalls, 0);
        QCOMPARE(windows::propertiesIfOpen(), nullptr);
        QVERIFY(form.isVisible());
        QVERIFY(!(form.windowState() & Qt::WindowMinimized));
        QCOMPARE(form.autoSendStep, quint8(0));
        QCOMPARE(form.Text2->text(), QString());
        QCOMPARE(form.Label8->text(), QString("x"));
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"

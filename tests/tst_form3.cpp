// The large terminal window: its controls and looks, the layout that follows
// the window's size, the dialog opened from it, the focus at opening and the
// binding of its controls to the shared behaviour. What it shares with the
// small view is in tst_views.

#include "app/Windows.h"
#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "settings/frmProperties.h"
#include "support/Checked.h"
#include "support/TerminalFixture.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"
#include "terminal/LargeLayout.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <map>

using platform::twipsToPixels;

namespace {

// Left, top, width and height are converted one by one, so the width in pixels comes from the
// width in twips and not from a converted right edge. Expected places must be built this way to
// match to the pixel.
QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The map is built anew at each call and only borrows the form's pointers, so it must not outlive
// the form. Tests look controls up with at(), which throws on a name missing here: a new data row
// needs an entry in this table first.
std::map<QString, QWidget*> controlsOf(Form3& form)
{
    return {
        {"Label12", form.Label12}, {"Label15", form.Label15},   {"Label11", form.Label11}, {"Label4", form.Label4},
        {"Label13", form.Label13}, {"Label14", form.Label14},   {"Label10", form.Label10}, {"Shape3", form.Shape3},
        {"Label8", form.Label8},   {"Shape5", form.Shape5},     {"Shape6", form.Shape6},   {"Label9", form.Label9},
        {"Text4", form.Text4},     {"Command8", form.Command8}, {"Text2", form.Text2},     {"Label16", form.Label16},
        {"Image1", form.Image1},
    };
}

// Tries the widget kinds in turn and takes the text of the first that fits. A widget of none of
// these kinds gives a null QString, which compares equal to the empty caption in the data rows.
QString captionOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    return {};
}

// The window as the user finds it after the first switch: loaded and maximized.
Form3& openedForm3()
{
    // The result is dereferenced unchecked, so showForm3() has to come first. The window is held
    // by the windows functions, not by the test, and the reference is good until cleanup()
    // destroys it.
    windows::showForm3();
    return *windows::form3IfLoaded();
}

// Gives the window a client size in pixels, shown normally, and runs one tick.
void tickAtClientSize(Form3& form, QSize size)
{
    // openedForm3() leaves the window maximized, so it goes back to the normal state before it
    // gets a size. Calling the tick handler directly runs the layout pass at once, with no waiting
    // for the timer.
    form.showNormal();
    form.resize(size);
    form.Timer2_Timer();
}

// A failed QCOMPARE returns from this helper only, not from the test, which is why callers wrap
// the call in CHECKED. The literals are the parts of the layout that stay fixed: the pane's
// corner, the picture's size, the send line's left edge and height, and the button label's size.
void compareWithLayout(Form3& form, const terminal::LargeLayout& expected)
{
    QCOMPARE(form.Text4->geometry(), twipsRect(0, 270, expected.text4Width, expected.text4Height));
    QCOMPARE(form.Image1->geometry(), twipsRect(expected.image1Left, expected.image1Top, 2400, 990));
    QCOMPARE(form.Text2->geometry(), twipsRect(120, expected.text2Top, expected.text2Width, 240));
    QCOMPARE(form.Label16->geometry(), twipsRect(expected.label16Left, expected.label16Top, 855, 255));
}

// Reads the outer size at the moment of the call, so call it after the resize it should reflect.
// It uses largeLayout() itself and so proves only that the form applies the result; the arithmetic
// is pinned by the literal values in layoutFromTheOuterSize.
terminal::LargeLayout layoutForWindow(const Form3& form)
{
    return terminal::largeLayout(static_cast<float>(platform::outerTwipsWidth(&form)),
                                 static_cast<float>(platform::outerTwipsHeight(&form)));
}

}  // namespace

// QtTest runs the private slots as tests and feeds each one that has a _data partner row by row.
// Tests of behaviour open the shared window through openedForm3(); tests of the state at load
// build a Form3 of their own that is never shown.
class Form3Test : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, also when a check has failed and left the test early, so no shared
    // window carries its texts, timers or port into the next row.
    void cleanup() { windows::destroyAll(); }

    void layoutFromTheOuterSize_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        QTest::addColumn<QList<float>>("values");
        // Text4 width, Text4 height, Image1 left, Image1 top, Text2 width, Text2 top, Label16 top, Label16 left
        QTest::newRow("restored window") << 11295.f << 8400.f
                                         << QList<float>{11155, 6730, 8775, 6940, 7355, 7340, 7340, 7775};
        QTest::newRow("maximized on 1920 x 1050")
            << 28800.f << 15750.f << QList<float>{28660, 14080, 26280, 14290, 24860, 14690, 14690, 25280};
        // At 3940 wide the send line's width reaches 0, and at 1670 high the pane's height does,
        // both by plain subtraction.
        QTest::newRow("exactly at the limits")
            << 3940.f << 1670.f << QList<float>{3800, 0, 1420, 210, 0, 610, 610, 420};
        // One twip less would make both sizes -1, and they are held at 0. The positions are not
        // held and simply move on by one.
        QTest::newRow("just below the limits")
            << 3939.f << 1669.f << QList<float>{3799, 0, 1419, 209, 0, 609, 609, 419};
        // Positions may go negative: 1000 - 1460 puts the picture's top at -460, while the send
        // line's width of 3000 - 3940 stays at 0.
        QTest::newRow("far below the limits")
            << 3000.f << 1000.f << QList<float>{2860, 0, 480, -460, 0, -60, -60, -520};
        // The one row in which the pane's width is held too: 100 - 140 would be -40.
        QTest::newRow("narrower than the pane's margin")
            << 100.f << 100.f << QList<float>{0, 0, -2420, -1360, 0, -960, -960, -3420};
        // Width and height are limited independently: the pane has no height left (1200 - 1670),
        // yet the send line keeps its 20000 - 3940 = 16060.
        QTest::newRow("wide but too low")
            << 20000.f << 1200.f << QList<float>{19860, 0, 17480, -260, 16060, 140, 140, 16480};
    }
    // The values are read by index, so their order must stay that of the comment in the data
    // function. QCOMPARE on floats allows a relative difference of about 1 in 100000, under 0.3
    // twips even at 28660, so an error of one twip still fails.
    void layoutFromTheOuterSize()
    {
        QFETCH(float, w);
        QFETCH(float, h);
        QFETCH(QList<float>, values);
        const terminal::LargeLayout layout = terminal::largeLayout(w, h);
        QCOMPARE(layout.text4Width, values[0]);
        QCOMPARE(layout.text4Height, values[1]);
        QCOMPARE(layout.image1Left, values[2]);
        QCOMPARE(layout.image1Top, values[3]);
        QCOMPARE(layout.text2Width, values[4]);
        QCOMPARE(layout.text2Top, values[5]);
        QCOMPARE(layout.label16Top, values[6]);
        QCOMPARE(layout.label16Left, values[7]);
        QVERIFY(layout.text4Width >= 0 && layout.text4Height >= 0 && layout.text2Width >= 0);
    }

    void layoutPassFollowsTheWindowBeforeTheClock_data()
    {
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("large") << QSize(760, 560);
        QTest::newRow("small") << QSize(300, 150);
        // At 15 twips to the pixel this client area is 3000 x 1200 twips, below both 3940 and 1670
        // before any frame is added.
        QTest::newRow("below the limits") << QSize(200, 80);
    }
    void layoutPassFollowsTheWindowBeforeTheClock()
    {
        QFETCH(QSize, clientSize);
        testing::TestServices services;
        Form3& form = openedForm3();
        tickAtClientSize(form, clientSize);

        // The expectation comes from the size the window really has, not the one asked for, so a
        // frame or a minimum size imposed by the platform does not upset the comparison.
        CHECKED(compareWithLayout(form, layoutForWindow(form)));
        QVERIFY(form.Text4->width() >= 0 && form.Text4->height() >= 0 && form.Text2->width() >= 0);
        // What the pass never moves.
        QCOMPARE(form.Command8->geometry(), twipsRect(4920, 3480, 615, 255));
        QCOMPARE(form.Label12->geometry(), twipsRect(0, 0, 1335, 255));
        QCOMPARE(form.Label10->text(), QString("0:0:0:0:0"));  // the clock tick came after it
    }

    void readoutLabelsTakeTheirTextsSize()
    {
        testing::TestServices services;
        Form3& form = openedForm3();
        form.Timer2_Timer();
        form.Label8->setText("端口关闭！");
        form.Label4->setText("16");
        // Delivers the events already queued, so that a resize put off by the text change has
        // happened before the geometry is read. Only the corner is then given in twips; the size
        // is the label's own hint and no longer the 1440 x 210 that Label10 and Label8 have at
        // load.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(form.Label10->geometry(), QRect(twipsRect(4680, 10, 0, 0).topLeft(), form.Label10->sizeHint()));
        QCOMPARE(form.Label8->geometry(), QRect(twipsRect(6120, 10, 0, 0).topLeft(), form.Label8->sizeHint()));
        QCOMPARE(form.Label4->geometry(), QRect(twipsRect(3000, 0, 0, 0).topLeft(), form.Label4->sizeHint()));
    }

    void minimizedWindowKeepsItsLayoutUntilRestored()
    {
        testing::TestServices services;
        Form3& form = openedForm3();
        tickAtClientSize(form, QSize(700, 500));
        // Taken while the window still has its normal size; the tick in the minimized state has to
        // leave the controls at exactly this layout.
        const terminal::LargeLayout before = layoutForWindow(form);

        form.showMinimized();
        // 160 x 24 pixels are 2400 x 360 twips, before any frame. A layout pass at that size would
        // bring the send line's width (2400 - 3940) and the pane's height (360 - 1670) down to 0,
        // so a pass that wrongly ran would show.
        form.resize(160, 24);  // what a minimized window may report
        QVERIFY(form.isMinimized());
        form.Timer2_Timer();
        CHECKED(compareWithLayout(form, before));

        tickAtClientSize(form, QSize(640, 420));
        QVERIFY(!form.isMinimized());
        CHECKED(compareWithLayout(form, layoutForWindow(form)));
        // States the pane's margin of 140 twips as a number, so this check does not lean on
        // largeLayout() as the one above does.
        QCOMPARE(form.Text4->width(), twipsToPixels(platform::outerTwipsWidth(&form) - 140));
    }

    // These are the places before any layout pass, so Text4, Text2, Label16 and Image1 differ from
    // what largeLayout() gives. The leading spaces in two of the captions are part of the expected
    // text.
    void controlsAtLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Label12") << "Label12" << twipsRect(0, 0, 1335, 255) << " 运行程序";
        QTest::newRow("Label15") << "Label15" << twipsRect(1320, 0, 1095, 255) << "串口设置";
        QTest::newRow("Label11") << "Label11" << twipsRect(2640, 0, 375, 255) << "COM";
        QTest::newRow("Label4") << "Label4" << twipsRect(3000, 0, 240, 240) << "P";
        QTest::newRow("Label13") << "Label13" << twipsRect(3360, 0, 615, 255) << "开始";
        QTest::newRow("Label14") << "Label14" << twipsRect(3960, 0, 615, 255) << "停止";
        QTest::newRow("Label10") << "Label10" << twipsRect(4680, 10, 1440, 210) << "";
        QTest::newRow("Shape3") << "Shape3" << twipsRect(4800, 10, 2895, 255) << "";
        QTest::newRow("Label8") << "Label8" << twipsRect(6120, 10, 1440, 210) << "";
        QTest::newRow("Shape5") << "Shape5" << twipsRect(7560, 0, 135, 135) << "";
        QTest::newRow("Shape6") << "Shape6" << twipsRect(7560, 120, 135, 135) << "";
        QTest::newRow("Label9") << "Label9" << twipsRect(7800, 0, 1095, 255) << "清除对话";
        QTest::newRow("Text4") << "Text4" << twipsRect(0, 270, 7395, 5370) << "";
        QTest::newRow("Command8") << "Command8" << twipsRect(4920, 3480, 615, 255) << "Enter";
        QTest::newRow("Text2") << "Text2" << twipsRect(120, 7560, 5535, 240) << "";
        QTest::newRow("Label16") << "Label16" << twipsRect(5760, 7560, 855, 255) << " 发送";
        QTest::newRow("Image1") << "Image1" << twipsRect(6720, 6960, 2400, 990) << "";
    }
    void controlsAtLoad()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        testing::TestServices services;
        // Built directly and not shown, so neither a tick nor the opening step changes it. As a
        // local declared after the services it is also destroyed before them.
        Form3 form(windows::dailyLog());
        QWidget* control = controlsOf(form).at(name);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(captionOf(control), caption);
        // isVisible() would be false for every child of a form that is not shown; isHidden() tells
        // only whether the control itself was hidden.
        QVERIFY(!control->isHidden());
    }

    // The letters are group keys, resolved by the branches of looksOfTheControls: A the clickable
    // captions, B the white on black labels, C the two centred readouts without a background, D
    // the lamps. A new letter needs its own branch, since the last one takes whatever is left.
    void looksOfTheControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("look");
        for (const char* name : {"Label12", "Label15", "Label13", "Label14", "Label9", "Label16"})
            QTest::newRow(name) << name << "A";
        for (const char* name : {"Label11", "Label4"})
            QTest::newRow(name) << name << "B";
        for (const char* name : {"Label10", "Label8"})
            QTest::newRow(name) << name << "C";
        for (const char* name : {"Shape5", "Shape6"})
            QTest::newRow(name) << name << "D";
    }
    void looksOfTheControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, look);
        testing::TestServices services;
        Form3 form(windows::dailyLog());
        QWidget* control = controlsOf(form).at(name);
        const QPalette palette = control->palette();
        if (look == "A") {
            QVERIFY(qobject_cast<platform::ClickLabel*>(control));
            QCOMPARE(control->font(), platform::songFont(12, platform::FontWeight::Bold));
            QVERIFY(control->autoFillBackground());
            QCOMPARE(palette.color(control->backgroundRole()), platform::bgr(0x404040));
            // The text colour is the application's button text colour and not a fixed value, so it
            // is compared with the current palette and holds under whatever theme the test runs.
            QCOMPARE(palette.color(control->foregroundRole()), QApplication::palette().color(QPalette::ButtonText));
            // Without a focus policy, a click on one of these labels does not take the keyboard
            // focus from the control that has it.
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
            QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
        } else if (look == "B") {
            QCOMPARE(control->font(), platform::songFont(12));
            QVERIFY(control->autoFillBackground());
            QCOMPARE(palette.color(control->backgroundRole()), platform::bgr(0x000000));
            QCOMPARE(palette.color(control->foregroundRole()), platform::bgr(0xFFFFFF));
        } else if (look == "C") {
            QCOMPARE(control->font(), platform::songFont(10.5));
            QVERIFY(!control->autoFillBackground());
            QCOMPARE(palette.color(control->foregroundRole()), platform::bgr(0xFFFFFF));
            QCOMPARE(qobject_cast<QLabel*>(control)->alignment(), Qt::AlignCenter);
        } else {
            QCOMPARE(qobject_cast<platform::Shape*>(control)->fillColor(), 0x000000u);
        }
    }

    void windowBodyAndEnterButtonLook()
    {
        testing::TestServices services;
        Form3 form(windows::dailyLog());
        QCOMPARE(form.windowTitle(), QString("Velmo终端 Ver2.1"));
        QCOMPARE(form.palette().color(form.backgroundRole()), platform::bgr(0x000000));
        QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(form.Text4->font(), platform::songFont(12, platform::FontWeight::Bold));
        QCOMPARE(form.Text4->palette().color(QPalette::Text), platform::bgr(0x0080FF));
        QCOMPARE(form.Text4->palette().color(QPalette::Base), platform::bgr(0x000000));
        QCOMPARE(form.Text2->font(), platform::songFont(11.25));
        QCOMPARE(form.Text2->palette().color(QPalette::Text), platform::bgr(0xFFFFFF));
        QCOMPARE(form.Text2->palette().color(QPalette::Base), platform::bgr(0x404040));
        // The picture fills its control exactly: 2400 / 15 = 160 and 990 / 15 = 66 pixels.
        QCOMPARE(form.Image1->pixmap().size(), QSize(160, 66));
        // The Enter button: the hand pointer, the platform's own font.
        QCOMPARE(form.Command8->cursor().shape(), Qt::BitmapCursor);
        // Qt sets this attribute once a widget is given a font of its own, so its absence shows
        // that the button was left with the default.
        QVERIFY(!form.Command8->testAttribute(Qt::WA_SetFont));
        // The pane lies over it, as over every control it reaches.
        const QWidget* onTop = form.childAt(form.Command8->geometry().center());
        // childAt() returns the innermost child at the point, which may be a part inside the pane,
        // so a descendant of Text4 counts as well. The stacking also means that a mouse click at
        // this place reaches the pane and not the button.
        QVERIFY(onTop == form.Text4 || form.Text4->isAncestorOf(onTop));
        // The hidden holders.
        QVERIFY(form.Text1->isHidden() && form.Label2->isHidden() && form.Label6->isHidden());
    }

    void opensMaximizedWithTheFocusOnEnter()
    {
        testing::TestServices services;
        Form3& form = openedForm3();
        QVERIFY(form.isVisible());
        QVERIFY(form.isMaximized());
        QVERIFY(!form.testAttribute(Qt::WA_DontShowOnScreen));  // the load step's showing was off the screen only
        // The geometry the window returns to when restored; it can be read while the window is
        // maximized.
        QCOMPARE(form.normalGeometry(), twipsRect(60, 345, 11175, 7935));
        QCOMPARE(form.focusWidget(), form.Command8);
        // The form's own focusWidget() is known without activation, but
        // QApplication::focusWidget() and the Tab steps below need the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.Command8);

        // The tab order: Enter, the send line, the receive pane.
        QTest::keyClick(form.Command8, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Text2);
        QTest::keyClick(form.Text2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Text4);
    }

    void settingsDialogWorksOnTheSmallViewOnly()
    {
        testing::TestServices services;
        Form1& small = windows::form1();
        small.Form_Load();
        Form3& form = openedForm3();
        // Kept from before the dialog is used, to show afterwards that confirming it left the
        // large view's port alone.
        const QString largeSettings = form.MSComm1->Settings();

        form.Label15_Click();
        frmProperties* dialog = windows::propertiesIfOpen();
        QVERIFY(dialog && dialog->isVisible());
        const int index = dialog->cboSpeed->findText("9600");
        QVERIFY(index >= 0);
        dialog->cboSpeed->setCurrentIndex(index);
        form.Label15_Click();  // the same one, brought forward, the pick kept
        QCOMPARE(windows::propertiesIfOpen(), dialog);
        QCOMPARE(dialog->cboSpeed->currentIndex(), index);
        // Up to here the pick lives only in the dialog. Confirming it changes the small view's
        // port and its Label2, while the large view keeps its settings.
        dialog->cmdOK_Click();

        QVERIFY(small.MSComm1->Settings().startsWith("9600,"));
        QCOMPARE(small.Label2->text(), small.MSComm1->Settings());
        QCOMPARE(form.MSComm1->Settings(), largeSettings);
        QCOMPARE(form.Label2->text(), largeSettings);
        QCOMPARE(form.Label4->text(), QString("1"));
        QCOMPARE(form.Label6->text(), QString("0"));
    }

    void settingsDialogShowsTheSmallViewsPortWhateverTheLargeOneHolds()
    {
        testing::TestServices services;
        // Stored before Form_Load() so that the small view can take the values up when it loads.
        services.store("Properties", "Settings", "9600,n,8,1");
        services.store("Properties", "CommPort", "3");
        services.store("Properties", "Handshaking", "2");
        Form1& small = windows::form1();
        small.Form_Load();
        Form3& form = openedForm3();
        // Speed, parity, data bits, stop bits, port and handshaking all differ from the small
        // view's, so no field of the dialog can match by chance.
        form.MSComm1->setSettings("115200,o,7,2");
        form.MSComm1->setCommPort(16);
        form.MSComm1->setHandshaking(3);

        QTest::mouseClick(form.Label15, Qt::LeftButton);
        frmProperties* dialog = windows::propertiesIfOpen();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->cboSpeed->currentText(), QString("9600"));
        QCOMPARE(dialog->cboParity->currentText(), QString("None"));
        QCOMPARE(dialog->cboDataBits->currentText(), QString("8"));
        QCOMPARE(dialog->cboStopBits->currentText(), QString("1"));
        QCOMPARE(dialog->cboPort->currentText(), QString("Com3"));
        QVERIFY(dialog->optFlow[2]->isChecked());
        QCOMPARE(dialog->flowChoice(), qint16(2));
    }

    void commandsDriveTheLargeViewsOwnPort()
    {
        testing::TerminalFixture f(testing::View::Large);
        QVERIFY(f.pty.isValid());
        Form3& form = *f.large;
        testing::Pty& pty = f.pty;

        // What the commands find and leave inside the receive loop's yield.
        quint8 receivingInside = 0;
        QString statusInside;
        // Starts as a text the form does not produce, so an empty value later shows that sending
        // really cleared the line.
        QString lineAfterSend = "unset";
        unsigned int lampAfterEnter = 0;
        testing::Script script;
        script
            .then([&] {
                receivingInside = form.receiving;
                statusInside = form.Label8->text();
                form.Text2->setText("AT");
                QTest::mouseClick(form.Label16, Qt::LeftButton);
                lineAfterSend = form.Text2->text();
                QTest::keyClick(form.Text2, Qt::Key_Return);  // an empty line sends a bare carriage return
                // The pane covers the Enter button: the keyboard presses it.
                QTest::keyClick(form.Command8, Qt::Key_Space);
                QTest::keyClick(form.Command8, Qt::Key_Return);
                lampAfterEnter = form.Shape6->fillColor();
                // Written only after the sends, and the script then waits for the pane to hold
                // exactly this text. That also shows that sent text is not echoed into the pane.
                pty.write("hello");
            })
            .waitUntil([&] { return form.Text4->text() == "hello"; })
            .then([&] { QTest::mouseClick(form.Label14, Qt::LeftButton); });
        QVERIFY(testing::runWhileReceiving([&] { QTest::mouseClick(form.Label13, Qt::LeftButton); }, script,
                                           [&] { form.Label14_Click(); }));
        QCOMPARE(receivingInside, quint8(1));
        QCOMPARE(statusInside, QString("正在接收..."));
        QCOMPARE(lineAfterSend, QString());
        QCOMPARE(lampAfterEnter, 0x008000u);
        // Six bytes: "AT" and its carriage return from Label16, then one carriage return each from
        // the empty line, the Space and the Return on the Enter button.
        QCOMPARE(pty.read(6, 2000), QByteArray("AT\r\r\r\r"));
        QCOMPARE(form.receiving, quint8(0));
        QVERIFY(!form.MSComm1->PortOpen());
        QCOMPARE(form.Label8->text(), QString("端口关闭！"));
        QCOMPARE(form.Text4->caretPosition(), form.Text4->length());
        // The log holds the received bytes alone; nothing that was sent is in it.
        QCOMPARE(f.logBytes(), QByteArray("hello"));
    }

    void timersRollTheLogAndDarkenTheLamp()
    {
        testing::TestServices services;
        // Set before the form opens, because the log's name is chosen at loading. Five minutes
        // past midnight still counts as the day before, so the name is 2008, 3 and 14 run together
        // without padding; by ten past it has become 2008315.
        services.clock.set(QDateTime(QDate(2008, 3, 15), QTime(0, 5, 0)));
        Form3& form = openedForm3();
        QCOMPARE(form.Text1->text(), services.programFolder() + "/2008314.txt");
        services.clock.set(QDateTime(QDate(2008, 3, 15), QTime(0, 10, 0)));
        QSignalSpy rollover(form.Timer1, &QTimer::timeout);
        // wait() returns after the signal has been delivered, so the form's directly connected
        // handler has already run when the name is checked. The timer runs in real time; only the
        // date and time it reads are set by the test.
        QVERIFY(rollover.wait(1000));
        QCOMPARE(form.Text1->text(), services.programFolder() + "/2008315.txt");

        form.Shape6->setFillColor(0x0080FF);
        // Read just before the wait, since Timer3 may already have ticked during the wait for the
        // rollover.
        const int blinksBefore = form.blinkCount;
        QSignalSpy lamps(form.Timer3, &QTimer::timeout);
        QVERIFY(lamps.wait(1000));
        QCOMPARE(form.Shape6->fillColor(), 0x000000u);
        // The counter goes up by one a tick and wraps at 6, so 5 and one tick give 0. The spy's
        // count is used instead of 1 because more than one tick may arrive before the wait ends.
        QCOMPARE(int(form.blinkCount), (blinksBefore + int(lamps.count())) % 6);
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, required here because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(Form3Test)
#include "tst_form3.moc"

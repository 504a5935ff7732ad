/*
 * Builds the small window and ties its elements to the behaviour shared through TerminalView. The
 * constructor creates the elements and timers, then places, stacks and orders them and connects
 * their signals last. The handlers are thin: apart from automatic send, the readouts and the
 * button that fills the send line, they pass the event straight on. Text4, Text2, Label8, MSComm1
 * and others are used but not created here, so they must exist before the constructor body runs.
 * The state added here is autoSendStep and bitCount, which button clicks, timer ticks and
 * countCharacters change.
 */
#include "terminal/Form1.h"

#include "common/Program.h"
#include "platform/AutoSizeLabels.h"
#include "platform/Centring.h"
#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Quandel.h"
#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/TextBox.h"
#include "platform/Timers.h"
#include "platform/Twips.h"
#include "platform/WindowManager.h"
#include "terminal/PictureButtons.h"
#include "terminal/ReceivePane.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <limits>

using platform::FontWeight;
using platform::setTwipsGeometry;
using platform::songFont;

namespace {

terminal::ViewTraits smallViewTraits()
{
    // The values are matched by position, so their order has to follow the fields of ViewTraits.
    return terminal::ViewTraits{
        QStringLiteral("已连接"),
        QStringLiteral("已断开"),
        QStringLiteral("-:-:-:-:-"),
        false,
        {QStringLiteral("\\large"), QStringLiteral("\\bigmode"), QStringLiteral("mode=big"),
         QStringLiteral("\\BIGMODE")},
        QStringLiteral("未找到Tovask.exe和Sandeq1.lua"),
    };
}

// Automatic send: interval and step lamp colour for steps 1 to 6, the lamp
// a paler green the shorter the period.
struct AutoSendStep {
    // Handed to Timer4 as it is.
    int intervalMs;
    // Red and blue are equal in each value of the table, so the table does not show which of them
    // comes first.
    unsigned int lampColor;
};
// Step n is entry n - 1. Command2_Click wraps at 7, one past the last step, so a longer or shorter
// table needs that number changed as well.
constexpr AutoSendStep kAutoSendSteps[] = {
    {5000, 0x004000}, {2000, 0x008000}, {1000, 0x00C000}, {500, 0x00FF00}, {100, 0x80FF80}, {1, 0xC0FFC0},
};

QLabel* makeLabel(QWidget* parent, const QString& text, double points, FontWeight weight, unsigned int textColor)
{
    // The parent owns the label and deletes it, so the pointer returned is only for use, not for
    // deleting.
    auto* label = new QLabel(text, parent);
    label->setFont(songFont(points, weight));
    platform::setTextColor(label, textColor);
    return label;
}

}  // namespace

Form1::Form1(terminal::DailyLog& log)
    : TerminalView(log, smallViewTraits(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    // Step 0 means that automatic send is off.
    autoSendStep = 0;
    bitCount = 0;
    // No border and no caption bar: the caption shows on the taskbar entry only.
    // A fixed size and no maximize hint: it can be minimized, never maximized.
    setWindowTitle(program::kCaption);
    setWindowIcon(QIcon(pictures::kWindowIcon));
    platform::setBackgroundColor(this, palette::kBlack);
    // Sizes and positions are in twips throughout and converted to pixels on use. The pane Text4
    // has the same width of 7815 and so spans the window.
    setFixedSize(platform::twipsToPixels(7815), platform::twipsToPixels(7950));
    // Centred on the screen for its first showing.
    platform::centreOnScreen(this);

    // Everything made from here on has the form as its parent and goes when the form goes. All of
    // it must exist before layOut and stackElements, which use the pointers unchecked.
    Image1 = new platform::ClickImage(pictures::kSmallBanner, this);
    Shape2 = new platform::Shape(platform::Shape::Outline, palette::kDarkGrey, this);
    Shape8 = new platform::Shape(platform::Shape::Outline, palette::kDarkGrey, this);
    // Starts empty; Timer7_Timer fills in the port settings.
    Label12 = makeLabel(this, QString(), 10.5, FontWeight::Regular, palette::kWhite);
    Label11 = makeLabel(this, QStringLiteral("COM"), 12, FontWeight::Regular, palette::kWhite);
    Shape4 = new platform::Shape(platform::Shape::Outline, palette::kBrightGreen, this);
    Shape7 = new platform::Shape(platform::Shape::Filled, palette::kGrey, this);
    Label9 = makeLabel(this, QStringLiteral("めいれい:"), 12, FontWeight::Bold, palette::kOrange);
    Label13 = makeLabel(this, QStringLiteral("ストップウオッチ"), 12, FontWeight::Bold, palette::kOrange);
    Label14 = makeLabel(this, QStringLiteral("データ"), 12, FontWeight::Bold, palette::kOrange);
    // Quandel1 shows the clock text that clockTextShown passes on, Quandel2 the bit count that
    // Timer7_Timer reads.
    Quandel1 = new platform::Quandel(QStringLiteral("0:0:0:0:0"), 1, this);
    Quandel2 = new platform::Quandel(QStringLiteral("000000"), 4, this);

    Command2 = pictureButton(QStringLiteral("一触即发"), 4800, 6360, 915, 255);
    Command7 = pictureButton(QStringLiteral("Send"), 5760, 6360, 615, 255);
    Command3 = pictureButton(QStringLiteral("串口设置"), 6360, 6360, 855, 255);
    Command5 = pictureButton(QStringLiteral("关闭"), 7320, 6360, 495, 255);
    Command1 = pictureButton(QStringLiteral("続く"), 3720, 6720, 495, 255);
    Command4 = pictureButton(QStringLiteral("断开"), 4200, 6720, 495, 255);
    Command10 = pictureButton(QStringLiteral("放大窗口"), 4800, 6720, 915, 255);
    Command8 = pictureButton(QStringLiteral("Enter"), 5760, 6720, 615, 255);
    Command9 = pictureButton(QStringLiteral("运行程序"), 6360, 6720, 855, 255);
    Command6 = pictureButton(QStringLiteral("清除"), 7320, 6720, 495, 255);
    Command4->setToolTip(QStringLiteral("关闭端口"));
    Command10->setToolTip(QStringLiteral("关闭端口"));

    // An interval of 0 is also what Command2_Click sets when it turns automatic send off again.
    Timer4 = platform::makeExactTimer(this, 0);  // its ticks are what the device sees
    Timer5 = platform::makeTimer(this, 80);
    Timer7 = platform::makeTimer(this, 1);

    // bindEvents comes after the other three, so nothing they set on the elements reaches the
    // handlers through these connections.
    layOut();
    stackElements();
    setFocusOrder();
    bindEvents();
    // Without a border there is nothing to drag, but a window manager offers
    // moving by its own keys and mouse actions too; the window stays put.
    platform::offerOnlyMinimizeAndClose(this);
}

platform::PictureButton* Form1::pictureButton(const QString& caption, double left, double top, double width,
                                              double height)
{
    // Position and size are in twips, like those in layOut.
    auto* button = terminal::makePictureButton(caption, this);
    button->setFont(songFont(9));
    setTwipsGeometry(button, left, top, width, height);
    return button;
}

void Form1::layOut()
{
    setTwipsGeometry(Image1, 0, 120, 7785, 1320);

    // The pane reaches down to 1080 + 5235 = 6315, while Shape2 and Shape8 begin at 6240, so it
    // covers their top 75 twips.
    setTwipsGeometry(Text4, 0, 1080, 7815, 5235);

    setTwipsGeometry(Shape2, 240, 6240, 1455, 375);
    setTwipsGeometry(Label8, 360, 6360, 1320, 240);
    Label8->setFont(songFont(12));
    Label8->setAlignment(Qt::AlignCenter);
    platform::setTextColor(Label8, palette::kWhite);

    setTwipsGeometry(Shape8, 1800, 6240, 1575, 375);
    setTwipsGeometry(Label12, 1800, 6360, 1440, 330);
    Label12->setAlignment(Qt::AlignCenter);

    setTwipsGeometry(Label11, 3960, 6360, 495, 255);
    platform::setBackgroundColor(Label11, palette::kBlack);
    // Label11 runs from 3960 to 4455, so this label lies over its last 135 twips. It shows there
    // because stackElements raises it after Label11, whose background is black.
    setTwipsGeometry(Label4, 4320, 6360, 195, 240);
    Label4->setText(QStringLiteral("P"));
    Label4->setFont(songFont(12));
    platform::setTextColor(Label4, palette::kWhite);
    setTwipsGeometry(Shape4, 3840, 6480, 735, 375);

    // The lamps share left edge and width with the buttons above and below them: Shape7 with
    // Command2 and Command10, Shape6 with Command7 and Command8, Shape5 with Command3 and
    // Command9. The upper row ends at 6615 and the lower begins at 6720, so a lamp from 6600 to
    // 6735 fills the gap and runs 15 twips under each row.
    setTwipsGeometry(Shape7, 4800, 6600, 915, 135);
    setTwipsGeometry(Shape6, 5760, 6600, 615, 135);
    setTwipsGeometry(Shape5, 6360, 6600, 855, 135);

    setTwipsGeometry(Label9, 120, 6720, 1215, 255);
    platform::setBackgroundColor(Label9, palette::kBlack);
    setTwipsGeometry(Text2, 120, 7080, 7575, 240);
    platform::setTextColor(Text2, palette::kLightGrey);

    setTwipsGeometry(Label13, 120, 7320, 2775, 255);
    platform::setBackgroundColor(Label13, palette::kBlack);
    setTwipsGeometry(Label14, 4080, 7320, 855, 255);
    platform::setBackgroundColor(Label14, palette::kBlack);
    setTwipsGeometry(Quandel1, 120, 7560, 1845, 360);
    setTwipsGeometry(Quandel2, 4080, 7560, 1440, 360);

    // Beyond the right edge: the user sees the clock only on Quandel1.
    setTwipsGeometry(Label10, 8400, 6000, 1200, 210);
    Label10->setFont(songFont(10.5));
    Label10->setAlignment(Qt::AlignCenter);
    platform::setTextColor(Label10, palette::kWhite);

    // These four have no background of their own, and take their text's size
    // whenever their text changes, keeping their left and top edges.
    autoSizeLabels_ = new platform::AutoSizeLabels(this);
    for (QLabel* label : {Label8, Label12, Label4, Label10}) {
        platform::setTransparentBackground(label);
        autoSizeLabels_->add(label);
    }
}

void Form1::stackElements()
{
    // Bottom to top: the banner, the shapes, the labels, then the text boxes,
    // readouts and buttons. The pane covers the banner's lower 360 twips and
    // the frames' top edges; the buttons cover the lamps' outer rows of pixels.
    QWidget* const bottomToTop[] = {Image1,   Shape2,    Shape8,   Shape4,   Shape7,   Shape6,   Shape5,   Label8,
                                    Label12,  Label11,   Label4,   Label9,   Label13,  Label14,  Label10,  Text4,
                                    Text2,    Quandel1,  Quandel2, Command2, Command7, Command3, Command5, Command1,
                                    Command4, Command10, Command8, Command9, Command6};
    // Each raise puts the element above all its siblings, so the last in the list ends up on top.
    // An element left out of the list would lie below all of these.
    for (QWidget* element : bottomToTop)
        element->raise();
}

void Form1::setFocusOrder()
{
    // The readouts take no focus; the rest keep their order.
    QWidget* focusOrder[] = {Command1, Text4,    Command3, Command4, Command5, Command6,
                             Text2,    Command7, Command8, Command9, Command2, Command10};
    // Each call puts one element right after the one before it, so the pairs must be set from
    // front to back: Command1 to Text4, then Text4 to Command3, and so on.
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

void Form1::bindEvents()
{
    // Each signal goes to a method named after its element and event, so what an event does is
    // found in the handlers below. Form_Load and Form_Unload are bound to no signal here.
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(Text2, &platform::LineTextBox::keyPressed, this, &Form1::Text2_KeyPress);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Timer4, &QTimer::timeout, this, &Form1::Timer4_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3_Timer);
    connect(Timer5, &QTimer::timeout, this, &Form1::Timer5_Timer);
    connect(Timer7, &QTimer::timeout, this, &Form1::Timer7_Timer);
    connect(Command10, &QPushButton::clicked, this, &Form1::Command10_Click);
    connect(Text2, &platform::LineTextBox::changed, this, &Form1::Text2_Change);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Image1, &platform::ClickImage::clicked, this, &Form1::Image1_Click);
    connect(Text4, &terminal::ReceivePane::changed, this, &Form1::Text4_Change);
}

// --- handlers ------------------------------------------------------------------

void Form1::Form_Load() { loadStep(); }

// Unloading the form and clicking Command5 end in the same shutdown.
void Form1::Form_Unload() { shutdown(); }
void Form1::Command5_Click() { shutdown(); }
void Form1::Command1_Click() { connectAndReceive(); }
void Form1::Command4_Click() { disconnectPort(); }
void Form1::Timer1_Timer() { rolloverCheck(); }
// Reached by a click and also from Timer4_Timer, so a change here affects automatic send too.
void Form1::Command7_Click() { sendCommand(); }
void Form1::Command8_Click() { enterCommand(); }
void Form1::Text2_KeyPress(int characterCode) { sendLineKeyPress(characterCode); }

void Form1::Command2_Click()
{
    // The first click gives step 1, 5000 ms and the darkest green; the sixth gives 1 ms and the
    // palest. The seventh makes the step 7, which sets the interval to 0, the step to 0 and the
    // lamp to black.
    ++autoSendStep;
    if (autoSendStep == 7) {
        platform::setTimerInterval(Timer4, 0);
        autoSendStep = 0;
        Shape7->setFillColor(palette::kBlack);
    }
    // Skips the table after the wrap to 0, where the index would be -1.
    if (autoSendStep >= 1) {
        const AutoSendStep& step = kAutoSendSteps[autoSendStep - 1];
        platform::setTimerInterval(Timer4, step.intervalMs);
        Shape7->setFillColor(step.lampColor);
    }
}

// A tick does just what a click on Command7 does, so manual and automatic sending take one path.
void Form1::Timer4_Timer() { Command7_Click(); }
void Form1::Timer2_Timer() { clockTick(); }
void Form1::Timer3_Timer() { heartbeatTick(); }
void Form1::Timer5_Timer() { activityLampOff(); }

void Form1::Timer7_Timer()
{
    const QString settings = MSComm1->Settings();
    // The timer's interval is only 1, so the label is left alone unless the settings differ; a new
    // text also makes autoSizeLabels_ resize it.
    if (Label12->text() != settings)
        Label12->setText(settings);
    // The count reaches the display only here, so countCharacters can run for each piece of data
    // without touching a widget.
    Quandel2->setValue(bitCount);
}

// Enters one of the words listed in smallViewTraits into the send line, where sendLineChanged
// handles changes. The word must stay the same in both places.
void Form1::Command10_Click() { Text2->setTextChanging(QStringLiteral("\\BIGMODE")); }
void Form1::Text2_Change() { sendLineChanged(); }
// The form opens nothing itself; whoever is connected to the signal does.
void Form1::Command3_Click() { emit propertiesRequested(); }
void Form1::Command6_Click() { clearPane(); }
void Form1::Command9_Click() { runProgramMessage(); }
void Form1::Image1_Click() { bannerLink(); }
// Runs on each change that the pane reports, and so moves the caret to the end again every time.
void Form1::Text4_Change() { caretToEnd(); }

// --- what the small view adds to the shared behaviour -------------------------------

void Form1::countCharacters(qint64 characters)
{
    // A count that would pass the largest 32-bit value is not added.
    const qint64 sum = static_cast<qint64>(bitCount) + 8 * characters;
    // The sum is made in 64 bits, so it can be compared before it is narrowed. At 2147483000 bits,
    // 100 characters would make 2147483800 and are left out whole, while 10 characters still fit
    // and give 2147483080. The count can thus stop short of the limit, but it never turns negative
    // by overflow.
    if (sum <= std::numeric_limits<qint32>::max())
        bitCount = static_cast<qint32>(sum);
}

// Label10 lies outside the window, at 8400 against a width of 7815, so this copy is the one the
// user reads.
void Form1::clockTextShown(const QString& text) { Quandel1->setValue(text); }

#include "terminal/Form3.h"

#include "common/Program.h"
#include "platform/AutoSizeLabels.h"
#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/SerialControl.h"
#include "platform/Shapes.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "terminal/LargeLayout.h"
#include "terminal/PictureButtons.h"
#include "terminal/ReceivePane.h"

#include <QLabel>
#include <QTimer>

using platform::FontWeight;
using platform::setTwipsGeometry;
using platform::songFont;

namespace {

terminal::ViewTraits largeViewTraits()
{
    return terminal::ViewTraits{
        QStringLiteral("正在接收..."),
        QStringLiteral("端口关闭！"),
        QStringLiteral("0:0:0:0:0"),
        true,
        {QStringLiteral("\\lite"), QStringLiteral("\\litemode"), QStringLiteral("\\mode=small"),
         QStringLiteral("\\LITEMODE")},
        QStringLiteral("未找到Mirtelo.exe和Sandeq1.lua"),
    };
}

// The top row's and the send command's clickable labels.
platform::ClickLabel* commandLabel(QWidget* parent, const QString& caption, double left, double top, double width,
                                   double height)
{
    auto* label = new platform::ClickLabel(caption, parent);
    label->setFont(songFont(12, FontWeight::Bold));
    platform::setBackgroundColor(label, palette::kDarkGrey);
    // No text colour of its own: the system's button text.
    label->setForegroundRole(QPalette::ButtonText);
    setTwipsGeometry(label, left, top, width, height);
    return label;
}

// White on black: the port number and its caption.
void styleFieldLabel(QLabel* label)
{
    label->setFont(songFont(12));
    platform::setBackgroundColor(label, palette::kBlack);
    platform::setTextColor(label, palette::kWhite);
}

// Transparent, white and centred: the clock and the status text.
void styleReadoutLabel(QLabel* label)
{
    label->setFont(songFont(10.5));
    platform::setTransparentBackground(label);
    platform::setTextColor(label, palette::kWhite);
    label->setAlignment(Qt::AlignCenter);
}

}  // namespace

Form3::Form3(terminal::DailyLog& log)
    : TerminalView(log, largeViewTraits(),
                   Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint)
{
    setWindowTitle(program::kCaption);
    platform::setBackgroundColor(this, palette::kBlack);
    // The restored client area; the registry shows the window maximized.
    setTwipsGeometry(this, 60, 345, 11175, 7935);

    Label12 = commandLabel(this, QStringLiteral(" 运行程序"), 0, 0, 1335, 255);
    Label15 = commandLabel(this, QStringLiteral("串口设置"), 1320, 0, 1095, 255);
    Label11 = new QLabel(QStringLiteral("COM"), this);
    Label13 = commandLabel(this, QStringLiteral("开始"), 3360, 0, 615, 255);
    Label14 = commandLabel(this, QStringLiteral("停止"), 3960, 0, 615, 255);
    Shape3 = new platform::Shape(platform::Shape::Outline, palette::kDarkGrey, this);
    Label9 = commandLabel(this, QStringLiteral("清除对话"), 7800, 0, 1095, 255);
    Command8 = terminal::makePictureButton(QStringLiteral("Enter"), this);
    Label16 = commandLabel(this, QStringLiteral(" 发送"), 5760, 7560, 855, 255);
    Image1 = new platform::ClickImage(pictures::kLargeBanner, this);

    placeControls();
    bindEvents();
}

void Form3::placeControls()
{
    setTwipsGeometry(Label11, 2640, 0, 375, 255);
    styleFieldLabel(Label11);
    setTwipsGeometry(Label4, 3000, 0, 240, 240);
    Label4->setText(QStringLiteral("P"));
    styleFieldLabel(Label4);

    setTwipsGeometry(Label10, 4680, 10, 1440, 210);
    styleReadoutLabel(Label10);
    setTwipsGeometry(Shape3, 4800, 10, 2895, 255);
    setTwipsGeometry(Label8, 6120, 10, 1440, 210);
    styleReadoutLabel(Label8);
    setTwipsGeometry(Shape5, 7560, 0, 135, 135);
    setTwipsGeometry(Shape6, 7560, 120, 135, 135);
    // The frame lies under what it frames.
    Shape3->lower();
    // Each keeps its left and top edges and takes its text's size when the text changes.
    autoSizeLabels_ = new platform::AutoSizeLabels(this);
    for (QLabel* label : {Label4, Label10, Label8})
        autoSizeLabels_->add(label);

    setTwipsGeometry(Text4, 0, 270, 7395, 5370);

    // The Enter button lies inside the pane's area and is never moved. The pane
    // covers it, so it is reached by the keyboard: it holds the focus when the
    // window opens, and Space or Enter presses it.
    setTwipsGeometry(Command8, 4920, 3480, 615, 255);
    Command8->setAutoDefault(true);

    setTwipsGeometry(Text2, 120, 7560, 5535, 240);
    platform::setTextColor(Text2, palette::kWhite);

    setTwipsGeometry(Image1, 6720, 6960, 2400, 990);

    // The pane is on top of everything, as it reaches over the Enter button and
    // the banner's upper edge.
    Text4->raise();

    setTabOrder(Command8, Text2);
    setTabOrder(Text2, Text4);
    Command8->setFocus();
}

void Form3::bindEvents()
{
    connect(Label12, &platform::ClickLabel::clicked, this, &Form3::Label12_Click);
    connect(Label15, &platform::ClickLabel::clicked, this, &Form3::Label15_Click);
    connect(Label13, &platform::ClickLabel::clicked, this, &Form3::Label13_Click);
    connect(Label14, &platform::ClickLabel::clicked, this, &Form3::Label14_Click);
    connect(Label9, &platform::ClickLabel::clicked, this, &Form3::Label9_Click);
    connect(Label16, &platform::ClickLabel::clicked, this, &Form3::Label16_Click);
    connect(Command8, &QPushButton::clicked, this, &Form3::Command8_Click);
    connect(Text2, &platform::LineTextBox::keyPressed, this, &Form3::Text2_KeyPress);
    connect(Text2, &platform::LineTextBox::changed, this, &Form3::Text2_Change);
    connect(Text4, &terminal::ReceivePane::changed, this, &Form3::Text4_Change);
    connect(Image1, &platform::ClickImage::clicked, this, &Form3::Image1_Click);
    connect(Timer1, &QTimer::timeout, this, &Form3::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form3::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &Form3::Timer3_Timer);
}

// --- handlers ------------------------------------------------------------------

void Form3::Form_Load()
{
    // The registry shows the window maximized right after this step has shown
    // and hidden it. Mapped, withdrawn and mapped again at once, the window
    // manager may still be withdrawing it and drop the maximized state; so the
    // step's showing stays off the screen (the window is visible to the
    // program, as the step needs) and the screen sees one showing, maximized.
    setAttribute(Qt::WA_DontShowOnScreen, true);
    loadStep();
    setAttribute(Qt::WA_DontShowOnScreen, false);
}
void Form3::Form_Unload() { shutdown(); }
void Form3::Label12_Click() { runProgramMessage(); }
// The one dialog, which works on the small view's port object only.
void Form3::Label15_Click() { emit propertiesRequested(); }
void Form3::Label13_Click() { connectAndReceive(); }
void Form3::Label14_Click() { disconnectPort(); }
void Form3::Label9_Click() { clearPane(); }
void Form3::Label16_Click() { sendCommand(); }
void Form3::Command8_Click() { enterCommand(); }
void Form3::Text2_KeyPress(int characterCode) { sendLineKeyPress(characterCode); }
void Form3::Text2_Change() { sendLineChanged(); }
void Form3::Text4_Change() { caretToEnd(); }
void Form3::Image1_Click() { bannerLink(); }
void Form3::Timer1_Timer() { rolloverCheck(); }

void Form3::Timer2_Timer()
{
    followWindowSize();
    clockTick();
}

void Form3::Timer3_Timer()
{
    activityLampOff();
    heartbeatTick();
}

// --- what the large view adds to the shared behaviour -------------------------------

void Form3::followWindowSize()
{
    // A minimized window reports a size that has nothing to do with the one it
    // is restored to; the controls stay where they are until then.
    if (isMinimized())
        return;
    const terminal::LargeLayout layout = terminal::largeLayout(static_cast<float>(platform::outerTwipsWidth(this)),
                                                               static_cast<float>(platform::outerTwipsHeight(this)));
    platform::setTwipsWidth(Text4, layout.text4Width);
    platform::setTwipsHeight(Text4, layout.text4Height);
    platform::setTwipsLeft(Image1, layout.image1Left);
    platform::setTwipsTop(Image1, layout.image1Top);
    platform::setTwipsWidth(Text2, layout.text2Width);
    platform::setTwipsTop(Text2, layout.text2Top);
    platform::setTwipsTop(Label16, layout.label16Top);
    platform::setTwipsLeft(Label16, layout.label16Left);
}

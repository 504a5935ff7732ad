#include "splash/Form2.h"

#include "common/Program.h"
#include "platform/Clickable.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Timers.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QTimer>
#include <cmath>

namespace {

// The left edge is compared in single precision, as it is read back from the
// window: it moves while below the first and the slide ends above the second.
constexpr float kMoveLimit = 20000.0f;
constexpr float kEndEdge = 19999.0f;
constexpr double kStepGrowth = 1.0618;

float leftEdge(const QWidget* window) { return static_cast<float>(platform::twipsLeft(window)); }

}  // namespace

// Placed by the program alone: a window manager would pull a window that is
// shown again beyond the screen's edge back onto it.
Form2::Form2() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::X11BypassWindowManagerHint)
{
    setWindowTitle(program::kCaption);
    platform::setBackgroundColor(this, palette::kBlack);
    platform::setTwipsWidth(this, 11970);
    platform::setTwipsHeight(this, 4920);

    // Created bottom first, so that each later control lies above the one before.
    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap(pictures::kSplash));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::setTwipsGeometry(Image1, 0, -120, 12000, 4920);

    Image2 = new platform::ClickImage(QString(), this);
    platform::setTransparentBackground(Image2);
    platform::setTwipsGeometry(Image2, 0, 0, 12015, 4935);

    Label1 = new QLabel(QStringLiteral("これプログラミングは試みに整理する"), this);
    Label1->setFont(platform::songFont(12));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::setTextColor(Label1, palette::kOrange);
    platform::setBackgroundColor(Label1, palette::kBlack);
    platform::setTwipsGeometry(Label1, 120, 4440, 4695, 495);

    Timer1 = platform::makeTimer(this, 0);
    Timer2 = platform::makeTimer(this, 0);

    connect(Image2, &platform::ClickImage::clicked, this, &Form2::Image2_Click);
    connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form2::Timer2_Timer);
}

void Form2::Form_Load()
{
    platform::setTimerInterval(Timer1, 2000);
    platform::setTimerInterval(Timer2, 1);
    slideStep = QStringLiteral("1");
}

void Form2::Image2_Click()
{
    slideEnabled = 1;
    ++clickCount;
    if (clickCount == 2) {
        // 20000 twips is not a whole pixel; the next pixel to its right keeps
        // the edge beyond the end threshold, so the next tick ends the slide.
        const double endPixel = std::ceil(static_cast<double>(kMoveLimit) / platform::kTwipsPerPixel);
        platform::setTwipsLeft(this, endPixel * platform::kTwipsPerPixel);
    }
}

void Form2::Timer1_Timer() { slideEnabled = 1; }

void Form2::Timer2_Timer()
{
    if (slideEnabled != 1)
        return;

    const float left = leftEdge(this);
    if (left < kMoveLimit) {
        const double step = slideStep.toDouble();
        // The window holds whole pixels only; a fraction of a pixel is lost
        // here, and because the edge is read back every tick, on every move.
        platform::setTwipsLeft(this, static_cast<float>(left + step));
        // At most 15 significant digits, no trailing zeros, '.' as separator;
        // the step stays far below the range where 'g' would use an exponent.
        slideStep = QString::number(step * kStepGrowth, 'g', 15);
    }

    if (leftEdge(this) > kEndEdge) {
        emit slideEnded();
        platform::setTimerInterval(Timer1, 0);
        platform::setTimerInterval(Timer2, 0);
        hide();
    }
}

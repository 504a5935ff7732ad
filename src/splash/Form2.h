#pragma once
// The splash screen: a borderless black picture that waits two seconds (or
// for a first click), then slides to the right with a growing step until its
// left edge is beyond 19999 twips, shows the small window and hides. A second
// click throws it to the end position at once.

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace platform {
class ClickImage;
}  // namespace platform

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2();

    // Window state.
    quint8 slideEnabled = 0;  // 1 once the slide runs; never set back
    QString slideStep;        // the next move in twips, held as decimal text
    quint8 clickCount = 0;    // clicks on the window; only the value 2 acts

    // Controls, top of the stacking order first.
    QLabel* Label1;
    platform::ClickImage* Image2;  // transparent click surface over the window
    QLabel* Image1;                // the splash picture
    QTimer* Timer1;                // start delay
    QTimer* Timer2;                // slide step

    // Event handlers.
    void Form_Load();
    void Image2_Click();
    void Timer1_Timer();
    void Timer2_Timer();

signals:
    // The slide is over: the small window is to be shown, before the splash
    // stops its timers and hides.
    void slideEnded();
};

#pragma once
// The small terminal window: fixed, borderless and black, with the banner,
// the receive pane, the status band with its lamps and picture buttons, the
// send line and two segment readouts. The start-up window.

#include "terminal/TerminalView.h"

namespace platform {
class AutoSizeLabels;
class ClickImage;
class PictureButton;
class Quandel;
}  // namespace platform

class Form1 : public terminal::TerminalView {
    Q_OBJECT
public:
    explicit Form1(terminal::DailyLog& log);

    // Window state of the small view only.
    quint8 autoSendStep = 0;
    qint32 bitCount = 0;

    // Controls (the shared ones are in TerminalView).
    platform::ClickImage* Image1;
    platform::Shape* Shape2;
    platform::Shape* Shape8;
    QLabel* Label12;
    QLabel* Label11;
    platform::Shape* Shape4;
    platform::Shape* Shape7;
    QLabel* Label9;
    QLabel* Label13;
    QLabel* Label14;
    platform::Quandel* Quandel1;
    platform::Quandel* Quandel2;
    platform::PictureButton* Command2;
    platform::PictureButton* Command7;
    platform::PictureButton* Command3;
    platform::PictureButton* Command5;
    platform::PictureButton* Command1;
    platform::PictureButton* Command4;
    platform::PictureButton* Command10;
    platform::PictureButton* Command8;
    platform::PictureButton* Command9;
    platform::PictureButton* Command6;
    QTimer* Timer4;  // automatic send, 0 until the step command sets it
    QTimer* Timer5;  // 80 ms: activity lamp back to black
    QTimer* Timer7;  // 1 ms: live settings label and bit readout

    // Event handlers.
    void Form_Load();
    void Form_Unload() override;
    void Command5_Click();
    void Command1_Click();
    void Command4_Click();
    void Timer1_Timer();
    void Command7_Click();
    void Command8_Click();
    void Text2_KeyPress(int characterCode);
    void Command2_Click();
    void Timer4_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer5_Timer();
    void Timer7_Timer();
    void Command10_Click();
    void Text2_Change();
    void Command3_Click();
    void Command6_Click();
    void Command9_Click();
    void Image1_Click();
    void Text4_Change();

protected:
    void countCharacters(qint64 characters) override;
    void clockTextShown(const QString& text) override;

private:
    void layOut();
    void stackElements();
    void setFocusOrder();
    void bindEvents();
    platform::PictureButton* pictureButton(const QString& caption, double left, double top, double width,
                                           double height);

    // Label8, Label12, Label4 and Label10 size themselves to their text.
    platform::AutoSizeLabels* autoSizeLabels_;
};

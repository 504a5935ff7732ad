#pragma once
// The large terminal window: sizable, opening maximized, black, with a top row
// of clickable text labels, the receive pane filling the window, the send
// line and the banner at the bottom; its layout follows the window's size.

#include "terminal/TerminalView.h"

namespace platform {
class AutoSizeLabels;
class ClickImage;
class ClickLabel;
class PictureButton;
}  // namespace platform

class Form3 : public terminal::TerminalView {
    Q_OBJECT
public:
    explicit Form3(terminal::DailyLog& log);

    // Controls (the shared ones are in TerminalView).
    platform::ClickLabel* Label12;  // " 运行程序"
    platform::ClickLabel* Label15;  // "串口设置"
    QLabel* Label11;                // "COM"
    platform::ClickLabel* Label13;  // "开始"
    platform::ClickLabel* Label14;  // "停止"
    platform::Shape* Shape3;        // frames the clock, the status and the lamps
    platform::ClickLabel* Label9;   // "清除对话"
    platform::PictureButton* Command8;
    platform::ClickLabel* Label16;  // " 发送"
    platform::ClickImage* Image1;

    // Event handlers.
    void Form_Load();
    void Form_Unload() override;
    void Label12_Click();
    void Label15_Click();
    void Label13_Click();
    void Label14_Click();
    void Label9_Click();
    void Label16_Click();
    void Command8_Click();
    void Text2_KeyPress(int characterCode);
    void Text2_Change();
    void Text4_Change();
    void Image1_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

private:
    void placeControls();
    void bindEvents();
    // Moves the pane, the send line, the send command and the banner to follow
    // the window's outer size.
    void followWindowSize();

    // Label4, Label10 and Label8 size themselves to their text.
    platform::AutoSizeLabels* autoSizeLabels_;
};

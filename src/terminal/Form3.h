#pragma once
// The large terminal window (stub until the window lands).

#include "terminal/TerminalView.h"

class Form3 : public terminal::TerminalView {
    Q_OBJECT
public:
    Form3();
    void Form_Load();
    void Form_Unload() override;

protected:
    void switchToOtherView() override;
};

#pragma once
// The splash screen (stub until the sliding picture lands).

#include <QWidget>

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2();
    void Form_Load();
    void centreOnScreen();
};

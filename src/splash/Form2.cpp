#include "splash/Form2.h"

#include "terminal/Windows.h"

Form2::Form2() : QWidget(nullptr, Qt::FramelessWindowHint) {}
void Form2::Form_Load() {}
void Form2::centreOnScreen() {}

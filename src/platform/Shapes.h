#pragma once
// Shapes: a rectangle outline, or a lamp (an opaque filled rectangle with an
// outline). They take no input; only a lamp's fill colour changes at run time.

#include <QWidget>

namespace platform {

class Shape : public QWidget {
    Q_OBJECT
public:
    enum Style { Outline, Filled };

    // An outline in lineBgr; a Filled one (a lamp) is black inside until its
    // fill colour is set.
    Shape(Style style, unsigned int lineBgr, QWidget* parent);

    unsigned int fillColor() const { return fill_; }
    void setFillColor(unsigned int bgrColor);  // repaints only on a change

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
    unsigned int line_;
    unsigned int fill_ = 0x000000;
};

}  // namespace platform

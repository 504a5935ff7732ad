#pragma once
// Shapes: a rectangle outline, or a lamp (an opaque filled rectangle with an
// outline). They take no input; only a lamp's fill colour changes at run time.

#include <QWidget>

namespace platform {

class Shape : public QWidget {
    Q_OBJECT
public:
    // lineBgr: outline colour. filled: a lamp, filled with fillBgr.
    Shape(unsigned int lineBgr, bool filled, unsigned int fillBgr, QWidget* parent);

    unsigned int fillColor() const { return fill_; }
    void setFillColor(unsigned int bgrColor);  // repaints only on a change

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned int line_;
    bool filled_;
    unsigned int fill_;
};

}  // namespace platform

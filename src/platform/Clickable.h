#pragma once
// Controls with a Click event: a label (the large view's text buttons), a
// picture (the banners) and a picture button (the small view's buttons).

#include <QLabel>
#include <QPushButton>

namespace platform {

// Click is a left press and release over the control. The second press of a
// double-click is the double-click, not another Click.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool releaseEndsDoubleClick_ = false;
};

// A picture at its natural size, not stretched, clipped by the control.
class ClickImage : public ClickLabel {
    Q_OBJECT
public:
    ClickImage(const QString& picturePath, QWidget* parent);
};

// A graphical button: one picture covers its face behind the caption.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(const QString& caption, const QString& picturePath, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap face_;
};

}  // namespace platform

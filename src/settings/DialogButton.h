#pragma once
// The dialog's graphical buttons: the picture centred above the caption, on the
// button's own background.

#include <QPixmap>
#include <QPushButton>

namespace settings {

class DialogButton : public QPushButton {
    Q_OBJECT
public:
    DialogButton(const QString& caption, const QString& picturePath, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace settings

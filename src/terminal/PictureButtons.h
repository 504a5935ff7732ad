#pragma once
// The picture button both views use: the shared button face behind the
// caption and the hand pointer over it. Each window sets its place and font.

#include <QString>

class QWidget;

namespace platform {
class PictureButton;
}

namespace terminal {

platform::PictureButton* makePictureButton(const QString& caption, QWidget* parent);

}  // namespace terminal

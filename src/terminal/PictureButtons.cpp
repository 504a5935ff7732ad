/*
 * Makes picture buttons that all share one cursor, loaded once.
 */
#include "terminal/PictureButtons.h"

#include "platform/Clickable.h"
#include "platform/Pictures.h"

#include <QCursor>
#include <QPixmap>

namespace terminal {

platform::PictureButton* makePictureButton(const QString& caption, QWidget* parent)
{
    // Built on the first call, as a QPixmap needs a running QGuiApplication; 8, 1 is the hot spot.
    static const QCursor hand(QPixmap(pictures::kHandPointer), 8, 1);
    auto* button = new platform::PictureButton(caption, pictures::kButtonFace, parent);
    button->setCursor(hand);
    return button;
}

}  // namespace terminal

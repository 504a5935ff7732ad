#include "platform/MessageBoxes.h"

#include <QMessageBox>

namespace platform {

void QtMessageBoxes::show(const QString& text, const QString& title, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace platform

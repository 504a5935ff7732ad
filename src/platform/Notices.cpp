#include "platform/Notices.h"

#include <QMessageBox>

namespace platform {

void QtNotices::show(const QString& text, const QString& title)
{
    // Each notice is a window of its own that goes when the user closes it.
    // It does not take the focus: what the user types (an Enter that sends
    // the line) still goes where it was going.
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

}  // namespace platform

/*
 * Adds the program's title to each text and hands it to the platform's message or notice service.
 */
#include "common/Boxes.h"

#include "common/Program.h"
#include "platform/MessageBoxes.h"
#include "platform/Notices.h"
#include "platform/Services.h"

namespace program {

void showWarning(const QString& text)
{
    platform::services().messages->show(text, kTitle, platform::MessageIcon::Exclamation);
}

void showMessage(const QString& text)
{
    platform::services().messages->show(text, kTitle, platform::MessageIcon::None);
}

void showNotice(const QString& text)
{
    // Without a notice service the text is dropped and the caller carries on.
    if (platform::Notices* notices = platform::services().notices)
        notices->show(text, kTitle);
}

}  // namespace program

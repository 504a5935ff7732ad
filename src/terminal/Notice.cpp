#include "terminal/Notice.h"

#include "common/Program.h"
#include "platform/Notices.h"
#include "platform/Services.h"

namespace terminal {

void showNotice(const QString& text)
{
    if (platform::Notices* notices = platform::services().notices)
        notices->show(text, program::kTitle);
}

}  // namespace terminal

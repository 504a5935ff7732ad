#include "platform/Services.h"

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Notices.h"
#include "platform/Shell.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>

namespace platform {

namespace {
Services makeReal()
{
    static SystemClock clock;
    static IniUserSettings settings;
    static QtMessageBoxes messages;
    static QtNotices notices;
    static DesktopShell shell;
    return Services{&clock, &settings, &messages, &shell, QCoreApplication::applicationDirPath(), &notices};
}
}  // namespace

Services& services()
{
    static Services current = makeReal();
    return current;
}

void useRealServices() { services() = makeReal(); }

}  // namespace platform

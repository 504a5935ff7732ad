/*
 * Builds the set of real platform services on first use and hands out that one shared, changeable
 * set.
 */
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
    // Static because Services holds plain pointers to these objects, which must outlive this call.
    static SystemClock clock;
    static IniUserSettings settings;
    static QtMessageBoxes messages;
    static QtNotices notices;
    static DesktopShell shell;
    Services real;
    real.clock = &clock;
    real.settings = &settings;
    real.messages = &messages;
    real.shell = &shell;
    real.programFolder = QCoreApplication::applicationDirPath();
    real.notices = &notices;
    return real;
}
}  // namespace

Services& services()
{
    // The first call needs the QCoreApplication to exist, for the program folder.
    static Services current = makeReal();
    return current;
}

}  // namespace platform

// The terminal starts with its small window: creating it and running its load
// step, which hands the screen to the splash screen until its slide ends.

#include "app/Windows.h"
#include "common/Program.h"
#include "platform/EventLoop.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "terminal/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    platform::chooseEventDispatcher();
    QApplication app(argc, argv);
    QApplication::setApplicationName(program::kTitle);
    platform::services().application = program::kTitle;
    platform::installFontSubstitutions();
    windows::form1().Form_Load();
    const int status = QApplication::exec();
    windows::destroyAll();
    return status;
}

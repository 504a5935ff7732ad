#include "terminal/Form3.h"

#include "terminal/Windows.h"

namespace {
terminal::ViewTraits largeViewTraits()
{
    return terminal::ViewTraits{
        QStringLiteral("正在接收..."),
        QStringLiteral("端口关闭！"),
        QStringLiteral("0:0:0:0:0"),
        true,
        {QStringLiteral("\\lite"), QStringLiteral("\\litemode"), QStringLiteral("\\mode=small"), QStringLiteral("\\LITEMODE")},
        QStringLiteral("未找到Mirtelo.exe和Sandeq1.lua"),
    };
}
}  // namespace

Form3::Form3() : TerminalView(largeViewTraits(), Qt::Window) { setWindowTitle(terminal::kWindowCaption); }
void Form3::Form_Load() { loadStep(); }
void Form3::Form_Unload() { shutdown(); }
void Form3::switchToOtherView()
{
    disconnectPort();
    windows::showForm1();
    hide();
}

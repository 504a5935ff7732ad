#include "platform/Shell.h"

#include <QProcess>

namespace platform {

bool DesktopShell::run(const QString& program, const QString& argument)
{
    const QString executable =
        program.compare(QStringLiteral("explorer.exe"), Qt::CaseInsensitive) == 0 ? QStringLiteral("xdg-open") : program;
    return QProcess::startDetached(executable, {argument});
}

}  // namespace platform

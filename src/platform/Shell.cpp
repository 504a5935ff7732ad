/*
 * Tells web addresses from other text and starts programs detached.
 */
#include "platform/Shell.h"

#include <QProcess>
#include <QUrl>

namespace platform {

bool isWebAddress(const QString& text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool DesktopShell::run(const QString& program, const QString& argument)
{
    const QString executable = program.compare(QStringLiteral("explorer.exe"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("xdg-open")
                                   : program;
    // True means started, not that the program succeeded.
    return QProcess::startDetached(executable, {argument});
}

}  // namespace platform

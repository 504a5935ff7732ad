#include "platform/UserSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// Puts the folder's entries on disk, so that the rename of a new file over the
// old one survives a power cut as well.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
}  // namespace

IniUserSettings::IniUserSettings(QString folder) : folder_(std::move(folder)) {}

QString IniUserSettings::filePath(const QString& application) const
{
    const QString folder =
        folder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : folder_;
    return QDir(folder).filePath(application + QStringLiteral(".ini"));
}

QString IniUserSettings::get(const QString& application, const QString& section, const QString& key,
                             const QString& defaultText) const
{
    QSettings ini(filePath(application), QSettings::IniFormat);
    const QVariant value = ini.value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return defaultText;
    // A hand-edited line such as Settings=9600,n,8,1 (without quotes) reads as
    // a list of texts; it stands for the one text with its commas.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool IniUserSettings::save(const QString& application, const QString& section, const QString& key,
                           const QString& text)
{
    const QString path = filePath(application);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSettings writes the whole file to a temporary one, syncs its data to
    // disk and renames it over the old one, so a crash leaves the old or the
    // new file; syncing the folder then makes the rename itself durable.
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, text);
    ini.sync();
    return ini.status() == QSettings::NoError && syncFolder(QFileInfo(path).absolutePath());
}

}  // namespace platform

#include "platform/UserSettings.h"

#include "platform/IniDocument.h"
#include "platform/RegularFile.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString notRegularReason(mode_t mode)
{
    const QString kind = nonRegularKind(mode);
    return QStringLiteral("Not a regular file (%1)").arg(kind.isEmpty() ? QStringLiteral("no file") : kind);
}

struct FileContents {
    bool exists = false;
    mode_t mode = 0;
    QByteArray bytes;
    QString failure;  // why it cannot be read; empty when it reads or does not exist
};

// Reads the file only when it is a regular file: a FIFO would hold its reader
// until a writer comes, and a folder or a device holds no settings. A file
// that does not exist yet is empty.
FileContents readRegularFile(const QString& path)
{
    FileContents contents;
    const OpenedFile file = openRegularFile(QFile::encodeName(path), O_RDONLY);
    if (file.fd == -1) {
        if (file.refused())
            contents.failure = notRegularReason(file.mode);
        else if (file.error != ENOENT && file.error != ENOTDIR)
            contents.failure = systemReason(file.error);
        return contents;
    }
    char buffer[64 * 1024];
    while (contents.failure.isEmpty()) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got > 0)
            contents.bytes.append(buffer, got);
        else if (got == 0)
            break;
        else if (errno != EINTR)
            contents.failure = systemReason(errno);
    }
    ::close(file.fd);
    contents.exists = contents.failure.isEmpty();
    contents.mode = file.mode & 07777;
    if (!contents.exists)
        contents.bytes.clear();
    return contents;
}

// Puts the folder's entries on disk, so that the rename of a new file over the
// old one survives a power cut as well.
int syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Writes the file anew: a temporary file in the same folder, its bytes on
// disk, then renamed over the old one, so that a crash leaves either the old
// or the new file whole. A file that existed keeps its mode. Returns the
// system's reason for a failure, empty once the file is on disk.
QString replaceFile(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QDir().mkpath(folder);  // when it cannot be made, the open below says why
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        temporary = QFile::encodeName(QDir(folder).filePath(name));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
        if (fd < 0 && errno != EEXIST)
            return systemReason(errno);
    }
    if (fd < 0)
        return systemReason(EEXIST);
    int error = mode && ::fchmod(fd, *mode) != 0 ? errno : 0;  // the umask narrowed it
    if (error == 0)
        error = writeAll(fd, bytes).error;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return systemReason(error);
    }
    error = syncFolder(folder);
    return error == 0 ? QString() : systemReason(error);
}

// A settings file that is a link to one elsewhere is written where it points.
QString writtenPath(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
    return target.isEmpty() ? path : target;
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
    const std::optional<QByteArray> bytes = getBytes(application, section, key);
    return bytes ? QString::fromUtf8(*bytes) : defaultText;
}

std::optional<QByteArray> IniUserSettings::getBytes(const QString& application, const QString& section,
                                                    const QString& key) const
{
    const FileContents contents = readRegularFile(filePath(application));
    return IniDocument(contents.bytes).value(section, key);
}

SaveResult IniUserSettings::saveValues(const QString& application, const QString& section, const Values& values)
{
    const QString path = filePath(application);
    const FileContents contents = readRegularFile(path);
    QString failure = contents.failure;
    if (failure.isEmpty()) {
        IniDocument document(contents.bytes);
        for (const auto& [key, text] : values) {
            if (failure.isEmpty() && !document.setValue(section, key, text))
                failure = QStringLiteral(
                              "A quote left open in it (or a line ending in a backslash) would take "
                              "in or remove the line of \"%1\"; mend the file by hand")
                              .arg(key);
        }
        if (failure.isEmpty())
            failure = contents.exists ? replaceFile(writtenPath(path), document.bytes(), contents.mode)
                                      : replaceFile(path, document.bytes(), std::nullopt);
    }
    if (failure.isEmpty())
        return {};
    return {QStringLiteral("Cannot store the settings in %1: %2").arg(path, failure)};
}

QString IniUserSettings::takeReadFailure(const QString& application)
{
    if (readFailureTold_)
        return {};
    const QString path = filePath(application);
    const QString failure = readRegularFile(path).failure;
    if (failure.isEmpty())
        return {};
    readFailureTold_ = true;
    return QStringLiteral("Cannot read the settings file %1: %2").arg(path, failure);
}

}  // namespace platform

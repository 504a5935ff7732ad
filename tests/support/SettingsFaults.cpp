#include "support/SettingsFaults.h"

#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Mounts made after this stay in the test process and vanish with it.
QString enterPrivateMountNamespace()
{
    static const QString failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own: ") + systemReason(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts not private: ") + systemReason(errno);
        return QString();
    }();
    return failure;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void fillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
}

QByteArray describe(const QString& path)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0)
        return "<none>";
    if (S_ISDIR(info.st_mode))
        return "<folder>";
    if (S_ISFIFO(info.st_mode))
        return "<fifo>";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

SettingsFaultFixture::SettingsFaultFixture(TestServices& services, SettingsFault fault, const QByteArray& contents)
    : services_(services), fault_(fault)
{
    const QString folder = services.configFolder();
    const QString file = services.settingsFilePath();
    switch (fault) {
    case SettingsFault::FolderInTheWay:
        QDir(folder).removeRecursively();
        writeFile(folder, contents);
        break;
    case SettingsFault::FileIsAFolder:
        QDir().mkpath(file);
        break;
    case SettingsFault::FileIsAFifo:
        ::mkfifo(native(file).constData(), 0644);
        break;
    case SettingsFault::ReadOnlyFilesystem:
    case SettingsFault::FullFilesystem:
        skipReason_ = enterPrivateMountNamespace();
        if (skipReason_.isEmpty() && ::mount("tmpfs", native(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            skipReason_ = QStringLiteral("tmpfs not mounted: ") + systemReason(errno);
        if (!skipReason_.isEmpty()) {
            skipReason_.prepend(QStringLiteral("This machine cannot make a small filesystem for the settings: "));
            return;
        }
        mounted_ = true;
        writeFile(file, contents);
        if (fault == SettingsFault::FullFilesystem)
            fillUp(folder);
        else
            ::mount(nullptr, native(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
        break;
    }
}

SettingsFaultFixture::~SettingsFaultFixture()
{
    const QString folder = services_.configFolder();
    if (mounted_)
        ::umount2(native(folder).constData(), MNT_DETACH);
    if (fault_ == SettingsFault::FolderInTheWay) {
        QFile::remove(folder);
        QDir().mkpath(folder);
    }
    if (fault_ == SettingsFault::FileIsAFifo)
        QFile::remove(services_.settingsFilePath());
}

QString SettingsFaultFixture::reason() const
{
    switch (fault_) {
    case SettingsFault::FolderInTheWay:
        return systemReason(ENOTDIR);
    case SettingsFault::FileIsAFolder:
        return systemReason(EISDIR);
    case SettingsFault::FileIsAFifo:
        return QStringLiteral("Not a regular file (a FIFO)");
    case SettingsFault::ReadOnlyFilesystem:
        return systemReason(EROFS);
    case SettingsFault::FullFilesystem:
        break;
    }
    return systemReason(ENOSPC);
}

QByteArray SettingsFaultFixture::snapshot() const
{
    const QString folder = services_.configFolder();
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return describe(services_.settingsFilePath()) + "\nin " + describe(folder).left(8) + ": " +
           names.join(QLatin1Char(' ')).toUtf8();
}

}  // namespace testing

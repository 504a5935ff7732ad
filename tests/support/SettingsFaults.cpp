/*
 * Puts the settings path into one of five unusable states, names the error text that belongs to
 * each, and describes what lies there as bytes that a test can compare before and after. Two
 * states need a tmpfs laid over the settings folder; the others are made with plain file calls.
 * That tmpfs is unmounted when disk_ is destroyed, after the destructor's body has run.
 */
#include "support/SettingsFaults.h"

#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The flush matters: a buffered write can report success before the filesystem has refused the
    // bytes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void fillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    // Unbuffered, so that each block reaches the filesystem at once and the loop below ends at the
    // first write that does not fit.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
}

QByteArray describe(const QString& path)
{
    struct stat info {};
    // The type is settled before any open, because opening a FIFO for reading would block until a
    // writer came.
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
        // The mount hides what the folder held, so the settings file is written anew inside it,
        // and before the filling or the read-only remount, after which it could not be. The size
        // is 65536 bytes, 16 blocks of 4096, so the filler is soon done.
        disk_.emplace(64 * 1024, folder);
        if (!disk_->isValid()) {
            skipReason_ =
                QStringLiteral("This machine cannot make a small filesystem for the settings: ") + disk_->whyNot();
            return;
        }
        writeFile(file, contents);
        if (fault == SettingsFault::FullFilesystem)
            fillUp(folder);
        else
            disk_->makeReadOnly();
        break;
    }
}

SettingsFaultFixture::~SettingsFaultFixture()
{
    const QString folder = services_.configFolder();
    if (fault_ == SettingsFault::FolderInTheWay) {
        // The plain file has to go first, as mkpath cannot make a folder where a file stands.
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
    // System brings in FIFOs and other special files, Hidden the dot files; sorting makes two
    // snapshots comparable.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return describe(services_.settingsFilePath()) + "\nin " + describe(folder).left(8) + ": " +
           names.join(QLatin1Char(' ')).toUtf8();
}

}  // namespace testing

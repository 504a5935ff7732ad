#include "platform/Files.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why a file of this kind is not written to; empty for a regular file.
QString refusalOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a regular file");
    return QStringLiteral("It is not a regular file");
}

// Writes all of the bytes unless the system refuses; counts what went in.
bool writeAll(int fd, QByteArrayView bytes, AppendResult& result)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            result.failure = systemReason(errno);
            return false;
        }
        if (written == 0) {
            result.failure = systemReason(EIO);
            return false;
        }
        data += written;
        left -= written;
        result.written += written;
    }
    return true;
}

}  // namespace

AppendResult appendToFile(const QString& path, std::span<const QByteArrayView> pieces)
{
    AppendResult result;
    if (path.isEmpty()) {
        result.failure = QStringLiteral("The log path is empty");
        return result;
    }
    const QByteArray native = QFile::encodeName(path);
    // Opening a FIFO for writing waits for a reader, and opening a device
    // can act on it: what is there is looked at first (through a link, which
    // a user may have made on purpose), and looked at again once open in
    // case it was swapped in between.
    struct stat before {};
    if (::stat(native.constData(), &before) == 0) {
        result.failure = refusalOf(before.st_mode);
        if (!result.failure.isEmpty())
            return result;
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        result.failure = systemReason(errno);
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        result.failure = systemReason(errno);
    else
        result.failure = refusalOf(opened.st_mode);
    if (result.failure.isEmpty()) {
        for (const QByteArrayView piece : pieces) {
            if (!writeAll(fd, piece, result))
                break;
        }
    }
    if (::close(fd) != 0 && result.failure.isEmpty())
        result.failure = systemReason(errno);
    return result;
}

AppendResult appendToFile(const QString& path, QByteArrayView bytes)
{
    return appendToFile(path, std::span<const QByteArrayView>(&bytes, 1));
}

}  // namespace platform

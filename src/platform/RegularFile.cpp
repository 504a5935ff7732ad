/*
 * Opens regular files only, names the other kinds for messages, and writes whole buffers.
 * openRegularFile passes the modes from stat and fstat through acceptable, so both checks follow
 * one rule.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Fills in why a file of this kind is not opened; true for a regular file.
bool acceptable(mode_t mode, OpenedFile& file)
{
    file.mode = mode;
    // A FIFO, device or socket leaves error at 0, which with fd at -1 is what refused() tests.
    if (S_ISDIR(mode))
        file.error = EISDIR;
    return S_ISREG(mode);
}

}  // namespace

OpenedFile openRegularFile(const QByteArray& nativePath, int flags, mode_t createMode)
{
    OpenedFile file;
    // A path that cannot be looked at is left to the open, which says why.
    struct stat before {};
    // A failed stat goes on to the open, so with O_CREAT a missing file can still be created.
    if (::stat(nativePath.constData(), &before) == 0 && !acceptable(before.st_mode, file))
        return file;
    const int fd = ::open(nativePath.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, createMode);
    if (fd == -1) {
        file.error = errno;
        return file;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        file.error = errno;
    else if (acceptable(opened.st_mode, file))
        file.fd = fd;
    // The error was saved above, before close can change errno.
    if (file.fd == -1)
        ::close(fd);
    return file;
}

QString nonRegularKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return {};
}

Written writeAll(int fd, QByteArrayView bytes)
{
    Written result;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes must end the loop too, or it could repeat for ever.
        if (written <= 0) {
            result.error = written < 0 ? errno : EIO;
            return result;
        }
        // After a short write only the rest is offered: 10 bytes with 4 taken leave 6.
        data += written;
        left -= written;
        result.bytes += written;
    }
    return result;
}

}  // namespace platform

/*
 * Appends pieces to a file through a raw descriptor and reports how far it got. Each piece is
 * written in turn and the first error ends the loop. The result carries both the byte count and
 * the reason, so a partial append can be told from a complete one.
 */
#include "platform/Files.h"

#include "platform/RegularFile.h"
#include "platform/SystemReason.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString failureText(const OpenedFile& file)
{
    if (!file.refused())
        return systemReason(file.error);
    const QString kind = nonRegularKind(file.mode);
    return kind.isEmpty() ? QStringLiteral("It is not a regular file")
                          : QStringLiteral("It is %1, not a regular file").arg(kind);
}

}  // namespace

AppendResult appendToFile(const QString& path, std::span<const QByteArrayView> pieces)
{
    AppendResult result;
    if (path.isEmpty()) {
        result.failure = QStringLiteral("The log path is empty");
        return result;
    }
    // A link to a regular file is followed: a user may have made it on purpose.
    const OpenedFile file = openRegularFile(QFile::encodeName(path), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (file.fd == -1) {
        result.failure = failureText(file);
        return result;
    }
    for (const QByteArrayView piece : pieces) {
        const Written written = writeAll(file.fd, piece);
        // Counted before the error check, so the part of a failing piece that went in is included.
        result.written += written.bytes;
        if (written.error != 0) {
            result.failure = systemReason(written.error);
            break;
        }
    }
    // close can report a write error late; an earlier failure is kept, being the first cause.
    if (::close(file.fd) != 0 && result.failure.isEmpty())
        result.failure = systemReason(errno);
    return result;
}

AppendResult appendToFile(const QString& path, QByteArrayView bytes)
{
    return appendToFile(path, std::span<const QByteArrayView>(&bytes, 1));
}

}  // namespace platform

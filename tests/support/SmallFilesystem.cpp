/*
 * Mounts a tmpfs of a given size on a folder, after a one-time move into a private mount
 * namespace. A step that fails leaves its name and the system's error text in whyNot_, and
 * mounted_ then stays false, so nothing is unmounted at the end.
 */
#include "support/SmallFilesystem.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace testing {

namespace {

QString reason(const char* step)
{
    return QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(errno)));
}

// The first call moves this thread into a mount namespace of its own whose
// mounts propagate nowhere; empty when that worked.
QString ownMountNamespace()
{
    static const QString result = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return reason("unshare");
        // A new namespace starts as a copy that may still share mount events with the old one;
        // this cuts the tie for every mount below /.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return reason("making / private");
        return QString();
    }();
    return result;
}

}  // namespace

// path_ reads ownFolder_, so ownFolder_ must stay declared before it.
SmallFilesystem::SmallFilesystem(qint64 bytes) : ownFolder_(std::in_place), path_(ownFolder_->path()) { mount(bytes); }

SmallFilesystem::SmallFilesystem(qint64 bytes, const QString& folder) : path_(folder) { mount(bytes); }

void SmallFilesystem::mount(qint64 bytes)
{
    whyNot_ = ownMountNamespace();
    if (!whyNot_.isEmpty())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
        0) {
        whyNot_ = reason("mounting a tmpfs");
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem()
{
    // Detaching works even while a file on it is still open.
    if (mounted_)
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

bool SmallFilesystem::makeReadOnly()
{
    // A remount replaces the flags, so the two from the first mount are given again.
    if (::mount(nullptr, QFile::encodeName(path_).constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                nullptr) == 0)
        return true;
    whyNot_ = reason("mounting read-only");
    return false;
}

}  // namespace testing

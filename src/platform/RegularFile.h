#pragma once
// The program's own files, the daily log and the settings file, are opened
// only when they are regular files (or links to one), and never in a way that
// can block: a FIFO in a file's place holds an open until its other end
// comes, and opening a device can act on it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/types.h>

namespace platform {

struct OpenedFile {
    int fd = -1;      // open when not -1; the caller closes it
    int error = 0;    // why it is not open, as an error number (a folder gives EISDIR)
    mode_t mode = 0;  // what stands at the path; once open, of the file opened
    // Neither a regular file nor a folder (a FIFO, a device, a socket).
    bool refused() const { return fd == -1 && error == 0; }
};

// Opens the file with the given flags, to which O_NONBLOCK, O_NOCTTY and
// O_CLOEXEC are added. What stands at the path is looked at before opening,
// and the file opened again after, in case it was swapped in between.
OpenedFile openRegularFile(const QByteArray& nativePath, int flags, mode_t createMode = 0);

// "a FIFO", "a device" or "a socket", for the texts that refuse such a file;
// empty for any other kind.
QString nonRegularKind(mode_t mode);

struct Written {
    qint64 bytes = 0;  // from the first, before any error
    int error = 0;     // a write that takes nothing counts as EIO
};

// Writes all of the bytes unless the system refuses.
Written writeAll(int fd, QByteArrayView bytes);

}  // namespace platform

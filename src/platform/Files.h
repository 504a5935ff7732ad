#pragma once
// The daily log is the only file the program writes: opened for append,
// written and closed on every call, so nothing stays open between chunks.

#include <QByteArrayView>
#include <QString>
#include <span>

namespace platform {

// What one append did: the bytes that went in (from the first), and why the
// rest did not, in the system's words.
struct AppendResult {
    qint64 written = 0;
    QString failure;  // empty when every byte went in
    explicit operator bool() const { return failure.isEmpty(); }
};

// Appends the pieces, in order, within one opening of the file; creates the
// file if missing. Only a regular file (or a link to one) is opened, and
// never in a way that can block: a FIFO, a directory or a device in its place
// is a failure like a folder that cannot be written.
AppendResult appendToFile(const QString& path, std::span<const QByteArrayView> pieces);
AppendResult appendToFile(const QString& path, QByteArrayView bytes);

}  // namespace platform

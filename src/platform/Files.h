#pragma once
// The daily log is the only file the program writes: opened for append,
// written and closed on every call, so nothing stays open between chunks.

#include <QByteArray>
#include <QString>

namespace platform {

// Appends the bytes exactly as given; creates the file if missing. False when
// the file cannot be opened or not every byte was written.
bool appendToFile(const QString& path, const QByteArray& bytes);

}  // namespace platform

#pragma once
// A small filesystem that fills up: a tmpfs of a given size, mounted in a
// mount namespace of the calling thread's own, so that nothing of it reaches
// the rest of the machine and it goes with the process whatever happens.
// Needs the right to mount (root); isValid() says whether it could be had.

#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace testing {

class SmallFilesystem {
public:
    // Mounted on a temporary folder of its own.
    explicit SmallFilesystem(qint64 bytes);
    // Mounted on an existing folder, which shows what it held again at the end.
    SmallFilesystem(qint64 bytes, const QString& folder);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool isValid() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const { return path_; }

    // Mounts it again read-only; false (and whyNot) when that fails.
    bool makeReadOnly();

private:
    void mount(qint64 bytes);

    std::optional<QTemporaryDir> ownFolder_;
    QString path_;
    bool mounted_ = false;
    QString whyNot_;
};

}  // namespace testing

#pragma once
// A small filesystem that fills up: a tmpfs of a given size, mounted in a
// mount namespace of the calling thread's own, so that nothing of it reaches
// the rest of the machine and it goes with the process whatever happens.
// Needs the right to mount (root); isValid() says whether it could be had.

#include <QString>
#include <QTemporaryDir>

namespace testing {

class SmallFilesystem {
public:
    explicit SmallFilesystem(qint64 bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool isValid() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const { return mountPoint_.path(); }

private:
    QTemporaryDir mountPoint_;
    bool mounted_ = false;
    QString whyNot_;
};

}  // namespace testing

#pragma once
// The settings file in a state in which the store cannot use it, made at the
// test services' own paths and undone at the end: a plain file where its
// folder should be, a folder or a FIFO in its place, or its folder on a
// read-only or a full filesystem (a SmallFilesystem over its folder).

#include "support/SmallFilesystem.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace testing {

class TestServices;

enum class SettingsFault {
    FolderInTheWay,
    FileIsAFolder,
    FileIsAFifo,
    ReadOnlyFilesystem,  // the file still reads
    FullFilesystem,      // the file still reads
};

class SettingsFaultFixture {
public:
    // contents: what the settings file holds where the fault leaves one.
    SettingsFaultFixture(TestServices& services, SettingsFault fault, const QByteArray& contents);
    ~SettingsFaultFixture();
    SettingsFaultFixture(const SettingsFaultFixture&) = delete;
    SettingsFaultFixture& operator=(const SettingsFaultFixture&) = delete;

    // Why this machine cannot make the fault (mounting refused); empty when made.
    QString skipReason() const { return skipReason_; }
    // The system's reason the store gives for it.
    QString reason() const;
    // What lies at the settings file's path: a file's bytes, "<folder>",
    // "<fifo>" or "<none>", and at its folder's, to see that nothing changed.
    QByteArray snapshot() const;

private:
    TestServices& services_;
    SettingsFault fault_;
    QString skipReason_;
    std::optional<SmallFilesystem> disk_;
};

}  // namespace testing

#pragma once
// Runs a program with one argument, detached. The argument is passed as one
// argument, never through a shell, so no text in it can change the command.

#include <QString>

namespace platform {

class Shell {
public:
    virtual ~Shell() = default;
    // True when the program could be started.
    virtual bool run(const QString& program, const QString& argument) = 0;
};

class DesktopShell final : public Shell {
public:
    // "explorer.exe", the file browser program, is the desktop's URL opener here.
    bool run(const QString& program, const QString& argument) override;
};

}  // namespace platform

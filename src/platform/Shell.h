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

// An absolute http or https address with a host: the one kind of text that is
// handed to the desktop's opener as a page to show. An option ("-x"), a local
// file, a script or a relative text is not.
bool isWebAddress(const QString& text);

class DesktopShell final : public Shell {
public:
    // "explorer.exe", the file browser program, is the desktop's URL opener here.
    bool run(const QString& program, const QString& argument) override;
};

}  // namespace platform

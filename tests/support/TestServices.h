#pragma once
// Puts test doubles in place of the platform's services for the life of the
// object: a fixed clock, a settings store in a temporary folder, a temporary
// program folder for the daily logs, a recording message box, a recording
// notice and a recording shell; the end of the program is recorded instead of
// exiting.

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Notices.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/UserSettings.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace testing {

struct RecordedMessage {
    QString text;
    QString title;
    platform::MessageIcon icon;
};

class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    void show(const QString& text, const QString& title, platform::MessageIcon icon) override;
    std::vector<RecordedMessage> shown;
    std::function<void()> whileOpen;  // runs as if the user acted while the box is up
};

class RecordingNotices final : public platform::Notices {
public:
    void show(const QString& text, const QString& title) override;
    std::vector<RecordedMessage> shown;  // icon: always Exclamation
};

struct RecordedRun {
    QString program;
    QString argument;
};

class RecordingShell final : public platform::Shell {
public:
    bool run(const QString& program, const QString& argument) override;
    std::vector<RecordedRun> runs;
    bool starts = true;  // false: as if the program could not be started
};

class TestServices {
public:
    TestServices();
    ~TestServices();
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    platform::FixedClock clock;
    RecordingMessageBoxes messages;
    RecordingNotices notices;
    RecordingShell shell;
    platform::IniUserSettings& settings() { return *settings_; }

    QString configFolder() const { return configDir_.path(); }
    QString programFolder() const { return programDir_.path(); }
    // The file the store writes for application "Quorrel".
    QString settingsFilePath() const;

    // Stores a text under application "Quorrel".
    void store(const QString& section, const QString& key, const QString& text);
    QString stored(const QString& section, const QString& key) const;

    int endProgramCalls = 0;

private:
    QTemporaryDir configDir_;
    QTemporaryDir programDir_;
    std::unique_ptr<platform::IniUserSettings> settings_;
    platform::Services saved_;
};

}  // namespace testing

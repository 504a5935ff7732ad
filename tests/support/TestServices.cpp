/*
 * Swaps the process-wide platform services for recording doubles and an INI store in a temporary
 * folder, and puts the former ones back on destruction. The doubles append their calls to public
 * vectors, which a test reads after driving a window. Create the object before the window under
 * test.
 */
#include "support/TestServices.h"

#include "common/Program.h"
#include "platform/EventLoop.h"

namespace testing {

void RecordingMessageBoxes::show(const QString& text, const QString& title, platform::MessageIcon icon)
{
    shown.push_back({text, title, icon});
    // Recorded first, so the hook already finds this message in shown.
    if (whileOpen)
        whileOpen();
}

void RecordingNotices::show(const QString& text, const QString& title)
{
    shown.push_back({text, title, platform::MessageIcon::Exclamation});
}

bool RecordingShell::run(const QString& program, const QString& argument)
{
    runs.push_back({program, argument});
    return starts;
}

// Members are initialised in declaration order, so configDir_ exists before settings_ uses its
// path.
TestServices::TestServices()
    : clock(QDateTime(QDate(2027, 1, 1), QTime(12, 0, 0))),
      settings_(std::make_unique<platform::IniUserSettings>(configDir_.path())),
      saved_(platform::services())
{
    platform::Services& services = platform::services();
    services.application = program::kTitle;
    services.clock = &clock;
    services.settings = settings_.get();
    services.messages = &messages;
    services.notices = &notices;
    services.shell = &shell;
    services.programFolder = programDir_.path();
    platform::setEndProgramHandler([this] { ++endProgramCalls; });
}

TestServices::~TestServices()
{
    platform::services() = saved_;
    platform::setEndProgramHandler({});
}

QString TestServices::settingsFilePath() const { return settings_->filePath(QStringLiteral("Quorrel")); }

void TestServices::store(const QString& section, const QString& key, const QString& text)
{
    settings_->save(QStringLiteral("Quorrel"), section, key, text);
}

QString TestServices::stored(const QString& section, const QString& key) const
{
    // Passed as the default, to tell a missing key from an empty text.
    return settings_->get(QStringLiteral("Quorrel"), section, key, QStringLiteral("<absent>"));
}

}  // namespace testing

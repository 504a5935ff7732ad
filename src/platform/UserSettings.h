#pragma once
// The per-user settings store: texts by application, section and key. The
// values live in "<application>.ini" in the user's config folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace platform {

// The outcome of a save: true once the values are safely on disk; otherwise
// failure says why, with the file's path and the system's reason.
struct SaveResult {
    QString failure;
    explicit operator bool() const { return failure.isEmpty(); }
};

class UserSettings {
public:
    using Values = QList<std::pair<QString, QString>>;  // key, text

    virtual ~UserSettings() = default;
    // The stored text, or defaultText when the key is absent or the file
    // cannot be read.
    virtual QString get(const QString& application, const QString& section, const QString& key,
                        const QString& defaultText) const = 0;
    // The stored value's bytes as the file holds them, for values that name
    // files: a path on Linux is bytes and need not be UTF-8. Empty when the
    // key is absent or the file cannot be read.
    virtual std::optional<QByteArray> getBytes(const QString& application, const QString& section,
                                               const QString& key) const = 0;
    // Saves the texts in one write of the file; every other line of it stays
    // as it was.
    virtual SaveResult saveValues(const QString& application, const QString& section, const Values& values) = 0;
    SaveResult save(const QString& application, const QString& section, const QString& key, const QString& text)
    {
        return saveValues(application, section, {{key, text}});
    }
    // What keeps the settings file from being read, with its path and the
    // system's reason: told by the first call that finds it, so that the
    // start reports it once; empty afterwards and while the file reads.
    virtual QString takeReadFailure(const QString& application) = 0;
};

class IniUserSettings final : public UserSettings {
public:
    // folder: where "<application>.ini" lives; empty means the user's config folder.
    explicit IniUserSettings(QString folder = {});

    QString get(const QString& application, const QString& section, const QString& key,
                const QString& defaultText) const override;
    std::optional<QByteArray> getBytes(const QString& application, const QString& section,
                                       const QString& key) const override;
    SaveResult saveValues(const QString& application, const QString& section, const Values& values) override;
    QString takeReadFailure(const QString& application) override;

    QString filePath(const QString& application) const;

private:
    QString folder_;
    bool readFailureTold_ = false;
};

}  // namespace platform

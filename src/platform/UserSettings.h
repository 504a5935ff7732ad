#pragma once
// The per-user settings store: texts by application, section and key. The
// values live in "<application>.ini" in the user's config folder.

#include <QString>

namespace platform {

class UserSettings {
public:
    virtual ~UserSettings() = default;
    // The stored text, or defaultText when the key is absent.
    virtual QString get(const QString& application, const QString& section, const QString& key,
                        const QString& defaultText) const = 0;
    // Saves the text; true once it is safely on disk.
    virtual bool save(const QString& application, const QString& section, const QString& key,
                      const QString& text) = 0;
};

class IniUserSettings final : public UserSettings {
public:
    // folder: where "<application>.ini" lives; empty means the user's config folder.
    explicit IniUserSettings(QString folder = {});

    QString get(const QString& application, const QString& section, const QString& key,
                const QString& defaultText) const override;
    bool save(const QString& application, const QString& section, const QString& key,
              const QString& text) override;

    QString filePath(const QString& application) const;

private:
    QString folder_;
};

}  // namespace platform

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The named connection profiles and the other files kept per profile in the preferences
// folder. A profile's name is its file name in "preferences", "editingitems" and "cache".
namespace api {

struct ConnectionProfile {
    QString api;
    QString username;
    QString password;
    QString version;
    QString limit;
    QString blogId;
    // The admin screen's URL; profiles written before it existed lack it.
    std::optional<QString> admin;
};

// The profile file's text: one compact JSON object whose members are all strings.
QString connectionProfileText(const ConnectionProfile &profile);

// No value when the text is not a JSON object or lacks one of the members a profile needs
// ("admin" may be absent). Every member is taken as text.
std::optional<ConnectionProfile> parseConnectionProfile(const QString &text);

// "<preferences>/tessaline.prefs": the name of the current profile, and nothing else.
QString currentProfileFilePath(const QString &preferencesFolder);

// "<preferences>/preferences", one file per profile.
QString profilesFolder(const QString &preferencesFolder);
// "<preferences>/preferences/<profile>"; "" when the name cannot be a file name.
QString profileFilePath(const QString &preferencesFolder, const QString &profile);

// "<preferences>/editingitems", the Editor tab saved at close, one file per profile.
QString editingItemsFolder(const QString &preferencesFolder);
// "<preferences>/editingitems/<profile>"; "" when the name cannot be a file name.
QString editingItemPath(const QString &preferencesFolder, const QString &profile);

// The profiles as the menu lists them: the names of the files in the profiles folder, hidden
// ones left out, by name (letter case ignored, then exact order for names that differ only
// in case). Empty when the folder is missing.
QStringList profileNames(const QString &preferencesFolder);

} // namespace api

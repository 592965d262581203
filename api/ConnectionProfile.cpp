/*
 * Turns a connection profile to and from the text of its file, and builds the paths of the files
 * kept per profile under the preferences folder. The writer puts every field into one JSON object,
 * and the reader takes each required member back through memberText, failing as a whole when one
 * cannot be read. The per-profile path helpers return "" for a name that isUsableFileName refuses,
 * so a caller must check for the empty path before opening anything. profileNames lists the
 * profiles folder in a fixed order.
 */
#include "api/ConnectionProfile.h"

#include "api/Json.h"
#include "api/TextFiles.h"

#include <QDir>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace api {

QString connectionProfileText(const ConnectionProfile &profile) {
    QJsonObject object{
        {QStringLiteral("api"), profile.api},
        {QStringLiteral("username"), profile.username},
        {QStringLiteral("password"), profile.password},
        {QStringLiteral("version"), profile.version},
        {QStringLiteral("limit"), profile.limit},
        {QStringLiteral("blogId"), profile.blogId},
    };
    // Only a present admin URL is written; an absent one leaves the member out of the object
    // instead of writing an empty string.
    if (profile.admin)
        object.insert(QStringLiteral("admin"), *profile.admin);
    return writeJson(object);
}

std::optional<ConnectionProfile> parseConnectionProfile(const QString &text) {
    const std::optional<QJsonValue> json = readJson(text);
    if (!json || !json->isObject())
        return std::nullopt;
    ConnectionProfile profile;
    // Each required member is paired with the field it fills, so one loop reads them all; the
    // first member memberText cannot give ends the parse, and a partly filled profile is never
    // returned.
    const std::pair<const char *, QString *> required[] = {
        {"api", &profile.api},           {"username", &profile.username},
        {"password", &profile.password}, {"version", &profile.version},
        {"limit", &profile.limit},       {"blogId", &profile.blogId},
    };
    for (const auto &[name, field] : required) {
        const std::optional<QString> value = memberText(*json, QString::fromLatin1(name));
        if (!value)
            return std::nullopt;
        *field = *value;
    }
    // Here a missing value is not a failure: memberText's empty result simply leaves admin empty.
    profile.admin = memberText(*json, QStringLiteral("admin"));
    return profile;
}

QString currentProfileFilePath(const QString &preferencesFolder) {
    return preferencesFolder + QStringLiteral("/tessaline.prefs");
}

QString profilesFolder(const QString &preferencesFolder) {
    return preferencesFolder + QStringLiteral("/preferences");
}

QString profileFilePath(const QString &preferencesFolder, const QString &profile) {
    // The empty path tells the caller to touch no file, so a name that cannot be a file name is
    // never joined onto the folder.
    if (!isUsableFileName(profile))
        return QString();
    return profilesFolder(preferencesFolder) + u'/' + profile;
}

QString editingItemsFolder(const QString &preferencesFolder) {
    return preferencesFolder + QStringLiteral("/editingitems");
}

QString editingItemPath(const QString &preferencesFolder, const QString &profile) {
    if (!isUsableFileName(profile))
        return QString();
    return editingItemsFolder(preferencesFolder) + u'/' + profile;
}

QStringList profileNames(const QString &preferencesFolder) {
    // Without QDir::Hidden, dot files that other programs leave (".DS_Store", editors' backup
    // files) stay out of the menu, and out of the pick after a deletion.
    QStringList names =
        QDir(profilesFolder(preferencesFolder)).entryList(QDir::Files, QDir::NoSort);
    // Our own order, not the file system's: the menu and the profile that follows a deletion
    // must not change from one run to the next.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Case-folded order first, so "alpha" comes before "Beta"; names equal but for case fall
        // back to the exact comparison, where "Abc" comes before "abc" because 'A' (65) is below
        // 'a' (97).
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
    return names;
}

} // namespace api

#include "api/CommandTemplate.h"

#include "api/EntryPost.h"

namespace api {

namespace {

QString replacedFirst(QString text, const QString &placeholder, const QString &value) {
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

QString commandTemplate(const QString &apiUrl, const QString &version, const QString &blogId,
                        const QString &entryId) {
    // The same line as a send from the Editor tab, with the placeholders in the two places
    // the upload fills.
    return entryCommandLine(AccessTokenPlaceholder, JsonPlaceholder, apiUrl, version, blogId,
                            entryId);
}

QString extendedCommandTemplate(const QString &createTemplate, const QString &newId) {
    return createTemplate + u'/' + newId + u" -d __method=\"PUT\" ";
}

QString filledCommandTemplate(const QString &commandTemplate, const QString &token,
                              const QString &entryData) {
    return replacedFirst(replacedFirst(commandTemplate, AccessTokenPlaceholder, token),
                         JsonPlaceholder, entryData);
}

} // namespace api

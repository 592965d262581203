/*
 * Builds the request lines that change an entry's status and that delete it. Both share the
 * authorization header and the entry URL from the two helpers below, and name the HTTP method in a
 * "__method" form field.
 */
#include "api/EntryActions.h"

#include "api/Escapes.h"
#include "api/Json.h"

#include <QJsonObject>

namespace api {

namespace {

QString authorizedCurl(const QString &token) {
    // The closing quote ends the header word; the token is placed as given, with no escaping.
    return u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=" + token + u'"';
}

QString entryUrl(const QString &apiUrl, const QString &version, const QString &blogId,
                 const QString &entryId) {
    return apiUrl + u'/' + version + u"/sites/" + blogId + u"/entries/" + entryId;
}

} // namespace

QString statusChangeCommandLine(const QString &token, const QString &status, const QString &apiUrl,
                                const QString &version, const QString &blogId,
                                const QString &entryId) {
    // The one-member object is written as JSON, then passed through jsonEscape for its place
    // between the double quotes of the entry field that follows.
    const QString entry = jsonEscape(writeJson(QJsonObject{{QStringLiteral("status"), status}}));
    return authorizedCurl(token) + u" -d entry=\"" + entry + u"\"  -d __method=\"PUT\" " +
           entryUrl(apiUrl, version, blogId, entryId);
}

QString deleteCommandLine(const QString &token, const QString &apiUrl, const QString &version,
                          const QString &blogId, const QString &entryId) {
    // A deletion sends no entry field, only the method override and the entry's URL.
    return authorizedCurl(token) + u"  -d __method=\"DELETE\" " +
           entryUrl(apiUrl, version, blogId, entryId);
}

} // namespace api

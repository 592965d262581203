/*
 * Builds the create and update request lines of an entry and reads an entry reply into the six
 * cells of a list row. entryData makes the escaped JSON that entryCommandLine places between the
 * double quotes of its entry field. entryCommandLine adds no escaping of its own, so its data
 * argument must already be escaped.
 */
#include "api/EntryPost.h"

#include "api/EntryList.h"
#include "api/EntryStatus.h"
#include "api/Escapes.h"
#include "api/Json.h"

#include <QJsonObject>

namespace api {

QString entryData(const QString &title, const QString &body, int statusIndex) {
    QJsonObject entry;
    // Title and body go through rawDataEscape before the JSON is written, and the whole object
    // then goes through jsonEscape, so these two are escaped for both steps.
    entry.insert(QStringLiteral("title"), rawDataEscape(title));
    entry.insert(QStringLiteral("body"), rawDataEscape(body));
    const QString status = statusWord(statusIndex);
    // An index outside the menu gives "" from statusWord, and the member is then left out.
    if (!status.isEmpty())
        entry.insert(QStringLiteral("status"), status);
    return jsonEscape(writeJson(entry));
}

QString entryCommandLine(const QString &token, const QString &data, const QString &apiUrl,
                         const QString &version, const QString &blogId, const QString &entryId) {
    // Any id but "0" is an update: the PUT override and "/<id>" are both added, so id "42" ends
    // the line with ".../entries/42".
    const bool update = entryId != u"0";
    QString line = u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=" + token +
                   u"\" -d entry=\"" + data + u"\" ";
    if (update)
        line += u" -d __method=\"PUT\" ";
    line += apiUrl + u'/' + version + u"/sites/" + blogId + u"/entries";
    if (update)
        line += u'/' + entryId;
    return line;
}

std::optional<QStringList> entryRowFromReply(const QJsonValue &reply) {
    QStringList cells;
    // Cells are read in column order, the order EntryRow's constructor takes; the first missing
    // member gives no row.
    for (const char *member : {"id", "title", "date", "body", "permalink", "status"}) {
        const std::optional<QString> text = memberText(reply, QString::fromLatin1(member));
        if (!text)
            return std::nullopt;
        cells << *text;
    }
    return cells;
}

} // namespace api

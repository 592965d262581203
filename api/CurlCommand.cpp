/*
 * Checks a request line against a narrow subset of curl options, turning it into a CurlRequest or
 * refusing it. parseCurlCommand splits the line with splitShellWords and passes the words to
 * parseCurlWords. That function walks them once, taking each "-H" or "-d" value from the following
 * word. An unknown option, a second URL, a header with a line break or without a colon, a field
 * without a name, or a missing URL each refuse the whole line.
 */
#include "api/CurlCommand.h"

#include "api/HttpUrl.h"
#include "api/ShellWords.h"

namespace api {

namespace {

// A header line with a line break in it would smuggle further header lines into the request.
bool isOneHeaderLine(const QString &header) {
    return header.contains(u':') && !header.contains(u'\r') && !header.contains(u'\n');
}

} // namespace

std::optional<CurlRequest> parseCurlWords(const QStringList &words) {
    if (words.isEmpty() || words.first() != u"curl")
        return std::nullopt;

    CurlRequest request;
    bool haveUrl = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word == u"-s")
            continue;
        if (word == u"-H" || word == u"-d") {
            // An option given as the last word, with no value after it, refuses the line.
            if (++i >= words.size())
                return std::nullopt;
            const QString &value = words.at(i);
            if (word == u"-H") {
                if (!isOneHeaderLine(value))
                    return std::nullopt;
                request.headers << value;
            } else {
                // The first "=" splits the name from the value, so "entry=a=b" gives the name
                // "entry" and the value "a=b"; eq 0 (empty name) or -1 (no "=") refuses.
                const qsizetype eq = value.indexOf(u'=');
                if (eq <= 0)
                    return std::nullopt;
                request.fields.append({value.left(eq), value.mid(eq + 1)});
            }
            continue;
        }
        // Any other word starting with a dash is an unknown option, and any word after the URL
        // would be a second URL; both refuse.
        if (word.startsWith(u'-') || haveUrl)
            return std::nullopt;
        const std::optional<QString> url = httpUrl(word);
        if (!url)
            return std::nullopt;
        request.url = *url;
        haveUrl = true;
    }
    if (!haveUrl)
        return std::nullopt;
    return request;
}

std::optional<CurlRequest> parseCurlCommand(const QString &commandLine) {
    const std::optional<QStringList> words = splitShellWords(commandLine);
    if (!words)
        return std::nullopt;
    return parseCurlWords(*words);
}

} // namespace api

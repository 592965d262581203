/*
 * Runs an HTTP server on a loopback port, on its own thread, that imitates a blog data API: form
 * logins that issue tokens, and per-site entries that can be listed, created, read, updated and
 * deleted. Each request is recorded and matched to an endpoint; a queued script for that endpoint
 * may replace the reply with a fault, hold it, or stream without end, and otherwise route() builds
 * the reply from the shared state. All state lives in Impl under one mutex, shared by the server
 * thread and the test thread's setters, and a condition variable wakes held handlers on release or
 * shutdown.
 */
#include "TestServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

namespace {

QString fromStd(const std::string &s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// As a CGI reads a form body: fields split at "&" and ";", "+" a blank, "%XX" a byte.
QByteArray cgiDecode(QByteArray text) {
    // '+' must become a blank before percent decoding, so that an encoded "%2B" still ends up as a
    // literal plus.
    text.replace('+', ' ');
    return QByteArray::fromPercentEncoding(text);
}

QList<QPair<QString, QString>> cgiForm(const QByteArray &body) {
    QList<QPair<QString, QString>> form;
    // Both separators split fields: "a=1;b=2&c" gives a=1, b=2 and c with an empty value, and the
    // empty pieces of "&&" are skipped. Duplicate names are all kept, in order.
    for (const QByteArray &piece : body.split('&')) {
        for (const QByteArray &pair : piece.split(';')) {
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            const QByteArray name = eq < 0 ? pair : pair.left(eq);
            const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
            form.append({QString::fromUtf8(cgiDecode(name)), QString::fromUtf8(cgiDecode(value))});
        }
    }
    return form;
}

// The server's own JSON writer, independent of the app's: ASCII only, with every non-ASCII
// UTF-16 unit and "+", "<", ">" as \uXXXX, as the Movable Type server writes its replies.
void appendAscii(QByteArray &out, const QString &text) {
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20 || u > 0x7E || u == u'+' || u == u'<' || u == u'>')
                out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
            else
                out += char(u);
        }
    }
    out += '"';
}

void appendAscii(QByteArray &out, const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        // Written through toInteger, so an id of 12 comes out as "12", with no fraction or
        // exponent.
        out += QByteArray::number(value.toInteger());
        break;
    case QJsonValue::String:
        appendAscii(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i)
                out += ',';
            appendAscii(out, array.at(i));
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        // QJsonObject iterates its keys in sorted order, so every object is written with its keys
        // sorted, whatever order it was built in.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += ',';
            appendAscii(out, it.key());
            out += ':';
            appendAscii(out, it.value());
        }
        out += '}';
        break;
    }
    case QJsonValue::Null:
    // Undefined has no JSON form of its own and is written as null.
    case QJsonValue::Undefined:
        out += "null";
        break;
    }
}

QByteArray asciiJson(const QJsonValue &value) {
    QByteArray out;
    appendAscii(out, value);
    return out;
}

// errorObject(401, "Invalid login") gives {"error":{"code":401,"message":"Invalid login"}}, with
// the same code as the HTTP status.
QJsonObject errorObject(int code, const QString &message) {
    return {{QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

// Each byte gives two hex digits, so randomHex(20) gives 40 characters.
QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Seconds precision with a fixed offset; completed() relies on the first seven characters being
// the yyyy-MM part.
QString serverNow() {
    // The server's clock runs nine hours ahead of UTC, so every date holds a "+".
    return QDateTime::currentDateTimeUtc().addSecs(9 * 3600).toString(
               QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           u"+09:00";
}

// Null, arrays and objects become empty text, so an entry given {"title":null} gets an empty title
// in apply().
QString textOf(const QJsonValue &v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// One queued answer. upTo is read only for Stall, with zero meaning no time bound; body is read
// only for Canned; code is read for ErrorReply and Canned. An `only` of Any matches every
// endpoint.
struct Script {
    TestServer::Fault fault;
    int code;
    TestServer::Endpoint only;
    std::chrono::milliseconds upTo;
    QByteArray body;
};

// The defaults are what a successful JSON reply needs, so a reply built without a status is 200.
struct Reply {
    int status = 200;
    QByteArray body;
    const char *contentType = "application/json";
};

Reply json(int status, const QJsonObject &object) {
    return {status, asciiJson(object)};
}

Reply error(int code, const QString &message) {
    return json(code, errorObject(code, message));
}

} // namespace

// Names match case-insensitively and the first match wins; a missing header and an empty one both
// give "".
QString TestServer::Request::header(const QString &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

// Unlike field(), this tells an absent field from one sent with an empty value; names match
// case-sensitively.
bool TestServer::Request::hasField(const QString &name) const {
    for (const auto &[key, value] : form)
        if (key == name)
            return true;
    return false;
}

// With duplicate names, the first value sent wins.
QString TestServer::Request::field(const QString &name) const {
    for (const auto &[key, value] : form)
        if (key == name)
            return value;
    return QString();
}

struct TestServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Mutable so that the const accessors can lock it.
    mutable std::mutex mutex;
    // One condition for two events: releaseStalled() and shutdown both notify it, and stall()
    // tells them apart by its predicate.
    std::condition_variable stopped;
    bool stopping = false;
    int releases = 0; // bumped by releaseStalled()
    int held = 0;     // requests in stall() now

    // One known user at start; issueToken() logs in as username, which setUser() changes.
    QHash<QString, QString> users{{QStringLiteral("melody"), QStringLiteral("Nelson")}};
    QString username = QStringLiteral("melody"); // whom issueToken() logs in
    QHash<QString, QString> tokens;              // token to the user it was given to
    QString lastToken;
    QHash<qint64, QString> authors; // entry id to the user whose request created it
    QSet<QString> sites{QStringLiteral("1")};
    QList<Entry> entries; // in list order: the newest first
    qint64 nextId = 1;
    QList<Script> scripts;
    QList<Request> requests;
    // List replies already written, by site, query and authorization; a large list is asked
    // for again and again by the benchmarks, and writing it each time would be timed as theirs.
    QHash<QString, QByteArray> listReplies;

    void handle(const httplib::Request &req, const std::string &body, httplib::Response &res);
    Reply route(const Request &request, Endpoint endpoint, const QString &rest);
    std::optional<Script> takeScript(Endpoint endpoint);
    void stall(std::chrono::milliseconds upTo);
    void streamEndlessly(httplib::Response &res);

    // Callers hold the mutex.
    QString newToken(const QString &user);
    qsizetype indexOf(qint64 id, const QString &site) const;
    QJsonObject entryJson(const Entry &entry) const;
    Entry completed(Entry entry);
};

namespace {

// Built once and shared. It accepts versions v1 to v7, and capture 1 is the rest of the path with
// its leading slash: ".../mt-data-api.cgi/v4/sites/1/entries" gives "/sites/1/entries". A path
// that ends at the version does not match.
const QRegularExpression &apiPath() {
    static const QRegularExpression re(
        QStringLiteral("^/cgi-bin/mt/mt-data-api\\.cgi/v[1-7](/.*)$"));
    return re;
}

const QRegularExpression &entriesPath() {
    // Capture 1 is the site and capture 2 the optional single id segment: "/sites/1/entries/5"
    // gives site "1" and id "5", while "/sites/1/entries/5/x" does not match.
    static const QRegularExpression re(QStringLiteral("^/sites/([^/]+)/entries(?:/([^/]+))?$"));
    return re;
}

// The method matters only for the collection path, where GET means List and anything else Create;
// any method on an id path is Entry. A GET to /authentication is still Authentication, and route()
// refuses it there. Unknown paths give Any, so only scripts for Any apply to them.
TestServer::Endpoint endpointOf(const QString &method, const QString &path) {
    const auto api = apiPath().match(path);
    if (!api.hasMatch())
        return TestServer::Endpoint::Any;
    const QString rest = api.captured(1);
    if (rest == u"/authentication")
        return TestServer::Endpoint::Authentication;
    const auto entries = entriesPath().match(rest);
    if (!entries.hasMatch())
        return TestServer::Endpoint::Any;
    if (entries.hasCaptured(2))
        return TestServer::Endpoint::Entry;
    return method == u"GET" ? TestServer::Endpoint::List : TestServer::Endpoint::Create;
}

} // namespace

// Takes the first queued script that matches; scripts for other endpoints stay queued in place.
// Example: with [Entry fault, Any fault] queued, a List request takes the Any fault and leaves the
// Entry fault first.
std::optional<Script> TestServer::Impl::takeScript(Endpoint endpoint) {
    std::lock_guard lock(mutex);
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        if (scripts.at(i).only == Endpoint::Any || scripts.at(i).only == endpoint)
            return scripts.takeAt(i);
    }
    return std::nullopt;
}

void TestServer::Impl::stall(std::chrono::milliseconds upTo) {
    std::unique_lock lock(mutex);
    // Only a release after this point frees the handler: a releaseStalled() that came before the
    // request does not.
    const int release = releases;
    const auto done = [&] { return stopping || releases != release; };
    // held counts the handlers waiting now, so a test can wait until a request is held before it
    // releases it.
    ++held;
    // Zero waits until a release or shutdown; otherwise the wait also ends after upTo, and the
    // request then goes on to be answered normally.
    if (upTo == std::chrono::milliseconds::zero())
        stopped.wait(lock, done);
    else
        stopped.wait_for(lock, upTo, done);
    --held;
}

void TestServer::Impl::streamEndlessly(httplib::Response &res) {
    // Bounded in time, so a client that keeps reading cannot keep the test running for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Held by a shared pointer, so every copy of the provider uses the same 64 KiB buffer of
    // blanks.
    const auto chunk = std::make_shared<const std::string>(64 * 1024, ' ');
    res.status = 200;
    res.set_chunked_content_provider(
        "application/json", [this, until, chunk](size_t offset, httplib::DataSink &sink) {
            {
                std::lock_guard lock(mutex);
                // The check runs before each chunk, so shutdown ends an open stream at its next
                // chunk.
                if (stopping || std::chrono::steady_clock::now() > until) {
                    sink.done();
                    return true;
                }
            }
            // offset counts the bytes already sent, so the opening is written once. The array is
            // never closed, so the body never parses as JSON.
            if (offset == 0 && !sink.write("{\"items\":[", 10))
                return false;
            // Fails once the client has closed its end: then the stream ends.
            return sink.write(chunk->data(), chunk->size());
        });
}

// Records every request before any script acts, so requests() also lists requests that got a
// fault, a hold or a stream.
void TestServer::Impl::handle(const httplib::Request &req, const std::string &body,
                              httplib::Response &res) {
    Request request;
    request.method = fromStd(req.method);
    request.path = fromStd(req.path);
    // Taken from the raw target, so the query stays percent-encoded as the client sent it.
    const std::string::size_type q = req.target.find('?');
    if (q != std::string::npos)
        request.query = fromStd(req.target.substr(q + 1));
    for (const auto &[key, value] : req.headers)
        request.headers.append({fromStd(key), fromStd(value)});
    request.body = QByteArray(body.data(), qsizetype(body.size()));
    // Only a form body is parsed; any other body leaves form empty, so field() gives "" for it.
    if (request.header(QStringLiteral("Content-Type"))
            .startsWith(u"application/x-www-form-urlencoded"))
        request.form = cgiForm(request.body);
    {
        std::lock_guard lock(mutex);
        requests.append(request);
    }

    const Endpoint endpoint = endpointOf(request.method, request.path);
    const std::optional<Script> script = takeScript(endpoint);
    Reply reply;
    bool trailing = false;
    if (script) {
        switch (script->fault) {
        case Fault::ErrorReply:
            reply = error(script->code, QStringLiteral("Scripted failure"));
            break;
        case Fault::Garbage:
            // Status 200 with a body that is not JSON, so a client cannot rely on the status
            // alone.
            reply = {200, "Status: 200\nThis is not JSON at all.\n", "text/plain"};
            break;
        case Fault::Html:
            reply = {500,
                     "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title>"
                     "</head><body><h1>Internal Server Error</h1></body></html>\n",
                     "text/html"};
            break;
        case Fault::Empty:
            reply = {200, QByteArray()};
            break;
        case Fault::TrailingText:
            // No reply is set here: the normal reply is built below, and the trailing text is
            // appended after it.
            trailing = true;
            break;
        case Fault::Canned:
            reply = {script->code, script->body};
            break;
        case Fault::Endless:
            // The response is answered by the stream provider, so neither a routed reply nor
            // set_content may follow.
            streamEndlessly(res);
            return;
        case Fault::Stall:
            stall(script->upTo);
            {
                std::lock_guard lock(mutex);
                // A hold ended by shutdown answers 503 with no body instead of touching state that
                // is being torn down.
                if (stopping) {
                    res.status = 503;
                    return;
                }
            }
            break;
        }
    }
    // Trailing and Stall scripts still get the normal reply: the first alters it and the second
    // only delays it.
    if (!script || trailing || script->fault == Fault::Stall) {
        const auto api = apiPath().match(request.path);
        // A path outside the API gets 404 without going through route(), so no state is read for
        // it.
        reply = api.hasMatch() ? route(request, endpoint, api.captured(1))
                               : error(404, QStringLiteral("Unknown endpoint"));
    }
    if (trailing)
        reply.body += "\n<!-- generated by the test server -->\n";
    res.status = reply.status;
    res.set_content(reply.body.toStdString(), reply.contentType);
}

QString TestServer::Impl::newToken(const QString &user) {
    // Every earlier token stays valid; only invalidateTokens() removes them.
    lastToken = randomHex(20);
    tokens.insert(lastToken, user);
    return lastToken;
}

// Both id and site must match, so an id that exists only on another site gives -1.
qsizetype TestServer::Impl::indexOf(qint64 id, const QString &site) const {
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i).id == id && entries.at(i).site == site)
            return i;
    return -1;
}

QJsonObject TestServer::Impl::entryJson(const Entry &entry) const {
    return {
        {QStringLiteral("id"), entry.id},
        {QStringLiteral("class"), QStringLiteral("entry")},
        {QStringLiteral("blog"), QJsonObject{{QStringLiteral("id"), entry.site}}},
        {QStringLiteral("title"), entry.title},
        {QStringLiteral("body"), entry.body},
        {QStringLiteral("status"), entry.status},
        {QStringLiteral("date"), entry.date},
        {QStringLiteral("permalink"), entry.permalink},
        {QStringLiteral("updatable"), entry.updatable},
    };
}

// An id of 0 takes nextId, and nextId is kept above every id seen: adding an entry with id 50
// makes the next automatic id 51.
TestServer::Entry TestServer::Impl::completed(Entry entry) {
    if (entry.id == 0)
        entry.id = nextId;
    nextId = std::max(nextId, entry.id + 1);
    if (entry.date.isEmpty())
        entry.date = serverNow();
    if (entry.permalink.isEmpty())
        entry.permalink = QStringLiteral("http://127.0.0.1:%1/blog/%2/entry_%3.html")
                              .arg(port)
                              .arg(entry.date.left(7).replace(u'-', u'/'))
                              .arg(entry.id);
    return entry;
}

Reply TestServer::Impl::route(const Request &request, Endpoint endpoint, const QString &rest) {
    // The whole of routing runs under the lock, so a request sees the tokens, entries and list
    // cache in one consistent state.
    std::lock_guard lock(mutex);

    if (endpoint == Endpoint::Authentication) {
        if (request.method != u"POST")
            return error(404, QStringLiteral("Unknown endpoint"));
        if (request.field(QStringLiteral("clientId")).isEmpty())
            return error(400, QStringLiteral("Parameter clientId is required"));
        const QString user = request.field(QStringLiteral("username"));
        const QString pass = request.field(QStringLiteral("password"));
        const auto known = users.constFind(user);
        // An empty password is refused even when the stored one is empty, and an unknown user gets
        // the same 401 as a wrong password.
        if (known == users.constEnd() || pass.isEmpty() || pass != *known)
            return error(401, QStringLiteral("Invalid login"));
        return json(200, {{QStringLiteral("accessToken"), newToken(user)},
                          {QStringLiteral("expiresIn"), 3600},
                          {QStringLiteral("remember"), true},
                          {QStringLiteral("sessionId"), randomHex(20)}});
    }

    const auto match = entriesPath().match(rest);
    if (!match.hasMatch())
        return error(404, QStringLiteral("Unknown endpoint"));

    // A header with a token that is not ours (expired, bogus or empty) is refused everywhere;
    // without the header only the public list is served.
    static const QRegularExpression auth(QStringLiteral("^MTAuth\\s+accessToken=(.*)$"));
    // Presence is checked apart from header(), because header() gives "" both for a missing header
    // and an empty one; a header that is present but empty must be refused.
    const bool hasAuthHeader =
        std::any_of(request.headers.begin(), request.headers.end(), [](const auto &h) {
            return h.first.compare(u"X-MT-Authorization", Qt::CaseInsensitive) == 0;
        });
    bool authorized = false;
    QString user;
    if (hasAuthHeader) {
        const auto token = auth.match(request.header(QStringLiteral("X-MT-Authorization")));
        // The captured token is trimmed, so trailing blanks after it are accepted.
        authorized = token.hasMatch() && tokens.contains(token.captured(1).trimmed());
        if (authorized)
            user = tokens.value(token.captured(1).trimmed());
        if (!authorized)
            return error(401, QStringLiteral("Unauthorized"));
    }

    const QString site = match.captured(1);
    // This check comes after the token check, so a bad token gets 401 even for an unknown site.
    if (!sites.contains(site))
        return error(404, QStringLiteral("Site not found"));

    if (endpoint == Endpoint::List) {
        // The key is the site, the raw query and whether the request was authorized: site "1",
        // query "limit=500" and a good token give "1?limit=500+". The same items asked for with
        // the parameters in another order get a separate cache entry.
        const QString key = site + u'?' + request.query + (authorized ? u"+" : u"-");
        if (const auto written = listReplies.constFind(key); written != listReplies.constEnd())
            return {200, *written};
        const QUrlQuery query(request.query);
        bool limitOk = false;
        int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
        // A missing or non-numeric limit, or a negative one, falls back to 10; a limit of 0
        // returns no items but still counts the total.
        if (!limitOk || limit < 0)
            limit = 10;
        const QString fieldsParam =
            query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded);
        const QStringList fields = fieldsParam.split(u',', Qt::SkipEmptyParts);
        QJsonArray items;
        int total = 0;
        // Each entry is copied, so clearing updatable for a public list changes only the reply,
        // not the stored entry.
        for (Entry entry : entries) {
            if (entry.site != site)
                continue;
            if (!authorized) {
                // Without a header only published entries are listed, and each is marked not
                // updatable.
                if (entry.status != u"Publish")
                    continue;
                entry.updatable = false;
            }
            ++total;
            // Entries past the limit still count: with 15 published entries and a limit of 10, the
            // reply has 10 items and totalResults 15.
            if (items.size() >= limit)
                continue;
            QJsonObject item = entryJson(entry);
            if (!fields.isEmpty()) {
                // keys() returns a copy, so keys can be removed inside the loop. A fields list
                // that names no real key leaves each item empty.
                for (const QString &key : item.keys())
                    if (!fields.contains(key))
                        item.remove(key);
            }
            items.append(item);
        }
        const Reply list =
            json(200, {{QStringLiteral("totalResults"), total}, {QStringLiteral("items"), items}});
        listReplies.insert(key, list.body);
        return list;
    }
    // Every request past this point may change the entries.
    listReplies.clear();

    // Past the list, a request without the header is refused.
    if (!authorized)
        return error(401, QStringLiteral("Unauthorized"));

    // The verb travels as the __method form field; it is upper-cased, so "put" is taken as PUT.
    const QString method = request.field(QStringLiteral("__method")).toUpper();
    // Returns the reply to send on failure and nullopt on success: a missing "entry" field gives
    // 400, and text that is not a JSON object gives 500.
    auto readEntry = [&](QJsonObject &out) -> std::optional<Reply> {
        if (!request.hasField(QStringLiteral("entry")))
            return error(400, QStringLiteral("A resource \"entry\" is required."));
        const QJsonDocument doc =
            QJsonDocument::fromJson(request.field(QStringLiteral("entry")).toUtf8());
        if (!doc.isObject())
            return error(500, QStringLiteral("Internal Server Error: malformed JSON string"));
        out = doc.object();
        return std::nullopt;
    };
    // Only the keys present change the entry, so {"title":"x"} keeps the body, status and date.
    auto apply = [](Entry &entry, const QJsonObject &given) {
        if (given.contains(u"title"))
            entry.title = textOf(given.value(u"title"));
        if (given.contains(u"body"))
            entry.body = textOf(given.value(u"body"));
        if (given.contains(u"status"))
            entry.status = textOf(given.value(u"status"));
        if (given.contains(u"date"))
            entry.date = textOf(given.value(u"date"));
    };

    if (endpoint == Endpoint::Create) {
        // A create must be a plain POST; a POST carrying any __method to the collection gets 405.
        if (request.method != u"POST" || !method.isEmpty())
            return error(405, QStringLiteral("Method not allowed"));
        QJsonObject given;
        if (auto failed = readEntry(given))
            return *failed;
        Entry entry;
        entry.site = site;
        apply(entry, given);
        // completed() fills in the id, the date when none was given, and the permalink, so a new
        // entry always has an id here.
        entry = completed(entry);
        entries.prepend(entry);
        // Records the user the token was issued to, which authorOf() reports.
        authors.insert(entry.id, user);
        return json(200, entryJson(entry));
    }

    bool idOk = false;
    // An id that is not a number leaves idOk false, and the request gets the same 404 as an
    // unknown id.
    const qint64 id = match.captured(2).toLongLong(&idOk);
    const qsizetype index = idOk ? indexOf(id, site) : -1;
    if (index < 0)
        return error(404, QStringLiteral("Entry not found"));
    if (request.method == u"GET" && method.isEmpty())
        return json(200, entryJson(entries.at(index)));
    // Updates and deletes must come as POST with __method set; a request sent with the PUT or
    // DELETE HTTP method itself gets 405.
    if (request.method != u"POST" || (method != u"PUT" && method != u"DELETE"))
        return error(405, QStringLiteral("Method not allowed"));
    // The check covers both update and delete, so an entry that is not updatable cannot be removed
    // either.
    if (!entries.at(index).updatable)
        return error(403, QStringLiteral("Do not have permission to update an entry."));
    if (method == u"DELETE")
        return json(200, entryJson(entries.takeAt(index)));
    QJsonObject given;
    if (auto failed = readEntry(given))
        return *failed;
    // The id, site and permalink are left as they were; only the given fields change.
    apply(entries[index], given);
    return json(200, entryJson(entries.at(index)));
}

TestServer::TestServer()
    : d(std::make_unique<Impl>()) {
    // A client that gave up (a lowered time bound) has closed its end when a held reply is
    // finally written; that write must fail, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Kept-alive connections that sit idle are closed after one second.
    d->server.set_keep_alive_timeout(1);
    d->server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req, req.body, res);
    });
    // Bodies are read here, raw: the library's own form reading refuses a form body over 8 KiB,
    // and an entry body is often longer.
    const auto withBody = [this](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &read) {
        std::string body;
        read([&body](const char *data, size_t length) {
            body.append(data, length);
            return true;
        });
        d->handle(req, body, res);
    };
    // POST, PUT and DELETE share withBody, so each gets its raw body; GET uses the body the
    // library has already read.
    d->server.Post(".*", withBody);
    d->server.Put(".*", withBody);
    d->server.Delete(".*", withBody);
    // The kernel picks a free port on the loopback address, and apiUrl() and permalinks use it.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    Q_ASSERT(d->port > 0);
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // stop() only acts once the accept loop runs; the socket already listens, so clients may
    // connect meanwhile.
    while (!d->server.is_running())
        std::this_thread::yield();
}

// stopping is set under the lock and waiters are woken first, so held handlers return 503 and
// streams end at their next chunk; only then is the server stopped and its thread joined.
TestServer::~TestServer() {
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->server.stop();
    d->thread.join();
}

quint16 TestServer::port() const {
    return quint16(d->port);
}

QString TestServer::apiUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/cgi-bin/mt/mt-data-api.cgi").arg(d->port);
}

// Replaces every known user and makes this one the user issueToken() logs in as.
void TestServer::setUser(const QString &username, const QString &password) {
    std::lock_guard lock(d->mutex);
    d->users = {{username, password}};
    d->username = username;
}

// Adds or replaces a single user, and leaves unchanged whom issueToken() logs in as.
void TestServer::addUser(const QString &username, const QString &password) {
    std::lock_guard lock(d->mutex);
    d->users.insert(username, password);
}

// A token issued this way is valid on the server, but no request is recorded for it.
QString TestServer::issueToken() {
    std::lock_guard lock(d->mutex);
    return d->newToken(d->username);
}

QString TestServer::lastToken() const {
    std::lock_guard lock(d->mutex);
    return d->lastToken;
}

// Every token issued so far is refused from now on; tokens issued later are valid.
void TestServer::invalidateTokens() {
    std::lock_guard lock(d->mutex);
    d->tokens.clear();
}

void TestServer::addSite(const QString &site) {
    std::lock_guard lock(d->mutex);
    d->sites.insert(site);
}

// Clears the list cache and registers the entry's site, so a list of that site includes the entry
// at once.
qint64 TestServer::addEntry(Entry entry) {
    std::lock_guard lock(d->mutex);
    entry = d->completed(entry);
    d->listReplies.clear();
    d->sites.insert(entry.site);
    d->entries.prepend(entry);
    return entry.id;
}

QList<TestServer::Entry> TestServer::entries() const {
    std::lock_guard lock(d->mutex);
    return d->entries;
}

QString TestServer::authorOf(qint64 id) const {
    std::lock_guard lock(d->mutex);
    return d->authors.value(id);
}

// Searches every site; when two sites hold the same id, the newest entry, at the front, is
// returned.
std::optional<TestServer::Entry> TestServer::entry(qint64 id) const {
    std::lock_guard lock(d->mutex);
    for (const Entry &e : d->entries)
        if (e.id == id)
            return e;
    return std::nullopt;
}

// Queues `times` copies, each used up by one matching request; times 0 queues nothing.
void TestServer::failNext(Fault fault, int times, int code, Endpoint only) {
    std::lock_guard lock(d->mutex);
    for (int i = 0; i < times; ++i)
        d->scripts.append({fault, code, only, std::chrono::milliseconds::zero(), QByteArray()});
}

void TestServer::stallNext(std::chrono::milliseconds upTo, Endpoint only) {
    std::lock_guard lock(d->mutex);
    d->scripts.append({Fault::Stall, 0, only, upTo, QByteArray()});
}

// Frees every handler held at this moment; a hold that begins later waits for the next release.
void TestServer::releaseStalled() {
    {
        std::lock_guard lock(d->mutex);
        ++d->releases;
    }
    d->stopped.notify_all();
}

int TestServer::held() const {
    std::lock_guard lock(d->mutex);
    return d->held;
}

void TestServer::replyNext(int status, const QByteArray &body, Endpoint only) {
    std::lock_guard lock(d->mutex);
    d->scripts.append({Fault::Canned, status, only, std::chrono::milliseconds::zero(), body});
}

QList<TestServer::Request> TestServer::requests() const {
    std::lock_guard lock(d->mutex);
    return d->requests;
}

// One line per request: the method, the last path segment, and __method. A POST to ".../entries/5"
// with __method PUT gives "POST 5 PUT", and a list GET gives "GET entries".
QStringList TestServer::seen() const {
    QStringList all;
    for (const Request &r : requests()) {
        const QString line =
            r.method + u' ' + r.path.section(u'/', -1) + u' ' + r.field(QStringLiteral("__method"));
        all << line.trimmed();
    }
    return all;
}

// Only the record is cleared; queued scripts, tokens and entries stay.
void TestServer::clearRequests() {
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

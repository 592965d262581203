#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// A Data API server inside the test process, on 127.0.0.1 and a free port, served by its own
// threads (never by the test's main thread, which waits in the request). It answers the
// endpoints the app uses the way a Movable Type server does: form bodies decoded as a CGI
// decodes them, errors as {"error":{"code":N,"message":...}} with HTTP status N, replies in
// ASCII-only JSON with non-ASCII and "+ < >" as \uXXXX. It records every request, and a test
// can script the next replies to fail in the ways a real server or a proxy fails.
class TestServer {
public:
    struct Entry {
        qint64 id = 0; // 0: the server gives the next free id
        QString site = QStringLiteral("1");
        QString title;
        QString body;
        QString status = QStringLiteral("Draft");
        QString date;      // "": the time it was added
        QString permalink; // "": made from the id
        bool updatable = true;
    };

    // One request as the server received it.
    struct Request {
        QString method; // the HTTP method
        QString path;   // decoded path, without the query
        QString query;  // the raw query text after "?"
        QList<QPair<QString, QString>> headers;
        QList<QPair<QString, QString>> form; // the decoded form fields, in order
        QByteArray body;                     // the raw body

        QString header(const QString &name) const; // first value, any letter case; "" if none
        bool hasField(const QString &name) const;
        QString field(const QString &name) const; // first value; "" if none
    };

    enum class Endpoint { Any, Authentication, List, Create, Entry };

    enum class Fault {
        ErrorReply,   // {"error":{"code":code,...}} with HTTP status code
        Garbage,      // text that is not JSON
        Html,         // an HTML error page, HTTP 500
        Empty,        // HTTP 200 with no body
        TrailingText, // the normal reply followed by a notice
        Stall,        // hold the connection (see stallNext)
        Canned,       // a given status and body (see replyNext)
        Endless,      // HTTP 200 and a body that never ends (chunked, no length): it streams
                      // until the client goes away, the server stops or ten seconds pass
    };

    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    quint16 port() const;
    // "http://127.0.0.1:PORT/cgi-bin/mt/mt-data-api.cgi"; the versions v1 to v7 follow it.
    QString apiUrl() const;

    // The one user who may log in (initially "melody" / "Nelson").
    void setUser(const QString &username, const QString &password);
    // One more user who may log in.
    void addUser(const QString &username, const QString &password);
    // A valid token of the user of setUser() without a login.
    QString issueToken();
    // The token of the last successful login or issueToken(); "" if none.
    QString lastToken() const;
    // Every token given so far becomes refused (401), as when a session expires.
    void invalidateTokens();

    void addSite(const QString &site); // site "1" exists from the start
    qint64 addEntry(Entry entry);      // listed before the entries added earlier
    QList<Entry> entries() const;
    std::optional<Entry> entry(qint64 id) const;
    // The user whose token created entry `id`; "" for one added by addEntry() or unknown.
    QString authorOf(qint64 id) const;

    // The next `times` requests to `only` get `fault` in place of their reply.
    void failNext(Fault fault, int times = 1, int code = 500, Endpoint only = Endpoint::Any);
    // The next request to `only` is held until the server stops, or for `upTo` when that is
    // given (then answered normally).
    void stallNext(std::chrono::milliseconds upTo = std::chrono::milliseconds::zero(),
                   Endpoint only = Endpoint::Any);

    // Lets every held request go on now (answered normally).
    void releaseStalled();
    // How many requests are held right now. A test that steps on while a request is held waits
    // until this counts it, not for a time: a request the server has merely received may not be
    // held yet, and a release made before it is would not reach it.
    int held() const;
    // The next request to `only` gets exactly this status and body.
    void replyNext(int status, const QByteArray &body, Endpoint only = Endpoint::Any);

    QList<Request> requests() const;
    // What was seen of each request, one line each: method, last path segment, __method.
    QStringList seen() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

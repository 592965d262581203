#pragma once

#include "support/PlatformDoubles.h"
#include "support/TempHome.h"
#include "support/TestServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>

#include <memory>

class Main;

// How a failure case sets the scene: the token the window holds ("valid", "stale" for one the
// server has since refused, "earlier" for a valid one of the fields as they were before the
// password was typed, or "none"), the password typed on the Settings tab, and what the
// server answers: `fault` (a TestServer::Fault, or -1 for none) `times` times with `code`, or
// for Canned exactly `code` and `body`.
struct FailureSetup {
    FailureSetup() = default;
    FailureSetup(const QString &token, const QString &password, int fault = -1, int times = 0,
                 int code = 0, const QByteArray &body = QByteArray())
        : token(token)
        , password(password)
        , fault(fault)
        , times(times)
        , code(code)
        , body(body) {}

    QString token;
    QString password;
    int fault = -1;
    int times = 0;
    int code = 0;
    QByteArray body;
};
Q_DECLARE_METATYPE(FailureSetup)

// A window whose Settings fields point at a test server (site "1", API "v4", the server's
// user), with message boxes and the browser stood in for and the user's files in a temporary
// home. Not logged in at the start; the access token is cleared again at the end.
struct ServerWindow {
    ServerWindow();
    ~ServerWindow();

    Main &main() const { return *window; }
    // "<preferences>/cache/<profile>".
    QString cachePath(const QString &profile) const;
    // The six cells of every row of the entries list, top to bottom.
    QList<QStringList> rows() const;
    // The row the list shows for the server's entry `id`.
    QStringList cellsOf(qint64 id) const;
    // A file's whole content; "<missing>" when it cannot be read.
    static QByteArray fileContent(const QString &path);
    // Logs in without the window, as an earlier login with the fields as they stand would have.
    void useValidToken();
    // The token the window would send with the fields as they stand; "" when it would log in.
    QString heldToken() const;
    // Sets the scene of a failure case for requests to `endpoint`.
    void setUp(const FailureSetup &setup, TestServer::Endpoint endpoint);
    // What an earlier fetch left for profile "Blog": one row (earlierRow()), its JSON text in
    // EntriesById (earlierEntries()), and the cache file holding "earlier".
    void fillEarlierList();
    static QStringList earlierRow();
    static QHash<QString, QByteArray> earlierEntries();

    TempHome home;
    TestServer server;
    FakeDialogs dialogs;
    FakeBrowser browser;
    FakeLauncher launcher;
    std::unique_ptr<Main> window;
};

// True when a request to `server` carried `token` in its authorization header.
bool carriedToken(const TestServer &server, const QString &token);

// An entry for TestServer::addEntry; the server gives its id, date and permalink.
inline TestServer::Entry entry(const QString &title, const QString &body,
                               const QString &status = QStringLiteral("Draft"),
                               bool updatable = true) {
    TestServer::Entry e;
    e.title = title;
    e.body = body;
    e.status = status;
    e.updatable = updatable;
    return e;
}

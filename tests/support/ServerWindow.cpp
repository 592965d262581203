/*
 * Builds a Main window pointed at its own TestServer, and gives tests ways to read the entries
 * list, stage tokens and server faults for a failure case, and seed what an earlier fetch would
 * have left. The window is made in the constructor body, after the temporary home, server and
 * fakes exist, and the destructor resets it before they are destroyed.
 */
#include "support/ServerWindow.h"

#include "api/RequestRunner.h"
#include "app/App.h"
#include "platform/Folders.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"
#include "ui/StatusPictures.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <algorithm>

ServerWindow::ServerWindow() {
    // A window closed by an earlier test has held back every later request of the run.
    api::resetAbortForTests();
    App::instance()->AccessToken.clear();
    // These values match the server's default user and site, so a login from this window succeeds
    // until a test changes one of them.
    window = std::make_unique<Main>();
    window->APIField()->setText(server.apiUrl());
    window->VersionField()->setText(QStringLiteral("v4"));
    window->BlogIDField()->setText(QStringLiteral("1"));
    window->UsernameField()->setText(QStringLiteral("melody"));
    window->PasswordField()->setText(QStringLiteral("Nelson"));
    window->LimitField()->setText(QStringLiteral("500"));
    window->show();
}

ServerWindow::~ServerWindow() {
    window.reset();
    App::instance()->AccessToken.clear();
}

QString ServerWindow::cachePath(const QString &profile) const {
    return platform::preferencesFolder() + QStringLiteral("/cache/") + profile;
}

QList<QStringList> ServerWindow::rows() const {
    QList<QStringList> all;
    const EntriesModel *model = window->EntriesRows();
    // Cells come through EntriesModel::cell, so tests compare the text the list shows, not stored
    // JSON.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < EntriesModel::ColumnCount; ++column)
            cells << model->cell(row, column);
        all << cells;
    }
    return all;
}

void ServerWindow::useValidToken() {
    // The token is bound to the fields as they stand at this call; heldToken() asks with the
    // fields as they stand at its own call.
    App::instance()->AccessToken = api::LoginToken(server.issueToken(), window->loginFields());
}

QString ServerWindow::heldToken() const {
    return App::instance()->AccessToken.tokenFor(window->loginFields());
}

bool carriedToken(const TestServer &server, const QString &token) {
    const QList<TestServer::Request> requests = server.requests();
    // contains() is used because the header carries the token after a prefix; an empty token
    // matches any request, since every string contains it.
    return std::any_of(requests.begin(), requests.end(), [&token](const auto &request) {
        return request.header(QStringLiteral("X-MT-Authorization")).contains(token);
    });
}

void ServerWindow::setUp(const FailureSetup &setup, TestServer::Endpoint endpoint) {
    // Order matters: an "earlier" token is bound to the fields before the new password, while
    // "valid" and "stale" are bound to the fields after it; "stale" then empties the server's
    // token table, so the held token gets 401.
    if (setup.token == u"earlier")
        useValidToken();
    window->PasswordField()->setText(setup.password);
    if (setup.token != u"none" && setup.token != u"earlier")
        useValidToken();
    if (setup.token == u"stale")
        server.invalidateTokens();
    // Canned queues exactly one reply; any other fault is queued `times` times, so times 0 queues
    // nothing, and -1 queues nothing at all.
    if (setup.fault == int(TestServer::Fault::Canned))
        server.replyNext(setup.code, setup.body, endpoint);
    else if (setup.fault >= 0)
        server.failNext(TestServer::Fault(setup.fault), setup.times, setup.code, endpoint);
}

void ServerWindow::fillEarlierList() {
    window->CurrentSetting = QStringLiteral("Blog");
    window->EntriesRows()->appendRow(earlierRow(), draft());
    window->EntriesById = earlierEntries();
    const QString path = cachePath(QStringLiteral("Blog"));
    // The cache folder may not exist yet in a fresh temporary home.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("earlier");
}

QStringList ServerWindow::earlierRow() {
    return {QStringLiteral("99"), QStringLiteral("Earlier"),  QStringLiteral("2020"),
            QStringLiteral("b"),  QStringLiteral("http://p"), QStringLiteral("Draft")};
}

QHash<QString, QByteArray> ServerWindow::earlierEntries() {
    return {{QStringLiteral("99"), QByteArrayLiteral("{\"id\":\"99\"}")}};
}

QStringList ServerWindow::cellsOf(qint64 id) const {
    // An id the server lacks gives the cells of a default-constructed Entry.
    const TestServer::Entry e = server.entry(id).value_or(TestServer::Entry());
    return {QString::number(e.id), e.title, e.date, e.body, e.permalink, e.status};
}

QByteArray ServerWindow::fileContent(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

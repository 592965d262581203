/*
 * Tests the Entries tab against a local TestServer, using ServerWindow to pair a Main window with
 * that server and with fake dialogs. Reload always fetches the list from the server, while Get
 * List reads a per-setting cache file when one exists, and a fetch writes that file only when
 * CurrentSetting names one. The tests cover which token is kept after a login, a single retry
 * after 401 or 403, replies and cache files that fail and leave the earlier list in place, opening
 * an entry by double-click, and closing the window while a request waits. Results are read from
 * w.dialogs.messages, w.server.requests() and w.rows(), and cleanup resets the shared abort state
 * between tests.
 */
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "api/TextFiles.h"
#include "app/App.h"
#include "editor/HtmlTags.h"
#include "platform/Folders.h"
#include "support/AppTestMain.h"
#include "support/RunToTheEnd.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"
#include "ui/StatusPictures.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using Fault = TestServer::Fault;
using Endpoint = TestServer::Endpoint;

namespace {

// The message every failure shows; an error reply adds its status code, as in "An error
// occurs.(500)".
const QString kPlain = QStringLiteral("An error occurs.");
// What every list request's query carries after the limit.
const QString kFields = QStringLiteral("&fields=title,updatable,id,status,date,body,permalink");

// One image per row; a row with no picture, such as a Review entry, gives a null image.
QList<QImage> pictures(const Main &window) {
    QList<QImage> all;
    for (int row = 0; row < window.EntriesRows()->rowCount(); ++row)
        all << window.EntriesRows()->picture(row).toImage();
    return all;
}

// Empty when no list has been loaded, since EntriesById is unset.
QStringList sortedIds(const Main &window) {
    QStringList ids = window.EntriesById ? window.EntriesById->keys() : QStringList();
    ids.sort();
    return ids;
}

// Creates any missing parent folders before writing the file.
void writeFile(const QString &path, const QByteArray &content) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// What a failure must leave behind: only the earlier row and entries, a "Blog" cache file still
// holding "earlier", the busy bar hidden and the list shown.
void verifyEarlierListKept(const ServerWindow &w) {
    QCOMPARE(w.rows(), QList<QStringList>{ServerWindow::earlierRow()});
    QVERIFY(w.main().EntriesById);
    QCOMPARE(*w.main().EntriesById, ServerWindow::earlierEntries());
    QCOMPARE(ServerWindow::fileContent(w.cachePath(u"Blog"_qs)), QByteArray("earlier"));
    QVERIFY(w.main().GetProgress()->isHidden());
    QVERIFY(!w.main().EntriesList()->isHidden());
}

} // namespace

class TestEntries : public QObject {
    Q_OBJECT
private slots:
    // Closing a window holds back every later request of the run; the next test starts afresh.
    void cleanup() { api::resetAbortForTests(); }

    void initTestCase() {
        // The pictures are compared below; make sure they are there to compare.
        QVERIFY(!success().isNull() && !draft().isNull() && !future().isNull());
    }

    // A token is given only for the values it was obtained with. A failed login leaves none for
    // its own values (the password may have changed on the server), and one of other values as
    // it was.
    void authentication_keepsOnlyTheTokenOfAGoodLogin() {
        ServerWindow w;
        Main &m = w.main();
        const api::LoginFields good = m.loginFields();
        // The earlier token belongs to the good values, which differ from the form's values once
        // the password is changed below.
        App::instance()->AccessToken = api::LoginToken(u"earlier"_qs, good);
        m.PasswordField()->setText(u"wrong"_qs);
        // A wrong password fails with the plain message and leaves no token for the form's values.
        QVERIFY(!m.Authentication(true));
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        QCOMPARE(w.heldToken(), QString());
        QCOMPARE(App::instance()->AccessToken.tokenFor(good), u"earlier"_qs);

        m.PasswordField()->setText(u"Nelson"_qs);
        // The next login fails once with 401 even though the password is right.
        w.server.failNext(Fault::ErrorReply, 1, 401, Endpoint::Authentication);
        QVERIFY(!m.Authentication(true));
        QCOMPARE(w.heldToken(), QString());

        // The third login succeeds, and its failure at 401 was the second message.
        QVERIFY(m.Authentication(true));
        QCOMPARE(w.heldToken(), w.server.lastToken());
        QCOMPARE(w.dialogs.messages.size(), 2);
    }

    // A token is one user's on one server: once the API URL names another server, the list
    // comes after a login there, and the first server's token never reaches it.
    void getList_logsInAfreshOnAnotherServer() {
        ServerWindow w;
        Main &m = w.main();
        TestServer second;
        second.addEntry(entry(u"On the second"_qs, u"b"_qs));
        QVERIFY(m.Authentication(true));
        const QString first = w.server.lastToken();

        // A new API URL changes the login values, so the held token no longer applies to them.
        m.APIField()->setText(second.apiUrl());
        m.GetButton_Action();
        QCOMPARE(w.dialogs.messages, QStringList());
        // The second server sees a login first, then the list.
        QCOMPARE(second.seen(), (QStringList{u"POST authentication"_qs, u"GET entries"_qs}));
        // No request to the second server carried the first server's token.
        QVERIFY(!carriedToken(second, first));
        QCOMPARE(w.rows().size(), 1);
        QCOMPARE(w.rows().first().at(1), u"On the second"_qs);
        QCOMPARE(w.heldToken(), second.lastToken());
    }

    void reload_listsUpdatableEntriesWithTheirPictures() {
        ServerWindow w;
        // The server lists the newest first.
        const qint64 later = w.server.addEntry(entry(u"Later"_qs, u"<p>soon</p>"_qs, u"Future"_qs));
        const qint64 review = w.server.addEntry(entry(u"Odd"_qs, u"x"_qs, u"Review"_qs));
        // An entry that is not updatable is left out: five entries give four rows.
        w.server.addEntry(entry(u"Not mine"_qs, QString(), u"Publish"_qs, false));
        const qint64 drafted = w.server.addEntry(entry(u"Draft \"1\""_qs, u"a\nb"_qs, u"Draft"_qs));
        const qint64 published =
            w.server.addEntry(entry(u"日本語 🎉"_qs, u"<b>x</b>"_qs, u"Publish"_qs));

        w.main().ReloadButton_Action();

        QCOMPARE(w.dialogs.messages, QStringList());
        // Rows follow the server's order, newest first, which is the reverse of the order added.
        QCOMPARE(w.rows(), (QList<QStringList>{w.cellsOf(published), w.cellsOf(drafted),
                                               w.cellsOf(review), w.cellsOf(later)}));
        // Publish, Draft and Future entries get their pictures, while the Review row has none.
        QCOMPARE(pictures(w.main()), (QList<QImage>{success().toImage(), draft().toImage(),
                                                    QImage(), future().toImage()}));
        QCOMPARE(sortedIds(w.main()),
                 (QStringList{QString::number(later), QString::number(review),
                              QString::number(drafted), QString::number(published)}));
        // Each entry's JSON text is kept under its id, including non-ASCII titles.
        const QString json = w.main().EntriesById->value(QString::number(published));
        QCOMPARE(api::memberText(*api::readJson(json), u"title"_qs), u"日本語 🎉"_qs);
        QVERIFY(w.main().GetProgress()->isHidden());
        QVERIFY(!w.main().EntriesList()->isHidden());
        // No profile: nothing to write.
        QVERIFY(!QDir(platform::preferencesFolder() + u"/cache"_qs).exists());
    }

    // Get List fetches and writes the cache once, then shows the same list from the file
    // without asking the server.
    void getList_writesTheCacheThenReadsIt() {
        ServerWindow w;
        // CurrentSetting names the cache file, here "Blog".
        w.main().CurrentSetting = u"Blog"_qs;
        const qint64 a = w.server.addEntry(entry(u"a/b \"q\" <i>"_qs, u"x\ny"_qs, u"Future"_qs));
        const qint64 b = w.server.addEntry(entry(u"メモ"_qs, u"z"_qs, u"Draft"_qs));
        w.server.addEntry(entry(u"Hidden"_qs, QString(), u"Draft"_qs, false));
        const qint64 c = w.server.addEntry(entry(u"C"_qs, QString(), u"Publish"_qs));

        w.main().GetButton_Action();
        QCOMPARE(w.dialogs.messages, QStringList());
        const QList<QStringList> rows = w.rows();
        QCOMPARE(rows.size(), 3);

        const QByteArray written = ServerWindow::fileContent(w.cachePath(u"Blog"_qs));
        // The file is written without a trailing newline.
        QVERIFY(!written.endsWith('\n'));
        QJsonArray items;
        // Items are written in listing order (c, b, a), and every value is written as a string,
        // including "true" and the count "3".
        for (const qint64 id : {c, b, a}) {
            const QStringList cells = w.cellsOf(id);
            items.append(QJsonObject{{u"id"_qs, cells[0]},
                                     {u"title"_qs, cells[1]},
                                     {u"date"_qs, cells[2]},
                                     {u"body"_qs, cells[3]},
                                     {u"permalink"_qs, cells[4]},
                                     {u"status"_qs, cells[5]},
                                     {u"updatable"_qs, u"true"_qs}});
        }
        QCOMPARE(QJsonDocument::fromJson(written).object(),
                 (QJsonObject{{u"totalResults"_qs, u"3"_qs}, {u"items"_qs, items}}));

        const QList<QImage> shown = pictures(w.main());
        const QStringList ids = sortedIds(w.main());
        // The shown list and the server's log are emptied, so anything shown next must come from
        // the file.
        w.main().EntriesRows()->clear();
        w.main().EntriesById.reset();
        w.server.clearRequests();

        w.main().GetButton_Action();
        // No request at all: the list came from the cache file.
        QCOMPARE(w.server.requests().size(), 0);
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.rows(), rows);
        QCOMPARE(pictures(w.main()), shown);
        QCOMPARE(sortedIds(w.main()), ids);
        // Reading the file leaves it unchanged.
        QCOMPARE(ServerWindow::fileContent(w.cachePath(u"Blog"_qs)), written);

        // Reload asks the server even though there is a file.
        w.main().ReloadButton_Action();
        QCOMPARE(w.server.requests().size(), 1);
    }

    // A title and a body that begin with U+FEFF (the server writes it as "\ufeff") keep it
    // in the list, through the cache, on the Editor tab and in the send back to the server.
    void leadingFeff_keptFromTheListToTheSend() {
        ServerWindow w;
        Main &m = w.main();
        m.CurrentSetting = u"Blog"_qs;
        const QString title = u"\ufeffTitle"_qs, body = u"\ufeffBody"_qs;
        const qint64 id = w.server.addEntry(entry(title, body, u"Draft"_qs));
        m.GetButton_Action();
        QCOMPARE(w.rows(), QList<QStringList>{w.cellsOf(id)});
        m.EntriesRows()->clear();
        m.EntriesById.reset();
        m.GetButton_Action(); // from the cache file
        // The first Get List made a login and a list request; the read from the cache added none.
        QCOMPARE(w.server.requests().size(), 2);
        QCOMPARE(w.rows(), QList<QStringList>{w.cellsOf(id)});

        // Selects the first row and opens it as a double-click would.
        m.EntriesList()->setCurrentIndex(m.EntriesRows()->index(0, 0));
        m.EntriesList_DoubleClick();
        QCOMPARE(m.TitleField()->text(), title);
        QCOMPARE(editor::plainText(*m.BodyArea()->document()), body);
        // Sending the entry back must carry the leading U+FEFF in both fields.
        m.PostButton_Action();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entry(id)->title, title);
        QCOMPARE(w.server.entry(id)->body, body);
    }

    // The cache holds the list as it was last shown from the server: a Reload that lists
    // nothing empties it, so Get List then shows nothing either.
    void reload_listingNothingEmptiesTheCache_data() {
        QTest::addColumn<QByteArray>("reply");
        // A reply with no items at all.
        QTest::newRow("every entry deleted") << QByteArray(R"({"totalResults":0,"items":[]})");
        // The server reports one entry, but it is not updatable, so nothing is listed.
        QTest::newRow("none updatable") << QByteArray(
            R"({"totalResults":1,"items":[{"id":9,"title":"Not mine","updatable":false,)"
            R"("status":"Draft","date":"d","body":"","permalink":"p"}]})");
    }
    void reload_listingNothingEmptiesTheCache() {
        QFETCH(QByteArray, reply);
        ServerWindow w;
        Main &m = w.main();
        m.CurrentSetting = u"Blog"_qs;
        w.server.addEntry(entry(u"Old"_qs, QString(), u"Draft"_qs));
        m.ReloadButton_Action();
        QCOMPARE(w.rows().size(), 1);

        // Only the next list reply is replaced by the canned one.
        w.server.replyNext(200, reply, Endpoint::List);
        m.ReloadButton_Action();
        QCOMPARE(w.rows().size(), 0);
        // The map exists but is empty, unlike before any list was loaded.
        QVERIFY(m.EntriesById && m.EntriesById->isEmpty());
        // The count written is the number listed, so it is "0" even when the server said 1.
        QCOMPARE(
            QJsonDocument::fromJson(ServerWindow::fileContent(w.cachePath(u"Blog"_qs))).object(),
            (QJsonObject{{u"totalResults"_qs, u"0"_qs}, {u"items"_qs, QJsonArray()}}));

        w.server.clearRequests();
        m.GetButton_Action();
        // Get List reads the emptied file and shows nothing, without asking the server.
        QCOMPARE(w.server.requests().size(), 0);
        QCOMPARE(w.rows().size(), 0);
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    void listRequest_carriesTheLimitAsTyped_data() {
        QTest::addColumn<QString>("limit");
        // Even an empty limit is sent, as "limit=" with nothing after it.
        QTest::newRow("empty") << u""_qs;
        QTest::newRow("number") << u"2"_qs;
    }
    void listRequest_carriesTheLimitAsTyped() {
        QFETCH(QString, limit);
        ServerWindow w;
        // With a valid token there is no login, so the list is the only request.
        w.useValidToken();
        w.main().LimitField()->setText(limit);
        w.main().ReloadButton_Action();
        QCOMPARE(w.server.requests().size(), 1);
        // A limit of "2" gives "limit=2" followed by the fields.
        QCOMPARE(w.server.requests().first().query, u"limit="_qs + limit + kFields);
    }

    // A token the server no longer takes (401) or a refusal (403) costs one fresh login; the
    // retried list then counts as fetched, so it reaches the cache, and nothing is shown.
    void getList_retriesOnceAfterARefusal_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("expired token") << 401;
        QTest::newRow("refused") << 403;
    }
    void getList_retriesOnceAfterARefusal() {
        QFETCH(int, code);
        ServerWindow w;
        w.main().CurrentSetting = u"Blog"_qs;
        w.useValidToken();
        const QString stale = w.heldToken();
        // 401 comes from the server no longer accepting its tokens; 403 from failing the next list
        // reply once.
        if (code == 401)
            w.server.invalidateTokens();
        else
            w.server.failNext(Fault::ErrorReply, 1, 403, Endpoint::List);
        w.server.addEntry(entry(u"One"_qs, QString(), u"Draft"_qs));
        w.server.addEntry(entry(u"Two"_qs, QString(), u"Draft"_qs));

        w.main().GetButton_Action();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.rows().size(), 2);
        // The retry logged in afresh, so the held token is the newest one the server issued.
        QVERIFY(w.heldToken() != stale);
        QCOMPARE(w.heldToken(), w.server.lastToken());
        QStringList paths;
        for (const TestServer::Request &r : w.server.requests())
            paths << r.method + u' ' + r.path.section(u'/', -1);
        // One list, one login, then the list again: the retry happens only once.
        QCOMPARE(paths,
                 (QStringList{u"GET entries"_qs, u"POST authentication"_qs, u"GET entries"_qs}));
        const QJsonObject cache =
            QJsonDocument::fromJson(ServerWindow::fileContent(w.cachePath(u"Blog"_qs))).object();
        // The retried list reached the cache with both entries counted.
        QCOMPARE(cache.value(u"totalResults"), QJsonValue(u"2"_qs));
    }

    void reload_failures_data() {
        QTest::addColumn<FailureSetup>("setup");
        QTest::addColumn<QStringList>("messages");
        const QString good = u"Nelson"_qs;
        auto row = [](const char *name, const FailureSetup &setup, const QStringList &messages) {
            QTest::newRow(name) << setup << messages;
        };
        // The login's message, then the list's own.
        row("login fails", {u"none"_qs, u"wrong"_qs}, {kPlain, kPlain});
        row("empty reply", {u"valid"_qs, good, int(Fault::Empty), 1}, {kPlain});
        row("HTML page", {u"valid"_qs, good, int(Fault::Html), 1}, {kPlain});
        row("not JSON", {u"valid"_qs, good, int(Fault::Garbage), 1}, {kPlain});
        row("error reply", {u"valid"_qs, good, int(Fault::ErrorReply), 1, 500},
            {u"An error occurs.(500)"_qs});
        // With two failing replies the retry after a fresh login also gets 403, and the code
        // appears in the message.
        row("403 on the retry too", {u"valid"_qs, good, int(Fault::ErrorReply), 2, 403},
            {u"An error occurs.(403)"_qs});
        row("401 on the retry too", {u"valid"_qs, good, int(Fault::ErrorReply), 2, 401},
            {u"An error occurs.(401)"_qs});
        // The stale token forces a login, which fails with the wrong password: once for the login
        // and once for the list.
        row("the retry's login fails", {u"stale"_qs, u"wrong"_qs}, {kPlain, kPlain});
        // An error member fails the reply even when items are present.
        row("error is a text",
            {u"valid"_qs, good, int(Fault::Canned), 1, 200, R"({"error":"denied","items":[]})"},
            {kPlain});
        row("no items", {u"valid"_qs, good, int(Fault::Canned), 1, 200, R"({"totalResults":1})"},
            {kPlain});
        row("items not an array",
            {u"valid"_qs, good, int(Fault::Canned), 1, 200, R"({"items":{"id":1}})"}, {kPlain});
        // The entry has no status or permalink.
        row("entry lacks a member",
            {u"valid"_qs, good, int(Fault::Canned), 1, 200,
             R"({"items":[{"id":1,"updatable":true,"title":"t","date":"d","body":"b"}]})"},
            {kPlain});
    }
    void reload_failures() {
        QFETCH(FailureSetup, setup);
        QFETCH(QStringList, messages);
        ServerWindow w;
        w.fillEarlierList();
        // An entry that a working reload would list, so keeping the earlier list shows that
        // nothing replaced it.
        w.server.addEntry(entry(u"Would be listed"_qs, QString(), u"Draft"_qs));
        w.setUp(setup, Endpoint::List);

        w.main().ReloadButton_Action();
        QCOMPARE(w.dialogs.messages, messages);
        verifyEarlierListKept(w);
    }

    void getList_damagedCacheFile_data() {
        QTest::addColumn<QByteArray>("content"); // null: a folder stands where the file would
        QTest::newRow("not JSON") << QByteArray("totalResults: 3");
        // Unlike the null value below, this is an empty file that really gets written.
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("no items") << QByteArray(R"({"totalResults":"1"})");
        QTest::newRow("items not an array") << QByteArray(R"({"items":"x"})");
        QTest::newRow("entry lacks a member")
            << QByteArray(R"({"items":[{"id":"1","title":"t","updatable":"true"}]})");
        // A null byte array is read as "a folder in place of the file", which makes the file
        // unreadable.
        QTest::newRow("unreadable") << QByteArray();
    }
    void getList_damagedCacheFile() {
        QFETCH(QByteArray, content);
        ServerWindow w;
        w.fillEarlierList();
        w.main().CurrentSetting = u"Damaged"_qs;
        if (content.isNull())
            QVERIFY(QDir().mkpath(w.cachePath(u"Damaged"_qs)));
        else
            writeFile(w.cachePath(u"Damaged"_qs), content);

        w.main().GetButton_Action();
        // A damaged file shows the plain message and does not fall back to the server.
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        QCOMPARE(w.server.requests().size(), 0);
        verifyEarlierListKept(w);
        // The damaged file is left as it was.
        if (!content.isNull())
            QCOMPARE(ServerWindow::fileContent(w.cachePath(u"Damaged"_qs)), content);
    }

    void doubleClick_opensTheEntryOnTheEditorTab_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("menuBefore");
        QTest::addColumn<bool>("viewBefore");
        QTest::addColumn<int>("menuAfter");
        QTest::addColumn<bool>("viewAfter");
        // Menu index and view state start at other values so each test shows them being set from
        // the status: Publish gives 1 with view enabled, Draft gives 0 and Future 2 with view
        // disabled, and any other status leaves both as they were.
        QTest::newRow("Publish") << u"Publish"_qs << 0 << false << 1 << true;
        QTest::newRow("Draft") << u"Draft"_qs << 1 << true << 0 << false;
        QTest::newRow("Future") << u"Future"_qs << 0 << true << 2 << false;
        QTest::newRow("other status") << u"Review"_qs << 2 << true << 2 << true;
    }
    void doubleClick_opensTheEntryOnTheEditorTab() {
        QFETCH(QString, status);
        QFETCH(int, menuBefore);
        QFETCH(bool, viewBefore);
        QFETCH(int, menuAfter);
        QFETCH(bool, viewAfter);
        ServerWindow w;
        Main &m = w.main();
        w.server.addEntry(entry(u"Other"_qs, QString(), u"Draft"_qs));
        // A line break, a non-breaking space and an HTML entity must reach the editor verbatim.
        const QString body = u"line one\nline\u00a0two <b>&amp;</b>"_qs;
        const qint64 id = w.server.addEntry(entry(u"Opened \"one\""_qs, body, status));
        m.ReloadButton_Action();
        m.StatusMenu()->setCurrentIndex(menuBefore);
        m.ViewButton()->setEnabled(viewBefore);
        m.MainTab()->setCurrentIndex(Main::EntriesPanel);
        QVERIFY(QTest::qWaitForWindowExposed(&m));

        QTreeView *list = m.EntriesList();
        // Row 0 is the entry added last, as the server lists newest first; column 1 holds its
        // title.
        const QRect row0 = list->visualRect(m.EntriesRows()->index(0, 1));
        // Through the window, as the window system delivers a double-click.
        const QPoint at = list->viewport()->mapTo(&m, row0.center());
        QTest::mouseDClick(m.windowHandle(), Qt::LeftButton, {}, at);

        QCOMPARE(m.MainTab()->currentIndex(), int(Main::EditorPanel));
        QCOMPARE(m.TitleField()->text(), u"Opened \"one\""_qs);
        QCOMPARE(editor::plainText(*m.BodyArea()->document()), body);
        QCOMPARE(m.EditEntryId, QString::number(id));
        QCOMPARE(m.Permalink, w.server.entry(id)->permalink);
        QCOMPARE(m.StatusMenu()->currentIndex(), menuAfter);
        QCOMPARE(m.ViewButton()->isEnabled(), viewAfter);
        QCOMPARE(m.CurrentStatus, status);
        // Opening an entry turns the send button into "Update".
        QCOMPARE(m.PostButton()->text(), u"Update"_qs);
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    void fill_listsEveryRowAndTheLaterEntryWinsItsId() {
        ServerWindow w;
        Main &m = w.main();
        const QJsonArray items = QJsonDocument::fromJson(R"([
            {"id":"5","title":"first","date":"d1","body":"b1","permalink":"p1",
             "status":"Draft","updatable":"true"},
            {"id":"5","title":"second","date":"d2","body":"b2","permalink":"p2",
             "status":"Publish","updatable":"true"}])")
                                     .array();
        // Two items share id "5": both get a row, but the map keeps only the later one.
        m.SetEntriesList(items);
        QCOMPARE(w.rows().size(), 2);
        QCOMPARE(w.rows().at(0).at(1), u"first"_qs);
        QCOMPARE(w.rows().at(1).at(1), u"second"_qs);
        QCOMPARE(m.EntriesById->size(), 1);
        QCOMPARE(api::memberText(*api::readJson(m.EntriesById->value(u"5"_qs)), u"title"_qs),
                 u"second"_qs);
    }

    // The busy bar shows while the list is fetched, and goes again after.
    void reload_showsTheBusyBarWhileItWaits() {
        ServerWindow w;
        w.useValidToken();
        w.server.addEntry(entry(u"One"_qs, QString()));
        // The list reply is held back for 400 ms.
        w.server.stallNext(std::chrono::milliseconds(400), Endpoint::List);
        bool shownWhileWaiting = false;
        // The check at 100 ms runs while ReloadButton_Action has not yet returned, so it sees the
        // bar during the wait.
        QTimer::singleShot(100, &w.main(),
                           [&] { shownWhileWaiting = !w.main().GetProgress()->isHidden(); });
        w.main().ReloadButton_Action();
        QVERIFY(shownWhileWaiting);
        QVERIFY(w.main().GetProgress()->isHidden());
        QCOMPARE(w.rows().size(), 1);
    }

    // Closing the window while a handler waits for its request ends the run without
    // destroying the window under the handler, and without waiting for a server that keeps
    // the request past the two seconds' grace, also when the close comes just as the request
    // starts.
    void closingWhileARequestWaits_endsTheRunAfterTheHandler_data() {
        QTest::addColumn<int>("closeAfterMs");
        QTest::newRow("at 0 ms") << 0;
        QTest::newRow("at 50 ms") << 50;
    }
    void closingWhileARequestWaits_endsTheRunAfterTheHandler() {
        QFETCH(int, closeAfterMs);
        TempHome home;
        TestServer server;
        FakeDialogs dialogs;
        // Bounded, so a transfer that is not dropped at the close fails the test in seconds.
        const api::RequestLimits limits = api::requestLimits();
        // Both limits are 5000 ms, above the 3000 ms bound checked below, so a transfer still
        // running after the close would make that check fail.
        api::setRequestLimits({std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
        server.stallNext(std::chrono::milliseconds::zero(), Endpoint::List);
        // Otherwise closing the last window would quit the application by itself.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A QPointer becomes null if the window is deleted, which is how the handler checks that
        // the window outlived it.
        QPointer<Main> window = Main::instance();
        window->APIField()->setText(server.apiUrl());
        window->VersionField()->setText(u"v4"_qs);
        window->BlogIDField()->setText(u"1"_qs);
        App::instance()->AccessToken = api::LoginToken(server.issueToken(), window->loginFields());

        bool handlerReturned = false;
        bool windowOutlivedHandler = false;
        // Runs once the run's event loop starts: it schedules the close closeAfterMs later and
        // then calls Reload, which waits; the two flags record the state when Reload returns.
        QTimer::singleShot(0, window, [&] {
            QTimer::singleShot(closeAfterMs, window, [window] { window->close(); });
            window->ReloadButton_Action();
            handlerReturned = true;
            windowOutlivedHandler = !window.isNull();
        });
        QElapsedTimer clock;
        clock.start();
        // The whole run must end with 0.
        QCOMPARE(runToTheEnd(20000), 0);
        api::setRequestLimits(limits);
        // Under 3000 ms: the two seconds' grace plus a margin, well below the 5000 ms limits.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(handlerReturned);
        QVERIFY(windowOutlivedHandler);
        // The window survived the run, so it is deleted here, and quitting on the last window's
        // close is restored.
        delete window.data();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        App::instance()->AccessToken.clear();
    }

    void doubleClick_withNoSelectionDoesNothing() {
        ServerWindow w;
        Main &m = w.main();
        w.server.addEntry(entry(u"One"_qs, QString(), u"Draft"_qs));
        m.ReloadButton_Action();
        m.MainTab()->setCurrentIndex(Main::EntriesPanel);
        // No row is selected, so the double-click has nothing to open.
        m.EntriesList()->clearSelection();

        m.EntriesList_DoubleClick();
        // The tab stays on Entries, and the editor keeps its fresh state: no title, id "0" and
        // "Send".
        QCOMPARE(m.MainTab()->currentIndex(), int(Main::EntriesPanel));
        QCOMPARE(m.TitleField()->text(), QString());
        QCOMPARE(m.EditEntryId, u"0"_qs);
        QCOMPARE(m.PostButton()->text(), u"Send"_qs);
    }
};

TESSALINE_TEST_MAIN(TestEntries)

#include "test_entries.moc"

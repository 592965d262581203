/*
 * Drives the main window's send path end to end against a local test server, then checks what the
 * server stored, what the list, cache file and status menu show afterwards, and what became of the
 * held token. Each test builds a fresh ServerWindow, fills title, body and status through
 * typeEntry, and either calls BlogPost(false) or clicks Send. It then compares the server's
 * recorded requests and entries with the window's state. The curl line builder and runRequest are
 * also called directly, for the exact command text and for carriage returns that no text field can
 * produce.
 */
#include "api/EntryPost.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "app/App.h"
#include "editor/HtmlTags.h"
#include "support/AppTestMain.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"
#include "ui/StatusPictures.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using Fault = TestServer::Fault;
using Endpoint = TestServer::Endpoint;

namespace {

// The single message most failures expect; the error-reply rows expect it followed by the HTTP
// code in parentheses.
const QString kPlain = QStringLiteral("An error occurs.");

// Fills the editor the way a user would before sending; status is a status menu index, where -1
// leaves nothing selected and 1 is the index these tests treat as Publish.
void typeEntry(Main &m, const QString &title, const QString &body, int status) {
    m.TitleField()->setText(title);
    m.BodyArea()->setPlainText(body);
    m.StatusMenu()->setCurrentIndex(status);
}

// Reads the Blog setting's cache file as JSON; content that does not parse gives a null document,
// whose object() is empty.
QJsonObject cacheFile(const ServerWindow &w) {
    return QJsonDocument::fromJson(ServerWindow::fileContent(w.cachePath(u"Blog"_qs))).object();
}

} // namespace

// Each slot builds its own ServerWindow, so no window, server or token state carries over between
// rows or slots.
class TestSend : public QObject {
    Q_OBJECT
private slots:
    // A new entry (id 0) posts to the entries collection; any other id is appended to the URL and
    // adds a __method="PUT" field, which follows two spaces.
    void entryCommandLine_data() {
        QTest::addColumn<QString>("entryId");
        QTest::addColumn<QString>("line");
        QTest::newRow("new") << u"0"_qs
                             << u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=tok\" "
                                "-d entry=\"DATA\" http://h/api/v4/sites/1/entries"_qs;
        QTest::newRow("update")
            << u"42"_qs
            << u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=tok\" -d entry=\"DATA\"  "
               "-d __method=\"PUT\" http://h/api/v4/sites/1/entries/42"_qs;
    }
    void entryCommandLine() {
        QFETCH(QString, entryId);
        QFETCH(QString, line);
        QCOMPARE(api::entryCommandLine(u"tok"_qs, u"DATA"_qs, u"http://h/api"_qs, u"v4"_qs, u"1"_qs,
                                       entryId),
                 line);
    }

    void newEntry_goesOnTopOfTheList_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("status"); // the status menu's item; -1: none selected
        // With no status chosen, the sent JSON carries only body and title, and the menu ends up
        // on index 0.
        QTest::newRow("empty list, no status") << false << -1;
        QTest::newRow("filled list, Publish") << true << 1;
    }
    void newEntry_goesOnTopOfTheList() {
        QFETCH(bool, listed);
        QFETCH(int, status);
        ServerWindow w;
        Main &m = w.main();
        m.CurrentSetting = u"Blog"_qs;
        if (listed) {
            w.server.addEntry(entry(u"One"_qs, u"1"_qs));
            w.server.addEntry(entry(u"Two"_qs, u"2"_qs, u"Publish"_qs));
            m.ReloadButton_Action();
        }
        // Snapshot of the rows before sending, so the new row can be checked to sit above exactly
        // these rows.
        const QList<QStringList> before = w.rows();
        // As after "New Post" from an opened published entry.
        m.CurrentStatus = u"Publish"_qs;
        typeEntry(m, u"New one"_qs, u"<p>x</p>"_qs, status);

        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entries().size(), before.size() + 1);
        // The test expects the just-made entry at the head of the server's list.
        const TestServer::Entry made = w.server.entries().first();
        QCOMPARE(made.title, u"New one"_qs);
        QCOMPARE(made.body, u"<p>x</p>"_qs);
        // Decodes the "entry" form field of the last request; QJsonObject::keys() returns sorted
        // keys, hence body, status, title.
        const QJsonObject sent =
            QJsonDocument::fromJson(w.server.requests().last().field(u"entry"_qs).toUtf8())
                .object();
        QCOMPARE(sent.keys(), status < 0 ? (QStringList{u"body"_qs, u"title"_qs})
                                         : (QStringList{u"body"_qs, u"status"_qs, u"title"_qs}));

        const QString id = QString::number(made.id);
        QCOMPARE(m.EditEntryId, id);
        // The made entry's cells are prepended and the earlier rows follow unchanged, with no
        // reload in between.
        QCOMPARE(w.rows(), QList<QStringList>{w.cellsOf(made.id)} + before);
        QCOMPARE(m.EntriesRows()->picture(0).toImage(), pictureForStatus(made.status).toImage());
        // With -1 the menu falls back to index 0; otherwise the chosen index stays selected.
        QCOMPARE(m.StatusMenu()->currentIndex(), status < 0 ? 0 : status);
        QCOMPARE(m.Permalink, made.permalink);
        // View is expected enabled exactly when the server reports the entry as Publish.
        QCOMPARE(m.ViewButton()->isEnabled(), made.status == u"Publish");
        // The button still reads Send right after posting; it turns to Update only once the row is
        // opened, as checked at the end.
        QCOMPARE(m.PostButton()->text(), u"Send"_qs);
        // The status the server holds, which a restart restores.
        QCOMPARE(m.CurrentStatus, made.status);
        if (listed) {
            // The cache gains one item, the new one at index 0, with its id stored as a string.
            const QJsonArray items = cacheFile(w).value(u"items").toArray();
            QCOMPARE(items.size(), before.size() + 1);
            QCOMPARE(items.first().toObject().value(u"id"), QJsonValue(id));
        } else {
            // One sent row is not the site's list: no cache is made of it, so the next
            // "Get List" asks the server.
            QVERIFY(!QFile::exists(w.cachePath(u"Blog"_qs)));
        }

        // The new row opens like a fetched one.
        m.TitleField()->clear();
        // Selecting row 0 and double-clicking opens it like a fetched entry; the title was cleared
        // first so that refilling it is visible.
        m.EntriesList()->setCurrentIndex(m.EntriesRows()->index(0, 0));
        m.EntriesList_DoubleClick();
        QCOMPARE(m.TitleField()->text(), u"New one"_qs);
        QCOMPARE(m.PostButton()->text(), u"Update"_qs);
    }

    void update_changesOnlyAListedRow_data() {
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed") << true;
        QTest::newRow("not listed") << false;
    }
    void update_changesOnlyAListedRow() {
        QFETCH(bool, listed);
        ServerWindow w;
        Main &m = w.main();
        m.CurrentSetting = u"Blog"_qs;
        const qint64 id = w.server.addEntry(entry(u"Old"_qs, u"old"_qs));
        w.server.addEntry(entry(u"Other"_qs, u"o"_qs));
        // Only the listed case loads the list, so the other case updates an entry the window has
        // no row for.
        if (listed)
            m.ReloadButton_Action();
        // A nonzero EditEntryId makes the send an update of that entry rather than a create.
        m.EditEntryId = QString::number(id);
        typeEntry(m, u"New title"_qs, u"new"_qs, 1);

        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        // The server logs an update as "POST <id> PUT", the __method override shown in the command
        // line test.
        QCOMPARE(w.server.seen().last(), u"POST %1 PUT"_qs.arg(id));
        QCOMPARE(w.server.entries().size(), 2);
        const TestServer::Entry updated = *w.server.entry(id);
        QCOMPARE(updated.title, u"New title"_qs);
        QCOMPARE(updated.status, u"Publish"_qs);
        QCOMPARE(m.CurrentStatus, u"Publish"_qs);
        QCOMPARE(m.Permalink, updated.permalink);
        QVERIFY(m.ViewButton()->isEnabled());
        QCOMPARE(m.EditEntryId, QString::number(id));
        if (listed) {
            // The entry added first sits at index 1, after Other, and its cells are refreshed in
            // place.
            QCOMPARE(w.rows().at(1), w.cellsOf(id));
            QCOMPARE(m.EntriesRows()->picture(1).toImage(), success().toImage());
            // The stored JSON in EntriesById is rewritten too, as is the cached item at the same
            // index.
            const QString json = m.EntriesById->value(QString::number(id));
            QCOMPARE(api::memberText(*api::readJson(json), u"title"_qs), u"New title"_qs);
            const QJsonArray items = cacheFile(w).value(u"items").toArray();
            QCOMPARE(items.at(1).toObject().value(u"title"), QJsonValue(u"New title"_qs));
        } else {
            // Without a loaded list nothing is created: no rows, no EntriesById map and no cache
            // file.
            QCOMPARE(w.rows().size(), 0);
            QVERIFY(!m.EntriesById);
            QVERIFY(!QFile::exists(w.cachePath(u"Blog"_qs)));
        }
    }

    // An expired token costs one fresh login; the entry is sent once and nothing is shown.
    void expiredToken_sendsTheEntryOnceAfterANewLogin() {
        ServerWindow w;
        w.useValidToken();
        // Tokens are invalidated after one is held, so the first create is refused and must lead
        // to a login.
        w.server.invalidateTokens();
        typeEntry(w.main(), u"Once"_qs, u"b"_qs, 0);

        w.main().BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        // Exactly one create before the login and one after it; a second create after the login
        // would make a duplicate entry.
        QCOMPARE(w.server.seen(),
                 (QStringList{u"POST entries"_qs, u"POST authentication"_qs, u"POST entries"_qs}));
        QCOMPARE(w.server.entries().size(), 1);
        // The window keeps the token from the new login.
        QCOMPARE(w.heldToken(), w.server.lastToken());
        QCOMPARE(w.rows(), QList<QStringList>{w.cellsOf(w.server.entries().first().id)});
    }

    // A token goes only with the values it was obtained with: after a login, a change of the
    // API URL, the user, the version or the password is a login with the values as they stand
    // before the entry is sent (and no send when it fails), so the entry is made by the user
    // named, and no server sees a token of another.
    void send_logsInAfreshOnceTheFieldsChanged_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value"); // "<second server>": another server's API URL
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("author"); // the entry's maker; "" when none is made
        // author is the server user expected to own the entry: melody when only the server or the
        // version changes, the added user plain when the user name changes.
        QTest::newRow("another server")
            << u"APIField"_qs << u"<second server>"_qs << QStringList() << u"melody"_qs;
        QTest::newRow("another user")
            << u"UsernameField"_qs << u"plain"_qs << QStringList() << u"plain"_qs;
        QTest::newRow("another version")
            << u"VersionField"_qs << u"v5"_qs << QStringList() << u"melody"_qs;
        // A wrong password stops at the login, with one message and no create request.
        QTest::newRow("a wrong password")
            << u"PasswordField"_qs << u"wrong"_qs << QStringList{kPlain} << QString();
    }
    void send_logsInAfreshOnceTheFieldsChanged() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);
        QFETCH(QString, author);
        ServerWindow w;
        Main &m = w.main();
        // A second server whose API URL replaces the first one's in the "another server" row.
        TestServer second;
        w.server.addUser(u"plain"_qs, u"Nelson"_qs);
        // Logs in with the starting fields to hold a token, then clears the request log so only
        // the send's requests are compared.
        QVERIFY(m.Authentication(true));
        const QString first = w.server.lastToken();
        w.server.clearRequests();

        const bool otherServer = value == u"<second server>";
        TestServer &target = otherServer ? second : w.server;
        // The data column names the field by object name.
        m.findChild<QLineEdit *>(field)->setText(otherServer ? second.apiUrl() : value);
        typeEntry(m, u"T"_qs, u"B"_qs, 0);
        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, messages);
        QStringList requests{u"POST authentication"_qs};
        if (!author.isEmpty())
            requests << u"POST entries"_qs;
        QCOMPARE(target.seen(), requests);
        // The token from the first login must not be reported as carried to the target server.
        QVERIFY(!carriedToken(target, first));
        // When the target is another server, the first one must see no request at all.
        if (otherServer)
            QCOMPARE(w.server.seen(), QStringList());
        QCOMPARE(target.entries().size(), author.isEmpty() ? 0 : 1);
        if (!author.isEmpty())
            QCOMPARE(target.authorOf(target.entries().first().id), author);
    }

    // What the user typed is what the server stores, through every layer of escaping and the
    // form encoding, and what the list then shows.
    // "Send" shows the busy bar while the entry travels, and hides it again.
    void sendButton_showsTheBusyBarWhileItWaits() {
        ServerWindow w;
        Main &m = w.main();
        w.useValidToken();
        // Delays the next create reply by 400 ms, so a check at 100 ms falls while the request is
        // in flight.
        w.server.stallNext(std::chrono::milliseconds(400), Endpoint::Create);
        typeEntry(m, u"T"_qs, u"B"_qs, 1);
        bool shownWhileWaiting = false;
        // The flag is checked after mouseClick returns, so it is only set if the wait lets this
        // 100 ms timer fire before the send finishes.
        QTimer::singleShot(100, &m, [&] { shownWhileWaiting = !m.PostProgress()->isHidden(); });
        QTest::mouseClick(m.PostButton(), Qt::LeftButton);
        QVERIFY(shownWhileWaiting);
        // Once the reply arrives, the bar is hidden again.
        QVERIFY(m.PostProgress()->isHidden());
        QCOMPARE(w.server.entries().size(), 1);
    }

    // What the user typed is what the server stores, through every layer of escaping and form
    // encoding, and what the list then shows.
    void typedText_reachesTheServerAsTyped_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("quotes and markup") << u"He said \"hi\" & <b>'bye'</b>;"_qs
                                           << u"<p class=\"x\">a &amp; b</p>\n<a href='y'>l</a>"_qs;
        QTest::newRow("backslashes")
            << u"C:\\dir\\u0041 \\\" \\\\"_qs << u"\\n is not a line feed\n\\u000a\\"_qs;
        // +, %, = and & carry meaning in form encoding, and %41 would decode to a letter if
        // decoded twice.
        QTest::newRow("form characters") << u"C++ 100% a=b&c;d %41"_qs << u"1+1=2; 50%&x=y"_qs;
        // The request goes out as a curl command line, so shell characters must pass through
        // unchanged.
        QTest::newRow("slashes and shell characters")
            << u"</p> http://x/y $HOME `id` $(x) | * ? ! # ~"_qs << u"a/b\\/c\n$1 `x`"_qs;
        QTest::newRow("non-ASCII")
            << u"日本語のタイトル 🎉 é"_qs << u"本文です。\n絵文字 👍🏽 and ü"_qs;
        QTest::newRow("line feeds, tab, no-break space")
            << u"tab\there"_qs << u"\n\nfirst\n\tsecond\u00a0third\n"_qs;
    }
    void typedText_reachesTheServerAsTyped() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        ServerWindow w;
        typeEntry(w.main(), title, body, 0);
        // The editor's plain text must equal the body first, so any later difference comes from
        // the send path.
        QCOMPARE(editor::plainText(*w.main().BodyArea()->document()), body);

        w.main().BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.entries().first().title, title);
        QCOMPARE(w.server.entries().first().body, body);
        // Columns 1 and 3 of a list row hold the title and the body.
        QCOMPARE(w.rows().first().at(1), title);
        QCOMPARE(w.rows().first().at(3), body);
    }

    // A text field turns a typed CR into a line break, so a CR can only come from elsewhere
    // (an edit file); it must arrive as it is.
    void carriageReturn_reachesTheServer() {
        TestServer server;
        // Builds and runs the request directly, without the text fields; entryData takes title,
        // body and the status index.
        const QString line = api::entryCommandLine(server.issueToken(),
                                                   api::entryData(u"a\rb"_qs, u"c\r\nd\r"_qs, 0),
                                                   server.apiUrl(), u"v4"_qs, u"1"_qs, u"0"_qs);
        // A nonempty reply is taken as the request having run.
        QVERIFY(!api::runRequest(line).isEmpty());
        QCOMPARE(server.entries().size(), 1);
        QCOMPARE(server.entries().first().title, u"a\rb"_qs);
        QCOMPARE(server.entries().first().body, u"c\r\nd\r"_qs);
    }

    void failures_data() {
        // A setup gives the held token's state and the password, then optionally a fault, how many
        // create calls it hits, an HTTP code and a canned reply body.
        QTest::addColumn<FailureSetup>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("tokenAfter"); // "kept", "new" or "empty"
        QTest::addColumn<QString>("permalink");
        const QString good = u"Nelson"_qs;
        const QString before = u"http://before"_qs;
        auto row = [](const char *name, const FailureSetup &setup, const QStringList &messages,
                      const QString &tokenAfter, const QString &permalink) {
            QTest::newRow(name) << setup << messages << tokenAfter << permalink;
        };
        // A failed login leaves the held token empty.
        row("login fails", {u"none"_qs, u"wrong"_qs}, {kPlain}, u"empty"_qs, before);
        row("empty reply", {u"valid"_qs, good, int(Fault::Empty), 1}, {kPlain}, u"kept"_qs, before);
        row("HTML page", {u"valid"_qs, good, int(Fault::Html), 1}, {kPlain}, u"kept"_qs, before);
        row("not JSON", {u"valid"_qs, good, int(Fault::Garbage), 1}, {kPlain}, u"kept"_qs, before);
        row("error reply", {u"valid"_qs, good, int(Fault::ErrorReply), 1, 500},
            {u"An error occurs.(500)"_qs}, u"kept"_qs, before);
        // The fault hits two creates: the first 401 leads to a new login, the retry gets 401
        // again, so the new token stays and the code is shown.
        row("401 on the retry too", {u"valid"_qs, good, int(Fault::ErrorReply), 2, 401},
            {u"An error occurs.(401)"_qs}, u"new"_qs, before);
        // A stale token makes the create fail, and the re-login with the wrong password empties
        // the token.
        row("the retry's login fails", {u"stale"_qs, u"wrong"_qs}, {kPlain}, u"empty"_qs, before);
        // An error member counts as failure even beside an id and a permalink, and the permalink
        // stays as before.
        row("error is a text",
            {u"valid"_qs, good, int(Fault::Canned), 1, 200,
             R"({"error":"denied","id":7,"status":"Publish","permalink":"http:\/\/p"})"},
            {kPlain}, u"kept"_qs, before);
        row("error without a code",
            {u"valid"_qs, good, int(Fault::Canned), 1, 500, R"({"error":{"message":"x"}})"},
            {kPlain}, u"kept"_qs, before);
        row("blank reply", {u"valid"_qs, good, int(Fault::Canned), 1, 200, " \r\n"}, {kPlain},
            u"kept"_qs, before);
        // The reader skips the mark and reads an empty object, yet the entry did not arrive.
        row("a byte-order mark and blanks",
            {u"valid"_qs, good, int(Fault::Canned), 1, 200, "\xEF\xBB\xBF \r\n"}, {kPlain},
            u"kept"_qs, before);
        // Status and permalink without an id show no message and take the new permalink, yet rows,
        // cache and EditEntryId stay unchanged.
        row("success without an id",
            {u"valid"_qs, good, int(Fault::Canned), 1, 200,
             R"({"status":"Publish","permalink":"http:\/\/p\/1"})"},
            {}, u"kept"_qs, u"http://p/1"_qs);
    }
    void failures() {
        QFETCH(FailureSetup, setup);
        QFETCH(QStringList, messages);
        QFETCH(QString, tokenAfter);
        QFETCH(QString, permalink);
        ServerWindow w;
        Main &m = w.main();
        // Sets up a known earlier row, entries map and a cache file holding "earlier", which every
        // row here must leave untouched.
        w.fillEarlierList();
        m.Permalink = u"http://before"_qs;
        // View starts disabled, so it can only be enabled by a new permalink.
        m.ViewButton()->setEnabled(false);
        w.setUp(setup, Endpoint::Create);
        const QString start = w.heldToken();
        typeEntry(m, u"T"_qs, u"B"_qs, 1);

        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, messages);
        // The server stores no entry in any row here, including the one whose reply lacks an id.
        QCOMPARE(w.server.entries().size(), 0);
        QCOMPARE(w.rows(), QList<QStringList>{ServerWindow::earlierRow()});
        QCOMPARE(*m.EntriesById, ServerWindow::earlierEntries());
        QCOMPARE(ServerWindow::fileContent(w.cachePath(u"Blog"_qs)), QByteArray("earlier"));
        QCOMPARE(m.EditEntryId, u"0"_qs);
        QCOMPARE(m.Permalink, permalink);
        QCOMPARE(m.ViewButton()->isEnabled(), permalink != u"http://before");
        const QString now = w.heldToken();
        if (tokenAfter == u"kept")
            QCOMPARE(now, start);
        else if (tokenAfter == u"empty")
            QCOMPARE(now, QString());
        else
            QVERIFY(!now.isEmpty() && now != start && now == w.server.lastToken());
    }
};

TESSALINE_TEST_MAIN(TestSend)

#include "test_send.moc"

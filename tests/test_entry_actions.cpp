/*
 * Tests the entries list's context menu and the server actions it starts. The items shown depend
 * on the selected row's status, the admin URL field and the chosen editor. Browser items open only
 * http or https addresses. Publish, unpublish and delete first ask for confirmation, log in afresh
 * and send one request; they then update the server's entry, the table row and its picture, and
 * the profile's cache file, and any failure leaves all of these as they were. ServerWindow
 * supplies the test server, a browser recorder and a dialog recorder, and ListedWindow fills the
 * list from that server before each action.
 */
#include "api/EntryActions.h"
#include "app/App.h"
#include "support/AppTestMain.h"
#include "support/BodyText.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"
#include "ui/StatusPictures.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using Fault = TestServer::Fault;
using Endpoint = TestServer::Endpoint;

namespace {

// The plain message the dialog recorder holds for most failures in this file.
const QString kPlain = QStringLiteral("An error occurs.");

// What a menu shows for an item's text: "&&" draws one "&", and a lone "&" marks the next
// character as the mnemonic and is not drawn.
QString shownText(const QString &text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone "&" at the very end is dropped; otherwise the character after any "&" is kept, so
        // "&&" gives one "&" and "&F" gives "F".
        if (text.at(i) == u'&' && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

// The menu as shown: "text|tag" per item, "-" per separator.
QStringList menuOf(Main &m) {
    // Builds the menu for position (0, 0) from the window's current state, e.g. an item with text
    // "Publish Entry" and data "Publish" becomes "Publish Entry|Publish".
    QMenu menu;
    m.EntriesList_ConstructContextualMenu(&menu, 0, 0);
    QStringList items;
    for (const QAction *action : menu.actions())
        items << (action->isSeparator()
                      ? u"-"_qs
                      : shownText(action->text()) + u'|' + action->data().toString());
    return items;
}

// Picks the item tagged `tag` from the menu the window builds now; false when it has none.
bool pick(Main &m, const QString &tag) {
    QMenu menu;
    // The menu is rebuilt on every pick, so the chosen item reflects the window's state at that
    // moment; a true result needs both the item and a true return from the handler.
    m.EntriesList_ConstructContextualMenu(&menu, 0, 0);
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator() && action->data().toString() == tag)
            return m.EntriesList_ContextualMenuAction(action);
    }
    return false;
}

void select(Main &m, int row) {
    // Selects the whole row and replaces any earlier selection; the no-row cases in menu_data show
    // that without a selection only the new-entry item remains.
    m.EntriesList()->selectionModel()->select(m.EntriesRows()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
}

QJsonArray cachedItems(const ServerWindow &w) {
    // A missing or malformed cache file gives an empty array, since Qt's JSON accessors return
    // empty values instead of failing.
    return QJsonDocument::fromJson(ServerWindow::fileContent(w.cachePath(u"Blog"_qs)))
        .object()
        .value(u"items")
        .toArray();
}

// A window listing two entries of profile "Blog" from the server, the second selected.
struct ListedWindow : ServerWindow {
    explicit ListedWindow(const QString &status = u"Draft"_qs) {
        // Stops the editor check timer so it cannot fire while the test runs its actions.
        main().EditorCheckTimer()->stop();
        main().CurrentSetting = u"Blog"_qs;
        // The server lists the newest first.
        acted = server.addEntry(entry(u"Acted"_qs, u"a"_qs, status));
        // "Other" is added after "Acted", and the server lists the newest first, so "Acted" ends
        // up at row 1, the row selected below.
        other = server.addEntry(entry(u"Other"_qs, u"o"_qs, u"Publish"_qs));
        main().ReloadButton_Action();
        select(main(), 1);
        // Clearing the recorded requests and the access token means each test sees only its own
        // requests, and the action must log in again.
        server.clearRequests();
        App::instance()->AccessToken.clear();
    }
    // Server ids of the two entries, as addEntry returned them.
    qint64 other = 0;
    qint64 acted = 0;
};

// Makes the window anew, as the next run does: an empty list, the Settings fields as before.
void restart(ServerWindow &w) {
    const Main &old = w.main();
    auto next = std::make_unique<Main>();
    // Copies the six Settings fields by object name; each name must match a QLineEdit in both
    // windows, because findChild's result is used without a check.
    for (const char *name : {"APIField", "VersionField", "BlogIDField", "UsernameField",
                             "PasswordField", "LimitField"})
        next->findChild<QLineEdit *>(QLatin1String(name))
            ->setText(old.findChild<QLineEdit *>(QLatin1String(name))->text());
    // Moving the new window in destroys the old one, so every field must already have been read
    // through old.
    w.window = std::move(next);
    // The new window gets the same timer stop and profile that ListedWindow and the tests set.
    w.main().EditorCheckTimer()->stop();
    w.main().CurrentSetting = u"Blog"_qs;
}

} // namespace

class TestEntryActions : public QObject {
    Q_OBJECT
private slots:
    void menu_data() {
        QTest::addColumn<QString>("status"); // "<none>": no row selected
        QTest::addColumn<bool>("adminUrl");
        QTest::addColumn<QString>("editor"); // "" when none is chosen
        QTest::addColumn<QStringList>("items");
        const QString view = u"View in Browser|View"_qs;
        const QString admin = u"Open Admin Screen|Edit"_qs;
        const QString publish = u"Publish Entry|Publish"_qs;
        const QString unpublish = u"Unpublish Entry|Draft"_qs;
        const QString create = u"New Entry in gedit.desktop|Create"_qs;
        const QString open = u"Open in gedit.desktop|Open"_qs;
        const QString del = u"Delete This Entry|Delete"_qs;
        const QString sep = u"-"_qs;
        const QString gedit = u"gedit.desktop"_qs;
        // Items come in groups (browser items, status change, editor items, Delete) with a
        // separator between them; an empty group takes its separator away too, as the cases below
        // show.
        QTest::newRow("published, everything set")
            << u"Publish"_qs << true << gedit
            << QStringList{view, admin, unpublish, sep, create, open, sep, del};
        QTest::newRow("draft, everything set")
            << u"Draft"_qs << true << gedit
            << QStringList{admin, publish, sep, create, open, sep, del};
        // Any status other than "Publish" offers Publish, as "Future" and "Review" show.
        QTest::newRow("future, no admin URL, no editor")
            << u"Future"_qs << false << QString() << QStringList{publish, sep, del};
        QTest::newRow("published, no admin URL, no editor")
            << u"Publish"_qs << false << QString() << QStringList{view, unpublish, sep, del};
        QTest::newRow("other status, admin URL")
            << u"Review"_qs << true << QString() << QStringList{admin, publish, sep, del};
        QTest::newRow("no row, editor") << u"<none>"_qs << true << gedit << QStringList{create};
        // With no row selected and no editor chosen, the menu is empty.
        QTest::newRow("no row, no editor") << u"<none>"_qs << true << QString() << QStringList{};
        // A row whose status is empty gets the same menu as no row at all.
        QTest::newRow("row with an empty status, editor")
            << u""_qs << true << gedit << QStringList{create};
        // A menu would take "&" for a mnemonic mark.
        const QString ampersands = u"Tom & Jerry && Co.desktop"_qs;
        // Since menuOf turns "&&" back into "&", this row passes only when the window doubles each
        // "&" in the editor name.
        QTest::newRow("an editor named with ampersands")
            << u"Draft"_qs << false << ampersands
            << QStringList{publish,
                           sep,
                           u"New Entry in "_qs + ampersands + u"|Create"_qs,
                           u"Open in "_qs + ampersands + u"|Open"_qs,
                           sep,
                           del};
    }
    void menu() {
        QFETCH(QString, status);
        QFETCH(bool, adminUrl);
        QFETCH(QString, editor);
        QFETCH(QStringList, items);
        ServerWindow w;
        Main &m = w.main();
        // Row 0 is never selected; only row 1 carries the status under test.
        m.EntriesRows()->appendRow(
            {u"1"_qs, u"A"_qs, u"d"_qs, u"b"_qs, u"http://p/1"_qs, u"Draft"_qs});
        m.EntriesRows()->appendRow({u"2"_qs, u"B"_qs, u"d"_qs, u"b"_qs, u"http://p/2"_qs, status});
        if (status != u"<none>")
            select(m, 1);
        // An empty admin URL field removes "Open Admin Screen".
        m.CGIField()->setText(adminUrl ? u"http://h/mt.cgi"_qs : QString());
        m.EditorName = editor;
        QCOMPARE(menuOf(m), items);
    }

    void commandLines_areBuiltToTheLetter() {
        const QString url = u"http://h/api"_qs;
        // The expected strings keep their exact spacing, including two spaces before "-d
        // __method". The status travels as escaped JSON, and the path is base URL, version,
        // "sites", site id, "entries", entry id.
        QCOMPARE(api::statusChangeCommandLine(u"tok"_qs, u"Publish"_qs, url, u"v4"_qs, u"1"_qs,
                                              u"42"_qs),
                 u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=tok\" "
                 "-d entry=\"{\\\"status\\\":\\\"Publish\\\"}\"  "
                 "-d __method=\"PUT\" http://h/api/v4/sites/1/entries/42"_qs);
        // The delete line has no entry body, so the header is followed directly by two spaces.
        QCOMPARE(api::deleteCommandLine(u"tok"_qs, url, u"v4"_qs, u"1"_qs, u"42"_qs),
                 u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=tok\"  "
                 "-d __method=\"DELETE\" http://h/api/v4/sites/1/entries/42"_qs);
    }

    void browserItems_openThePageAndTheAdminScreen() {
        // The status "Publish" makes "View in Browser" appear for the acted row.
        ListedWindow w(u"Publish"_qs);
        Main &m = w.main();
        m.CGIField()->setText(u"http://h/mt.cgi"_qs);
        m.BlogIDField()->setText(u"1"_qs);
        QVERIFY(pick(m, u"View"_qs));
        QVERIFY(pick(m, u"Edit"_qs));
        // View opens the server's permalink for the entry; Edit joins the admin URL, the blog id
        // field and the entry id into a query. Neither item sends a request or asks a question.
        QCOMPARE(w.browser.opened,
                 (QStringList{w.server.entry(w.acted)->permalink,
                              u"http://h/mt.cgi?blog_id=1&__mode=view&_type=entry&id="_qs +
                                  QString::number(w.acted)}));
        QCOMPARE(w.server.requests().size(), 0);
        QCOMPARE(w.dialogs.questions, QStringList());
    }

    // The two addresses follow the API URL's rule: typed without a scheme they are http; with
    // a scheme other than http or https they are not opened, since no other handler may start.
    void browserItems_takeTheApiUrlsRule_data() {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QString>("adminUrl");
        QTest::addColumn<QStringList>("opened"); // "<id>": the entry's id
        const QString query = u"?blog_id=1&__mode=view&_type=entry&id=<id>"_qs;
        QTest::newRow("no scheme") << u"blog.example/2024/p.html"_qs << u"example.com/mt/mt.cgi"_qs
                                   << QStringList{u"http://blog.example/2024/p.html"_qs,
                                                  u"http://example.com/mt/mt.cgi"_qs + query};
        QTest::newRow("no scheme, with a port")
            << u"127.0.0.1:8080/p"_qs << u"localhost:8080/mt.cgi"_qs
            << QStringList{u"http://127.0.0.1:8080/p"_qs,
                           u"http://localhost:8080/mt.cgi"_qs + query};
        // The scheme is matched case-insensitively, and the address opens exactly as typed.
        QTest::newRow("https and upper-case HTTP")
            << u"https://blog.example/p"_qs << u"HTTP://example.com/mt.cgi"_qs
            << QStringList{u"https://blog.example/p"_qs, u"HTTP://example.com/mt.cgi"_qs + query};
        // A recognised scheme other than http or https opens nothing.
        QTest::newRow("file and ftp")
            << u"file:///etc/passwd"_qs << u"ftp://example.com/mt.cgi"_qs << QStringList{};
        QTest::newRow("a program's own scheme")
            << u"ssh://blog.example/"_qs << u"javascript://example.com/%0Aalert(1)"_qs
            << QStringList{};
        // Neither address has a host, so neither is opened.
        QTest::newRow("no host") << u"http:///p"_qs << u"/mt/mt.cgi"_qs << QStringList{};
        // Something stands after the "//", yet the host is empty.
        QTest::newRow("empty host") << u"http://:80/"_qs << u"http://@/"_qs << QStringList{};
    }
    void browserItems_takeTheApiUrlsRule() {
        QFETCH(QString, permalink);
        QFETCH(QString, adminUrl);
        QFETCH(QStringList, opened);
        ListedWindow w(u"Publish"_qs);
        Main &m = w.main();
        // Overwrites row 1's permalink cell, so View reads the address from the table and not from
        // the server.
        m.EntriesRows()->setCell(1, api::PermalinkColumn, permalink);
        m.CGIField()->setText(adminUrl);
        m.BlogIDField()->setText(u"1"_qs);
        QVERIFY(pick(m, u"View"_qs));
        QVERIFY(pick(m, u"Edit"_qs));
        // pick returns true even when nothing opens; only the browser record shows whether an
        // address was refused.
        QCOMPARE(w.browser.opened, opened.replaceInStrings(u"<id>"_qs, QString::number(w.acted)));
        QCOMPARE(w.server.requests().size(), 0);
    }

    void serverAction_changesTheServerTheRowAndTheCache_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("openOnEditorTab");
        // openOnEditorTab says whether the acted entry is the one loaded in the Editor tab.
        QTest::newRow("publish the entry on the Editor tab")
            << u"Draft"_qs << u"Publish"_qs << u"Are you sure you want to publish this entry"_qs
            << true;
        QTest::newRow("publish another entry")
            << u"Future"_qs << u"Publish"_qs << u"Are you sure you want to publish this entry"_qs
            << false;
        QTest::newRow("unpublish the entry on the Editor tab")
            << u"Publish"_qs << u"Draft"_qs << u"Are you sure you want to unpublish this entry"_qs
            << true;
        QTest::newRow("delete the entry on the Editor tab")
            << u"Draft"_qs << u"Delete"_qs << u"Are you sure you want to remove this entry"_qs
            << true;
        QTest::newRow("delete another entry")
            << u"Publish"_qs << u"Delete"_qs << u"Are you sure you want to remove this entry"_qs
            << false;
    }
    void serverAction_changesTheServerTheRowAndTheCache() {
        QFETCH(QString, status);
        QFETCH(QString, tag);
        QFETCH(QString, question);
        QFETCH(bool, openOnEditorTab);
        ListedWindow w(status);
        Main &m = w.main();
        const QString id = QString::number(w.acted);
        // A token from an earlier login does not spare the fresh one.
        w.useValidToken();
        // When the acted entry is not the one being edited, EditEntryId holds another id, which
        // must survive the action unchanged.
        m.EditEntryId = openOnEditorTab ? id : u"12345"_qs;
        m.PostButton()->setText(u"Update"_qs);
        m.TitleField()->setText(u"Kept"_qs);
        const QStringList otherRow = w.rows().at(0);
        // The stored JSON is kept so the test can show that the action leaves EntriesById alone.
        const QString entryJson = m.EntriesById->value(id);
        // An answer of 1 confirms the question; the "cancel" failure case answers 0.
        w.dialogs.confirmAnswers.enqueue(1);

        QVERIFY(pick(m, tag));
        QCOMPARE(w.dialogs.questions, QStringList{question});
        QCOMPARE(w.dialogs.explanations, QStringList{QString()});
        QCOMPARE(w.dialogs.messages, QStringList());
        // There are exactly two requests: a fresh login, then the entry request with PUT for a
        // status change or DELETE for a deletion.
        QCOMPARE(w.server.seen(),
                 (QStringList{u"POST authentication"_qs,
                              u"POST %1 %2"_qs.arg(id, tag == u"Delete" ? u"DELETE" : u"PUT")}));
        // The window ends up holding the token the server issued last.
        QCOMPARE(w.heldToken(), w.server.lastToken());
        QVERIFY(m.GetProgress()->isHidden());
        QCOMPARE(m.TitleField()->text(), u"Kept"_qs);
        // The double-click still opens what the last fill gave.
        QCOMPARE(m.EntriesById->value(id), entryJson);

        if (tag == u"Delete") {
            QVERIFY(!w.server.entry(w.acted));
            // Deletion removes the entry on the server, its table row and its cache item, and the
            // other row stays.
            QCOMPARE(w.rows(), QList<QStringList>{otherRow});
            QCOMPARE(cachedItems(w).size(), 1);
        } else {
            const TestServer::Entry changed = *w.server.entry(w.acted);
            QCOMPARE(changed.status, tag);
            QCOMPARE(changed.title, u"Acted"_qs);
            QCOMPARE(w.rows().at(0), otherRow);
            // A status change redraws row 1 from the server's entry and sets its picture: success
            // for Publish, draft for Draft. The cache item's status changes with it.
            QStringList expected = w.cellsOf(w.acted);
            QCOMPARE(w.rows().at(1), expected);
            QCOMPARE(m.EntriesRows()->picture(1).toImage(),
                     (tag == u"Publish" ? success() : draft()).toImage());
            QCOMPARE(cachedItems(w).at(1).toObject().value(u"status"), QJsonValue(tag));
        }
        // Acting on the edited entry detaches the Editor tab (id "0", button "Send"); otherwise
        // both keep their values.
        QCOMPARE(m.EditEntryId, openOnEditorTab ? u"0"_qs : u"12345"_qs);
        QCOMPARE(m.PostButton()->text(), openOnEditorTab ? u"Send"_qs : u"Update"_qs);
        if (!openOnEditorTab)
            return;

        // The Editor tab's text goes out as a new entry; nothing is updated under the old id.
        const qsizetype before = w.server.entries().size();
        w.server.clearRequests();
        // With the id at "0", BlogPost sends a new entry, so exactly one "POST entries" request
        // follows.
        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.seen(), QStringList{u"POST entries"_qs});
        QCOMPARE(w.server.entries().size(), before + 1);
        QCOMPARE(w.server.entries().first().title, u"Kept"_qs);
        QVERIFY(m.EditEntryId != id);
    }

    // A deleted entry is gone from the cache file too, however the list came to hold it, so
    // the next "Get List" shows every other entry and not that one.
    void delete_takesTheEntryOutOfTheCache_data() {
        QTest::addColumn<int>("sent"); // entries sent since the start; 0: the list was fetched
        QTest::newRow("fetched list, its only row") << 0;
        QTest::newRow("sent after a restart, the only row") << 1;
        QTest::newRow("sent after a restart, beside another sent row") << 2;
    }
    void delete_takesTheEntryOutOfTheCache() {
        QFETCH(int, sent);
        ServerWindow w;
        w.main().EditorCheckTimer()->stop();
        w.main().CurrentSetting = u"Blog"_qs;
        // With sent > 0, two entries are fetched and the window is then restarted with an empty
        // list, so the cache holds entries the new list does not show.
        if (sent > 0) {
            w.server.addEntry(entry(u"One"_qs, u"1"_qs));
            w.server.addEntry(entry(u"Two"_qs, u"2"_qs, u"Publish"_qs));
        } else {
            w.server.addEntry(entry(u"Only"_qs, u"o"_qs));
        }
        w.main().GetButton_Action();
        // The fetch writes one cache item for each server entry.
        QCOMPARE(cachedItems(w).size(), w.server.entries().size());
        if (sent > 0)
            restart(w);
        Main &m = w.main();
        for (int i = 0; i < sent; ++i) {
            // An id of "0" makes BlogPost create a new entry instead of updating one.
            m.EditEntryId = u"0"_qs;
            m.TitleField()->setText(u"Sent %1"_qs.arg(i));
            setBody(m, u"s"_qs, 0, 0);
            m.BlogPost(false);
        }
        QCOMPARE(w.dialogs.messages, QStringList());
        // The id in row 0 is the entry to delete.
        const QString deleted = m.EntriesRows()->cell(0, api::IdColumn);
        select(m, 0);
        w.dialogs.confirmAnswers.enqueue(1);

        QVERIFY(pick(m, u"Delete"_qs));
        QCOMPARE(w.dialogs.messages, QStringList());
        QVERIFY(!w.server.entry(deleted.toLongLong()));
        QStringList kept;
        for (const TestServer::Entry &e : w.server.entries())
            kept << QString::number(e.id);
        QStringList cached;
        for (const QJsonValue &item : cachedItems(w))
            cached << item.toObject().value(u"id").toString();
        // The cache must list every remaining server entry in server order, whether it was fetched
        // or sent, and no longer the deleted one.
        QCOMPARE(cached, kept);

        w.server.clearRequests();
        m.GetButton_Action();
        // Get List is then answered from the cache with no request, and its rows match the
        // remaining server entries.
        QCOMPARE(w.server.requests().size(), 0);
        QList<QStringList> rows;
        for (const TestServer::Entry &e : w.server.entries())
            rows << w.cellsOf(e.id);
        QCOMPARE(w.rows(), rows);
    }

    void serverAction_failures_data() {
        QTest::addColumn<QString>("tag");
        // The answer column feeds the confirmation question; 0 cancels it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<FailureSetup>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("requests");
        const QString good = u"Nelson"_qs;
        const QStringList loginAndPut{u"POST authentication"_qs, u"POST <id> PUT"_qs};
        // Cancelling sends nothing and shows no message.
        QTest::newRow("cancel") << u"Publish"_qs << 0 << FailureSetup{u"valid"_qs, good}
                                << QStringList{} << QStringList{};
        // A password typed after a good login is checked by the action's own login: refused,
        // it leaves no token to act with, and nothing but the login reaches the server.
        QTest::newRow("wrong password typed after a login")
            << u"Publish"_qs << 1 << FailureSetup{u"earlier"_qs, u"wrong"_qs}
            << QStringList{kPlain, kPlain} << QStringList{u"POST authentication"_qs};
        // A refused login with no token shows two messages and sends nothing after the login.
        QTest::newRow("refused login, no token")
            << u"Delete"_qs << 1 << FailureSetup{u"none"_qs, u"wrong"_qs}
            << QStringList{kPlain, kPlain} << QStringList{u"POST authentication"_qs};
        // In these cases the login succeeds and the fault hits the entry request, so both requests
        // are recorded.
        QTest::newRow("empty reply")
            << u"Publish"_qs << 1 << FailureSetup{u"none"_qs, good, int(Fault::Empty), 1}
            << QStringList{kPlain} << loginAndPut;
        // Blanks alone carry nothing from the server, as an empty reply.
        QTest::newRow("only blanks")
            << u"Delete"_qs << 1
            << FailureSetup{u"none"_qs, good, int(Fault::Canned), 1, 200, " \r\n\t "}
            << QStringList{kPlain}
            << QStringList{u"POST authentication"_qs, u"POST <id> DELETE"_qs};
        // Nor do they behind the byte-order mark that the reader skips.
        QTest::newRow("a byte-order mark and blanks")
            << u"Delete"_qs << 1
            << FailureSetup{u"none"_qs, good, int(Fault::Canned), 1, 200, "\xEF\xBB\xBF \n"}
            << QStringList{kPlain}
            << QStringList{u"POST authentication"_qs, u"POST <id> DELETE"_qs};
        QTest::newRow("not JSON") << u"Publish"_qs << 1
                                  << FailureSetup{u"none"_qs, good, int(Fault::Html), 1}
                                  << QStringList{kPlain} << loginAndPut;
        // An error reply that carries a code shows the code in parentheses after the plain
        // message.
        QTest::newRow("error reply")
            << u"Publish"_qs << 1 << FailureSetup{u"none"_qs, good, int(Fault::ErrorReply), 1, 403}
            << QStringList{u"An error occurs.(403)"_qs} << loginAndPut;
        // An error object without a code gives only the plain message, even with status 500.
        QTest::newRow("error without a code")
            << u"Publish"_qs << 1 << FailureSetup{u"none"_qs, good, int(Fault::Canned),
                                                  1,          500,  R"({"error":{"message":"x"}})"}
            << QStringList{kPlain} << loginAndPut;
    }
    void serverAction_failures() {
        QFETCH(QString, tag);
        QFETCH(int, answer);
        QFETCH(FailureSetup, setup);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, requests);
        // The default status is "Draft", so the status check below shows that the server entry did
        // not change.
        ListedWindow w;
        Main &m = w.main();
        // The login of "none" happens in the action, so the fault must wait for the entry's own
        // request.
        w.setUp(setup, Endpoint::Entry);
        const QString id = QString::number(w.acted);
        m.EditEntryId = id;
        m.PostButton()->setText(u"Update"_qs);
        const QList<QStringList> rows = w.rows();
        // The cache bytes are saved so the test can show the file is untouched, byte for byte.
        const QByteArray cache = ServerWindow::fileContent(w.cachePath(u"Blog"_qs));
        w.dialogs.confirmAnswers.enqueue(answer);

        QVERIFY(pick(m, tag));
        QCOMPARE(w.dialogs.messages, messages);
        QCOMPARE(w.server.seen(), requests.replaceInStrings(u"<id>"_qs, id));
        QCOMPARE(w.server.entry(w.acted)->status, u"Draft"_qs);
        QCOMPARE(w.rows(), rows);
        QCOMPARE(ServerWindow::fileContent(w.cachePath(u"Blog"_qs)), cache);
        QCOMPARE(m.EditEntryId, id);
        QCOMPARE(m.PostButton()->text(), u"Update"_qs);
        QVERIFY(m.GetProgress()->isHidden());
    }

    // The list may change while the request runs; the success steps still go to the entry
    // whose id was sent.
    void serverAction_findsItsRowByIdAfterTheListChanged() {
        ListedWindow w(u"Publish"_qs);
        Main &m = w.main();
        const QStringList otherRow = w.rows().at(0);
        // The entry request is held for 300 ms, and the row is inserted after 100 ms, so the
        // insertion lands while the request is still waiting. This moves the acted row from 1 to
        // 2.
        w.server.stallNext(std::chrono::milliseconds(300), Endpoint::Entry);
        w.dialogs.confirmAnswers.enqueue(1);
        const QStringList inserted{u"7"_qs, u"New"_qs, u"d"_qs, u"b"_qs, u"p"_qs, u"Future"_qs};
        QTimer::singleShot(100, &m, [&] { m.EntriesRows()->insertRow(0, inserted, future()); });

        QVERIFY(pick(m, u"Draft"_qs));
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entry(w.acted)->status, u"Draft"_qs);
        // The success steps find the row by id: row 2 takes the new cells and the draft picture,
        // while "Other" at row 1 keeps the success picture.
        QCOMPARE(w.rows(), (QList<QStringList>{inserted, otherRow, w.cellsOf(w.acted)}));
        QCOMPARE(m.EntriesRows()->picture(1).toImage(), success().toImage());
        QCOMPARE(m.EntriesRows()->picture(2).toImage(), draft().toImage());
    }

    // An id from the list goes into the request's URL only when it is a plain number.
    void serverAction_refusesAnIdThatIsNoNumber() {
        ServerWindow w;
        Main &m = w.main();
        // The id cell holds a number followed by a space and further text, so it is not a plain
        // number.
        m.EntriesRows()->appendRow(
            {u"1 http://evil/"_qs, u"A"_qs, u"d"_qs, u"b"_qs, u"p"_qs, u"Draft"_qs});
        select(m, 0);
        w.dialogs.confirmAnswers.enqueue(1);
        QVERIFY(pick(m, u"Delete"_qs));
        // The refusal comes before any question: one plain message, no confirmation, no request,
        // and the row stays.
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        QCOMPARE(w.dialogs.questions, QStringList());
        QCOMPARE(w.server.requests().size(), 0);
        QCOMPARE(w.rows().size(), 1);
    }
};

TESSALINE_TEST_MAIN(TestEntryActions)

#include "test_entry_actions.moc"

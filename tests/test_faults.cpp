// Every request against every way a server, a proxy or the network fails: the window goes on,
// its busy bars are hidden, the entries list is shown, the user is told what the request's
// rules say, and no file the app keeps is touched by a failed request.
#include "api/RequestRunner.h"
#include "app/App.h"
#include "editor/EditRecord.h"
#include "support/AppTestMain.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Fault = TestServer::Fault;
using Endpoint = TestServer::Endpoint;

namespace {

const QString kPlain = QStringLiteral("An error occurs.");
const QString kCode500 = QStringLiteral("An error occurs.(500)");

// The request a cell makes, and how the user (or the timer) makes it.
enum class Kind {
    Login,      // "Send" with no token: the login comes first
    ListLogin,  // "Reload" with no token: the login comes first
    List,       // "Reload"
    Send,       // "Send" of a new entry, logged in
    Publish,    // the context menu's "Publish Entry"
    Delete,     // the context menu's "Delete This Entry"
    SyncLogin,  // a sync tick's login with the edit file's profile
    SyncUpload, // a sync tick's upload of a new entry
    SyncUpdate, // a sync tick's upload of a listed entry
};

// Besides the server's faults: the API URL names a port where nothing listens.
constexpr int kNothingListens = -1;

// The bounds while a cell's request runs: far below the app's, so a stall ends quickly.
constexpr std::chrono::milliseconds kTotalBound{400};
constexpr qint64 kReplyBound = 256 * 1024;
// A cell whose request is not held to the bound would wait for the server to stop.
constexpr qint64 kCellMilliseconds = 5000;

constexpr qint64 kSecond = 1000000000;

// A reply cut short, for any request.
const QByteArray kTruncated = "{\"accessToken\":\"abc\",\"id\":5,\"items\":[{\"id\":5,\"tit";
// A token that would close the quotes of the header it is placed in.
const QByteArray kQuotedToken = "{\"accessToken\":\"a\\\"b\"}";

Endpoint endpointOf(Kind kind) {
    switch (kind) {
    case Kind::Login:
    case Kind::ListLogin:
    case Kind::SyncLogin:
        return Endpoint::Authentication;
    case Kind::List:
        return Endpoint::List;
    case Kind::Send:
    case Kind::SyncUpload:
        return Endpoint::Create;
    case Kind::Publish:
    case Kind::Delete:
    case Kind::SyncUpdate:
        break;
    }
    return Endpoint::Entry;
}

// The id the sync's record of `path` holds.
QString editRecordId(const Main &m, const QString &path) {
    const std::optional<editor::EditRecord> record =
        editor::readEditRecord(m.EditingEntries->value(path));
    return record ? record->id : u"<none>"_qs;
}

// Whether the server saw a request to `endpoint`.
bool reached(const TestServer &server, Endpoint endpoint) {
    static const QRegularExpression entryPath(QStringLiteral("/entries/[^/]+$"));
    for (const TestServer::Request &r : server.requests()) {
        const bool entries = r.path.endsWith(u"/entries");
        if ((endpoint == Endpoint::Authentication && r.path.endsWith(u"/authentication")) ||
            (endpoint == Endpoint::List && entries && r.method == u"GET") ||
            (endpoint == Endpoint::Create && entries && r.method == u"POST") ||
            (endpoint == Endpoint::Entry && r.path.contains(entryPath)))
            return true;
    }
    return false;
}

// An API URL with nothing behind it: a server's port, once that server has stopped.
QString urlWhereNothingListens() {
    TestServer gone;
    return gone.apiUrl();
}

// Every file under the temporary home, by path.
QMap<QString, QByteArray> storedFiles(const QString &root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, ServerWindow::fileContent(path));
    }
    return files;
}

void setFileTime(const QString &path, qint64 nanoseconds) {
    const timespec time{time_t(nanoseconds / kSecond), long(nanoseconds % kSecond)};
    const timespec times[2] = {time, time};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// A window as a user leaves it after some work: profile "Blog" saved (with the current-profile
// file and the editor settings), its list fetched from the server (the cache file), and the
// Editor tab saved as the profile's editing item. The sync is driven by hand.
struct FaultWindow : ServerWindow {
    FaultWindow() {
        Main &m = main();
        m.EditorCheckTimer()->stop();
        server.addEntry(entry(u"Listed"_qs, u"listed body"_qs));
        m.ExternalEditorField()->setText(u"/usr/bin/ed"_qs);
        m.EditorName = u"ed"_qs;
        m.NameField()->setText(u"Blog"_qs);
        m.SaveButton_Action();
        m.ReloadButton_Action();
        m.TitleField()->setText(u"Unsent title"_qs);
        m.BodyArea()->setPlainText(u"Unsent body"_qs);
        m.commitSession();
        m.MainTab()->setCurrentIndex(Main::EntriesPanel);
    }

    // Hands the first listed entry (`listed`) or a new one to the external editor and saves its
    // file one second later; its path.
    QString editEntry(bool listed) {
        Main &m = main();
        m.EntriesList()->clearSelection();
        if (listed)
            selectFirstRow();
        QAction item;
        item.setData(listed ? u"Open"_qs : u"Create"_qs);
        m.EntriesList_ContextualMenuAction(&item);
        const QString path = m.EditingItemsPath.value(m.EditingItemsPath.size() - 1);
        const std::optional<editor::EditRecord> record =
            editor::readEditRecord(m.EditingEntries->value(path));
        if (!record)
            return QString();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write("Edited\r\rEdited body");
        file.close();
        setFileTime(path, record->modify + kSecond);
        return path;
    }

    void selectFirstRow() {
        main().EntriesList()->selectionModel()->select(main().EntriesRows()->index(0, 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    }

    // Picks the context-menu item `tag` on the first row and confirms it.
    void pickOnFirstRow(const QString &tag) {
        Main &m = main();
        selectFirstRow();
        dialogs.confirmAnswers.enqueue(1);
        QAction item;
        item.setData(tag);
        m.EntriesList_ContextualMenuAction(&item);
    }
};

// The request bounds lowered for one cell's request, restored afterwards.
struct LoweredBounds {
    LoweredBounds()
        : saved(api::requestLimits()) {
        api::RequestLimits lowered = saved;
        lowered.total = kTotalBound;
        lowered.maxReplyBytes = kReplyBound;
        api::setRequestLimits(lowered);
    }
    ~LoweredBounds() { api::setRequestLimits(saved); }
    const api::RequestLimits saved;
};

// The memory the process holds now.
qint64 residentBytes() {
    QFile statm(u"/proc/self/statm"_qs);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    // One row per request and fault that can meet. `messages` is what the user is shown;
    // `succeeds` marks a reply that is read as a success (its effects may rewrite the cache).
    // An error code is the server's text, and the box shows it as such: Qt reads a text that
    // looks like HTML as rich text, and would load the image (a path of the server's choosing,
    // read whole: /dev/zero never ends), make the link clickable, or show a heading. Each
    // request that reports a code, with the real message box.
    void errorCode_isShownAsThePlainTextItIs_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kept"); // the message's characters shown before "…"; -1: all
        const struct {
            Kind kind;
            const char *name;
        } kinds[] = {{Kind::List, "reload"},
                     {Kind::Send, "send"},
                     {Kind::Publish, "publish"},
                     {Kind::SyncUpdate, "sync upload"}};
        // The message is "An error occurs.(" (17 characters), the code, then ")"; the box shows
        // at most 2000 characters of it, and never half of a surrogate pair.
        const QString pair = u"\U0001F600"_qs;
        const struct {
            const char *name;
            QString code;
            int kept;
        } codes[] = {
            {"image", u"<img src=\"/dev/zero\">"_qs, -1},
            {"link", u"<a href=\"file:///etc/passwd\">click</a>"_qs, -1},
            {"heading", u"<h1>Big</h1>"_qs, -1},
            {"8 MB", u"<b>"_qs + QString(8 * 1024 * 1024, u'x'), 2000},
            {"2000 characters", QString(1982, u'x'), -1},
            {"2001 characters", QString(1983, u'x'), 2000},
            {"a pair across the cut", QString(1982, u'x') + pair, 1999},
            {"a pair ending at the cut", QString(1981, u'x') + pair, 2000},
        };
        for (const auto &[kind, kindName] : kinds)
            for (const auto &[codeName, code, kept] : codes)
                QTest::addRow("%s: %s", kindName, codeName) << int(kind) << code << kept;
    }
    void errorCode_isShownAsThePlainTextItIs() {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(int, kept);
        const Kind request = Kind(kind);
        FaultWindow w;
        Main &m = w.main();
        const bool sync = request == Kind::SyncUpdate;
        const QString editFile = sync ? w.editEntry(true) : QString();
        if (sync)
            QVERIFY(!editFile.isEmpty());
        QJsonObject error;
        error.insert(u"code"_qs, code);
        error.insert(u"message"_qs, u"m"_qs);
        w.server.replyNext(500, QJsonDocument(QJsonObject{{u"error"_qs, error}}).toJson(),
                           endpointOf(request));

        struct Shown {
            QString text;
            Qt::TextFormat format = Qt::AutoText;
        };
        QList<Shown> shown;
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_qs);
            QVERIFY(label);
            if (label->text().startsWith(u"Are you sure"_qs)) {
                // The publish's question, answered OK.
                for (QAbstractButton *button : box->buttons())
                    if (box->buttonRole(button) == QMessageBox::AcceptRole)
                        button->click();
                return;
            }
            shown.append({label->text(), label->textFormat()});
            box->done(0);
        });
        answer.start();
        const qint64 memoryBefore = residentBytes();
        platform::Dialogs::install(nullptr);
        switch (request) {
        case Kind::List:
            m.ReloadButton_Action();
            break;
        case Kind::Send:
            m.PostButton_Action();
            break;
        case Kind::Publish:
            w.pickOnFirstRow(u"Publish"_qs);
            break;
        default:
            m.EditorCheckTimer_Action();
            break;
        }
        platform::Dialogs::install(&w.dialogs);
        answer.stop();

        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().format, Qt::PlainText);
        const QString message = u"An error occurs.("_qs + code + u")"_qs;
        // A text of megabytes is cut, as its first two thousand characters and an ellipsis.
        QCOMPARE(shown.constFirst().text, kept < 0 ? message : message.left(kept) + QChar(0x2026));
        // Far below what /dev/zero read whole, or an 8 MB text laid out as a document, takes.
        QVERIFY2(residentBytes() - memoryBefore < 512 * 1024 * 1024,
                 qPrintable(QString::number(residentBytes() - memoryBefore)));
    }

    void everyRequest_survivesEveryFault_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault"); // a TestServer::Fault, or kNothingListens
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("succeeds");

        const QStringList plain{kPlain};
        const QStringList none;
        const struct {
            Kind kind;
            const char *name;
        } kinds[] = {
            {Kind::Login, "login"},
            {Kind::List, "list"},
            {Kind::Send, "send"},
            {Kind::Publish, "publish"},
            {Kind::Delete, "delete"},
            {Kind::SyncLogin, "sync login"},
            {Kind::SyncUpload, "sync upload"},
        };
        const auto row = [](Kind kind, const char *kindName, const char *faultName, int fault,
                            int code, const QByteArray &body, const QStringList &messages,
                            bool succeeds = false) {
            QTest::addRow("%s: %s", kindName, faultName)
                << int(kind) << fault << code << body << messages << succeeds;
        };

        for (const auto &[kind, name] : kinds) {
            const bool sync = kind == Kind::SyncLogin || kind == Kind::SyncUpload;
            const bool contextMenu = kind == Kind::Publish || kind == Kind::Delete;
            const bool login = kind == Kind::Login || kind == Kind::SyncLogin;
            // The sync says nothing of a reply it cannot read; it is tried again at the next
            // tick. Its login reads any JSON reply without a token as a refusal, and says so.
            const QStringList unreadable = sync ? none : plain;
            const QStringList noCode = sync && !login ? none : plain;

            // A token goes only to the URL it was obtained at: the new URL is a login there
            // first. The list and the context menu add their own message when it fails.
            row(kind, name, "nothing listens", kNothingListens, 0, {},
                contextMenu || kind == Kind::List ? QStringList{kPlain, kPlain} : plain);
            row(kind, name, "stall", int(Fault::Stall), 0, {}, plain);
            row(kind, name, "empty reply", int(Fault::Empty), 0, {}, plain);
            row(kind, name, "HTML page", int(Fault::Html), 500, {}, unreadable);
            row(kind, name, "truncated JSON", int(Fault::Canned), 200, kTruncated, unreadable);
            row(kind, name, "text after the JSON", int(Fault::TrailingText), 0, {}, none, true);
            row(kind, name, "reply over the bound", int(Fault::Endless), 0, {}, plain);
            // A login never tells an error reply from any other refusal.
            row(kind, name, "error reply", int(Fault::ErrorReply), 500, {},
                login ? plain : QStringList{kCode500});
            row(kind, name, "error reply without code", int(Fault::Canned), 500,
                R"({"error":{"message":"x"}})", noCode);
            row(kind, name, "error as a text", int(Fault::Canned), 500, R"({"error":"text"})",
                noCode);
        }

        // Without a token the list logs in first, and adds its own message to the login's.
        row(Kind::ListLogin, "list logging in", "error reply", int(Fault::ErrorReply), 401, {},
            {kPlain, kPlain});
        row(Kind::ListLogin, "list logging in", "token with quotes", int(Fault::Canned), 200,
            kQuotedToken, {kPlain, kPlain});
        // What only one request reads.
        row(Kind::List, "list", "items not an array", int(Fault::Canned), 200,
            R"({"totalResults":1,"items":{}})", plain);
        // A list whole and readable, but longer than the bound says, and says so up front.
        row(Kind::List, "list", "announced length over the bound", int(Fault::Canned), 200,
            R"({"totalResults":1,"items":[{"id":5,"updatable":true,"title":")" +
                QByteArray(kReplyBound, 'x') +
                R"(","date":"d","body":"b","permalink":"http:\/\/p","status":"Draft"}]})",
            plain);
        row(Kind::List, "list", "element missing members", int(Fault::Canned), 200,
            R"({"totalResults":1,"items":[{"id":5,"updatable":true,"title":"t"}]})", plain);
        row(Kind::List, "list", "id that is no number", int(Fault::Canned), 200,
            R"({"totalResults":1,"items":[{"id":"5x","updatable":true,"title":"t",)"
            R"("date":"d","body":"b","permalink":"http:\/\/p","status":"Draft"}]})",
            plain);
        // The server made the entry; a copy it cannot show is not shown.
        row(Kind::Send, "send", "entry missing members", int(Fault::Canned), 200,
            R"({"id":5,"status":"Draft"})", none);
        row(Kind::Send, "send", "id that is no number", int(Fault::Canned), 200,
            R"({"id":"5x","title":"t","date":"d","body":"b","permalink":"http:\/\/p",)"
            R"("status":"Draft"})",
            plain);
        // The server took it: without an id it is said once and not sent again, as with an id
        // that cannot be one.
        row(Kind::SyncUpload, "sync upload", "entry missing members", int(Fault::Canned), 200,
            R"({"title":"t","status":"Draft"})", plain);
        row(Kind::SyncUpload, "sync upload", "id that is no number", int(Fault::Canned), 200,
            R"({"id":"5x","title":"t","date":"d","body":"b","permalink":"http:\/\/p",)"
            R"("status":"Draft"})",
            plain);
        // An update's reply names the entry too; one that cannot be an id is no reply to trust.
        row(Kind::SyncUpdate, "sync update", "id that is no number", int(Fault::Canned), 200,
            R"({"id":"5x","title":"t","date":"d","body":"b","permalink":"http:\/\/p",)"
            R"("status":"Draft"})",
            plain);
        row(Kind::Login, "login", "token with quotes", int(Fault::Canned), 200, kQuotedToken,
            plain);
        row(Kind::SyncLogin, "sync login", "token with quotes", int(Fault::Canned), 200,
            kQuotedToken, plain);
    }
    void everyRequest_survivesEveryFault() {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        QFETCH(bool, succeeds);
        const Kind request = Kind(kind);
        FaultWindow w;
        Main &m = w.main();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.rows().size(), 1);

        // Where the request goes wrong.
        const bool sync = request == Kind::SyncLogin || request == Kind::SyncUpload ||
                          request == Kind::SyncUpdate;
        if (request == Kind::Login || request == Kind::ListLogin)
            App::instance()->AccessToken.clear();
        QString editFile;
        if (fault == kNothingListens) {
            const QString good = m.APIField()->text();
            m.APIField()->setText(urlWhereNothingListens());
            // The sync logs in with the profile file and uploads with the request the hand-off
            // built: one of them points at nothing.
            if (request == Kind::SyncLogin)
                m.commitSession();
            if (sync)
                editFile = w.editEntry(request == Kind::SyncUpdate);
            if (request == Kind::SyncUpload)
                m.APIField()->setText(good);
        } else {
            if (sync)
                editFile = w.editEntry(request == Kind::SyncUpdate);
            const Endpoint endpoint = endpointOf(request);
            if (Fault(fault) == Fault::Canned)
                w.server.replyNext(code, body, endpoint);
            else if (Fault(fault) == Fault::Stall)
                w.server.stallNext(std::chrono::milliseconds::zero(), endpoint);
            else
                w.server.failNext(Fault(fault), 1, code, endpoint);
        }
        if (sync)
            QVERIFY(!editFile.isEmpty());

        const QString recordId = sync ? editRecordId(m, editFile) : QString();
        QMap<QString, QByteArray> before = storedFiles(w.home.path());
        const QList<QStringList> rowsBefore = w.rows();
        w.server.clearRequests();
        QElapsedTimer clock;
        clock.start();
        {
            LoweredBounds bounds;
            switch (request) {
            case Kind::Login:
            case Kind::Send:
                m.PostButton_Action();
                break;
            case Kind::List:
            case Kind::ListLogin:
                m.ReloadButton_Action();
                break;
            case Kind::Publish:
                w.pickOnFirstRow(u"Publish"_qs);
                break;
            case Kind::Delete:
                w.pickOnFirstRow(u"Delete"_qs);
                break;
            case Kind::SyncLogin:
            case Kind::SyncUpload:
            case Kind::SyncUpdate:
                m.EditorCheckTimer_Action();
                break;
            }
        }
        QVERIFY2(clock.elapsed() < kCellMilliseconds, qPrintable(QString::number(clock.elapsed())));

        QCOMPARE(w.dialogs.messages, messages);
        // The request went out, and met the fault (or nothing at all).
        QCOMPARE(reached(w.server, endpointOf(request)), fault != kNothingListens);
        QVERIFY(m.GetProgress()->isHidden());
        QVERIFY(m.PostProgress()->isHidden());
        QVERIFY(m.EntriesList()->isVisible());

        QMap<QString, QByteArray> after = storedFiles(w.home.path());
        // The files this run keeps, all there to be compared.
        for (const QString &name :
             {u"/preferences/Blog"_qs, u"/cache/Blog"_qs, u"/editingitems/Blog"_qs,
              u"/tessaline.prefs"_qs, u"/tessaline.editor.prefs"_qs}) {
            QVERIFY2(std::any_of(before.keyBegin(), before.keyEnd(),
                                 [&](const QString &path) { return path.endsWith(name); }),
                     qPrintable(name));
        }
        if (sync)
            QVERIFY(before.contains(editFile));
        if (succeeds) {
            // A success may write the list's cache; nothing else.
            for (QMap<QString, QByteArray> *files : {&before, &after})
                files->removeIf(
                    [](const auto &file) { return file.key().endsWith(u"/cache/Blog"); });
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(after, before);
        QCOMPARE(w.rows(), rowsBefore);
        // The file is still the entry it was handed over as.
        if (sync)
            QCOMPARE(editRecordId(m, editFile), recordId);
    }
};

TESSALINE_TEST_MAIN(TestFaults)

#include "test_faults.moc"

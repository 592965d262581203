// Text that comes from a server, in a reply or in a file written from one, is never let change
// a later request: no request gains a header, a field or another host through it.
#include "support/AppTestMain.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTreeView>

using Endpoint = TestServer::Endpoint;

namespace {

const QString kPlain = QStringLiteral("An error occurs.");

// An entry of a list reply or a cache file with the given id.
QByteArray itemsWithId(const QByteArray &id) {
    return R"({"totalResults":"1","items":[{"id":")" + id +
           R"(","updatable":"true","title":"t","date":"d","body":"b",)"
           R"("permalink":"http:\/\/p","status":"Draft"}]})";
}

// Login replies whose token would close the header's quotes and go on with words of its own.
const QByteArray kTokenAddingAHeader =
    "{\"accessToken\":\"abc\\\" -H \\\"X-Injected: 1\\\" -d \\\"x=1\"}";
const QByteArray kTokenOpeningAQuote = "{\"accessToken\":\"abc\\\" -d 'a=\"}";

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    // Each row plays the same user: fetch the list (from the cache file when the row has one),
    // open its first entry if there is one, then send twice. "ELSEWHERE" stands for a second
    // server that no request may reach.
    void serverText_neverChangesARequest_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QByteArray>("loginReply"); // "": the server's own
        QTest::addColumn<QByteArray>("listReply");
        QTest::addColumn<QByteArray>("cacheFile"); // "": none, the list comes from the server
        QTest::addColumn<QByteArray>("createReply");
        QTest::addColumn<QString>("editorId"); // "": as the window leaves it
        const QByteArray none;
        QTest::newRow("token adds a header and a field")
            << false << kTokenAddingAHeader << none << none << none << QString();
        QTest::newRow("token and cached id move the entry to another host")
            << false << kTokenOpeningAQuote << none << itemsWithId("5\' ELSEWHERE/x") << none
            << QString();
        QTest::newRow("listed id adds a header")
            << true << none << itemsWithId("5 -H X-Injected:1 -d x=1") << none << none << QString();
        QTest::newRow("cached id adds a header")
            << true << none << none << itemsWithId("5 -H X-Injected:1") << none << QString();
        QTest::newRow("new entry's id adds a header")
            << true << none << none << none
            << QByteArray(R"({"id":"7 -H X-Injected:1","title":"T","date":"d","body":"B",)"
                          R"("permalink":"http:\/\/p","status":"Draft"})")
            << QString();
        QTest::newRow("Editor tab's id from a file adds a header")
            << true << none << none << none << none << u"5 -H X-Injected:1"_qs;
    }
    void serverText_neverChangesARequest() {
        QFETCH(bool, loggedIn);
        QFETCH(QByteArray, loginReply);
        QFETCH(QByteArray, listReply);
        QFETCH(QByteArray, cacheFile);
        QFETCH(QByteArray, createReply);
        QFETCH(QString, editorId);
        ServerWindow w;
        TestServer elsewhere;
        const QByteArray elsewhereUrl = "http://127.0.0.1:" + QByteArray::number(elsewhere.port());
        Main &m = w.main();
        m.CurrentSetting = u"Blog"_qs;
        if (loggedIn)
            w.useValidToken();
        if (!loginReply.isEmpty())
            w.server.replyNext(200, loginReply, Endpoint::Authentication);
        if (!listReply.isEmpty())
            w.server.replyNext(200, listReply, Endpoint::List);
        if (!createReply.isEmpty())
            w.server.replyNext(200, createReply, Endpoint::Create);
        if (!cacheFile.isEmpty()) {
            const QString path = w.cachePath(u"Blog"_qs);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(cacheFile).replace("ELSEWHERE", elsewhereUrl));
        }

        if (cacheFile.isEmpty())
            m.ReloadButton_Action();
        else
            m.GetButton_Action();
        if (m.EntriesRows()->rowCount() > 0) {
            m.EntriesList()->selectionModel()->select(m.EntriesRows()->index(0, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
            m.EntriesList_DoubleClick();
        }
        if (!editorId.isEmpty())
            m.EditEntryId = editorId;
        m.TitleField()->setText(u"Title"_qs);
        m.BodyArea()->setPlainText(u"Body"_qs);
        m.BlogPost(false);
        m.BlogPost(false);

        QCOMPARE(elsewhere.requests().size(), 0);
        const QSet<QString> fields{u"username"_qs, u"password"_qs, u"remember"_qs,
                                   u"clientId"_qs, u"entry"_qs,    u"__method"_qs};
        for (const TestServer::Request &request : w.server.requests()) {
            QVERIFY2(request.header(u"X-Injected"_qs).isEmpty(), qPrintable(request.path));
            for (const auto &[name, value] : request.form)
                QVERIFY2(fields.contains(name), qPrintable(name));
        }
        QVERIFY(w.dialogs.messages.contains(kPlain));
    }
};

TESSALINE_TEST_MAIN(TestHostile)

#include "test_hostile.moc"

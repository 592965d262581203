// Runs on a real X server (see tests/CMakeLists.txt): the user's way out arrives as the window
// system delivers it (a window manager's close message, the session's end), while a handler
// waits for a request that the server holds.
#include "api/ConnectionProfile.h"
#include "api/EditingItem.h"
#include "api/RequestRunner.h"
#include "api/TextFiles.h"
#include "app/App.h"
#include "editor/EditRecord.h"
#include "platform/Folders.h"
#include "support/AppTestMain.h"
#include "support/PlatformDoubles.h"
#include "support/RunToTheEnd.h"
#include "support/TempHome.h"
#include "support/TestServer.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/stat.h>

using Endpoint = TestServer::Endpoint;

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

void sendWindowManagerClose(QWidget *window);

// The way out `way` ("close": the window manager's close; "session": the session's end) as
// the platform delivers it.
void takeWayOut(const QString &way, QWidget *window) {
    if (way == u"close")
        sendWindowManagerClose(window);
    else
        QWindowSystemInterface::handleApplicationTermination<
            QWindowSystemInterface::SynchronousDelivery>();
}

// What a window manager sends when the user presses a window's close button.
void sendWindowManagerClose(QWidget *window) {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_connection_t *connection = x11->connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

QString preferences() {
    return platform::preferencesFolder();
}

std::optional<api::EditingItem> savedEditorTab() {
    const std::optional<QString> text =
        api::readTextFile(api::editingItemPath(preferences(), QStringLiteral("Blog")));
    return text ? api::parseEditingItem(*text) : std::nullopt;
}

// The window as the user leaves it before the request: profile "Blog" saved, pointing at
// `server`, and logged in.
Main *openBlogWindow(const TestServer &server) {
    Main *m = Main::instance();
    m->EditorCheckTimer()->stop();
    m->APIField()->setText(server.apiUrl());
    m->VersionField()->setText(u"v4"_qs);
    m->BlogIDField()->setText(u"1"_qs);
    m->UsernameField()->setText(u"melody"_qs);
    m->PasswordField()->setText(u"Nelson"_qs);
    m->NameField()->setText(u"Blog"_qs);
    m->SaveButton_Action();
    return m;
}

void selectFirstRow(Main &m) {
    m.EntriesList()->selectionModel()->select(m.EntriesRows()->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
}

// An edit file saved one second after its hand-off, so the next tick uploads it.
void saveEditFile(Main &m) {
    const QString path = m.EditingItemsPath.constLast();
    const std::optional<editor::EditRecord> record =
        editor::readEditRecord(m.EditingEntries->value(path));
    QVERIFY(record);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Edited\r\rEdited body");
    file.close();
    // The record's time is in nanoseconds.
    const qint64 saved = record->modify + 1'000'000'000;
    const timespec time{time_t(saved / 1'000'000'000), long(saved % 1'000'000'000)};
    const timespec times[2] = {time, time};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

class TestWayOutX11 : public QObject {
    Q_OBJECT
private slots:
    void init() {
        api::resetAbortForTests();
        App::instance()->AccessToken.clear();
        // The window's own close handling must end the run, not Qt's last-window rule.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void cleanup() {
        QGuiApplication::setQuitOnLastWindowClosed(true);
        App::instance()->AccessToken.clear();
        api::resetAbortForTests();
    }

    // Whatever request a handler waits for, the close button (as the window manager sends it)
    // and the session's end are taken at once: the request gets two seconds more, no box opens,
    // the Editor tab and the profile are saved, nothing more is sent, and the run ends with 0.
    void wayOut_whileARequestWaits_endsTheRunWithinSeconds_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("way");
        for (const char *request : {"login", "list", "send", "publish", "sync upload"}) {
            QTest::addRow("%s, close button", request)
                << QString::fromLatin1(request) << u"close"_qs;
            QTest::addRow("%s, end of session", request)
                << QString::fromLatin1(request) << u"session"_qs;
        }
    }
    void wayOut_whileARequestWaits_endsTheRunWithinSeconds() {
        QFETCH(QString, request);
        QFETCH(QString, way);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        TempHome home;
        TestServer server;
        FakeDialogs dialogs;
        FakeLauncher launcher;
        const qint64 listed = server.addEntry(
            {0, u"1"_qs, u"Listed"_qs, u"b"_qs, u"Draft"_qs, QString(), QString(), true});
        QPointer<Main> window = openBlogWindow(server);
        Main &m = *window;
        m.ExternalEditorField()->setText(u"/usr/bin/ed"_qs);
        m.EditorName = u"ed"_qs;
        App::instance()->AccessToken = server.issueToken();
        m.ReloadButton_Action();
        QCOMPARE(m.EntriesRows()->rowCount(), 1);
        if (request == u"sync upload") {
            selectFirstRow(m);
            QAction open;
            open.setData(u"Open"_qs);
            m.EntriesList_ContextualMenuAction(&open);
            saveEditFile(m);
        }
        m.TitleField()->setText(u"Unsent title"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(dialogs.messages, QStringList());

        if (request == u"login") {
            App::instance()->AccessToken.clear();
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Authentication);
        } else if (request == u"list") {
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::List);
        } else if (request == u"send") {
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Create);
        } else {
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Entry);
        }
        server.clearRequests();

        QElapsedTimer sinceWayOut;
        qsizetype requestsAtWayOut = -1;
        QTimer::singleShot(0, window, [&] {
            if (request == u"login" || request == u"list") {
                m.ReloadButton_Action();
            } else if (request == u"send") {
                m.PostButton_Action();
            } else if (request == u"publish") {
                selectFirstRow(m);
                dialogs.confirmAnswers.enqueue(1);
                QAction publish;
                publish.setData(u"Publish"_qs);
                m.EntriesList_ContextualMenuAction(&publish);
            } else {
                m.EditorCheckTimer_Action();
            }
        });
        QTimer::singleShot(300, window, [&] {
            QVERIFY(api::requestInProgress());
            requestsAtWayOut = server.requests().size();
            sinceWayOut.start();
            takeWayOut(way, window);
        });
        QCOMPARE(runToTheEnd(15000), 0);
        const qint64 took = sinceWayOut.elapsed();
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        QTRY_VERIFY(window.isNull());

        QVERIFY(requestsAtWayOut >= 1);
        QCOMPARE(server.requests().size(), requestsAtWayOut);
        QCOMPARE(dialogs.messages, QStringList());
        QCOMPARE(dialogs.questions.size(), request == u"publish" ? 1 : 0);
        const std::optional<api::EditingItem> saved = savedEditorTab();
        QVERIFY(saved);
        QCOMPARE(saved->title, u"Unsent title"_qs);
        QCOMPARE(saved->id, u"0"_qs);
        QVERIFY(QFile::exists(api::profileFilePath(preferences(), u"Blog"_qs)));
        QCOMPARE(server.entries().size(), 1);
        QCOMPARE(server.entry(listed)->status, u"Draft"_qs);
    }

    // A reply that comes within the grace is used as usual: the new entry's id reaches the
    // saved Editor tab, so the next run's Send updates it instead of making a second one.
    void wayOut_aReplyWithinTheGraceIsKept_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << u"close"_qs;
        QTest::newRow("end of session") << u"session"_qs;
    }
    void wayOut_aReplyWithinTheGraceIsKept() {
        QFETCH(QString, way);
        TempHome home;
        TestServer server;
        FakeDialogs dialogs;
        QPointer<Main> window = openBlogWindow(server);
        Main &m = *window;
        m.TitleField()->setText(u"New entry"_qs);
        App::instance()->AccessToken = server.issueToken();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        server.stallNext(std::chrono::milliseconds(400), Endpoint::Create);

        QTimer::singleShot(0, window, [&] { m.PostButton_Action(); });
        QTimer::singleShot(50, window, [&] { takeWayOut(way, window); });
        QCOMPARE(runToTheEnd(15000), 0);
        QTRY_VERIFY(window.isNull());

        const QList<TestServer::Entry> entries = server.entries();
        QCOMPARE(entries.size(), 1);
        const std::optional<api::EditingItem> saved = savedEditorTab();
        QVERIFY(saved);
        QCOMPARE(saved->id, QString::number(entries.constFirst().id));
        QCOMPARE(saved->title, u"New entry"_qs);
        QCOMPARE(dialogs.messages, QStringList());
    }
};

TESSALINE_TEST_MAIN(TestWayOutX11)
#include "test_way_out_x11.moc"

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
#include "support/WindowManagerClose.h"
#include "support/XInput.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <optional>
#include <qpa/qwindowsysteminterface.h>

#include <fcntl.h>
#include <sys/stat.h>

using Endpoint = TestServer::Endpoint;

namespace {

// The way out `way` as the platform delivers it: "close", the window manager's close; "session",
// the session's end; "quit key", the quit item's shortcut typed on the keyboard.
void takeWayOut(const QString &way, QWidget *window) {
    if (way == u"close")
        sendWindowManagerClose(window);
    else if (way == u"quit key")
        xinput::key(xinput::kQ, true);
    else
        QWindowSystemInterface::handleApplicationTermination<
            QWindowSystemInterface::SynchronousDelivery>();
}

// A table's column "way" with a row for each way out that comes from the window system.
void windowSystemWaysOut() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << u"close"_qs;
    QTest::newRow("end of session") << u"session"_qs;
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

// The window as the user leaves it before a request on a listed entry: profile "Blog" saved and
// logged in, and its one entry, of `status`, listed by Reload.
struct ListedBlog {
    explicit ListedBlog(const QString &status = QStringLiteral("Draft")) {
        listed = server.addEntry(
            {0, u"1"_qs, u"Listed"_qs, u"b"_qs, status, QString(), QString(), true});
        window = openBlogWindow(server);
        App::instance()->AccessToken = api::LoginToken(server.issueToken(), window->loginFields());
        window->ReloadButton_Action();
    }

    TempHome home;
    TestServer server;
    qint64 listed = 0;
    QPointer<Main> window;
};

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

// The first listed entry handed to the external editor and its file saved since, so the next
// tick of the sync uploads it.
void handedToTheEditorAndSaved(Main &m) {
    m.ExternalEditorField()->setText(u"/usr/bin/ed"_qs);
    m.EditorName = u"ed"_qs;
    selectFirstRow(m);
    QAction open;
    open.setData(u"Open"_qs);
    m.EntriesList_ContextualMenuAction(&open);
    saveEditFile(m);
}

// When a menu first came up during the run, on `clock`; -1 while none has.
class MenuShown final : public QObject {
public:
    explicit MenuShown(const QElapsedTimer &clock)
        : m_clock(clock) {
        qApp->installEventFilter(this);
    }
    qint64 at = -1;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        if (at < 0 && event->type() == QEvent::Show && qobject_cast<QMenu *>(receiver))
            at = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

// Follows the entries list's context menu: `chosen` runs when an item is chosen in it, before
// the menu's handler gets the item; `handlerReturned` once that handler has returned (the menu
// is the handler's own, gone with it).
class ContextMenuWatch final : public QObject {
public:
    ContextMenuWatch() { qApp->installEventFilter(this); }
    std::function<void()> chosen;
    std::function<void()> handlerReturned;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        auto *menu = qobject_cast<QMenu *>(receiver);
        if (menu && event->type() == QEvent::Show) {
            connect(menu, &QMenu::triggered, this, [this] {
                if (chosen)
                    chosen();
            });
            connect(menu, &QObject::destroyed, this, [this] {
                if (handlerReturned)
                    handlerReturned();
            });
        }
        return false;
    }
};

// Reads the server's count of requests, and whether a request waits, at the moment the app
// takes the way out: when the close reaches the window, whichever way it came (the close button,
// the quit key and the session's end all end in one).
class WayOutTaken final : public QObject {
public:
    WayOutTaken(QWidget *window, const TestServer &server)
        : m_server(server) {
        window->installEventFilter(this);
    }
    bool taken() const { return requests >= 0; }
    qsizetype requests = -1;
    bool requestWaited = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Close && !taken()) {
            requests = m_server.requests().size();
            requestWaited = api::requestInProgress();
        }
        return false;
    }

private:
    const TestServer &m_server;
};

// Polls every few milliseconds while the run goes on, inside any loop a handler waits in.
class Poll {
public:
    Poll(QObject *context, const std::function<void()> &look) {
        QObject::connect(&m_timer, &QTimer::timeout, context, look);
        m_timer.start(20);
    }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

class TestWayOutX11 : public QObject {
    Q_OBJECT
private slots:
    void init() { m_run.emplace(); }
    void cleanup() { m_run.reset(); }

    // Whatever request a handler waits for, the close button (as the window manager sends it)
    // and the session's end are taken at once: the request gets two seconds more, no box opens,
    // the Editor tab and the profile are saved, nothing more is sent, and the run ends with 0.
    // Keys typed during the wait never act, nor do keys held by an earlier wait of the handler
    // (the login before the list), given again once it returns.
    void wayOut_whileARequestWaits_endsTheRunWithinSeconds_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("way");
        for (const char *request :
             {"login", "list", "list after a login", "send", "publish", "sync upload"}) {
            QTest::addRow("%s, close button", request)
                << QString::fromLatin1(request) << u"close"_qs;
            QTest::addRow("%s, end of session", request)
                << QString::fromLatin1(request) << u"session"_qs;
            QTest::addRow("%s, quit key", request)
                << QString::fromLatin1(request) << u"quit key"_qs;
        }
    }
    void wayOut_whileARequestWaits_endsTheRunWithinSeconds() {
        QFETCH(QString, request);
        QFETCH(QString, way);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeDialogs dialogs;
        FakeLauncher launcher;
        ListedBlog blog;
        TestServer &server = blog.server;
        const qint64 listed = blog.listed;
        QPointer<Main> &window = blog.window;
        Main &m = *window;
        QCOMPARE(m.EntriesRows()->rowCount(), 1);
        if (request == u"sync upload")
            handedToTheEditorAndSaved(m);
        m.TitleField()->setText(u"Unsent title"_qs);
        m.MainTab()->setCurrentIndex(Main::EditorPanel);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(xinput::activate(window));
        m.TitleField()->setFocus();
        QCOMPARE(dialogs.messages, QStringList());

        // Each request is held until the test lets it go; the login before the list is let go
        // once the keys typed in its wait have reached the app, and the way out then comes
        // while the list waits. Every other held request is never let go: the way out meets it.
        if (request == u"login") {
            App::instance()->AccessToken.clear();
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Authentication);
        } else if (request == u"list after a login") {
            App::instance()->AccessToken.clear();
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Authentication);
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::List);
        } else if (request == u"list") {
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::List);
        } else if (request == u"send") {
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Create);
        } else {
            server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Entry);
        }
        server.clearRequests();

        QElapsedTimer sinceWayOut;
        const WayOutTaken wayOut(window, server);
        QTimer::singleShot(0, window, [&] {
            if (request == u"login" || request.startsWith(u"list"_qs)) {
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
        // Typed while the first request is held, and in the app before the way out: held, and
        // never given again in the run that ends.
        enum { Starting, Typed, LoginLetGo, WayOutSent } step = Starting;
        // The requests the server had seen when the one the way out is meant to meet was held.
        qsizetype requestsMet = -1;
        Poll poll(window, [&] {
            if (step == Starting && server.held() == 1) {
                xinput::type("zz");
                step = Typed;
            } else if (step == Typed && xinput::arrived()) {
                if (request == u"list after a login") {
                    server.releaseStalled();
                    step = LoginLetGo;
                } else {
                    step = WayOutSent;
                }
            } else if (step == LoginLetGo && server.requests().size() > 1 && server.held() == 1) {
                step = WayOutSent;
            } else {
                return;
            }
            if (step == WayOutSent) {
                requestsMet = server.requests().size();
                sinceWayOut.start();
                takeWayOut(way, window);
            }
        });
        QCOMPARE(runToTheEnd(15000), 0);
        const qint64 took = sinceWayOut.elapsed();
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        QTRY_VERIFY(window.isNull());

        QVERIFY(requestsMet >= 1);
        QVERIFY(wayOut.taken());
        QVERIFY(wayOut.requestWaited);
        QCOMPARE(wayOut.requests, requestsMet);
        QCOMPARE(server.requests().size(), requestsMet);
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
    void wayOut_aReplyWithinTheGraceIsKept_data() { windowSystemWaysOut(); }
    void wayOut_aReplyWithinTheGraceIsKept() {
        QFETCH(QString, way);
        TempHome home;
        TestServer server;
        FakeDialogs dialogs;
        QPointer<Main> window = openBlogWindow(server);
        Main &m = *window;
        m.TitleField()->setText(u"New entry"_qs);
        App::instance()->AccessToken = api::LoginToken(server.issueToken(), m.loginFields());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The new entry is held until the way out has been taken, then let go: its reply comes
        // well inside the grace.
        server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Create);

        QTimer::singleShot(0, window, [&] { m.PostButton_Action(); });
        bool sent = false;
        bool letGo = false;
        Poll poll(window, [&] {
            if (!sent && server.held() == 1) {
                sent = true;
                takeWayOut(way, window);
            } else if (sent && !letGo && m.wayOutAsked()) {
                letGo = true;
                QVERIFY(api::requestInProgress());
                server.releaseStalled();
            }
        });
        QCOMPARE(runToTheEnd(15000), 0);
        QVERIFY(letGo);
        QTRY_VERIFY(window.isNull());

        const QList<TestServer::Entry> entries = server.entries();
        QCOMPARE(entries.size(), 1);
        const std::optional<api::EditingItem> saved = savedEditorTab();
        QVERIFY(saved);
        QCOMPARE(saved->id, QString::number(entries.constFirst().id));
        QCOMPARE(saved->title, u"New entry"_qs);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The keyboard's menu key, then Escape, pressed while a sync upload waits with the list
    // focused: nothing opens inside the wait, so the tick returns when the reply comes; the
    // menu opens only then, the Escape typed after it closes it, and a close is then taken at
    // once.
    void menuKey_whileASyncUploadWaits_opensNothingInsideTheWait() {
        FakeDialogs dialogs;
        FakeLauncher launcher;
        ListedBlog blog;
        TestServer &server = blog.server;
        const qint64 listed = blog.listed;
        QPointer<Main> &window = blog.window;
        Main &m = *window;
        handedToTheEditorAndSaved(m);
        m.MainTab()->setCurrentIndex(Main::EntriesPanel);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(xinput::activate(window));
        m.EntriesList()->setFocus();
        // Held until the menu key and the Escape typed in its wait have reached the app.
        server.stallNext(std::chrono::milliseconds::zero(), Endpoint::Entry);

        QElapsedTimer clock;
        qint64 letGo = -1;
        qint64 tickReturned = -1;
        qint64 closed = -1;
        const MenuShown menu(clock);
        QTimer::singleShot(0, window, [&] {
            clock.start();
            m.EditorCheckTimer_Action();
            tickReturned = clock.elapsed();
        });
        enum { Starting, MenuKey, Escape, LetGo } step = Starting;
        Poll poll(window, [&] {
            if (step == Starting && server.held() == 1) {
                xinput::key(xinput::kMenu);
                step = MenuKey;
            } else if (step == MenuKey && xinput::arrived()) {
                xinput::key(xinput::kEscape);
                step = Escape;
            } else if (step == Escape && xinput::arrived()) {
                letGo = clock.elapsed();
                server.releaseStalled();
                step = LetGo;
            }
            // Should the menu stay up, it is closed, so that the test fails instead of hanging.
            if (menu.at >= 0 && clock.elapsed() - menu.at > 6000 &&
                QApplication::activePopupWidget())
                QApplication::activePopupWidget()->close();
            if (closed < 0 && tickReturned >= 0 && menu.at >= 0 &&
                !QApplication::activePopupWidget()) {
                closed = clock.elapsed();
                sendWindowManagerClose(window);
            }
        });
        QCOMPARE(runToTheEnd(15000), 0);
        const qint64 ended = clock.elapsed();

        QVERIFY(letGo >= 0);
        // The tick waited for the reply, and returned as it came.
        QVERIFY2(tickReturned >= letGo && tickReturned - letGo < 1000,
                 qPrintable(QString::number(tickReturned - letGo)));
        QVERIFY2(menu.at > tickReturned, qPrintable(QString::number(menu.at)));
        QVERIFY(closed >= 0);
        // The Escape held behind the menu key went to the menu as soon as it was up.
        QVERIFY2(closed - menu.at < 1000, qPrintable(QString::number(closed - menu.at)));
        QVERIFY2(ended - closed < 1000, qPrintable(QString::number(ended - closed)));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(server.entry(listed)->title, u"Edited"_qs);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // A way out while a handler waits in a loop of its own (the context menu, a box, the
    // application picker, the link sheet) does nothing of it: the menu is closed, an item chosen
    // in it just as the way out comes is not carried out, a box or the sheet is dismissed. The
    // window closes only once the handler has returned, the Editor tab saved then as it was.
    void wayOut_whileANestedWaitIsOpen_doesNothingOfIt_data() {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QString>("way");
        for (const char *wait : {"context menu by the menu key", "context menu by a right click",
                                 "context menu, an item chosen"}) {
            QTest::addRow("%s, close button", wait) << QString::fromLatin1(wait) << u"close"_qs;
            QTest::addRow("%s, end of session", wait) << QString::fromLatin1(wait) << u"session"_qs;
        }
        // A box, the picker and the sheet block the window, whose close button Qt then ignores.
        for (const char *wait : {"question box", "application picker", "link sheet"}) {
            QTest::addRow("%s, end of session", wait) << QString::fromLatin1(wait) << u"session"_qs;
        }
    }
    void wayOut_whileANestedWaitIsOpen_doesNothingOfIt() {
        QFETCH(QString, wait);
        QFETCH(QString, way);
        FakeBrowser browser;
        ListedBlog blog(u"Publish"_qs);
        TestServer &server = blog.server;
        QPointer<Main> &window = blog.window;
        Main &m = *window;
        selectFirstRow(m);
        m.TitleField()->setText(u"Unsent title"_qs);
        const bool menu = wait.startsWith(u"context menu"_qs);
        m.MainTab()->setCurrentIndex(menu ? Main::EntriesPanel : Main::EditorPanel);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(xinput::activate(window));
        if (menu)
            m.EntriesList()->setFocus();
        else
            m.TitleField()->setFocus();
        server.clearRequests();
        const QString editorTab = api::editingItemPath(preferences(), u"Blog"_qs);

        std::optional<bool> savedWhenTheHandlerReturned;
        const auto handlerReturned = [&] {
            savedWhenTheHandlerReturned = QFile::exists(editorTab);
        };
        bool wayOutTaken = false;
        const auto wayOut = [&] {
            wayOutTaken = true;
            takeWayOut(way, window);
            // The close button's message comes through the X server: it must have arrived
            // before the menu gives its handler the item chosen.
            QVERIFY(QTest::qWaitFor([&] { return m.wayOutAsked(); }));
        };
        ContextMenuWatch menus;
        menus.handlerReturned = handlerReturned;
        if (wait == u"context menu, an item chosen")
            menus.chosen = wayOut;

        QTimer::singleShot(0, window, [&] {
            if (wait == u"context menu by a right click") {
                const QRect row = m.EntriesList()->visualRect(m.EntriesRows()->index(0, 0));
                xinput::click(m.EntriesList()->viewport(), row.center(), xinput::Button::Right);
                return;
            }
            if (menu) {
                xinput::key(xinput::kMenu);
                return;
            }
            if (wait == u"question box") {
                QAction publish;
                publish.setData(u"Publish"_qs);
                m.EntriesList_ContextualMenuAction(&publish);
            } else if (wait == u"application picker") {
                m.EditorSelect_Action();
            } else {
                m.PushButton5_Action();
            }
            handlerReturned();
        });
        bool acted = false;
        Poll poll(window, [&] {
            if (acted)
                return;
            if (menu && QApplication::activePopupWidget()) {
                acted = true;
                xinput::key(xinput::kDown);
                // The item chosen takes the way out, before the menu's handler gets it.
                if (menus.chosen)
                    xinput::key(xinput::kReturn);
                else
                    wayOut();
            } else if (QWidget *box = QApplication::activeModalWidget(); box && box->isVisible()) {
                acted = true;
                wayOut();
            }
        });
        QCOMPARE(runToTheEnd(15000), 0);
        QVERIFY(wayOutTaken);
        QCOMPARE(savedWhenTheHandlerReturned, std::optional<bool>(false));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(browser.opened, QStringList());
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(server.entry(blog.listed)->status, u"Publish"_qs);
        const std::optional<api::EditingItem> saved = savedEditorTab();
        QVERIFY(saved);
        QCOMPARE(saved->title, u"Unsent title"_qs);
        QCOMPARE(saved->body, QString());
    }

    // At the session's end Qt closes a box itself, before the window: the window still closes
    // only once the handler that showed the box has returned, so the Editor tab is saved last.
    void sessionEnd_duringTheErrorBoxOfAServerAction_closesAfterTheHandler() {
        ListedBlog blog;
        TestServer &server = blog.server;
        QPointer<Main> &window = blog.window;
        Main &m = *window;
        selectFirstRow(m);
        m.TitleField()->setText(u"Unsent title"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        server.failNext(TestServer::Fault::ErrorReply, 1, 500, Endpoint::Entry);
        const QString editorTab = api::editingItemPath(preferences(), u"Blog"_qs);

        std::optional<bool> savedBeforeTheHandlerReturned;
        QTimer::singleShot(0, window, [&] {
            QAction publish;
            publish.setData(u"Publish"_qs);
            m.EntriesList_ContextualMenuAction(&publish);
            savedBeforeTheHandlerReturned = QFile::exists(editorTab);
        });
        // The real boxes, answered as the user would: OK to the question, and the session ends
        // while the error is shown.
        bool sessionEnded = false;
        QPointer<QMessageBox> answered;
        Poll poll(window, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || sessionEnded)
                return;
            if (box->text().startsWith(u"Are you sure"_qs)) {
                // Clicked once it is on the screen, and again only if a click that has reached
                // the app left it up: one made before the first has closed the question would
                // land on the error box that comes up in its place.
                if (!box->windowHandle()->isExposed() || (answered == box && !xinput::arrived()))
                    return;
                answered = box;
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == u"OK"_qs && button->isVisible())
                        xinput::click(button);
            } else if (box->text() == u"An error occurs.(500)"_qs) {
                sessionEnded = true;
                QWindowSystemInterface::handleApplicationTermination<
                    QWindowSystemInterface::SynchronousDelivery>();
            }
        });
        QCOMPARE(runToTheEnd(15000), 0);
        QVERIFY(sessionEnded);
        QCOMPARE(savedBeforeTheHandlerReturned, std::optional<bool>(false));
        QTRY_VERIFY(window.isNull());
        const std::optional<api::EditingItem> saved = savedEditorTab();
        QVERIFY(saved);
        QCOMPARE(saved->title, u"Unsent title"_qs);
        QCOMPARE(server.entry(blog.listed)->status, u"Draft"_qs);
    }

private:
    std::optional<EndingRun> m_run;
};

TESSALINE_TEST_MAIN(TestWayOutX11)
#include "test_way_out_x11.moc"

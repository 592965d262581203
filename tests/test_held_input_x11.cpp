// Runs on a real X server (see tests/CMakeLists.txt): the user's clicks and keys go through the
// X server, as a mouse's and a keyboard's do, while a handler waits for a request that the
// server holds back; they act once the request has ended, where and in the order they were made.
#include "api/ConnectionProfile.h"
#include "api/RequestRunner.h"
#include "editor/HtmlTags.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "support/AppTestMain.h"
#include "support/BodyText.h"
#include "support/ServerWindow.h"
#include "support/XInput.h"
#include "support/XWindowManager.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <map>
#include <optional>
#include <utility>

using namespace std::chrono_literals;
using Endpoint = TestServer::Endpoint;

namespace {

// The server holds a request back until the test lets it go, once the input made in its wait
// has reached the app; this bound only ends a test that never does.
constexpr auto kHeld = 30s;

// The window on `panel`, active and shown, logged in to its test server.
bool readyOn(ServerWindow &w, int panel) {
    w.useValidToken();
    w.main().MainTab()->setCurrentIndex(panel);
    return QTest::qWaitForWindowExposed(&w.main()) && xinput::activate(&w.main());
}

QPoint centerOf(const QWidget *widget) {
    return widget->mapToGlobal(widget->rect().center());
}

QMenu *menuUp() {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && menu->isVisible() && menu->windowHandle()->isExposed() ? menu : nullptr;
}

// Where the items of a menu and the buttons of a box were seen, on the screen. In a wait the
// user clicks where an item or a button will be before the menu or the box is there; the run
// with no wait, made first, finds the places.
std::map<QString, QPoint> &itemsSeen() {
    static std::map<QString, QPoint> at;
    return at;
}

// The box or sheet that is up and shown, if any.
QDialog *dialogUp() {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->windowHandle()->isExposed() ? dialog : nullptr;
}

QMessageBox *boxUp() {
    return qobject_cast<QMessageBox *>(dialogUp());
}

// `widget` at `at`, noted as where `name` was seen.
std::pair<QWidget *, QPoint> seenAs(const QString &name, QWidget *widget, QPoint at) {
    itemsSeen()[name] = widget->mapToGlobal(at);
    return {widget, at};
}

// Where `name` was last seen, as a point of the window, or nothing.
std::pair<QWidget *, QPoint> whereSeen(Main &m, const QString &name) {
    const auto seen = itemsSeen().find(name);
    if (seen == itemsSeen().end())
        return {nullptr, QPoint()};
    return {&m, m.mapFromGlobal(seen->second)};
}

// Where a step's target is: the widget and the point in it. "NAME" is the middle of the control
// of that object name; "NAME@end" the right end of a one-line field (its caret goes after its
// text); "BodyArea@N" the body where its caret position N is; "tab:N" the tab of panel N;
// "row:N" row N of the entries list; "menu:TEXT" the item TEXT of the menu that is up, and
// "box:TEXT" the button TEXT of the box or sheet that is up, or with none up, where it was last
// seen.
std::pair<QWidget *, QPoint> target(Main &m, const QString &name) {
    if (name.startsWith(u"tab:")) {
        QTabBar *tabs = m.MainTab()->tabBar();
        return {tabs, tabs->tabRect(name.mid(4).toInt()).center()};
    }
    if (name.startsWith(u"row:")) {
        QTreeView *list = m.EntriesList();
        const QModelIndex row = list->model()->index(name.mid(4).toInt(), 0);
        if (!row.isValid())
            return {nullptr, QPoint()};
        QWidget *rows = list->viewport();
        return {rows, QPoint(rows->width() / 2, list->visualRect(row).center().y())};
    }
    if (name.startsWith(u"menu:")) {
        const QString text = name.mid(5);
        if (QMenu *menu = menuUp()) {
            for (QAction *item : menu->actions())
                if (item->text() == text)
                    return seenAs(name, menu, menu->actionGeometry(item).center());
            return {nullptr, QPoint()};
        }
        return whereSeen(m, name);
    }
    if (name.startsWith(u"box:")) {
        const QString text = name.mid(4);
        if (QDialog *box = dialogUp()) {
            for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->text().remove(u'&') == text)
                    return seenAs(name, button, button->rect().center());
            return {nullptr, QPoint()};
        }
        return whereSeen(m, name);
    }
    const QString control = name.section(u'@', 0, 0);
    const QString at = name.section(u'@', 1);
    if (control == u"BodyArea") {
        QPlainTextEdit *body = m.BodyArea();
        QTextCursor caret(body->document());
        caret.setPosition(at == u"end" ? body->document()->characterCount() - 1 : at.toInt());
        return {body->viewport(), body->cursorRect(caret).center()};
    }
    auto *widget = m.findChild<QWidget *>(control);
    if (!widget)
        return {nullptr, QPoint()};
    if (at == u"end")
        return {widget, QPoint(widget->width() - 4, widget->height() / 2)};
    return {widget, widget->rect().center()};
}

// Makes the user's steps one after the other, each as soon as what it waits for has come:
//   "click T", "press T"   the left button over target T (see target())
//   "right-click T", "middle-click T"
//   "move T"               the pointer to T (with a button down, a drag)
//   "release"              the left button, wherever the pointer is
//   "type TEXT", "ctrl K"  keys
//   "key NAME"             the key Up, Down, Return, Escape or Menu
//   "wheel T N"            N notches of the wheel down, over T
//   "reply"                waits until no request waits any more (the handler has returned,
//                          or waits in a box)
//   "requests N"           waits until the server has received N requests
//   "no menu"              waits until no menu is up
//   "box", "ok", "no box"  waits for a message box; clicks its OK (or the question's); waits
//                          until none is up
//   "menu or wait", "box or wait", "sheet or wait"
//                          waits until a menu (a message box, any box or sheet) is up and has the
//                          keyboard, as the user who looks before going on; while a request waits
//                          nothing opens, and the user goes on ahead
// A step waits for the state it needs, never for a time; while it waits (blocked()), or once
// all are made, a held request may be let go.
class UserSteps final : public QObject {
public:
    UserSteps(Main &m, const TestServer &server, const QStringList &steps,
              const std::function<void()> &lookNow)
        : m_main(m)
        , m_server(server)
        , m_steps(steps)
        , m_lookNow(lookNow) {
        connect(&m_timer, &QTimer::timeout, this, [this] { next(); });
    }
    // The first step is made once `ready` holds.
    void startWhen(const std::function<bool()> &ready) {
        m_ready = ready;
        m_timer.start(10);
    }
    bool done() const { return m_done == m_steps.size(); }
    bool blocked() const { return m_blocked; }
    // How long since the last step was made (or the steps started).
    qint64 idleMs() const { return m_sinceStep.isValid() ? m_sinceStep.elapsed() : 0; }

private:
    void next() {
        if (done()) {
            m_timer.stop();
            return;
        }
        if (m_ready) {
            if (!m_ready())
                return;
            m_ready = nullptr;
            m_sinceStep.start();
        }
        m_blocked = true;
        const QString step = m_steps.at(m_done);
        const qsizetype blank = step.indexOf(u' ');
        const QString verb = step.left(blank);
        const QString rest = blank < 0 ? QString() : step.mid(blank + 1);
        // Keys go to the window the keyboard is in: once a box has gone, the user types on when
        // a window has the keyboard again (here the stand-in for the window manager gives it).
        const bool typing = verb == u"type" || verb == u"ctrl" || verb == u"key";
        if (typing && !xinput::keyboardInApp()) {
            return;
        } else if (rest == u"or wait") {
            // A box takes the keyboard only once it is active, as the window system makes it.
            QWidget *up = verb == u"menu"  ? menuUp()
                          : verb == u"box" ? static_cast<QWidget *>(boxUp())
                                           : dialogUp();
            if (up && verb != u"menu" && !up->isActiveWindow())
                return;
            if (!up && !api::requestInProgress())
                return;
        } else if (verb == u"requests") {
            if (m_server.requests().size() < rest.toInt())
                return;
        } else if (verb == u"reply") {
            // Seen from here, between two turns of a loop, the handler is past its wait.
            if (api::requestInProgress())
                return;
        } else if (verb == u"box") {
            if (!boxUp())
                return;
        } else if (step == u"no box") {
            if (QApplication::activeModalWidget())
                return;
        } else if (step == u"no menu") {
            // Closed, the menu lets the keyboard go only once the app has seen the key that
            // closed it: a user sees it go before typing on.
            if (QApplication::activePopupWidget())
                return;
        } else if (verb == u"ok") {
            // Each "ok" answers a box of its own: the one before must have gone first.
            // Seen first, as a user sees it (run() looks).
            QMessageBox *box = boxUp();
            if (!box || m_answered)
                return;
            m_lookNow();
            m_answered = box;
            // The question's OK is a button of its own, with the role of the standard one.
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            for (QAbstractButton *button : box->buttons())
                if (!ok && box->buttonRole(button) == QMessageBox::AcceptRole)
                    ok = button;
            QVERIFY2(ok, qPrintable(step));
            xinput::click(ok);
        } else if (verb == u"click" || verb == u"press" || verb == u"right-click" ||
                   verb == u"middle-click" || verb == u"move") {
            const auto [widget, at] = target(m_main, rest);
            QVERIFY2(widget, qPrintable(step));
            if (verb == u"press")
                xinput::press(widget, at);
            else if (verb == u"move")
                xinput::moveTo(widget->mapToGlobal(at));
            else
                xinput::click(widget, at,
                              verb == u"click"         ? xinput::Button::Left
                              : verb == u"right-click" ? xinput::Button::Right
                                                       : xinput::Button::Middle);
        } else if (verb == u"release") {
            xinput::release();
        } else if (verb == u"type") {
            xinput::type(rest.toLatin1().constData());
        } else if (verb == u"ctrl") {
            xinput::key(rest.at(0).unicode(), true);
        } else if (verb == u"key") {
            static const std::map<QString, uint32_t> keys = {{u"Up"_qs, xinput::kUp},
                                                             {u"Down"_qs, xinput::kDown},
                                                             {u"Return"_qs, xinput::kReturn},
                                                             {u"Escape"_qs, xinput::kEscape},
                                                             {u"Menu"_qs, xinput::kMenu}};
            const auto key = keys.find(rest);
            QVERIFY2(key != keys.end(), qPrintable(step));
            xinput::key(key->second);
        } else if (verb == u"wheel") {
            const auto [widget, at] = target(m_main, rest.section(u' ', 0, 0));
            QVERIFY2(widget, qPrintable(step));
            xinput::wheel(widget, rest.section(u' ', 1).toInt());
        } else {
            QFAIL(qPrintable(u"unknown step: "_qs + step));
        }
        ++m_done;
        m_blocked = false;
        m_sinceStep.start();
    }

    Main &m_main;
    const TestServer &m_server;
    const QStringList m_steps;
    const std::function<void()> m_lookNow;
    std::function<bool()> m_ready;
    QTimer m_timer;
    qsizetype m_done = 0;
    bool m_blocked = false;
    QElapsedTimer m_sinceStep;
    QPointer<QMessageBox> m_answered;
};

// Makes `input` once the server holds a request back, then, once that input has reached the
// app, `look`s at the window inside the wait and lets the request go.
class InTheWait final {
public:
    InTheWait(TestServer &server, const std::function<void()> &input,
              const std::function<void()> &look) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &server, input, look] {
            if (!m_made) {
                if (server.held() == 0)
                    return;
                input();
                m_made = true;
            } else if (xinput::arrived()) {
                look();
                server.releaseStalled();
                m_timer.stop();
            }
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
    bool m_made = false;
};

// Waits until all the input made has reached the app, no request waits, and the app's queue
// has been gone through again and again, so that whatever would act has acted.
bool settled() {
    int quiet = 0;
    return QTest::qWaitFor(
        [&] {
            quiet = xinput::arrived() && !api::requestInProgress() ? quiet + 1 : 0;
            return quiet > 30;
        },
        30000);
}

// What the window and the server show, one line each, as a test compares them.
QStringList looks(const ServerWindow &w, const QList<qint64> &earlier) {
    const Main &m = w.main();
    QStringList down;
    for (const QAbstractButton *button : m.findChildren<QAbstractButton *>())
        if (button->isDown())
            down << button->objectName();
    QStringList sent;
    for (const TestServer::Entry &e : w.server.entries())
        if (!earlier.contains(e.id))
            sent << e.title + u'|' + e.body;
    const QWidget *focus = QApplication::focusWidget();
    QStringList selected;
    for (const QModelIndex &row : m.EntriesList()->selectionModel()->selectedRows())
        selected << QString::number(row.row());
    return {u"tab "_qs + QString::number(m.MainTab()->currentIndex()),
            u"title "_qs + m.TitleField()->text(),
            u"body "_qs + body(m),
            u"admin "_qs + m.CGIField()->text(),
            u"focus "_qs + (focus ? focus->objectName() : QString()),
            u"down "_qs + down.join(u' '),
            u"scrolled "_qs + QString::number(m.EntriesList()->verticalScrollBar()->value()),
            u"rows "_qs + QString::number(m.EntriesList()->model()->rowCount()) +
                u", selected "_qs + selected.join(u' '),
            u"requests "_qs + w.server.seen().join(u", "_qs),
            u"sent "_qs + sent.join(u", "_qs),
            u"profiles "_qs + api::profileNames(platform::preferencesFolder()).join(u' ')};
}

// One case of the table below, from a fresh window to the end of what it started.
struct Case {
    int panel = Main::EntriesPanel;
    QString start;
    Endpoint endpoint = Endpoint::Any;
    int held = 0;             // how many requests to `endpoint` the server holds back
    bool failedLogin = false; // the login is refused, with the real error box
    QStringList steps;
    // With no wait a box that the handler shows comes before the steps, and takes them; with a
    // wait they were made before it. Where that parts the two, only `expected` is checked.
    bool likeNoWait = true;
    // Held after those to `endpoint`, in this order, for a handler that waits more than once.
    QList<Endpoint> thenHeld = {};
    bool loggedIn = true;   // else the start logs in first, with the right password
    bool listed = false;    // the entries list is filled, with no wait, before the start
    bool realBoxes = false; // the app's own question boxes, which the user answers
    QString focused = {};   // clicked before the start, so that it has the focus then
    bool profile = false;   // the Settings fields are saved as the profile "Blog"
};

// Runs `c`: clicks its start control, makes its steps (with the wait, once the server holds the
// start's request; with none, once that request has ended) and waits until all has settled. Each
// held request is let go once the steps wait for what only its reply brings, or are all made,
// and the app has all the input made so far. Gives how the window and the server end, and, for each
// wait and each box, how the window looked last inside it ("wait N: ..." for the wait of the
// server's Nth request, "box N: ..." for the Nth box).
QStringList run(const Case &c, bool withWait) {
    ServerWindow w;
    Main &m = w.main();
    QList<qint64> earlier;
    for (int i = 0; i < 60; ++i)
        earlier << w.server.addEntry(entry(u"Entry "_qs + QString::number(i), u"b"_qs));
    m.TitleField()->setText(u"Title"_qs);
    setBody(m, u"First line."_qs, 11, 11);
    QGuiApplication::clipboard()->setText(u"pasted "_qs);
    QGuiApplication::clipboard()->setText(u"primary"_qs, QClipboard::Selection);
    if (c.profile) {
        m.NameField()->setText(u"Blog"_qs);
        m.SaveButton_Action();
    }
    if (c.failedLogin || c.realBoxes)
        platform::Dialogs::install(nullptr);
    if (c.failedLogin)
        m.PasswordField()->setText(u"wrong"_qs);
    else if (c.loggedIn)
        w.useValidToken();
    m.MainTab()->setCurrentIndex(c.panel);
    if (!QTest::qWaitForWindowExposed(&m) || !xinput::activate(&m))
        return {u"the window never came up"_qs};
    if (c.listed) {
        m.GetButton_Action();
        w.server.clearRequests();
    }
    if (!c.focused.isEmpty()) {
        const auto [widget, at] = target(m, c.focused);
        xinput::click(widget, at);
        if (!QTest::qWaitFor([widget = widget] { return widget->hasFocus(); }))
            return {c.focused + u" never had the focus"_qs};
    }
    if (!withWait)
        itemsSeen().clear();
    for (int i = 0; withWait && i < c.held; ++i)
        w.server.stallNext(kHeld, c.endpoint);
    for (const Endpoint endpoint : c.thenHeld)
        if (withWait)
            w.server.stallNext(kHeld, endpoint);

    std::map<QString, QStringList> inside;
    QPointer<const QMessageBox> lastBox;
    int boxes = 0;
    const std::function<void()> lookNow = [&] {
        QString key;
        if (api::requestInProgress()) {
            key = u"wait "_qs + QString::number(w.server.requests().size());
        } else if (const QMessageBox *box = boxUp()) {
            if (box != lastBox)
                ++boxes;
            lastBox = box;
            key = u"box "_qs + QString::number(boxes);
        } else {
            return;
        }
        inside[key] = looks(w, earlier);
    };
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &m, lookNow);
    look.start(20);

    // A window manager places each box before it is shown, lower than the app asked, as a
    // frame's title bar would. It does not activate windows: as one would, the box that comes up
    // is activated, and the window again once it has gone.
    std::optional<XWindowManager> placer;
    if (c.realBoxes) {
        placer.emplace();
        if (!placer->running())
            return {u"another window manager holds the display"_qs};
    }
    QTimer windowManager;
    QObject::connect(&windowManager, &QTimer::timeout, &m, [&m] {
        if (QDialog *box = dialogUp()) {
            if (!box->isActiveWindow())
                box->activateWindow();
        } else if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
                   !QApplication::activeWindow()) {
            m.activateWindow();
        }
    });
    if (c.realBoxes)
        windowManager.start(20);

    UserSteps steps(m, w.server, c.steps, lookNow);
    // A box or a menu that nobody answers would keep the run inside its loop for good: once
    // the steps have stood still for long, it is closed here, and the lines tell.
    bool leftOpen = false;
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, &m, [&] {
        if (!(steps.done() || steps.blocked()) || steps.idleMs() < 10000)
            return;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            leftOpen = true;
            popup->close();
        } else if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            leftOpen = true;
            box->reject();
        }
    });
    rescue.start(500);

    // The one place a held request is let go; the window is looked at just before, as it is
    // last inside the wait.
    QTimer letGo;
    QObject::connect(&letGo, &QTimer::timeout, &m, [&] {
        if (w.server.held() > 0 && (steps.done() || steps.blocked()) && xinput::arrived()) {
            lookNow();
            w.server.releaseStalled();
        }
    });
    letGo.start(10);

    if (withWait) {
        steps.startWhen([&] { return w.server.held() > 0; });
    } else {
        // As the user who sees the reply (or the box it brought) before going on.
        steps.startWhen([&] {
            return !w.server.requests().isEmpty() && !api::requestInProgress() &&
                   xinput::arrived() && (!QApplication::activeModalWidget() || dialogUp());
        });
    }
    const auto [widget, at] = target(m, c.start);
    xinput::click(widget, at);
    // Settled: all made and taken in, nothing held or waiting, and the app's queue gone through
    // again and again, so that what the hold gives back at its turns has all been given.
    int quiet = 0;
    const bool settled = QTest::qWaitFor(
        [&] {
            quiet = steps.done() && xinput::arrived() && w.server.held() == 0 &&
                            !api::requestInProgress() && !QApplication::activeModalWidget()
                        ? quiet + 1
                        : 0;
            return quiet > 30;
        },
        30000);
    look.stop();
    windowManager.stop();
    rescue.stop();
    letGo.stop();
    QStringList all = looks(w, earlier);
    if (!settled)
        all << u"never settled"_qs;
    if (leftOpen)
        all << u"a box or a menu was left open"_qs;
    for (const auto &[key, lines] : inside)
        for (const QString &line : lines)
            all << key + u": "_qs + line;
    return all;
}

// How the window and the server end, without how they looked inside a wait or a box.
QStringList endsOnly(const QStringList &lines) {
    QStringList end;
    for (const QString &line : lines)
        if (!line.startsWith(u"wait ") && !line.startsWith(u"box "))
            end << line;
    return end;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestHeldInputX11 : public QObject {
    Q_OBJECT
private slots:
    // What the user does while a request waits ends as the same steps made with no wait (the
    // server answering at once): each step acts in its turn, where it was made, once the handler
    // has returned; nothing acts inside a wait. `expected` are lines the end (or, "wait N: " and
    // "box N: ", a wait or a box) must hold.
    void stepsInTheWait_endAsWithNoWait_data() {
        QTest::addColumn<Case>("c");
        QTest::addColumn<QStringList>("expected");
        // Each case starts a request that the server holds back: Send on the Editor tab, Reload
        // on the Entries tab, or the refused login that Reload starts with when not logged in.
        const auto sending = [](const QStringList &steps) {
            return Case{Main::EditorPanel, u"PostButton"_qs, Endpoint::Create, 1, false, steps};
        };
        const auto reloading = [](const QStringList &steps, int held = 1) {
            return Case{Main::EntriesPanel, u"ReloadButton"_qs, Endpoint::List, held, false, steps};
        };
        const auto refusedLogin = [](const QStringList &steps, bool likeNoWait = true) {
            return Case{
                Main::EntriesPanel, u"ReloadButton"_qs, Endpoint::Authentication, 1, true, steps,
                likeNoWait};
        };
        const QString strong = u"body First"_qs + editor::strongTag(QString()) + u" line."_qs;

        QTest::newRow("a second Reload after a field and two tabs")
            << reloading({u"click tab:1"_qs, u"click CGIField@end"_qs, u"type a1b2"_qs,
                          u"click tab:3"_qs, u"click ReloadButton"_qs})
            << QStringList{u"admin a1b2"_qs, u"tab 3"_qs, u"requests GET entries, GET entries"_qs};
        QTest::newRow("Send after typing in the body")
            << sending({u"click BodyArea@end"_qs, u"type  two"_qs, u"click PostButton"_qs})
            << QStringList{u"body First line. two"_qs, u"sent Title|First line. two"_qs,
                           u"requests POST entries, POST 61 PUT"_qs};
        QTest::newRow("the B tool at the caret a click made")
            << sending({u"click BodyArea@5"_qs, u"click PushButton6"_qs}) << QStringList{strong};
        // The link tool clicked at a caret a click made, and "exam" typed into its sheet.
        const auto linking = [](const QStringList &then) {
            return Case{.panel = Main::EditorPanel,
                        .start = u"PostButton"_qs,
                        .endpoint = Endpoint::Create,
                        .held = 1,
                        .steps = QStringList{u"click BodyArea@5"_qs, u"click PushButton5"_qs,
                                             u"sheet or wait"_qs, u"type exam"_qs} +
                                 then,
                        .realBoxes = true};
        };
        QTest::newRow("the link tool's sheet takes the address typed after its click")
            << linking({u"key Return"_qs})
            << QStringList{u"body First"_qs + editor::linkTag(u"exam"_qs, QString()) +
                           u" line."_qs};
        QTest::newRow("a press in the wait, released after the reply")
            << sending({u"click BodyArea@end"_qs, u"type  two"_qs, u"press PostButton"_qs,
                        u"reply"_qs, u"release"_qs})
            << QStringList{u"sent Title|First line. two"_qs, u"down "_qs};
        QTest::newRow("Select All, then typing")
            << sending({u"click BodyArea@5"_qs, u"ctrl a"_qs, u"type replaced"_qs})
            << QStringList{u"body replaced"_qs};
        QTest::newRow("Paste at the caret a click made")
            << sending({u"click BodyArea@5"_qs, u"ctrl v"_qs})
            << QStringList{u"body Firstpasted  line."_qs};
        QTest::newRow("a press released while the login's error box is up")
            << refusedLogin({u"press GetButton"_qs, u"box"_qs, u"release"_qs, u"ok"_qs, u"ok"_qs,
                             u"no box"_qs, u"click ReloadButton"_qs, u"ok"_qs, u"ok"_qs})
            << QStringList{u"down "_qs, u"requests POST authentication, POST authentication"_qs};
        QTest::newRow("a click in the wait acts once the error box is closed")
            << refusedLogin({u"click tab:1"_qs, u"ok"_qs, u"ok"_qs}, false)
            << QStringList{u"box 1: tab 3"_qs, u"box 2: tab 3"_qs, u"tab 1"_qs};
        QTest::newRow("the wheel over the list")
            << reloading({u"wheel EntriesList 3"_qs})
            << QStringList{u"wait 1: scrolled 0"_qs, u"scrolled 9"_qs};
        QTest::newRow("a Reload given again holds the rest in its own wait")
            << reloading({u"click ReloadButton"_qs, u"click tab:1"_qs, u"click CGIField@end"_qs,
                          u"type xy"_qs},
                         2)
            << QStringList{u"wait 2: tab 3"_qs, u"wait 2: admin "_qs, u"tab 1"_qs, u"admin xy"_qs};

        // The entries list's menu, made while Reload waits on a list that is already there:
        // what is chosen in it acts on the entry it was opened for, whatever comes after.
        const auto onTheList = [](const QStringList &steps) {
            return Case{.panel = Main::EntriesPanel,
                        .start = u"ReloadButton"_qs,
                        .endpoint = Endpoint::List,
                        .held = 1,
                        .steps = steps,
                        .listed = true,
                        .realBoxes = true};
        };
        const QString row2Deleted = u"requests GET entries, POST authentication, POST 58 DELETE"_qs;
        const QStringList deleteByKeys = {u"menu or wait"_qs, u"key Up"_qs, u"key Return"_qs,
                                          u"box or wait"_qs};
        QTest::newRow("Delete chosen by keys in the menu of a right click, then a click on a row")
            << onTheList(QStringList{u"right-click row:2"_qs} + deleteByKeys +
                         QStringList{u"click row:3"_qs, u"ok"_qs})
            << QStringList{row2Deleted};
        QTest::newRow("Delete chosen by keys in the menu of a right click, then Down")
            << onTheList(QStringList{u"right-click row:2"_qs} + deleteByKeys +
                         QStringList{u"key Down"_qs, u"ok"_qs})
            << QStringList{row2Deleted};
        QTest::newRow("Delete chosen by keys in the menu of the Menu key, then a click on a row")
            << onTheList(QStringList{u"click row:2"_qs, u"key Menu"_qs} + deleteByKeys +
                         QStringList{u"click row:3"_qs, u"ok"_qs})
            << QStringList{row2Deleted};
        QTest::newRow("Delete clicked in the menu, then a click on a row")
            << onTheList({u"right-click row:2"_qs, u"menu or wait"_qs,
                          u"click menu:Delete This Entry"_qs, u"box or wait"_qs, u"click row:3"_qs,
                          u"ok"_qs})
            << QStringList{row2Deleted};
        // The question answered from the keyboard; the click and the typing after it act once
        // the box has gone.
        const QStringList toTheTitle = {u"click tab:2"_qs, u"click TitleField@end"_qs,
                                        u"type xy"_qs};
        QTest::newRow("the question answered by Return, then a click on a field and typing")
            << onTheList(QStringList{u"right-click row:2"_qs} + deleteByKeys +
                         QStringList{u"key Return"_qs} + toTheTitle)
            << QStringList{row2Deleted, u"tab 2"_qs, u"title Titlexy"_qs};
        QTest::newRow("the question cancelled by Escape, then a click on a field and typing")
            << onTheList(QStringList{u"right-click row:2"_qs} + deleteByKeys +
                         QStringList{u"key Escape"_qs} + toTheTitle)
            << QStringList{u"requests GET entries"_qs, u"tab 2"_qs, u"title Titlexy"_qs};

        // The question answered by a click on its own button, made where the box comes: the box
        // takes the click, as with no wait, and what comes after goes on behind it.
        const QStringList toTheAdminField = {u"no box"_qs, u"click tab:1"_qs,
                                             u"click CGIField@end"_qs, u"type x"_qs,
                                             u"key Return"_qs};
        QTest::newRow("Delete chosen in the menu, Cancel clicked in the question, then typing")
            << onTheList(QStringList{u"right-click row:2"_qs} + deleteByKeys +
                         QStringList{u"click box:Cancel"_qs} + toTheAdminField)
            << QStringList{u"requests GET entries"_qs, u"admin x"_qs, u"tab 1"_qs};
        QTest::newRow("Delete chosen in the menu, OK clicked in the question, then typing")
            << onTheList(QStringList{u"right-click row:2"_qs} + deleteByKeys +
                         QStringList{u"click box:OK"_qs, u"no box"_qs} + toTheTitle)
            << QStringList{row2Deleted, u"tab 2"_qs, u"title Titlexy"_qs};
        Case profileKept = reloading({u"click tab:1"_qs, u"click DeleteButton"_qs,
                                      u"box or wait"_qs, u"click box:Cancel"_qs});
        profileKept.steps += toTheAdminField;
        profileKept.realBoxes = true;
        profileKept.profile = true;
        QTest::newRow("the profile's Delete, Cancel clicked in the question, then typing")
            << profileKept << QStringList{u"profiles Blog"_qs, u"admin x"_qs};
        QTest::newRow("the link sheet's OK clicked, then typing")
            << linking({u"click box:OK"_qs, u"no box"_qs, u"type z"_qs})
            << QStringList{u"body First"_qs + editor::linkTag(u"exam"_qs, QString()) +
                           u"z line."_qs};

        QTest::newRow("a click pressed in the login's wait and released in the list's")
            << Case{.panel = Main::EntriesPanel,
                    .start = u"ReloadButton"_qs,
                    .endpoint = Endpoint::Authentication,
                    .held = 1,
                    .steps = {u"press GetButton"_qs, u"requests 2"_qs, u"release"_qs},
                    .thenHeld = {Endpoint::List},
                    .loggedIn = false}
            << QStringList{u"requests POST authentication, GET entries, GET entries"_qs,
                           u"down "_qs};

        QTest::newRow("a drag over the body's text, then typing")
            << sending(
                   {u"press BodyArea@0"_qs, u"move BodyArea@5"_qs, u"release"_qs, u"type new"_qs})
            << QStringList{u"body new line."_qs, u"sent Title|First line."_qs};
        QTest::newRow("a middle click in the title pastes the primary selection")
            << sending({u"middle-click TitleField@end"_qs})
            << QStringList{u"title Titleprimary"_qs};
        QTest::newRow("the body's own menu by a right click, closed by Escape, then typing")
            << sending({u"right-click BodyArea@5"_qs, u"menu or wait"_qs, u"key Escape"_qs,
                        u"no menu"_qs, u"type x"_qs})
            << QStringList{u"body First line.x"_qs};

        Case focusedTitle = sending({u"click TitleField@end"_qs, u"ctrl a"_qs, u"ctrl v"_qs});
        focusedTitle.focused = u"TitleField@end"_qs;
        QTest::newRow(
            "Select All and Paste in the title, focused before Send and clicked in the wait")
            << focusedTitle << QStringList{u"title pasted "_qs};
    }
    void stepsInTheWait_endAsWithNoWait() {
        QFETCH(Case, c);
        QFETCH(QStringList, expected);
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_qs);
        const QStringList noWait = run(c, false);
        const QStringList withWait = run(c, true);
        for (const QString &line : expected) {
            const bool inside = line.startsWith(u"wait ") || line.startsWith(u"box ");
            QVERIFY2(withWait.contains(line),
                     qPrintable(line + u"\nwith the wait:\n"_qs + withWait.join(u'\n') +
                                u"\nwith none:\n"_qs + noWait.join(u'\n')));
            QVERIFY2(inside || !c.likeNoWait || noWait.contains(line),
                     qPrintable(line + u"\n"_qs + noWait.join(u'\n')));
        }
        if (c.likeNoWait)
            QCOMPARE(endsOnly(withWait), endsOnly(noWait));
    }

    // "Get List" clicked while "Reload" waits acts on "Get List" once the reply has come, and
    // nowhere else, wherever the pointer has gone since.
    void click_actsOnTheControlItWasMadeOn_data() {
        QTest::addColumn<QString>("pointerAfter");
        QTest::newRow("stays on the button") << u"stays"_qs;
        QTest::newRow("moved onto another button") << u"another button"_qs;
        QTest::newRow("moved off the window") << u"off the window"_qs;
    }
    void click_actsOnTheControlItWasMadeOn() {
        QFETCH(QString, pointerAfter);
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_qs);
        ServerWindow w;
        Main &m = w.main();
        w.server.addEntry(entry(u"Listed"_qs, u"b"_qs));
        QVERIFY(readyOn(w, Main::EntriesPanel));
        QSignalSpy gets(m.GetButton(), &QPushButton::clicked);
        QSignalSpy reloads(m.ReloadButton(), &QPushButton::clicked);
        w.server.stallNext(kHeld, Endpoint::List);

        bool waited = false;
        qsizetype getsInTheWait = -1;
        const InTheWait inTheWait(
            w.server,
            [&] {
                xinput::click(m.GetButton());
                if (pointerAfter == u"another button")
                    xinput::moveTo(centerOf(m.ReloadButton()));
                else if (pointerAfter == u"off the window")
                    xinput::moveTo(m.frameGeometry().bottomRight() + QPoint(40, 40));
            },
            [&] {
                waited = api::requestInProgress();
                getsInTheWait = gets.size();
            });
        xinput::click(m.ReloadButton());

        QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 1, 15000);
        QTRY_COMPARE(gets.size(), 1);
        QVERIFY(waited);
        QCOMPARE(getsInTheWait, 0);
        // Nothing else acted: no second Reload, no second Get List.
        QVERIFY(settled());
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(gets.size(), 1);
    }

    // Two clicks on two fields with typing after each, made while "Send" waits, act in the
    // order they were made: each field gets what was typed after its click.
    void clicksAndKeys_actInTheOrderMade() {
        ServerWindow w;
        Main &m = w.main();
        m.TitleField()->setText(u"Title"_qs);
        setBody(m, u"Body"_qs, 0, 0);
        QVERIFY(readyOn(w, Main::EditorPanel));
        w.server.stallNext(kHeld, Endpoint::Create);

        QString titleInTheWait;
        QString bodyInTheWait;
        const InTheWait inTheWait(
            w.server,
            [&] {
                // The right end of each field, so the caret lands after its text.
                QLineEdit *title = m.TitleField();
                xinput::click(title, QPoint(title->width() - 4, title->height() / 2));
                xinput::type("ab");
                QWidget *body = m.BodyArea()->viewport();
                xinput::click(body, QPoint(body->width() - 4, body->height() - 4));
                xinput::type("cd");
            },
            [&] {
                titleInTheWait = m.TitleField()->text();
                bodyInTheWait = body(m);
            });
        QSignalSpy sends(m.PostButton(), &QPushButton::clicked);
        xinput::click(m.PostButton());

        QTRY_COMPARE_WITH_TIMEOUT(sends.size(), 1, 15000);
        QCOMPARE(titleInTheWait, u"Title"_qs);
        QCOMPARE(bodyInTheWait, u"Body"_qs);
        QTRY_COMPARE(m.TitleField()->text(), u"Titleab"_qs);
        QTRY_COMPARE(body(m), u"Bodycd"_qs);
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.entries().constFirst().title, u"Title"_qs);
    }
};

TESSALINE_TEST_MAIN(TestHeldInputX11)
#include "test_held_input_x11.moc"

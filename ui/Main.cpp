#include "ui/Main.h"

#include "api/RequestRunner.h"
#include "app/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "ui/Anchoring.h"
#include "ui/WheelBlocker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>

namespace {
// How long a request that waits when the user quits may still take to answer.
constexpr std::chrono::milliseconds kWayOutGrace{2000};
constexpr int kWayOutPollMs = 20;
constexpr QSize kDesignSize(700, 602);
constexpr QSize kMinimumSize(660, 380);
constexpr QSize kMaximumSize(32000, 32000);
} // namespace

Main *Main::instance() {
    static QPointer<Main> window;
    if (!window) {
        window = new Main;
        // Closing ends the run; a window made later (by tests) starts from scratch.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->Event_Open();
    }
    return window;
}

Main::Main() {
    Layout();
    CreateControls();
    // The desktop session asks for the data before it ends, and at mere checkpoints after
    // which the run goes on; when it does end the run, the application's quit closes this
    // window like the close button.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { commitSession(); });
}

Main::~Main() = default;

void Main::Layout() {
    setMenuBar(MainMenuBar::instance());

    m_content = new QWidget(this);
    setCentralWidget(m_content);
    m_content->setMinimumSize(kMinimumSize);
    m_content->setMaximumSize(kMaximumSize);
    m_anchoring = new Anchoring(m_content, kDesignSize);
    m_noWheel = new WheelBlocker(this);

    setWindowTitle(QStringLiteral("Tessaline"));
    resizeContent(kDesignSize);
}

void Main::CreateControls() {
    _CreateControls0();
    _CreateControls1();
}

void Main::resizeContent(const QSize &size) {
    // The menu bar sits above the content area, across the window's whole width.
    const int bar = menuBar()->heightForWidth(size.width());
    resize(size.width(), size.height() + (bar >= 0 ? bar : menuBar()->sizeHint().height()));
}

QAction *Main::menuItem(const char *name) const {
    return menuBar()->findChild<QAction *>(QLatin1String(name));
}

QAction *Main::EditMenu() const {
    return menuItem("EditMenu");
}
QAction *Main::EditSelectAll() const {
    return menuItem("EditSelectAll");
}
QAction *Main::EditSeparator2() const {
    return menuItem("EditSeparator2");
}
QAction *Main::EditClear() const {
    return menuItem("EditClear");
}
QAction *Main::EditPaste() const {
    return menuItem("EditPaste");
}
QAction *Main::EditCopy() const {
    return menuItem("EditCopy");
}
QAction *Main::EditCut() const {
    return menuItem("EditCut");
}
QAction *Main::EditSeparator1() const {
    return menuItem("EditSeparator1");
}
QAction *Main::EditUndo() const {
    return menuItem("EditUndo");
}
QAction *Main::FileMenu() const {
    return menuItem("FileMenu");
}
QAction *Main::FileQuit() const {
    return menuItem("FileQuit");
}

void Main::closeEvent(QCloseEvent *event) {
    if (!m_closeHandled && handlerIsWaiting()) {
        // The close button, the quit item or the session's end came while a handler waits
        // further down the stack: closing now would save the Editor tab before the handler
        // has taken its reply (a new entry's id). The window closes once the handler is done.
        beginWayOut();
        event->ignore();
        return;
    }
    Event_Close();
    // Closing the window always ends the run, whatever the close handling did.
    quitApplication();
    api::abortRequests();
    event->accept();
}

bool Main::handlerIsWaiting() const {
    return api::requestInProgress() || m_nestedWaits > 0 || QApplication::activeModalWidget();
}

void Main::beginWayOut() {
    if (m_wayOut)
        return;
    m_wayOut = true;
    EditorCheckTimer()->stop();
    // A reply that comes soon is still used, so a sent entry keeps its id; a server that
    // keeps the request longer does not hold the user's way out up.
    api::endRequests(kWayOutGrace);
    QTimer::singleShot(0, this, &Main::finishWayOut);
}

void Main::finishWayOut() {
    if (handlerIsWaiting()) {
        // A box that was up before the way out was asked is answered as dismissed, and the
        // context menu is closed with nothing chosen.
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            box->reject();
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        QTimer::singleShot(kWayOutPollMs, this, &Main::finishWayOut);
        return;
    }
    close();
}

bool Main::wayOutAsked() const {
    return m_wayOut || m_closeHandled;
}

void Main::showMessage(const QString &text) {
    // A box opened after the way out would block the window that is about to close.
    if (wayOutAsked())
        return;
    const NestedWait wait(*this);
    platform::Dialogs::current().message(this, text);
}

void Main::quitApplication() {
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    // Does nothing outside the application's event loop (as in tests), unlike exit().
    QCoreApplication::quit();
}

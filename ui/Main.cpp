#include "ui/Main.h"

#include "api/RequestRunner.h"
#include "app/MainMenuBar.h"
#include "ui/Anchoring.h"
#include "ui/WheelBlocker.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>

namespace {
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
    // The desktop session asks for the data before it ends (and at checkpoints); when it
    // then ends the run, the application's quit closes this window like the close button.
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
    Event_Close();
    // Closing the window always ends the run, whatever the close handling did.
    quitApplication();
    // The run is ending: a transfer under way is dropped, since nobody will read its reply,
    // and a handler that goes on after this (a retry's login) sends nothing more.
    api::abortRequests();
    if (api::requestInProgress()) {
        // A handler further down the stack still waits for its request: the window must
        // outlive it, so it is not destroyed here but when the run has ended.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    event->accept();
}

void Main::quitApplication() {
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    // Does nothing outside the application's event loop (as in tests), unlike exit().
    QCoreApplication::quit();
}

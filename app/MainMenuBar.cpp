/*
 * Builds the application menu bar once and on demand: instance() keeps it in a QPointer, so a bar
 * deleted along with its window is made anew on the next call. The constructor builds the File
 * menu and then the Edit menu. Each item is an action owned by the bar and is added to its menu,
 * which is found again by object name. The Edit items are handed to editcommands::bind, which
 * enables them while the menu is open and runs them on the focus widget.
 */
#include "app/MainMenuBar.h"

#include "app/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

namespace {

// `shortcut` is the platform's key for the command; `fallback` serves where the platform
// has none (some desktops bind no key to Quit).
QAction *makeItem(QObject *parent, const char *name, const QString &caption,
                  QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey,
                  const QKeySequence &fallback = QKeySequence()) {
    auto *item = new QAction(caption, parent);
    item->setObjectName(QLatin1String(name));
    item->setVisible(true);
    // An UnknownKey shortcut gives an empty binding list, so items made without a standard key
    // fall to the fallback; with no fallback either, they stay without a shortcut.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(shortcut);
    if (!keys.isEmpty())
        item->setShortcuts(keys);
    else if (!fallback.isEmpty())
        item->setShortcut(fallback);
    return item;
}

QAction *makeSeparator(QObject *parent, const char *name) {
    auto *item = new QAction(parent);
    item->setObjectName(QLatin1String(name));
    item->setSeparator(true);
    return item;
}

QMenu *makeMenu(QMenuBar *bar, const char *name, const QString &caption) {
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

MainMenuBar *MainMenuBar::instance() {
    static QPointer<MainMenuBar> bar;
    if (!bar)
        bar = new MainMenuBar;
    return bar;
}

MainMenuBar::MainMenuBar() {
    Untitled0();
    Untitled1();
}

void MainMenuBar::Untitled0() {
    makeMenu(this, "FileMenu", QStringLiteral("ファイル"));

    QAction *quit = makeItem(this, "FileQuit", QStringLiteral("終了"), QKeySequence::Quit,
                             QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Lets Qt move the item into the platform's application menu where the platform has one.
    quit->setMenuRole(QAction::QuitRole);
    // Quitting is closing the window the bar belongs to, so the window's close handling
    // saves the profile and the Editor tab first. Queued: the menu closes before the window.
    connect(
        quit, &QAction::triggered, this,
        [this] {
            QWidget *owner = window();
            // A bar that is not yet in a window is its own window(); then there is nothing to
            // close, and the application quits directly.
            if (owner != this)
                owner->close();
            else
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    findChild<QMenu *>(QStringLiteral("FileMenu"))->addAction(quit);
}

void MainMenuBar::Untitled1() {
    QMenu *edit = makeMenu(this, "EditMenu", QStringLiteral("編集"));

    const QList<QAction *> items = {
        makeItem(this, "EditUndo", QStringLiteral("取り消す"), QKeySequence::Undo),
        makeSeparator(this, "EditSeparator1"),
        makeItem(this, "EditCut", QStringLiteral("カット"), QKeySequence::Cut),
        makeItem(this, "EditCopy", QStringLiteral("コピー"), QKeySequence::Copy),
        makeItem(this, "EditPaste", QStringLiteral("貼り付け"), QKeySequence::Paste),
        makeItem(this, "EditClear", QStringLiteral("削除")),
        makeSeparator(this, "EditSeparator2"),
        makeItem(this, "EditSelectAll", QStringLiteral("すべてを選択"), QKeySequence::SelectAll),
    };
    for (QAction *item : items)
        findChild<QMenu *>(QStringLiteral("EditMenu"))->addAction(item);

    // The indices skip the two separators at positions 1 and 6, so adding or moving an item means
    // updating these pairs.
    editcommands::bind(edit, {
                                 {items.at(0), editcommands::Command::Undo},
                                 {items.at(2), editcommands::Command::Cut},
                                 {items.at(3), editcommands::Command::Copy},
                                 {items.at(4), editcommands::Command::Paste},
                                 {items.at(5), editcommands::Command::Delete},
                                 {items.at(7), editcommands::Command::SelectAll},
                             });
}

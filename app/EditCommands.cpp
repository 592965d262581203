/*
 * Runs the Edit menu's commands on the focus widget by finding and invoking its slots by name
 * through Qt's meta-object system. Whether each command can run is judged from the widget's
 * readOnly and undoAvailable properties, its input-method selection and the clipboard. bind()
 * starts focus tracking first, so that while the menu bar or a menu holds the focus, target()
 * falls back to the last other widget that held it. Delete has no slot and is run as a synthetic
 * Delete key press and release.
 */
#include "app/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>

namespace editcommands {

namespace {

// Delete maps to nullptr because it is run by key events; canRun and run never pass it to hasSlot
// or invokeMethod.
const char *slotOf(Command command) {
    switch (command) {
    case Command::Undo:
        return "undo()";
    case Command::Cut:
        return "cut()";
    case Command::Copy:
        return "copy()";
    case Command::Paste:
        return "paste()";
    case Command::SelectAll:
        return "selectAll()";
    case Command::Delete:
        break;
    }
    return nullptr;
}

bool hasSlot(const QWidget *target, const char *signature) {
    return target->metaObject()->indexOfSlot(signature) >= 0;
}

bool isReadOnly(const QWidget *target) {
    return target->property("readOnly").toBool();
}

bool hasSelection(const QWidget *target) {
    return !target->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty();
}

// A widget without a readOnly property counts as not editable here, while isReadOnly reads a
// missing property as false, that is, writable.
bool isEditable(const QWidget *target) {
    return target->property("readOnly").isValid() && !isReadOnly(target);
}

bool clipboardHasText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// The last widget outside the menus that held the focus.
QPointer<QWidget> &lastFocus() {
    static QPointer<QWidget> widget;
    return widget;
}

bool isMenu(const QWidget *widget) {
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

// Connects only once per run, and not before the application object exists; the static flag keeps
// repeated bind() calls from adding duplicate connections.
void trackFocus() {
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (now && !isMenu(now))
            lastFocus() = now;
    });
}

} // namespace

bool canRun(const QWidget *target, Command command) {
    if (!target)
        return false;
    switch (command) {
    case Command::Undo: {
        // Line edits tell whether there is anything to undo; other widgets only say they can.
        const QVariant available = target->property("undoAvailable");
        return hasSlot(target, slotOf(command)) && !isReadOnly(target) &&
               (!available.isValid() || available.toBool());
    }
    case Command::Cut:
        return hasSlot(target, slotOf(command)) && !isReadOnly(target) && hasSelection(target);
    case Command::Copy:
        return hasSlot(target, slotOf(command)) && hasSelection(target);
    case Command::Paste:
        return hasSlot(target, slotOf(command)) && !isReadOnly(target) && clipboardHasText();
    case Command::Delete:
        return isEditable(target) && hasSelection(target);
    case Command::SelectAll:
        return hasSlot(target, slotOf(command));
    }
    return false;
}

bool run(QWidget *target, Command command) {
    if (!canRun(target, command))
        return false;
    if (command == Command::Delete) {
        // A text widget deletes its selection on the Delete key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        return true;
    }
    const QByteArray slot = slotOf(command);
    // invokeMethod takes the bare name, so the argument list is cut off: "selectAll()" becomes
    // "selectAll".
    return QMetaObject::invokeMethod(target, slot.left(slot.indexOf('(')).constData());
}

QWidget *target() {
    QWidget *focus = QApplication::focusWidget();
    if (focus && isMenu(focus))
        return lastFocus();
    return focus;
}

void bind(QMenu *menu, const QList<QPair<QAction *, Command>> &actions) {
    trackFocus();
    for (const auto &[action, command] : actions) {
        const Command c = command;
        // The command is copied into the lambda, and the target is looked up when the action
        // fires, not when it is bound.
        QObject::connect(action, &QAction::triggered, action, [c] { run(target(), c); });
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [actions] {
        QWidget *widget = target();
        for (const auto &[action, command] : actions)
            action->setEnabled(canRun(widget, command));
    });
    // Closed, the items stay enabled so that their shortcuts always reach the focus widget,
    // which decides for itself.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [actions] {
        for (const auto &[action, command] : actions)
            action->setEnabled(true);
    });
}

} // namespace editcommands

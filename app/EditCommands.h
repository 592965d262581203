#pragma once

#include <QList>
#include <QPair>

class QAction;
class QMenu;
class QWidget;

// The standard edit commands of the Edit menu, run on whichever widget has the keyboard
// focus. Text widgets offer undo, cut, copy, paste and select-all as slots, and report
// their selection through the input-method query, so no widget class is named here.
namespace editcommands {

enum class Command { Undo, Cut, Copy, Paste, Delete, SelectAll };

// Whether `target` can run `command` now (false for no widget).
bool canRun(const QWidget *target, Command command);

// Runs `command` on `target`; false when it cannot.
bool run(QWidget *target, Command command);

// The widget the commands act on: the focus widget, or, while the menu bar itself holds
// the focus, the widget that held it before.
QWidget *target();

// Makes each action run its command on target(), and, while `menu` is open, enables each
// item by what target() can do at that moment.
void bind(QMenu *menu, const QList<QPair<QAction *, Command>> &actions);

} // namespace editcommands

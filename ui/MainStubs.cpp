// Handlers whose behaviour lands later.
#include "ui/Main.h"

bool Main::EntriesList_ConstructContextualMenu(QMenu *, int, int) {
    return false;
}
bool Main::EntriesList_ContextualMenuAction(QAction *) {
    return false;
}
void Main::EditorStatusMenu_Change() {}
void Main::EditorCheckTimer_Action() {}

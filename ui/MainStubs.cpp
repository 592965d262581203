// Handlers whose behaviour lands later.
#include "ui/Main.h"

void Main::EntriesList_DoubleClick() {}
bool Main::EntriesList_ConstructContextualMenu(QMenu *, int, int) {
    return false;
}
bool Main::EntriesList_ContextualMenuAction(QAction *) {
    return false;
}
void Main::GetButton_Action() {}
void Main::SaveButton_Action() {}
void Main::NameField_TextChange() {}
void Main::DeleteButton_Action() {}
void Main::NewButton_Action() {}
void Main::SettingsMenu_Change() {}
void Main::ReloadButton_Action() {}
void Main::EditorSelect_Action() {}
void Main::SaveEditorButton_Action() {}
void Main::EditorStatusMenu_Change() {}
void Main::EditorCheckTimer_Action() {}
void Main::Event_Open() {}
void Main::Event_Close() {}
void Main::BlogPost(bool) {}
bool Main::GetEntries(bool, bool) {
    return false;
}
void Main::SavePreference() {}
void Main::reOpen(bool) {}
void Main::UpdateList() {}
void Main::SetEntriesList(const QJsonArray &) {}

// Handlers whose behaviour lands later.
#include "ui/Main.h"

void Main::SaveButton_Action() {}
void Main::NameField_TextChange() {}
void Main::DeleteButton_Action() {}
void Main::NewButton_Action() {}
void Main::SettingsMenu_Change() {}
void Main::EditorSelect_Action() {}
void Main::SaveEditorButton_Action() {}
void Main::EditorStatusMenu_Change() {}
void Main::Event_Open() {}
void Main::Event_Close() {}
void Main::SavePreference() {}
void Main::reOpen(bool) {}

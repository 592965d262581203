// Handlers whose behaviour lands later.
#include "ui/Main.h"

void Main::EditorStatusMenu_Change() {}

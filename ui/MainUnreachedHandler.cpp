// The handler of the External Editor tab's status menu, which no event reaches: choosing an
// item runs nothing, since the sync reads the menu's item at each tick.
#include "ui/Main.h"

void Main::EditorStatusMenu_Change() {}

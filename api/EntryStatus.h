#pragma once

#include <QString>

// The three status words of an entry and their places in the status menus.
namespace api {

// "Draft", "Publish" or "Future" for the menu items 0, 1 and 2; "" for any other index.
QString statusWord(int index);

// The menu item of a status word; -1 for any other text. Words compare exactly, as the server
// writes them.
int statusIndex(const QString &word);

} // namespace api

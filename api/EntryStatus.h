#pragma once

#include <QString>
#include <QStringList>

// The three status words of an entry and their places in the status menus.
namespace api {

// The words in the order of the status menus' items: "Draft", "Publish", "Future".
const QStringList &statusWords();

// "Draft", "Publish" or "Future" for the menu items 0, 1 and 2; "" for any other index.
QString statusWord(int index);

// The menu item of a status word; -1 for any other text. Words compare exactly, as the server
// writes them.
int statusIndex(const QString &word);

} // namespace api

#pragma once

#include <QString>

// Where the app keeps its files. The base folders come from the XDG locations, so a test
// that points HOME / XDG_CONFIG_HOME / XDG_CACHE_HOME at a temporary folder never touches
// the real user's files.
namespace platform {

// ~/.config/com.quorvane.tessaline: profiles, caches, editor settings, saved drafts.
QString preferencesFolder();

// ~/.cache/Cleanup At Startup/com.quorvane.tessaline: files handed to the external editor.
QString editFolder();

// The "Resources" folder beside the folder of the running executable (bin/../Resources),
// or "" when there is none.
QString resourcesFolder();

// Makes resourcesFolder() answer `folder` instead; an empty text restores the real lookup.
void setResourcesFolderOverride(const QString &folder);

// Creates `path` (and its parents) when missing, and makes `path` its owner's only (0700),
// whether made now or found. Every level made here gets 0700 too, and so does every level from
// the app's own folder down when `path` lies in one (the preferences folder or the edit
// folder). Other levels that exist already are left as they are (~/.config, ~/.cache, and the
// edit folder's parent unless it is `path`). False when a level cannot be made or its mode
// cannot be set.
bool ensurePrivateFolder(const QString &path);

// Makes every folder of the app's own that exists now its owner's only (0700): the preferences
// folder and every folder in it, the edit folder's parent, and the edit folder and every folder
// in it. Creates nothing; a folder that cannot be changed is left as it is.
void keepFoundFoldersPrivate();

} // namespace platform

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

// Creates `path` (and its parents) when missing, and makes it its owner's only (0700), whether
// made now or found. Every level from the app's own folder down (the preferences folder or the
// edit folder, when `path` lies in one) is made 0700 too, and so is every level made here;
// levels above the app's own that exist already are left as they are. False when a level
// cannot be made or its mode cannot be set.
bool ensurePrivateFolder(const QString &path);

} // namespace platform

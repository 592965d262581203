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

// Creates `path` (and its parents) when missing, readable by its owner only.
bool ensurePrivateFolder(const QString &path);

} // namespace platform

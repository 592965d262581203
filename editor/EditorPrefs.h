#pragma once

#include <QString>
#include <QStringList>

// The External Editor tab's settings and the file that keeps them between runs: one setting a
// line, each line ended by "\n".
namespace editor {

struct EditorPrefs {
    // The editor application's path; "" when none is chosen.
    QString editorPath;
    // The extension of new edit files, without the dot.
    QString extension = QStringLiteral("md");
    // The status menu's item: 0 "Draft", 1 "Publish", 2 "Future"; any other index means no
    // item is selected, and the status line is left out of the file.
    int status = 0;
    bool markdown = false;
};

// The file's text: the path, the extension, the status word (only when an item is selected),
// then "1" or "0" for Markdown.
QString editorPrefsText(const EditorPrefs &prefs);

// The file's first four lines; a line past the end of the text reads as empty.
QStringList editorPrefsLines(const QString &text);

// "<preferences>/tessaline.editor.prefs".
QString editorPrefsPath(const QString &preferencesFolder);

// Replaces the file with `prefs`; the preferences folder must exist. False when it could not
// be written.
bool writeEditorPrefs(const QString &preferencesFolder, const EditorPrefs &prefs);

// The name under which the editor is offered: the last component of its path (a bundle
// folder's own name, also when the path ends in "/").
QString editorItemName(const QString &path);

} // namespace editor

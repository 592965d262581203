/*
 * Writes the External Editor settings as LF-ended lines, splits the text back into a fixed four
 * lines, and gives the editor's display name from its path.
 */
#include "editor/EditorPrefs.h"

#include "api/EntryStatus.h"
#include "api/TextFiles.h"

#include <QDir>
#include <QFileInfo>

namespace editor {

namespace {
const QChar kLineEnd = u'\n';
constexpr int kLineCount = 4;
} // namespace

QString editorPrefsText(const EditorPrefs &prefs) {
    QString text = prefs.editorPath + kLineEnd + prefs.extension + kLineEnd;
    const QString word = api::statusWord(prefs.status);
    // With no status word the line is left out, so the Markdown flag moves up to the third line.
    if (!word.isEmpty())
        text += word + kLineEnd;
    text += (prefs.markdown ? u'1' : u'0') + QString(kLineEnd);
    return text;
}

QStringList editorPrefsLines(const QString &text) {
    QStringList lines = text.split(kLineEnd);
    // resize pads with empty strings or cuts the list. A full four-line text splits into five
    // parts, the last an empty one after the final "\n", and that part is dropped.
    lines.resize(kLineCount);
    return lines;
}

QString editorPrefsPath(const QString &preferencesFolder) {
    return preferencesFolder + QStringLiteral("/tessaline.editor.prefs");
}

bool writeEditorPrefs(const QString &preferencesFolder, const EditorPrefs &prefs) {
    return api::writeTextFile(editorPrefsPath(preferencesFolder), editorPrefsText(prefs));
}

QString editorItemName(const QString &path) {
    // cleanPath removes a trailing "/", so "/Apps/Editor.app/" gives "Editor.app" rather than "".
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

} // namespace editor

// The External Editor tab: choosing the editor application and saving the tab's settings.
#include "ui/Main.h"

#include "editor/EditorPrefs.h"
#include "platform/Folders.h"
#include "ui/GetApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

void Main::EditorSelect_Action() {
    QString path = [this] {
        const NestedWait wait(*this);
        return GetApplication({});
    }();
    if (path.isEmpty())
        return;
    // An application bundle comes back as a folder path ending in "/".
    if (path.endsWith(u'/'))
        path.chop(1);
    if (QFileInfo::exists(path)) {
        ExternalEditorField()->setText(path);
        EditorName = editor::editorItemName(path);
    } else {
        // The name of the editor chosen before stays on offer until another is picked.
        ExternalEditorField()->clear();
    }
}

void Main::SaveEditorButton_Action() {
    if (platform::ensurePrivateFolder(platform::preferencesFolder()))
        writeEditorPrefs();
}

bool Main::writeEditorPrefs() {
    editor::EditorPrefs prefs;
    prefs.editorPath = ExternalEditorField()->text();
    prefs.extension = ExtensionField()->text();
    prefs.status = EditorStatusMenu()->currentIndex();
    prefs.markdown = MarkdownCheck()->isChecked();
    return editor::writeEditorPrefs(platform::preferencesFolder(), prefs);
}

// The window's opening (the editor settings, then the last run's profile) and its closing
// (the profile, the editor settings and the Editor tab saved, then the run ends).
#include "ui/Main.h"

#include "api/ConnectionProfile.h"
#include "api/EditingItem.h"
#include "api/EntryStatus.h"
#include "api/TextFiles.h"
#include "editor/EditorPrefs.h"
#include "editor/HtmlTags.h"
#include "platform/Folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kScreenMargin = 150;
} // namespace

void Main::fitHeightToScreen() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out the desktop's panels, which the window cannot cover; a
    // screen too small for the margin gets the window's minimum height.
    const int height = std::clamp(screen->availableGeometry().height() - kScreenMargin,
                                  content()->minimumHeight(), content()->maximumHeight());
    resizeContent(QSize(content()->width(), height));
}

void Main::Event_Open() {
    fitHeightToScreen();
    MainTab()->setCurrentIndex(SettingsPanel);
    const QString preferences = platform::preferencesFolder();
    platform::ensurePrivateFolder(preferences);
    // Also those this run may never write into: a folder found readable by others would stay so.
    platform::keepFoundFoldersPrivate();

    if (const std::optional<QString> text =
            api::readTextFile(editor::editorPrefsPath(preferences))) {
        const QStringList lines = editor::editorPrefsLines(*text);
        ExternalEditorField()->setText(lines.at(0));
        ExtensionField()->setText(lines.at(1));
        // A file written with no status selected has the Markdown flag here, which is no
        // status word and so changes nothing.
        const int status = api::statusIndex(lines.at(2));
        if (status >= 0)
            EditorStatusMenu()->setCurrentIndex(status);
        if (lines.at(3) == u"1")
            MarkdownCheck()->setChecked(true);
    }

    const QString editorPath = ExternalEditorField()->text();
    if (!editorPath.isEmpty()) {
        if (QFileInfo::exists(editorPath)) {
            EditorName = editor::editorItemName(editorPath);
        } else {
            // Removed since the last run: the field no longer offers it.
            ExternalEditorField()->clear();
        }
    }

    reOpen(true);
}

void Main::writeEditingItem() {
    if (CurrentSetting.isEmpty())
        return;
    const QString preferences = platform::preferencesFolder();
    const QString path = api::editingItemPath(preferences, CurrentSetting);
    if (path.isEmpty() || !platform::ensurePrivateFolder(preferences) ||
        !platform::ensurePrivateFolder(api::editingItemsFolder(preferences)))
        return;
    api::EditingItem item;
    item.title = TitleField()->text();
    item.body = editor::plainText(*BodyArea()->document());
    item.permalink = Permalink;
    item.id = EditEntryId;
    item.status = CurrentStatus;
    api::writeTextFile(path, api::editingItemText(item));
}

void Main::commitSession() {
    // Only a loaded profile is saved: a name still being typed after New would become a
    // profile, and the window would change under the user, at a checkpoint after which the
    // run goes on.
    if (NameField()->isReadOnly() && !CurrentSetting.isEmpty()) {
        const QString preferences = platform::preferencesFolder();
        const QString path = api::profileFilePath(preferences, CurrentSetting);
        if (!path.isEmpty())
            writeProfileFile(preferences, path);
        writeEditorPrefs();
    }
    writeEditingItem();
}

void Main::Event_Close() {
    // The close button, the quit item and the end of the session may all arrive at one
    // closing; the state is saved once.
    if (!m_closeHandled) {
        m_closeHandled = true;
        EditorCheckTimer()->stop();
        SavePreference();
        writeEditingItem();
    }
    quitApplication();
}

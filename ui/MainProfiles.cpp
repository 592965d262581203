// The Settings tab's connection profiles: saving, loading, switching, creating and deleting
// them, and restoring the last run's state at start.
#include "ui/Main.h"

#include "api/ConnectionProfile.h"
#include "api/EditingItem.h"
#include "api/EntryStatus.h"
#include "api/ErrorReply.h"
#include "api/TextFiles.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "ui/EntriesModel.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

const QString kDefaultLimit = QStringLiteral("500");

// A profile's name becomes a file name in three folders.
const QString kRefusedName = QStringLiteral(
    "This name cannot be used for a setting: a name must not begin with \".\" or contain \"/\".");

} // namespace

api::ConnectionProfile Main::profileFromFields() const {
    api::ConnectionProfile profile;
    profile.api = APIField()->text();
    profile.username = UsernameField()->text();
    profile.password = PasswordField()->text();
    profile.version = VersionField()->text();
    profile.limit = LimitField()->text();
    profile.blogId = BlogIDField()->text();
    profile.admin = CGIField()->text();
    return profile;
}

bool Main::writeProfileFile(const QString &preferences, const QString &path) const {
    return platform::ensurePrivateFolder(api::profilesFolder(preferences)) &&
           api::writeTextFile(path, api::connectionProfileText(profileFromFields()));
}

Main::SaveResult Main::saveProfile() {
    const QString name = NameField()->text();
    if (name.isEmpty())
        return SaveResult::EmptyName;
    const QString preferences = platform::preferencesFolder();
    const QString path = api::profileFilePath(preferences, name);
    if (path.isEmpty())
        return SaveResult::RefusedName;
    const bool folderMade = platform::ensurePrivateFolder(preferences);

    // The new file, then the name of the current one, and only then the old file of a rename:
    // a save that fails on the way leaves the profile that was current whole and current.
    const bool profileSaved = folderMade && writeProfileFile(preferences, path) &&
                              api::writeTextFile(api::currentProfileFilePath(preferences), name);
    if (profileSaved && !CurrentSetting.isEmpty() && CurrentSetting != name) {
        // A rename. The old name's saved Editor tab and cache stay where they are.
        const QString old = api::profileFilePath(preferences, CurrentSetting);
        if (!old.isEmpty())
            QFile::remove(old);
    }
    // The External Editor tab's settings belong to no profile: they are written whatever
    // became of it.
    const bool editorPrefsWritten = folderMade && writeEditorPrefs();
    if (!profileSaved)
        return SaveResult::Failed;
    reOpen(false);
    return editorPrefsWritten ? SaveResult::Saved : SaveResult::Failed;
}

void Main::SavePreference() {
    saveProfile();
}

void Main::reOpen(bool full) {
    const QString preferences = platform::preferencesFolder();
    const std::optional<QString> current =
        api::readTextFile(api::currentProfileFilePath(preferences));
    if (!current)
        return;

    const QString &name = *current;
    NameField()->setText(name);
    NameField()->setReadOnly(true);
    CurrentSetting = name;
    if (isVisible())
        repaint();

    const std::optional<QString> profileText =
        api::readTextFile(api::profileFilePath(preferences, name));
    // A damaged profile file counts as a missing one: the fields keep their texts.
    if (const std::optional<api::ConnectionProfile> profile =
            profileText ? api::parseConnectionProfile(*profileText) : std::nullopt) {
        APIField()->setText(profile->api);
        UsernameField()->setText(profile->username);
        PasswordField()->setText(profile->password);
        VersionField()->setText(profile->version);
        LimitField()->setText(profile->limit);
        BlogIDField()->setText(profile->blogId);
        if (profile->admin)
            CGIField()->setText(*profile->admin);
        DeleteButton()->setEnabled(true);
    }

    {
        // Refilling is not a choice of the user's.
        const QSignalBlocker quiet(SettingsMenu());
        SettingsMenu()->clear();
        SettingsMenu()->addItems(api::profileNames(preferences));
        SettingsMenu()->setCurrentIndex(-1);
    }

    if (!full)
        return;
    if (!NameField()->text().isEmpty())
        MainTab()->setCurrentIndex(EntriesPanel);
    emptyEntriesList();
    platform::ensurePrivateFolder(api::editingItemsFolder(preferences));

    const std::optional<QString> itemText =
        api::readTextFile(api::editingItemPath(preferences, CurrentSetting));
    // Without a (readable) saved Editor tab, the tab keeps its text.
    const std::optional<api::EditingItem> item =
        itemText ? api::parseEditingItem(*itemText) : std::nullopt;
    if (!item) {
        // The entry id came from another profile, and would be updated on this one's server.
        letGoOfEditorEntry();
        return;
    }
    TitleField()->setText(item->title);
    BodyArea()->setPlainText(item->body);
    EditEntryId = item->id;
    Permalink = item->permalink;
    CurrentStatus = item->status;
    const int index = api::statusIndex(CurrentStatus);
    if (index >= 0)
        StatusMenu()->setCurrentIndex(index);
    if (CurrentStatus == u"Publish" && !Permalink.isEmpty())
        ViewButton()->setEnabled(true);
    if (EditEntryId != u"0")
        PostButton()->setText(QStringLiteral("Update"));
}

void Main::SaveButton_Action() {
    switch (saveProfile()) {
    case SaveResult::RefusedName:
        // The name stays editable so that it can be corrected.
        showMessage(kRefusedName);
        return;
    case SaveResult::Failed:
        // A profile that could not be saved leaves the window as it was; one that was saved
        // has been loaded already.
        showMessage(api::PlainFailureMessage);
        return;
    case SaveResult::Saved:
    case SaveResult::EmptyName:
        break;
    }
    NameField()->setReadOnly(true);
    DeleteButton()->setEnabled(true);
}

void Main::NameField_TextChange() {
    // The window reads "[*]" in a title as the place of its modified mark and drops it; a
    // doubled one is shown as one.
    setWindowTitle(NameField()->text().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void Main::clearProfileFields() {
    NameField()->clear();
    UsernameField()->clear();
    PasswordField()->clear();
    VersionField()->clear();
    BlogIDField()->clear();
    LimitField()->setText(kDefaultLimit);
    APIField()->clear();
    CurrentSetting.clear();
    // No profile is current: the entry id belonged to the one left.
    letGoOfEditorEntry();
    NameField()->setReadOnly(false);
    NameField()->setFocus();
}

void Main::emptyEntriesList() {
    EntriesById.emplace();
    EntriesRows()->clear();
    EntriesListFetched = false;
}

void Main::NewButton_Action() {
    // The profile left keeps what its Editor tab holds, to bring it back when it is chosen.
    writeEditingItem();
    clearProfileFields();
    emptyEntriesList();
}

void Main::DeleteButton_Action() {
    const QString name = NameField()->text();
    // No profile has an empty name: there is nothing to remove, so nothing is asked.
    if (name.isEmpty())
        return;
    if (MyMsgBox(QStringLiteral("Are you sure you want to remove this setting?"), QString()) == 0)
        return;

    const QString preferences = platform::preferencesFolder();
    const QString path = api::profileFilePath(preferences, name);
    if (!path.isEmpty())
        QFile::remove(path);

    const QStringList remaining = api::profileNames(preferences);
    if (!remaining.isEmpty()) {
        api::writeTextFile(api::currentProfileFilePath(preferences), remaining.first());
        reOpen(true);
        return;
    }
    // The menu keeps listing the deleted name until the next refill.
    QFile::remove(api::currentProfileFilePath(preferences));
    emptyEntriesList();
    clearProfileFields();
}

void Main::SettingsMenu_Change() {
    const int index = SettingsMenu()->currentIndex();
    if (index < 0)
        return;
    const QString name = SettingsMenu()->itemText(index);
    if (name == CurrentSetting)
        return;
    // The profile left keeps what its Editor tab holds, to bring it back when it is chosen.
    writeEditingItem();
    const QString preferences = platform::preferencesFolder();
    if (!platform::ensurePrivateFolder(preferences) ||
        !api::writeTextFile(api::currentProfileFilePath(preferences), name))
        return;
    CurrentSetting = name;
    reOpen(true);
}

/*
 * Drives the main window through the life of connection profiles and the Editor tab as a user
 * would: it types into fields, calls the button actions, answers the dialogs through FakeDialogs,
 * and then reads back the files under the preferences folder and the window's state. Each test
 * first makes a TempHome, so the path helpers below resolve inside the home it makes. Most tests
 * open a window as start-up does, change it, close it through Event_Close, and open a second
 * window that must restore everything from the files alone. Tests that reach a server go through
 * ServerWindow or TestServer and check which requests arrived there, in which order.
 */
#include "api/ConnectionProfile.h"
#include "api/EditingItem.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "app/App.h"
#include "editor/EditorPrefs.h"
#include "editor/HtmlTags.h"
#include "platform/Folders.h"
#include "support/AppTestMain.h"
#include "support/PlatformDoubles.h"
#include "support/RunToTheEnd.h"
#include "support/ServerWindow.h"
#include "support/TempHome.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>

namespace {

// The exact text that a refused name must put into the dialogs' messages; the test of refused
// names compares the whole list with it, so a change of wording on either side fails that test.
const QString kRefused = QStringLiteral(
    "This name cannot be used for a setting: a name must not begin with \".\" or contain \"/\".");
// Owner read and write only, which is mode 0600 once modeOf has masked the bits; every file
// written beside a plain-text password is expected to carry it.
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Owner read, write and enter only, which is mode 0700; expected on every folder of the app's own,
// whether the run made it or found it wider.
constexpr auto kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Asked anew on each call, so the path follows the home of the TempHome made by the running test
// rather than one fixed when the program started.
QString prefs() {
    return platform::preferencesFolder();
}
// One JSON file per profile, named exactly as the profile is named, so the name must be usable as
// a file name in that folder.
QString profileFile(const QString &name) {
    return prefs() + u"/preferences/"_qs + name;
}
// The Editor tab kept for each profile, under the same name as the profile's own file.
QString editingItemFile(const QString &name) {
    return prefs() + u"/editingitems/"_qs + name;
}
// Holds only the name of the current profile, with no line end, as the comparisons with plain byte
// strings such as "My blog" show.
QString currentFile() {
    return prefs() + u"/tessaline.prefs"_qs;
}
// The External Editor tab as text lines: the editor's path, the extension, the status word and the
// Markdown flag as 0 or 1.
QString editorPrefsFile() {
    return prefs() + u"/tessaline.editor.prefs"_qs;
}

// Makes the parent folders first, so a test can place a file in preferences or editingitems before
// any window has made them. The QFile closes, and so flushes, when it goes out of scope at the end
// of the call.
void writeFile(const QString &path, const QByteArray &content) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray content(const QString &path) {
    return ServerWindow::fileContent(path);
}

// A missing file, text that is not JSON or JSON that is not an object all give an empty object
// here, so a comparison with an expected object fails instead of crashing.
QJsonObject jsonFile(const QString &path) {
    return QJsonDocument::fromJson(content(path)).object();
}

// QFileInfo also reports the ReadUser, WriteUser and ExeUser flags, which depend on who runs the
// test; masking to owner, group and other keeps the result the same for any user, root included.
QFileDevice::Permissions modeOf(const QString &path) {
    // Only the bits that say who may read, write and enter it.
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// A window as the start-up makes it: shown, then opened.
// What the platform's session manager does when the desktop session asks the app to save.
void askSessionToSave() {
    // Calls Qt's private session handling directly, the same path the session manager takes, so
    // the save request can be tested without a desktop session.
    QGuiApplicationPrivate::instance()->commitData();
}

// Tests that must set fields between the show and the restore, as the damaged-files test does,
// build the window by hand instead of calling this.
std::unique_ptr<Main> openWindow() {
    auto window = std::make_unique<Main>();
    window->show();
    // The restore runs here, after the show, and reads whatever the test placed under the
    // preferences folder beforehand.
    window->Event_Open();
    return window;
}

// Fills every field of the Settings tab; the password holds a space, an at sign, a semicolon and
// an ampersand so that a round trip through the JSON file shows it comes back unchanged.
void typeProfile(Main &m, const QString &name, const QString &api = u"http://h/api"_qs,
                 const QString &user = u"melody"_qs) {
    m.NameField()->setText(name);
    m.APIField()->setText(api);
    m.UsernameField()->setText(user);
    m.PasswordField()->setText(u"p@ss word;&"_qs);
    m.VersionField()->setText(u"v4"_qs);
    m.LimitField()->setText(u"20"_qs);
    m.BlogIDField()->setText(u"3"_qs);
    m.CGIField()->setText(u"http://h/mt.cgi"_qs);
}

// The menu's texts in their shown order, which tests compare to check both which profiles are
// listed and how they are sorted.
QStringList menuItems(const Main &m) {
    QStringList items;
    for (int i = 0; i < m.SettingsMenu()->count(); ++i)
        items << m.SettingsMenu()->itemText(i);
    return items;
}

// Picks `name` in the profile menu as the user does.
void choose(Main &m, const QString &name) {
    // A missing name fails the test here rather than picking index -1. setCurrentIndex alone does
    // not emit activated, which Qt sends only for a user's choice, so the signal is emitted by
    // hand to reach the window's handler.
    const int index = m.SettingsMenu()->findText(name);
    QVERIFY(index >= 0);
    m.SettingsMenu()->setCurrentIndex(index);
    emit m.SettingsMenu()->activated(index);
}

// What an earlier close left for `profile`.
void writeEditingItem(const QString &profile, const QString &title, const QString &id,
                      const QString &status) {
    // Body and permalink are fixed; the test that reads an item back after a switch expects that
    // permalink to survive.
    writeFile(
        editingItemFile(profile),
        api::editingItemText({title, u"<p>saved</p>"_qs, u"http://p/1"_qs, id, status}).toUtf8());
}

} // namespace

class TestProfiles : public QObject {
    Q_OBJECT
private slots:
    // A first start with an empty home: the folder is made, the Settings tab is shown, and nothing
    // else is written.
    void firstRun_createsTheFolderAndShowsTheSettingsTab() {
        TempHome home;
        FakeDialogs dialogs;
        // The folder must not exist beforehand, so the mode checked after opening is the one the
        // start gave it.
        QVERIFY(!QFileInfo::exists(prefs()));
        auto m = openWindow();

        QVERIFY(QFileInfo(prefs()).isDir());
        QCOMPARE(modeOf(prefs()), kOwnerOnlyFolder);
        // With no profile to restore, the start shows the Settings tab rather than the Entries
        // one.
        QCOMPARE(m->MainTab()->currentIndex(), int(Main::SettingsPanel));
        QCOMPARE(m->ExtensionField()->text(), u"md"_qs);
        QCOMPARE(m->EditorStatusMenu()->currentIndex(), 0);
        QVERIFY(!m->MarkdownCheck()->isChecked());
        QVERIFY(m->EditorName.isEmpty());
        QVERIFY(m->CurrentSetting.isEmpty());
        QVERIFY(!m->NameField()->isReadOnly());
        QCOMPARE(m->SettingsMenu()->count(), 0);
        QCOMPARE(m->windowTitle(), u"Tessaline"_qs);
        // With no profile chosen there is no current name to record.
        QVERIFY(!QFileInfo::exists(currentFile()));
        // Only the editing items' folder is made by a restore, and only with a profile.
        QCOMPARE(QDir(prefs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // The content is sized to the screen: with 1080 pixels available the height is 930, while
        // with 480 the result, 330, is raised to the floor of 380.
        const int expected =
            std::max(QGuiApplication::primaryScreen()->availableGeometry().height() - 150, 380);
        QCOMPARE(m->content()->height(), expected);
        QCOMPARE(m->content()->width(), 700);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The app's folders are its owner's alone from the start of a run, also those the run never
    // writes into; the user's own folders, and what a link in them leads to, stay as they are.
    void start_makesTheFoundFoldersOwnerOnly() {
        // Every folder in own is made beforehand with a wide mode; the start alone must narrow
        // each of them.
        TempHome home;
        FakeDialogs dialogs;
        const QString edit = platform::editFolder();
        const QString outside = home.path() + u"/elsewhere"_qs;
        // Includes the edit folder's parent and a folder inside it, which no test writes into, to
        // show that the start narrows them all the same.
        const QStringList own{prefs(),
                              prefs() + u"/preferences"_qs,
                              prefs() + u"/editingitems"_qs,
                              prefs() + u"/cache"_qs,
                              QFileInfo(edit).path(),
                              edit,
                              edit + u"/inner"_qs};
        const auto wide = QFileDevice::Permissions(0x7755); // rwxr-xr-x
        // The home's .config and .cache, and a folder outside the app's tree, whose modes must
        // come through the start unchanged.
        const QStringList theUsers{home.path() + u"/.config"_qs, home.path() + u"/.cache"_qs,
                                   outside};
        for (const QString &folder : own + QStringList{outside}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, wide));
        }
        // A link inside the app's cache that leads to the user's folder; narrowing what lies below
        // the cache must not follow it and change the folder it points to.
        QVERIFY(QFile::link(outside, prefs() + u"/cache/link"_qs));
        // The modes are recorded after mkpath and setPermissions, so the comparison covers only
        // what the start itself did.
        QMap<QString, QFileDevice::Permissions> before;
        for (const QString &folder : theUsers)
            before[folder] = modeOf(folder);

        auto m = openWindow();
        for (const QString &folder : own)
            QCOMPARE(modeOf(folder), kOwnerOnlyFolder);
        for (const QString &folder : theUsers)
            QCOMPARE(modeOf(folder), before[folder]);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The whole life cycle: a profile saved, the External Editor tab set, an entry on the Editor
    // tab, the window closed; a new window finds all of it again.
    void restart_restoresTheProfileTheEditorTabAndTheEditorSettings() {
        TempHome home;
        FakeDialogs dialogs;
        // An editor given as a folder ending in .app; the picker's answer below adds a trailing
        // slash, which the selection drops.
        const QString editorApp = home.path() + u"/Apps/Writer.app"_qs;
        QVERIFY(QDir().mkpath(editorApp));
        // Japanese text, an entity, quotes, a non-breaking space and a backslash, each of which
        // must come back unchanged through the one-line JSON item.
        const QString body = u"<p>日本語 &amp; \"q\"</p>\n\n\u00a0second \\ line\n"_qs;
        {
            auto m = openWindow();
            typeProfile(*m, u"My blog"_qs);
            m->SaveButton_Action();
            QVERIFY(m->NameField()->isReadOnly());
            QVERIFY(m->DeleteButton()->isEnabled());
            QCOMPARE(m->windowTitle(), u"My blog"_qs);

            dialogs.pickerAnswers.enqueue(editorApp + u'/');
            m->EditorSelect_Action();
            m->ExtensionField()->setText(u"txt"_qs);
            // Not saved on the tab: the close saves them.
            m->EditorStatusMenu()->setCurrentIndex(2);
            m->MarkdownCheck()->setChecked(true);

            m->TitleField()->setText(u"Work in progress"_qs);
            m->BodyArea()->setPlainText(body);
            // Set directly, as a loaded entry would leave them, so that the close writes an item
            // with an id and the restore shows Update.
            m->EditEntryId = u"42"_qs;
            m->Permalink = u"http://h/42.html"_qs;
            m->CurrentStatus = u"Publish"_qs;
            // A status chosen but not sent is not what the entry has.
            m->StatusMenu()->setCurrentIndex(0);
            // A listed row, which the next start must not bring back: the list starts empty.
            m->EntriesRows()->appendRow({u"42"_qs, u"t"_qs, u"d"_qs, u"b"_qs, u"p"_qs, u"Draft"_qs},
                                        QPixmap());
            // The Editor tab is current at the close, yet the restore below opens the Entries
            // panel.
            m->MainTab()->setCurrentIndex(Main::EditorPanel);
            m->Event_Close();
        }

        QCOMPARE(content(currentFile()), QByteArray("My blog"));
        QCOMPARE(jsonFile(profileFile(u"My blog"_qs)),
                 (QJsonObject{{u"api"_qs, u"http://h/api"_qs},
                              {u"username"_qs, u"melody"_qs},
                              {u"password"_qs, u"p@ss word;&"_qs},
                              {u"version"_qs, u"v4"_qs},
                              {u"limit"_qs, u"20"_qs},
                              {u"blogId"_qs, u"3"_qs},
                              {u"admin"_qs, u"http://h/mt.cgi"_qs}}));
        // Path, extension, status word and Markdown flag: index 2 of the status menu is written as
        // Future and the checked box as 1.
        QCOMPARE(content(editorPrefsFile()), (editorApp + u"\ntxt\nFuture\n1\n"_qs).toUtf8());
        const QByteArray item = content(editingItemFile(u"My blog"_qs));
        // The item is written on a single line, with line ends inside the body escaped by the JSON
        // text.
        QVERIFY(!item.contains('\n'));
        // The status kept is the one the entry has, Publish, not index 0 chosen in the menu before
        // the close.
        QCOMPARE(api::parseEditingItem(QString::fromUtf8(item))->status, u"Publish"_qs);
        // The password is in plain text, so the files are the owner's alone.
        for (const QString &folder :
             QStringList{prefs(), prefs() + u"/preferences"_qs, prefs() + u"/editingitems"_qs})
            QCOMPARE(modeOf(folder), kOwnerOnlyFolder);
        for (const QString &file : QStringList{currentFile(), profileFile(u"My blog"_qs),
                                               editorPrefsFile(), editingItemFile(u"My blog"_qs)})
            QCOMPARE(modeOf(file), kOwnerOnlyFile);

        // A second window in the same home, which can find the profile only through the files the
        // close wrote.
        auto m = openWindow();
        QCOMPARE(m->NameField()->text(), u"My blog"_qs);
        QVERIFY(m->NameField()->isReadOnly());
        QCOMPARE(m->windowTitle(), u"My blog"_qs);
        QCOMPARE(m->CurrentSetting, u"My blog"_qs);
        QCOMPARE(m->APIField()->text(), u"http://h/api"_qs);
        QCOMPARE(m->PasswordField()->text(), u"p@ss word;&"_qs);
        QCOMPARE(m->LimitField()->text(), u"20"_qs);
        QCOMPARE(m->CGIField()->text(), u"http://h/mt.cgi"_qs);
        QVERIFY(m->DeleteButton()->isEnabled());
        QCOMPARE(menuItems(*m), QStringList{u"My blog"_qs});
        // The restore fills the fields but leaves no item selected in the menu.
        QCOMPARE(m->SettingsMenu()->currentIndex(), -1);

        QCOMPARE(m->MainTab()->currentIndex(), int(Main::EntriesPanel));
        // The list is empty after a start, though EntriesById is made, so that a later send has a
        // cache to add to.
        QCOMPARE(m->EntriesRows()->rowCount(), 0);
        QVERIFY(m->EntriesById && m->EntriesById->isEmpty());

        QCOMPARE(m->TitleField()->text(), u"Work in progress"_qs);
        QCOMPARE(editor::plainText(*m->BodyArea()->document()), body);
        QCOMPARE(m->EditEntryId, u"42"_qs);
        QCOMPARE(m->Permalink, u"http://h/42.html"_qs);
        QCOMPARE(m->CurrentStatus, u"Publish"_qs);
        // Index 1 stands for Publish, the status restored from the item, overriding the index 0
        // set before the close.
        QCOMPARE(m->StatusMenu()->currentIndex(), 1);
        QVERIFY(m->ViewButton()->isEnabled());
        QCOMPARE(m->PostButton()->text(), u"Update"_qs);

        QCOMPARE(m->ExternalEditorField()->text(), editorApp);
        // The editor's name is the last part of its path, here the folder's name with its .app
        // ending.
        QCOMPARE(m->EditorName, u"Writer.app"_qs);
        QCOMPARE(m->ExtensionField()->text(), u"txt"_qs);
        QCOMPARE(m->EditorStatusMenu()->currentIndex(), 2);
        QVERIFY(m->MarkdownCheck()->isChecked());
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The close button, the quit item, its shortcut and the end of the desktop session all
    // save through the window's close handling and end the run with 0.
    void everyWayOut_savesTheEditorTab_data() {
        // Each row names how the run is ended; the lambda below maps the text to an action.
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << u"close"_qs;
        QTest::newRow("quit item") << u"quit item"_qs;
        QTest::newRow("Ctrl+Q") << u"Ctrl+Q"_qs;
        QTest::newRow("end of session") << u"session"_qs;
    }
    void everyWayOut_savesTheEditorTab() {
        QFETCH(QString, way);
        TempHome home;
        FakeDialogs dialogs;
        // With this off, Qt does not quit by itself when the window closes, so a run that ends
        // with 0 shows the app's own close handling ended it; it is turned on again right after
        // the run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A QPointer, so that once the window is deleted the test sees null instead of a dangling
        // pointer.
        QPointer<Main> window = Main::instance();
        window->NameField()->setText(u"Blog"_qs);
        window->TitleField()->setText(u"Unsent"_qs);
        bool savedBeforeTheEnd = false;
        // Queued with no delay so the chosen way out runs from inside the event loop that
        // runToTheEnd starts.
        QTimer::singleShot(0, window, [&] {
            if (way == u"close") {
                window->close();
            } else if (way == u"quit item") {
                window->FileQuit()->trigger();
            } else if (way == u"Ctrl+Q") {
                window->activateWindow();
                // A key click goes to the active window, so the shortcut is only tried once the
                // window has become active.
                QVERIFY(QTest::qWaitForWindowActive(window));
                QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            } else {
                // The session asks the app to save before it ends; the name typed but not
                // saved is not made a profile then, only by the close that follows.
                askSessionToSave();
                // True only if the save request left the window open, still on an unsaved,
                // editable name, and wrote no profile file for it yet.
                savedBeforeTheEnd = !QFile::exists(profileFile(u"Blog"_qs)) && window &&
                                    window->isVisible() && !window->NameField()->isReadOnly();
                // Delivered synchronously, so the termination is handled before this call returns,
                // as the end of a desktop session would deliver it.
                QWindowSystemInterface::handleApplicationTermination<
                    QWindowSystemInterface::SynchronousDelivery>();
            }
        });
        // The run's exit code; any way out that ends the run otherwise fails here.
        QCOMPARE(runToTheEnd(10000), 0);
        QGuiApplication::setQuitOnLastWindowClosed(true);
        // Retried, since the window may be deleted later than the event loop's return.
        QTRY_VERIFY(window.isNull());
        if (way == u"session")
            QVERIFY(savedBeforeTheEnd);

        // Every way out leaves the current name, the profile file and the Editor tab's title as
        // typed.
        QCOMPARE(content(currentFile()), QByteArray("Blog"));
        QVERIFY(QFile::exists(profileFile(u"Blog"_qs)));
        QCOMPARE(
            api::parseEditingItem(QString::fromUtf8(content(editingItemFile(u"Blog"_qs))))->title,
            u"Unsent"_qs);
    }

    // The desktop session's save request, also sent for checkpoints after which the run goes
    // on: the Editor tab and a loaded profile are saved, and nothing of the window changes; a
    // name still being typed after New does not become a profile.
    void sessionSaveRequest_savesWithoutChangingTheWindow() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        m->NameField()->setText(u"Blog"_qs);
        // The profile is saved once, so Blog is the current profile when the session asks.
        m->SaveButton_Action();
        m->TitleField()->setText(u"Draft title"_qs);
        // Changed after the save and never saved by hand; the session's request writes it into the
        // profile.
        m->APIField()->setText(u"http://changed.example/api"_qs);

        askSessionToSave();
        QCOMPARE(
            api::parseEditingItem(QString::fromUtf8(content(editingItemFile(u"Blog"_qs))))->title,
            u"Draft title"_qs);
        QCOMPARE(
            api::parseConnectionProfile(QString::fromUtf8(content(profileFile(u"Blog"_qs))))->api,
            u"http://changed.example/api"_qs);

        // New leaves no current profile; the name typed after it stays a draft that the save
        // request must ignore.
        m->NewButton_Action();
        m->NameField()->setText(u"Bl"_qs);
        askSessionToSave();
        QVERIFY(!QFile::exists(profileFile(u"Bl"_qs)));
        QVERIFY(!QFile::exists(editingItemFile(u"Bl"_qs)));
        // The current name is still Blog, since the draft name never became a profile.
        QCOMPARE(content(currentFile()), QByteArray("Blog"));
        QVERIFY(!m->NameField()->isReadOnly());
        QCOMPARE(m->NameField()->text(), u"Bl"_qs);
        QCOMPARE(m->CurrentSetting, QString());
        // The menu still lists only Blog, and nothing is selected in it.
        QCOMPARE(m->SettingsMenu()->count(), 1);
        QCOMPARE(m->SettingsMenu()->currentIndex(), -1);
        QCOMPARE(dialogs.messages, QStringList());
    }

    void close_withNoProfileWritesNothing() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"A"_qs);
        m->SaveButton_Action();
        // After New there is no current profile, so the title typed next belongs to none.
        m->NewButton_Action();
        m->TitleField()->setText(u"x"_qs);
        // A's item as the save left it; the close must not overwrite it with the title typed after
        // New.
        const QByteArray before = content(editingItemFile(u"A"_qs));
        m->Event_Close();
        QCOMPARE(content(editingItemFile(u"A"_qs)), before);
        // No item is written for the profile that was never made.
        QCOMPARE(QDir(prefs() + u"/editingitems"_qs).entryList(QDir::Files), QStringList{u"A"_qs});
        QCOMPARE(content(currentFile()), QByteArray("A"));
    }

    void save_withAnEmptyNameWritesNothing() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        // An empty name saves nothing, yet the name field is locked and Delete enabled as after
        // any save.
        m->SaveButton_Action();
        QVERIFY(!QFileInfo::exists(prefs() + u"/preferences"_qs));
        QVERIFY(!QFileInfo::exists(currentFile()));
        QVERIFY(!QFileInfo::exists(editorPrefsFile()));
        QVERIFY(m->NameField()->isReadOnly());
        QVERIFY(m->DeleteButton()->isEnabled());
        // With no name there is nothing to remove and nothing is asked.
        m->DeleteButton_Action();
        QCOMPARE(dialogs.questions, QStringList());
        // New is what unlocks the name field again.
        m->NewButton_Action();
        QVERIFY(!m->NameField()->isReadOnly());
        QCOMPARE(dialogs.messages, QStringList());
    }

    void newThenSave_keepsTheFirstProfile() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"b first"_qs);
        m->SaveButton_Action();
        // A listed row and a cached entry, so the check after New shows both emptied.
        m->EntriesRows()->appendRow({u"1"_qs, u"t"_qs, u"d"_qs, u"b"_qs, u"p"_qs, u"Draft"_qs},
                                    QPixmap());
        m->EntriesById.emplace();
        m->EntriesById->insert(u"1"_qs, QByteArrayLiteral("{}"));

        m->NewButton_Action();
        QCOMPARE(m->NameField()->text(), QString());
        QCOMPARE(m->windowTitle(), QString());
        QVERIFY(!m->NameField()->isReadOnly());
        // New resets the limit to its default of 500 and clears the login fields.
        QCOMPARE(m->LimitField()->text(), u"500"_qs);
        QCOMPARE(m->APIField()->text(), QString());
        QCOMPARE(m->PasswordField()->text(), QString());
        // The admin address is kept from the profile left, and the next save writes it into the
        // new profile's file.
        QCOMPARE(m->CGIField()->text(), u"http://h/mt.cgi"_qs);
        QVERIFY(m->CurrentSetting.isEmpty());
        QCOMPARE(m->EntriesRows()->rowCount(), 0);
        QVERIFY(m->EntriesById && m->EntriesById->isEmpty());
        QCOMPARE(content(currentFile()), QByteArray("b first"));

        m->NameField()->setText(u"A second"_qs);
        m->UsernameField()->setText(u"other"_qs);
        m->SaveButton_Action();
        // The first profile's file keeps its own user, melody, though the field now shows another.
        QCOMPARE(jsonFile(profileFile(u"b first"_qs)).value(u"username"), QJsonValue(u"melody"_qs));
        QCOMPARE(jsonFile(profileFile(u"A second"_qs)).value(u"admin"),
                 QJsonValue(u"http://h/mt.cgi"_qs));
        QCOMPARE(content(currentFile()), QByteArray("A second"));
        // By name, letter case aside.
        QCOMPARE(menuItems(*m), (QStringList{u"A second"_qs, u"b first"_qs}));
        QCOMPARE(m->windowTitle(), u"A second"_qs);

        // Back to the first from the menu; then choosing the current one does nothing.
        choose(*m, u"b first"_qs);
        QCOMPARE(m->UsernameField()->text(), u"melody"_qs);
        QCOMPARE(content(currentFile()), QByteArray("b first"));
        m->APIField()->setText(u"unsaved"_qs);
        // The current profile chosen again is not reloaded, so the unsaved API text stays in its
        // field.
        choose(*m, u"b first"_qs);
        QCOMPARE(m->APIField()->text(), u"unsaved"_qs);
    }

    void save_underANewNameRenamesTheProfile() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"Old"_qs);
        m->SaveButton_Action();
        writeEditingItem(u"Old"_qs, u"kept"_qs, u"0"_qs, u"Draft"_qs);
        writeFile(prefs() + u"/cache/Old"_qs, "{}");

        // The name field is locked after a save; it is unlocked here by hand to type a new name.
        m->NameField()->setReadOnly(false);
        m->NameField()->setText(u"New"_qs);
        m->SaveButton_Action();
        // Saving under a new name removes the old profile file, while the old Editor item and the
        // old cache stay on disk.
        QVERIFY(!QFileInfo::exists(profileFile(u"Old"_qs)));
        QCOMPARE(jsonFile(profileFile(u"New"_qs)).value(u"api"), QJsonValue(u"http://h/api"_qs));
        QVERIFY(QFileInfo::exists(editingItemFile(u"Old"_qs)));
        QVERIFY(QFileInfo::exists(prefs() + u"/cache/Old"_qs));
        QCOMPARE(content(currentFile()), QByteArray("New"));
        QCOMPARE(m->CurrentSetting, u"New"_qs);
        // The menu lists only the new name, as there is no longer a file under the old one.
        QCOMPARE(menuItems(*m), QStringList{u"New"_qs});
    }

    // Three profiles sorted without case give Alpha, beta and zeta; deleting beta, the current
    // one, makes the first one left, Alpha, current.
    void delete_makesTheFirstProfileLeftCurrent() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"zeta"_qs, u"http://z"_qs);
        m->SaveButton_Action();
        m->NewButton_Action();
        typeProfile(*m, u"Alpha"_qs, u"http://a"_qs);
        m->SaveButton_Action();
        m->NewButton_Action();
        typeProfile(*m, u"beta"_qs, u"http://b"_qs);
        m->SaveButton_Action();
        // An item left for Alpha, which the switch after the deletion must bring back.
        writeEditingItem(u"Alpha"_qs, u"Alpha's entry"_qs, u"7"_qs, u"Draft"_qs);
        // The Settings tab is shown before the deletion; becoming current must then show the
        // Entries panel.
        m->MainTab()->setCurrentIndex(Main::SettingsPanel);

        // Cancelled: nothing happens.
        dialogs.confirmAnswers.enqueue(0);
        m->DeleteButton_Action();
        QVERIFY(QFileInfo::exists(profileFile(u"beta"_qs)));

        dialogs.confirmAnswers.enqueue(1);
        m->DeleteButton_Action();
        // Asked once per Delete, both with the same question and an empty explanation.
        QCOMPARE(dialogs.questions,
                 QStringList(2, u"Are you sure you want to remove this setting?"_qs));
        QCOMPARE(dialogs.explanations, QStringList(2, QString()));
        QVERIFY(!QFileInfo::exists(profileFile(u"beta"_qs)));
        QCOMPARE(content(currentFile()), QByteArray("Alpha"));
        QCOMPARE(m->NameField()->text(), u"Alpha"_qs);
        QCOMPARE(m->APIField()->text(), u"http://a"_qs);
        QCOMPARE(menuItems(*m), (QStringList{u"Alpha"_qs, u"zeta"_qs}));
        // Alpha's restore opens the Entries panel and its saved item, whose id 7 turns the post
        // button into Update.
        QCOMPARE(m->MainTab()->currentIndex(), int(Main::EntriesPanel));
        QCOMPARE(m->TitleField()->text(), u"Alpha's entry"_qs);
        QCOMPARE(m->PostButton()->text(), u"Update"_qs);
    }

    // The last profile deleted: the tab is emptied, the menu still lists the name, and
    // choosing it brings back only what is left under that name.
    void delete_theLastThenChooseItFromTheMenu() {
        // Deleting the only profile leaves the fields at their defaults and no current name.
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"Only"_qs);
        m->SaveButton_Action();
        m->EntriesRows()->appendRow({u"1"_qs, u"t"_qs, u"d"_qs, u"b"_qs, u"p"_qs, u"Draft"_qs},
                                    QPixmap());

        dialogs.confirmAnswers.enqueue(1);
        m->DeleteButton_Action();
        QVERIFY(!QFileInfo::exists(profileFile(u"Only"_qs)));
        QVERIFY(!QFileInfo::exists(currentFile()));
        QCOMPARE(m->EntriesRows()->rowCount(), 0);
        // Each login field is emptied, while the limit and admin address below keep their
        // defaults.
        for (const QLineEdit *field : {m->NameField(), m->APIField(), m->UsernameField(),
                                       m->PasswordField(), m->VersionField(), m->BlogIDField()})
            QCOMPARE(field->text(), QString());
        QCOMPARE(m->LimitField()->text(), u"500"_qs);
        QCOMPARE(m->CGIField()->text(), u"http://h/mt.cgi"_qs);
        QVERIFY(m->CurrentSetting.isEmpty());
        QVERIFY(!m->NameField()->isReadOnly());
        QVERIFY(m->DeleteButton()->isEnabled());
        // The menu is not rebuilt after this deletion, so it still shows the deleted name.
        QCOMPARE(menuItems(*m), QStringList{u"Only"_qs});

        // An item placed under the deleted name, found again when the name is chosen below.
        writeEditingItem(u"Only"_qs, u"left behind"_qs, u"0"_qs, u"Future"_qs);
        m->MainTab()->setCurrentIndex(Main::SettingsPanel);
        choose(*m, u"Only"_qs);
        QCOMPARE(content(currentFile()), QByteArray("Only"));
        QCOMPARE(m->NameField()->text(), u"Only"_qs);
        // No profile file remains, so the API field stays empty; only the item and the current
        // name come back.
        QCOMPARE(m->APIField()->text(), QString());
        QCOMPARE(m->MainTab()->currentIndex(), int(Main::EntriesPanel));
        // Choosing rebuilds the menu from the profile files, and none is left.
        QCOMPARE(m->SettingsMenu()->count(), 0);
        QCOMPARE(m->TitleField()->text(), u"left behind"_qs);
        // Index 2 stands for the Future status saved in the item; its id 0 keeps the post button
        // at Send.
        QCOMPARE(m->StatusMenu()->currentIndex(), 2);
        QCOMPARE(m->PostButton()->text(), u"Send"_qs);
    }

    // Whenever the current profile changes, an entry id it did not save itself is let go of:
    // it names an entry of the profile left, and on this profile's server the same id may be
    // someone else's entry. The text stays, and goes out as a new entry.
    void profileChange_letsGoOfAnEntryItDidNotSave_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("switch to a profile with no saved Editor tab") << u"switch"_qs;
        QTest::newRow("New") << u"new"_qs;
        QTest::newRow("delete, another profile left") << u"delete"_qs;
        QTest::newRow("delete the last profile") << u"delete last"_qs;
    }
    void profileChange_letsGoOfAnEntryItDidNotSave() {
        QFETCH(QString, change);
        ServerWindow w;
        // An entry on this test's server, whose id the item of profile one carries, although one's
        // profile points at another server.
        const qint64 theirs =
            w.server.addEntry(entry(u"Someone else's"_qs, u"theirs"_qs, u"Publish"_qs));
        // Profile "one" is on another server, where the entry open has the same id.
        writeFile(profileFile(u"one"_qs),
                  api::connectionProfileText({u"http://127.0.0.1:9/other"_qs, u"u"_qs, u"p"_qs,
                                              u"v4"_qs, u"500"_qs, u"1"_qs, std::nullopt})
                      .toUtf8());
        // Without a second profile, deleting one leaves none, which is the last row's case.
        if (change != u"delete last")
            writeFile(profileFile(u"two"_qs),
                      api::connectionProfileText({w.server.apiUrl(), u"melody"_qs, u"Nelson"_qs,
                                                  u"v4"_qs, u"500"_qs, u"1"_qs, std::nullopt})
                          .toUtf8());
        writeFile(currentFile(), "one");
        writeEditingItem(u"one"_qs, u"One's entry"_qs, QString::number(theirs), u"Publish"_qs);
        // The first window is dropped and a new one opened, so that the restore reads the files
        // just written.
        w.window.reset();
        w.window = openWindow();
        Main &m = w.main();
        // Before the change the restored id makes Update, which would replace the other user's
        // entry.
        QCOMPARE(m.PostButton()->text(), u"Update"_qs);

        if (change == u"switch") {
            choose(m, u"two"_qs);
        } else if (change == u"new") {
            m.NewButton_Action();
        } else {
            w.dialogs.confirmAnswers.enqueue(1);
            m.DeleteButton_Action();
        }
        QCOMPARE(m.TitleField()->text(), u"One's entry"_qs);
        // Id 0 is the one a new entry goes out under, as Send on the post button shows.
        QCOMPARE(m.EditEntryId, u"0"_qs);
        QCOMPARE(m.PostButton()->text(), u"Send"_qs);

        // After New or the last deletion no profile fills the login fields, so they are typed by
        // hand for the send.
        if (change == u"new" || change == u"delete last") {
            m.APIField()->setText(w.server.apiUrl());
            m.VersionField()->setText(u"v4"_qs);
            m.BlogIDField()->setText(u"1"_qs);
            m.UsernameField()->setText(u"melody"_qs);
            m.PasswordField()->setText(u"Nelson"_qs);
        }
        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        // One login and one new entry: the entry holding that id on the server keeps its own
        // title.
        QCOMPARE(w.server.seen(), (QStringList{u"POST authentication"_qs, u"POST entries"_qs}));
        QCOMPARE(w.server.entry(theirs)->title, u"Someone else's"_qs);
        QCOMPARE(w.server.entries().first().title, u"One's entry"_qs);
    }

    // A switch, or New, keeps the Editor tab of the profile left as the close does, so choosing
    // it again brings back what was typed there.
    void switch_keepsTheEditorTabOfTheProfileLeft_data() {
        QTest::addColumn<bool>("byNew");
        QTest::newRow("switch") << false;
        QTest::newRow("New") << true;
    }
    void switch_keepsTheEditorTabOfTheProfileLeft() {
        QFETCH(bool, byNew);
        TempHome home;
        FakeDialogs dialogs;
        // Two profiles with no values, enough for the menu to list both.
        for (const QString &name : {u"A"_qs, u"B"_qs})
            writeFile(profileFile(name), api::connectionProfileText({}).toUtf8());
        writeFile(currentFile(), "A");
        writeEditingItem(u"A"_qs, u"A's entry"_qs, u"7"_qs, u"Publish"_qs);
        writeEditingItem(u"B"_qs, u"B's entry"_qs, u"9"_qs, u"Draft"_qs);
        auto m = openWindow();
        const QString body = u"<p>typed</p>\n\nsecond line"_qs;
        m->TitleField()->setText(u"typed in A"_qs);
        m->BodyArea()->setPlainText(body);

        // Both New and a switch must write A's item before anything else changes the tab.
        if (byNew) {
            m->NewButton_Action();
        } else {
            choose(*m, u"B"_qs);
            QCOMPARE(m->TitleField()->text(), u"B's entry"_qs);
        }
        // Written with A's own permalink, id and status, which the typing left as they were
        // restored.
        QCOMPARE(
            content(editingItemFile(u"A"_qs)),
            api::editingItemText({u"typed in A"_qs, body, u"http://p/1"_qs, u"7"_qs, u"Publish"_qs})
                .toUtf8());

        // Going back to A reads the item just written, so what was typed and the id 7 return.
        choose(*m, u"A"_qs);
        QCOMPARE(m->TitleField()->text(), u"typed in A"_qs);
        QCOMPARE(editor::plainText(*m->BodyArea()->document()), body);
        QCOMPARE(m->EditEntryId, u"7"_qs);
        QCOMPARE(m->CurrentStatus, u"Publish"_qs);
        QCOMPARE(m->PostButton()->text(), u"Update"_qs);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // A switch changes whose login a token is: the next Send or Reload logs in with the new
    // profile's values first, so an entry is made by the new profile's user, and the token of
    // one server never reaches another.
    void switch_logsInAsTheNewProfile_data() {
        QTest::addColumn<bool>("otherServer");
        QTest::addColumn<QString>("action"); // "send" (after New Post) or "reload"
        QTest::newRow("to another server, then Send") << true << u"send"_qs;
        QTest::newRow("to another server, then Reload") << true << u"reload"_qs;
        QTest::newRow("to another user, then Send") << false << u"send"_qs;
    }
    void switch_logsInAsTheNewProfile() {
        QFETCH(bool, otherServer);
        QFETCH(QString, action);
        TempHome home;
        FakeDialogs dialogs;
        TestServer first;
        TestServer second;
        // The first server knows both users; the second knows only tester.
        first.setUser(u"plain"_qs, u"pw one"_qs);
        first.addUser(u"tester"_qs, u"pw two"_qs);
        second.setUser(u"tester"_qs, u"pw two"_qs);
        // With otherServer false both profiles point to the first server, so only the user
        // changes.
        TestServer &target = otherServer ? second : first;
        target.addEntry(entry(u"Listed"_qs, u"b"_qs));
        const auto profile = [](const TestServer &server, const QString &user,
                                const QString &password) {
            return api::connectionProfileText(
                       {server.apiUrl(), user, password, u"v4"_qs, u"500"_qs, u"1"_qs, {}})
                .toUtf8();
        };
        writeFile(profileFile(u"plainuser"_qs), profile(first, u"plain"_qs, u"pw one"_qs));
        writeFile(profileFile(u"local"_qs), profile(target, u"tester"_qs, u"pw two"_qs));
        writeFile(currentFile(), "plainuser");
        // A window closed by an earlier test has held back every later request of the run.
        api::resetAbortForTests();
        // With no token left from earlier tests, the first Reload must log in as plainuser.
        App::instance()->AccessToken.clear();
        auto m = openWindow();
        m->ReloadButton_Action();
        QCOMPARE(dialogs.messages, QStringList());
        // The token plainuser got, which no request after the switch may carry.
        const QString plainToken = first.lastToken();
        QVERIFY(!plainToken.isEmpty());
        // Cleared so that the requests checked below are only those after the switch.
        first.clearRequests();

        choose(*m, u"local"_qs);
        // The switch has loaded local's values into the fields.
        QCOMPARE(m->UsernameField()->text(), u"tester"_qs);
        if (action == u"send") {
            // ClearButton is New Post: the sent entry is a new one rather than an update.
            m->ClearButton_Action();
            m->TitleField()->setText(u"By tester"_qs);
            m->PostButton_Action();
        } else {
            m->ReloadButton_Action();
        }
        // No token is left from this test's servers for the tests that follow.
        App::instance()->AccessToken.clear();
        QCOMPARE(dialogs.messages, QStringList());
        // A login first, then the action itself: a token from before the switch is not reused.
        QCOMPARE(target.seen(),
                 (QStringList{u"POST authentication"_qs,
                              action == u"send" ? u"POST entries"_qs : u"GET entries"_qs}));
        // The first request, the login, is made as the new profile's user.
        QCOMPARE(target.requests().first().field(u"username"_qs), u"tester"_qs);
        QVERIFY(!carriedToken(target, plainToken));
        if (otherServer)
            QCOMPARE(first.seen(), QStringList());
        if (action == u"send") {
            QCOMPARE(target.entries().first().title, u"By tester"_qs);
            QCOMPARE(target.authorOf(target.entries().first().id), u"tester"_qs);
        } else {
            // The Reload, as tester, lists the one entry of the target server.
            QCOMPARE(m->EntriesRows()->rowCount(), 1);
        }
    }

    // What the preferences folder holds beyond our own files, or holds damaged, never ends the
    // program: a damaged file counts as a missing one.
    void restore_missingOrDamagedFiles_data() {
        QTest::addColumn<QByteArray>("profile"); // null: no file
        QTest::addColumn<QByteArray>("item");    // null: no file
        QTest::addColumn<bool>("profileRead");
        QTest::addColumn<bool>("itemRead");
        // A complete profile, with the slashes of its addresses escaped as JSON allows.
        const QByteArray good =
            R"({"api":"http:\/\/x","username":"u","password":"p","version":"v2","limit":"9","blogId":"4","admin":"http:\/\/x\/mt.cgi"})";
        const QByteArray item =
            R"({"title":"T","body":"B","permalink":"","id":"0","status":"Draft"})";
        QTest::newRow("profile file missing") << QByteArray() << item << false << true;
        QTest::newRow("profile not JSON") << QByteArray("api=http://x") << item << false << true;
        QTest::newRow("profile empty") << QByteArray("") << item << false << true;
        QTest::newRow("profile an array") << QByteArray("[1]") << item << false << true;
        QTest::newRow("profile lacks blogId")
            << QByteArray(R"({"api":"a","username":"u","password":"p","version":"v","limit":"1"})")
            << item << false << true;
        // Limit and blogId as numbers rather than strings, and no admin key: still read, with the
        // numbers shown as text.
        QTest::newRow("profile with numbers")
            << QByteArray(
                   R"({"api":"http:\/\/x","username":"u","password":"p","version":"v2","limit":9,"blogId":4})")
            << item << true << true;
        // A byte-order mark that an editor put before the JSON.
        QTest::newRow("profile and item after a byte-order mark")
            << "\xEF\xBB\xBF" + good << "\xEF\xBB\xBF" + item << true << true;
        // A cut-off item: the profile is read, and the item counts as missing.
        QTest::newRow("item not JSON") << good << QByteArray("{\"title\":") << true << false;
        QTest::newRow("item lacks status")
            << good << QByteArray(R"({"title":"T","body":"B","permalink":"","id":"0"})") << true
            << false;
    }
    void restore_missingOrDamagedFiles() {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, item);
        QFETCH(bool, profileRead);
        QFETCH(bool, itemRead);
        TempHome home;
        FakeDialogs dialogs;
        writeFile(currentFile(), "Blog");
        if (!profile.isNull())
            writeFile(profileFile(u"Blog"_qs), profile);
        if (!item.isNull())
            writeFile(editingItemFile(u"Blog"_qs), item);

        // Built by hand so that fields can be set before the restore; what a missing or damaged
        // file leaves shows up as these values.
        auto m = std::make_unique<Main>();
        m->show();
        m->CGIField()->setText(u"before"_qs);
        m->TitleField()->setText(u"before"_qs);
        m->Event_Open();

        // The name is restored whatever the files hold.
        QCOMPARE(m->NameField()->text(), u"Blog"_qs);
        QVERIFY(m->NameField()->isReadOnly());
        QCOMPARE(m->CurrentSetting, u"Blog"_qs);
        QCOMPARE(m->MainTab()->currentIndex(), int(Main::EntriesPanel));
        QCOMPARE(m->DeleteButton()->isEnabled(), profileRead);
        // An unread profile leaves the default limit of 500 and an empty blog id.
        QCOMPARE(m->LimitField()->text(), profileRead ? u"9"_qs : u"500"_qs);
        QCOMPARE(m->BlogIDField()->text(), profileRead ? u"4"_qs : QString());
        // A profile without "admin" leaves the field as it was.
        QCOMPARE(m->CGIField()->text(),
                 profile.contains("admin") && profileRead ? u"http://x/mt.cgi"_qs : u"before"_qs);
        // An unread item leaves the title as it was before the restore.
        QCOMPARE(m->TitleField()->text(), itemRead ? u"T"_qs : u"before"_qs);
        QCOMPARE(dialogs.messages, QStringList());
        // Opening never rewrites the file it read, damaged or not.
        if (!profile.isNull())
            QCOMPARE(content(profileFile(u"Blog"_qs)), profile);

        // The next save writes what the fields hold, "admin" included.
        m->Event_Close();
        QCOMPARE(jsonFile(profileFile(u"Blog"_qs)).value(u"admin"),
                 QJsonValue(profile.contains("admin") && profileRead ? u"http://x/mt.cgi"_qs
                                                                     : u"before"_qs));
    }

    // A name becomes a file name in three folders: one that would leave its folder or hide
    // in it is refused, and nothing is written.
    void save_refusesNamesThatAreNoFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << u"a/b"_qs;
        // Both dot names would name the folder itself or its parent rather than a file.
        QTest::newRow("up") << u".."_qs;
        QTest::newRow("dot") << u"."_qs;
        QTest::newRow("leading dot") << u".hidden"_qs;
        // Would write above the preferences folder, into the home, which the listing of the whole
        // home checks.
        QTest::newRow("climbing") << u"../../outside"_qs;
        // Built from a string literal holding a NUL between a and b.
        QTest::newRow("NUL") << QString(u"a\0b"_qs);
    }
    void save_refusesNamesThatAreNoFileNames() {
        QFETCH(QString, name);
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        // Every entry under the home, hidden ones included, at any depth and sorted, so a file
        // written anywhere, even outside the app's folders, changes the list.
        const auto everything = [&home] {
            QStringList all;
            QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                all << it.next();
            all.sort();
            return all;
        };
        const QStringList before = everything();
        typeProfile(*m, name);
        m->SaveButton_Action();
        // Only the refusal message is shown, and no other dialog.
        QCOMPARE(dialogs.messages, QStringList{kRefused});
        QVERIFY(!m->NameField()->isReadOnly());
        // A refused name keeps the field editable and Delete disabled, unlike the empty name.
        QVERIFY(!m->DeleteButton()->isEnabled());
        QVERIFY(!QFileInfo::exists(prefs() + u"/preferences"_qs));
        QVERIFY(!QFileInfo::exists(currentFile()));
        QVERIFY(!QFileInfo::exists(editorPrefsFile()));

        // Closing with it says nothing more and writes nothing either.
        m->TitleField()->setText(u"x"_qs);
        m->Event_Close();
        // The close shows no second message for the same refused name.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(everything(), before);
        // The preferences folder, made at the start, stays empty.
        QCOMPARE(QDir(prefs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void save_keepsAnyOtherNameAsTyped() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        // Leading and trailing spaces, a colon, Japanese, wildcards, a backslash and a tilde are
        // all kept, since only a leading dot and a slash are refused.
        const QString name = u" My blog: 日本 *?\\ ~ "_qs;
        typeProfile(*m, name);
        m->SaveButton_Action();
        QCOMPARE(dialogs.messages, QStringList());
        QVERIFY(QFileInfo(profileFile(name)).isFile());
        // The current name is written as the UTF-8 bytes of the name, spaces included.
        QCOMPARE(content(currentFile()), name.toUtf8());
        m->Event_Close();
        QVERIFY(QFileInfo(editingItemFile(name)).isFile());
        // The first window is deleted before the second opens, so that the second restores from
        // the files alone.
        m.reset();
        m = openWindow();
        QCOMPARE(m->CurrentSetting, name);
        QCOMPARE(m->UsernameField()->text(), u"melody"_qs);
    }

    // The title bar shows the name as typed, also where it holds the window's own mark for
    // unsaved changes.
    void windowTitle_showsTheNameAsItIs_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"My blog"_qs;
        // Qt treats [*] in a widget's title as the place for the modified mark, and [*][*] as a
        // literal [*]; the rows check the title reaches the window system unchanged either way.
        QTest::newRow("mark inside") << u"Notes [*] draft"_qs;
        QTest::newRow("mark alone") << u"[*]"_qs;
        QTest::newRow("doubled mark") << u"a[*][*]b"_qs;
        QTest::newRow("two marks apart") << u"[*]x[*]"_qs;
    }
    void windowTitle_showsTheNameAsItIs() {
        QFETCH(QString, name);
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        m->NameField()->setText(name);
        // Read from the window handle, where the title has gone through the mark's handling.
        QCOMPARE(m->windowHandle()->title(), name);
        // With the mark on, a [*] taken as the placeholder would show as a mark or vanish; the
        // title must still equal the name.
        m->setWindowModified(true);
        QCOMPARE(m->windowHandle()->title(), name);
    }

    // A profile named with a leading U+FEFF comes back as saved, its password and Editor tab
    // with it, and the close writes no second profile of the name without it.
    void leadingFeff_savedClosedReopenedAsItWas() {
        TempHome home;
        FakeDialogs dialogs;
        const QString name = u"\ufeffBlog"_qs;
        {
            auto m = openWindow();
            typeProfile(*m, name);
            // A password, title and body that each start with U+FEFF, which a reading that drops a
            // byte-order mark would lose.
            m->PasswordField()->setText(u"\ufeffpw"_qs);
            m->SaveButton_Action();
            m->TitleField()->setText(u"\ufeffTitle"_qs);
            m->BodyArea()->setPlainText(u"\ufeffBody"_qs);
            m->Event_Close();
        }
        // Two rounds: the second reads files that the first reopened window wrote, so a loss at
        // writing shows too.
        for (int run = 0; run < 2; ++run) {
            auto m = openWindow();
            QCOMPARE(m->CurrentSetting, name);
            QCOMPARE(m->NameField()->text(), name);
            QCOMPARE(menuItems(*m), QStringList{name});
            QCOMPARE(m->PasswordField()->text(), u"\ufeffpw"_qs);
            QCOMPARE(m->TitleField()->text(), u"\ufeffTitle"_qs);
            QCOMPARE(editor::plainText(*m->BodyArea()->document()), u"\ufeffBody"_qs);
            m->Event_Close();
        }
        // Hidden entries included; exactly one file, so no second profile was written under the
        // name without U+FEFF.
        QCOMPARE(QDir(prefs() + u"/preferences"_qs).entryList(QDir::Files | QDir::Hidden),
                 QStringList{name});
        QCOMPARE(dialogs.messages, QStringList());
    }

    // QSaveFile writes beside the file and renames: a write that fails half way leaves the
    // old file as it was. The file size limit makes the write fail even for root.
    void save_aFailedWriteLeavesTheOldFile() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"Blog"_qs);
        m->SaveButton_Action();
        const QByteArray before = content(profileFile(u"Blog"_qs));

        m->PasswordField()->setText(u"a much longer password than before"_qs);
        // The current limits, restored after the save.
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // A limit of 16 bytes, which the longer profile's JSON exceeds, so the write fails part
        // way.
        const rlimit small{16, limit.rlim_max};
        // Going past the limit raises SIGXFSZ, which would end the process; ignored, the write
        // returns an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        m->SaveButton_Action();
        // Restored before any check, so that a failed check does not leave the limit in place for
        // later writes.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(content(profileFile(u"Blog"_qs)), before);
        // The failed save shows the app's general error message once.
        QCOMPARE(dialogs.messages, QStringList{u"An error occurs."_qs});
        // Hidden files included, so a temporary file left beside the profile would show up here.
        QCOMPARE(QDir(prefs() + u"/preferences"_qs).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"Blog"_qs});
    }

    // A profile file that cannot be written (a name too long for the file system) leaves the
    // window as it was, so that the name can still be corrected.
    void save_aProfileThatCannotBeWrittenLeavesTheWindowAsItWas() {
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"A"_qs);
        m->SaveButton_Action();
        m->NewButton_Action();
        // 300 characters, more than the 255 bytes a file name may have on common Linux file
        // systems.
        const QString tooLong(300, u'x');
        typeProfile(*m, tooLong);
        m->SaveButton_Action();

        QCOMPARE(dialogs.messages, QStringList{u"An error occurs."_qs});
        QCOMPARE(m->NameField()->text(), tooLong);
        QVERIFY(!m->NameField()->isReadOnly());
        // No current profile, the state left by New, since the failed save changed nothing.
        QCOMPARE(m->CurrentSetting, QString());
        QCOMPARE(menuItems(*m), QStringList{u"A"_qs});
        // The current name stays A: a profile that was not written is never made current.
        QCOMPARE(content(currentFile()), QByteArray("A"));
        QCOMPARE(QDir(prefs() + u"/preferences"_qs).entryList(QDir::Files), QStringList{u"A"_qs});
    }

    // At close the profile, the current name, the editor settings and the Editor tab are each
    // written on their own: a profile file that cannot be written keeps none of the others
    // from the disk.
    void close_writesEachFileOnItsOwn_data() {
        // Either a new name too long for a file, or a folder put where the current profile's file
        // goes.
        QTest::addColumn<bool>("current"); // the profile that cannot be written is the current one
        QTest::newRow("a new name too long for a file") << false;
        QTest::newRow("a folder where the current profile's file goes") << true;
    }
    void close_writesEachFileOnItsOwn() {
        QFETCH(bool, current);
        TempHome home;
        FakeDialogs dialogs;
        auto m = openWindow();
        typeProfile(*m, u"A"_qs);
        m->SaveButton_Action();
        if (current) {
            QVERIFY(QFile::remove(profileFile(u"A"_qs)));
            // A folder in place of A's file makes every write of A's profile fail.
            QVERIFY(QDir().mkdir(profileFile(u"A"_qs)));
        } else {
            m->NewButton_Action();
            typeProfile(*m, QString(300, u'x'));
        }
        m->ExtensionField()->setText(u"txt"_qs);
        m->TitleField()->setText(u"Unsent"_qs);
        m->Event_Close();

        // No editor path, txt, and status 0, which is written as Draft, with an unchecked Markdown
        // flag.
        QCOMPARE(content(editorPrefsFile()), QByteArray("\ntxt\nDraft\n0\n"));
        QCOMPARE(content(currentFile()), QByteArray("A"));
        // New kept A's Editor tab as it was then; the close writes none for no profile.
        const QStringList items = QDir(prefs() + u"/editingitems"_qs).entryList(QDir::Files);
        // Only A has an item: the profile whose file failed gets none.
        QCOMPARE(items, QStringList{u"A"_qs});
        QCOMPARE(api::parseEditingItem(QString::fromUtf8(content(editingItemFile(u"A"_qs))))->title,
                 current ? u"Unsent"_qs : QString());
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The menu's order, which also picks the profile that follows a deletion.
    void profileNames_listFilesByNameWithoutHiddenOnes() {
        TempHome home;
        // Dot names are left out, and so is the folder made just below, as only files are listed.
        for (const char *name : {"b", "B", "a", ".hidden", "Zed", "\u00e9t\u00e9"})
            writeFile(profileFile(QString::fromUtf8(name)), "{}");
        QVERIFY(QDir().mkpath(profileFile(u"folder"_qs)));
        // Sorted without case and with B before b; the accented name comes after Zed.
        QCOMPARE(api::profileNames(prefs()),
                 (QStringList{u"a"_qs, u"B"_qs, u"b"_qs, u"Zed"_qs, u"\u00e9t\u00e9"_qs}));
        // A folder that does not exist lists no names.
        QCOMPARE(api::profileNames(home.path() + u"/nowhere"_qs), QStringList());
    }

    // Each row gives the file's text and what the External Editor tab should show after the
    // restore.
    void editorPrefs_readAtOpen_data() {
        QTest::addColumn<QString>("text"); // "@" stands for an existing editor's path
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("editorName");
        QTest::newRow("four lines")
            << u"@\ntxt\nPublish\n1\n"_qs << u"@"_qs << u"txt"_qs << 1 << true << u"editor"_qs;
        // Written with no status selected: the flag on line 3 is no status word, and line 4
        // reads as empty.
        QTest::newRow("three lines")
            << u"@\nhtml\n1\n"_qs << u"@"_qs << u"html"_qs << 0 << false << u"editor"_qs;
        // An empty second line gives an empty extension, with the rest still read in place.
        QTest::newRow("empty extension")
            << u"@\n\nFuture\n0\n"_qs << u"@"_qs << QString() << 2 << false << u"editor"_qs;
        QTest::newRow("no editor")
            << u"\nmd\nDraft\n0\n"_qs << QString() << u"md"_qs << 0 << false << QString();
        // A path that is not there empties both the field and the editor's name, while the
        // Markdown flag is still read.
        QTest::newRow("editor since removed") << u"/nowhere/gone.app\nmd\nDraft\n1\n"_qs
                                              << QString() << u"md"_qs << 0 << true << QString();
        // A single line with no line end gives the path alone; the other values take their
        // defaults.
        QTest::newRow("one line, no line end")
            << u"@"_qs << u"@"_qs << QString() << 0 << false << u"editor"_qs;
    }
    void editorPrefs_readAtOpen() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, extension);
        QFETCH(int, status);
        QFETCH(bool, markdown);
        QFETCH(QString, editorName);
        TempHome home;
        const QString editor = home.path() + u"/editor"_qs;
        // The editor file exists but is not executable; existence is what the restore checks.
        writeFile(editor, "#!/bin/sh\n");
        // Each @ becomes the editor's real path, so the row data can be written without knowing
        // the home.
        writeFile(editorPrefsFile(), text.replace(u'@', editor).toUtf8());
        auto m = openWindow();
        QCOMPARE(m->ExternalEditorField()->text(), field.replace(u'@', editor));
        QCOMPARE(m->ExtensionField()->text(), extension);
        QCOMPARE(m->EditorStatusMenu()->currentIndex(), status);
        QCOMPARE(m->MarkdownCheck()->isChecked(), markdown);
        QCOMPARE(m->EditorName, editorName);
    }

    void saveEditorButton_writesTheLines_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("text");
        QTest::newRow("all four") << 1 << true << u"md"_qs << u"/usr/bin/vi\nmd\nPublish\n1\n"_qs;
        // With no status selected, the status line is left out and only three lines are written.
        QTest::newRow("no status selected")
            << -1 << false << u"txt"_qs << u"/usr/bin/vi\ntxt\n0\n"_qs;
        QTest::newRow("empty extension")
            << 0 << false << QString() << u"/usr/bin/vi\n\nDraft\n0\n"_qs;
    }
    void saveEditorButton_writesTheLines() {
        QFETCH(int, status);
        QFETCH(bool, markdown);
        QFETCH(QString, extension);
        QFETCH(QString, text);
        TempHome home;
        FakeDialogs dialogs;
        // A window never opened, so the prefs folder does not exist before the save: the save
        // itself must make it owner-only.
        Main m;
        m.ExternalEditorField()->setText(u"/usr/bin/vi"_qs);
        m.ExtensionField()->setText(extension);
        m.EditorStatusMenu()->setCurrentIndex(status);
        m.MarkdownCheck()->setChecked(markdown);
        m.SaveEditorButton_Action();
        QCOMPARE(content(editorPrefsFile()), text.toUtf8());
        QCOMPARE(modeOf(prefs()), kOwnerOnlyFolder);
        QCOMPARE(modeOf(editorPrefsFile()), kOwnerOnlyFile);
        // Nothing else is written.
        QCOMPARE(QDir(prefs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"tessaline.editor.prefs"_qs});
        QCOMPARE(dialogs.messages, QStringList());
    }

    void editorSelect_keepsWhatExists_data() {
        QTest::addColumn<QString>("picked"); // "@": the temporary home
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editorName");
        QTest::newRow("bundle with a slash")
            << u"@/Writer.app/"_qs << u"@/Writer.app"_qs << u"Writer.app"_qs;
        // Only one trailing slash is dropped, so two leave one.
        QTest::newRow("two slashes keep one")
            << u"@/Writer.app//"_qs << u"@/Writer.app/"_qs << u"Writer.app"_qs;
        QTest::newRow("program") << u"@/bin/writer"_qs << u"@/bin/writer"_qs << u"writer"_qs;
        // The earlier editor stays on offer by its name.
        QTest::newRow("missing") << u"@/Gone.app/"_qs << QString() << u"Earlier"_qs;
        // A cancelled picker changes neither the field nor the name.
        QTest::newRow("cancelled") << QString() << u"/earlier/Earlier"_qs << u"Earlier"_qs;
    }
    void editorSelect_keepsWhatExists() {
        QFETCH(QString, picked);
        QFETCH(QString, field);
        QFETCH(QString, editorName);
        TempHome home;
        FakeDialogs dialogs;
        QVERIFY(QDir().mkpath(home.path() + u"/Writer.app"_qs));
        writeFile(home.path() + u"/bin/writer"_qs, "");
        Main m;
        m.ExternalEditorField()->setText(u"/earlier/Earlier"_qs);
        m.EditorName = u"Earlier"_qs;
        dialogs.pickerAnswers.enqueue(picked.replace(u'@', home.path()));
        m.EditorSelect_Action();
        // The picker is asked exactly once per selection.
        QCOMPARE(dialogs.pickerCalls, 1);
        QCOMPARE(m.ExternalEditorField()->text(), field.replace(u'@', home.path()));
        QCOMPARE(m.EditorName, editorName);
        // Picking an editor alone writes nothing; only a save or a close would.
        QVERIFY(!QFileInfo::exists(prefs()));
    }

    // A send makes the status the server holds the entry's own: the next start shows it, and
    // "Update" keeps it, whatever the status of the entry opened before.
    void sendThenRestart_restoresTheStatusTheServerHolds_data() {
        QTest::addColumn<bool>("newPost");
        QTest::newRow("New Post from a published entry, sent as Draft") << true;
        QTest::newRow("published entry updated as Draft") << false;
    }
    void sendThenRestart_restoresTheStatusTheServerHolds() {
        QFETCH(bool, newPost);
        ServerWindow w;
        // An entry with the Publish status, opened below from the list.
        const qint64 published = w.server.addEntry(entry(u"Published"_qs, u"p"_qs, u"Publish"_qs));
        Main &m = w.main();
        m.NameField()->setText(u"Blog"_qs);
        m.SaveButton_Action();
        m.ReloadButton_Action();
        // The first row selected and opened, as a double click would.
        m.EntriesList()->setCurrentIndex(m.EntriesRows()->index(0, 0));
        m.EntriesList_DoubleClick();
        // The opened entry's status is Publish before the send.
        QCOMPARE(m.CurrentStatus, u"Publish"_qs);
        if (newPost)
            m.ClearButton_Action();
        m.TitleField()->setText(u"Sent as draft"_qs);
        m.StatusMenu()->setCurrentIndex(0);
        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        // After the send the id is the server's id of the entry sent, new or updated.
        const qint64 sent = m.EditEntryId.toLongLong();
        QCOMPARE(w.server.entry(sent)->status, u"Draft"_qs);
        m.Event_Close();
        // The close writes the status the server now holds, Draft.
        QCOMPARE(
            api::parseEditingItem(QString::fromUtf8(content(editingItemFile(u"Blog"_qs))))->status,
            u"Draft"_qs);

        w.window.reset();
        w.window = openWindow();
        Main &next = w.main();
        QCOMPARE(next.EditEntryId, QString::number(sent));
        QCOMPARE(next.CurrentStatus, u"Draft"_qs);
        QCOMPARE(next.StatusMenu()->currentIndex(), 0);
        QCOMPARE(next.PostButton()->text(), u"Update"_qs);
        // Update with the restored id and status keeps Draft on the server.
        next.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entry(sent)->status, u"Draft"_qs);
        // A New Post made a separate entry, so the published one keeps Publish; the update changed
        // it to Draft.
        QCOMPARE(w.server.entry(published)->status, newPost ? u"Publish"_qs : u"Draft"_qs);
    }

    // After a start the list is empty; a send then puts its one row into the profile's cache,
    // which keeps every other entry, so "Get List" still shows them all.
    void sendAfterRestart_addsToTheCache() {
        ServerWindow w;
        for (const char *title : {"one", "two", "three"})
            w.server.addEntry(entry(QString::fromLatin1(title), u"b"_qs));
        w.main().NameField()->setText(u"Blog"_qs);
        w.main().SaveButton_Action();
        // The first Get List asks the server and fills the cache with the three entries.
        w.main().GetButton_Action();
        QCOMPARE(w.rows().size(), 3);
        const QList<QStringList> cached = w.rows();
        w.main().Event_Close();

        w.window.reset();
        w.window = openWindow();
        Main &m = w.main();
        // After a start the list is empty, though the cache is still on disk.
        QCOMPARE(m.EntriesRows()->rowCount(), 0);
        m.TitleField()->setText(u"four"_qs);
        m.BodyArea()->setPlainText(u"new"_qs);
        m.BlogPost(false);
        QCOMPARE(w.dialogs.messages, QStringList());
        // The send added one entry on the server, four in all.
        QCOMPARE(w.server.entries().size(), 4);
        const qint64 made = m.EditEntryId.toLongLong();
        // The same entry sent again replaces its row rather than adding one.
        m.TitleField()->setText(u"four, revised"_qs);
        m.BlogPost(false);
        // The second send updates the same entry, so the count stays at four.
        QCOMPARE(w.server.entries().size(), 4);

        m.EntriesRows()->clear();
        w.server.clearRequests();
        m.GetButton_Action();
        // No request: Get List is served from the cache.
        QCOMPARE(w.server.requests().size(), 0);
        // The sent entry's row comes first, then the three cached rows unchanged.
        QCOMPARE(w.rows(), QList<QStringList>{w.cellsOf(made)} + cached);
        QCOMPARE(w.rows().first().at(1), u"four, revised"_qs);
    }
};

TESSALINE_TEST_MAIN(TestProfiles)

#include "test_profiles.moc"

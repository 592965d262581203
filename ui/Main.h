#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "editor/EditRecord.h"
#include "editor/FailedUploads.h"
#include "editor/RefusedLogins.h"

#include <optional>

namespace api {
struct ConnectionProfile;
struct ListedEntries;
struct LoginFields;
} // namespace api

class Anchoring;
class EntriesModel;
class QAction;
class QCheckBox;
class QComboBox;
class QJsonArray;
class QJsonValue;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeView;
class SpellHighlighter;
class WheelBlocker;

// The application's one window. It owns the state of the whole run, its controls, and the
// handlers of the controls' events.
class Main : public QMainWindow {
    Q_OBJECT
public:
    // The one window, made, shown and opened on first use, and made afresh on the first
    // use after it was closed.
    static Main *instance();

    // Makes the window with its frame and controls; it is neither shown nor opened.
    Main();
    ~Main() override;

    // State of the run. Initialised here so that they hold their values before any
    // control exists.
    // Each entry's JSON text in UTF-8, as it came from the server or the cache file.
    std::optional<QHash<QString, QByteArray>> EntriesById;
    QString EditEntryId = QStringLiteral("0");
    QString Permalink;
    QString CurrentSetting;
    QString CurrentStatus = QStringLiteral("Draft");
    QString EditorName;
    std::optional<QHash<QString, QString>> EditingEntries;
    QStringList EditingItemsPath;
    // True while EntriesList holds the whole list of the current profile, as fetched from the
    // server or read from its cache file. Only such a list may replace the cache file; rows
    // that merely arrived by a send are put into the existing file instead.
    bool EntriesListFetched = false;

    // Construction.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();

    // The controls.
    QTabWidget *MainTab() const { return m_MainTab; }
    QLineEdit *TitleField() const { return m_TitleField; }
    QPlainTextEdit *BodyArea() const { return m_BodyArea; }
    QPushButton *PostButton() const { return m_PostButton; }
    QLineEdit *APIField() const { return m_APIField; }
    QLineEdit *VersionField() const { return m_VersionField; }
    QLineEdit *BlogIDField() const { return m_BlogIDField; }
    QLineEdit *UsernameField() const { return m_UsernameField; }
    QLabel *UsernameLabel() const { return m_UsernameLabel; }
    QLineEdit *PasswordField() const { return m_PasswordField; }
    QLabel *PasswordLabel() const { return m_PasswordLabel; }
    QLabel *APILabel() const { return m_APILabel; }
    QLabel *VersionLabel() const { return m_VersionLabel; }
    QLabel *BlogIdLabel() const { return m_BlogIdLabel; }
    QComboBox *PopupMenu1() const { return m_PopupMenu1; }
    QPushButton *PushButton1() const { return m_PushButton1; }
    QPushButton *PushButton2() const { return m_PushButton2; }
    QPushButton *PushButton3() const { return m_PushButton3; }
    QPushButton *PushButton4() const { return m_PushButton4; }
    QPushButton *PushButton5() const { return m_PushButton5; }
    QPushButton *PushButton6() const { return m_PushButton6; }
    QPushButton *PushButton7() const { return m_PushButton7; }
    QProgressBar *PostProgress() const { return m_PostProgress; }
    QTreeView *EntriesList() const { return m_EntriesList; }
    QPushButton *GetButton() const { return m_GetButton; }
    QPushButton *ClearButton() const { return m_ClearButton; }
    QProgressBar *GetProgress() const { return m_GetProgress; }
    QPushButton *ViewButton() const { return m_ViewButton; }
    QPushButton *SaveButton() const { return m_SaveButton; }
    QLabel *NameLabel() const { return m_NameLabel; }
    QLineEdit *NameField() const { return m_NameField; }
    QPushButton *DeleteButton() const { return m_DeleteButton; }
    QPushButton *NewButton() const { return m_NewButton; }
    QComboBox *SettingsMenu() const { return m_SettingsMenu; }
    QPushButton *ReloadButton() const { return m_ReloadButton; }
    QComboBox *StatusMenu() const { return m_StatusMenu; }
    QLineEdit *ExtensionField() const { return m_ExtensionField; }
    QLabel *ExtensionLabel() const { return m_ExtensionLabel; }
    QLabel *LimitLabel() const { return m_LimitLabel; }
    QLineEdit *LimitField() const { return m_LimitField; }
    QLineEdit *ExternalEditorField() const { return m_ExternalEditorField; }
    QLabel *ExtensionLabel1() const { return m_ExtensionLabel1; }
    QPushButton *EditorSelect() const { return m_EditorSelect; }
    QPushButton *SaveEditorButton() const { return m_SaveEditorButton; }
    QComboBox *EditorStatusMenu() const { return m_EditorStatusMenu; }
    QLabel *ExternalStatusLabel() const { return m_ExternalStatusLabel; }
    QLineEdit *CGIField() const { return m_CGIField; }
    QLabel *CGILabel() const { return m_CGILabel; }
    QCheckBox *MarkdownCheck() const { return m_MarkdownCheck; }
    QLabel *FormatLabel() const { return m_FormatLabel; }
    QTimer *EditorCheckTimer() const { return m_EditorCheckTimer; }

    // The rows behind EntriesList.
    EntriesModel *EntriesRows() const { return m_EntriesRows; }

    // Event handlers.
    void PostButton_Action();
    void PopupMenu1_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void PushButton6_Action();
    void PushButton7_Action();
    void EntriesList_DoubleClick();
    bool EntriesList_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool EntriesList_ContextualMenuAction(QAction *item);
    void GetButton_Action();
    void ClearButton_Action();
    void ViewButton_Action();
    void SaveButton_Action();
    void NameField_TextChange();
    void DeleteButton_Action();
    void NewButton_Action();
    void SettingsMenu_Change();
    void ReloadButton_Action();
    void StatusMenu_Change();
    void EditorSelect_Action();
    void SaveEditorButton_Action();
    void EditorStatusMenu_Change();
    void EditorCheckTimer_Action();

    // The items of the window's menu bar.
    QAction *EditMenu() const;
    QAction *EditSelectAll() const;
    QAction *EditSeparator2() const;
    QAction *EditClear() const;
    QAction *EditPaste() const;
    QAction *EditCopy() const;
    QAction *EditCut() const;
    QAction *EditSeparator1() const;
    QAction *EditUndo() const;
    QAction *FileMenu() const;
    QAction *FileQuit() const;

    // The window's own events.
    void Event_Open();
    void Event_Close();

    bool Authentication(bool keep);
    // What a login is made with now: the Settings tab's user name, password, API URL and
    // version as they stand.
    api::LoginFields loginFields() const;
    // The access token for a request made with the fields as they stand; "" when the last
    // login was made with other values (or none succeeded): then a login must come first.
    QString accessToken() const;
    void BlogPost(bool retry);
    bool GetEntries(bool retry, bool mayUseCache);
    void SavePreference();
    void reOpen(bool full);
    int MyMsgBox(const QString &message, const QString &explanation);
    void UpdateList();
    void SetEntriesList(const QJsonArray &items);

    // Ends the run with exit code 0; later calls do nothing.
    void quitApplication();

    // The desktop session's request to save, also sent for a mere checkpoint after which the
    // run goes on: the Editor tab is saved for the current profile and, when one is loaded,
    // the profile's file and the editor settings, as a close would; nothing of the window
    // changes, and a name still being typed does not become a profile.
    void commitSession();

    // True once the user asked to quit (or the window closed): the handler under way finishes
    // without opening a box, and the window then closes.
    bool wayOutAsked() const;
    // The simple message box, unless a way out was asked.
    void showMessage(const QString &text);

    // The window's content area: the part below the menu bar that holds MainTab. The
    // design's sizes are content sizes.
    QWidget *content() const { return m_content; }
    // Resizes the window so that its content area gets `size`, within the limits.
    void resizeContent(const QSize &size);

    // The 51 controls in the order they were made.
    const QList<QObject *> &controlsInCreationOrder() const { return m_created; }

    static constexpr int ExternalEditorPanel = 0;
    static constexpr int SettingsPanel = 1;
    static constexpr int EditorPanel = 2;
    static constexpr int EntriesPanel = 3;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Control>
    Control *make(const char *name, int panel, const QRect &designRect, Qt::Edges edges);
    QAction *menuItem(const char *name) const;
    static void chainFocus(const QList<QWidget *> &chain);
    void setUpEntriesList();
    void setUpBodyArea();
    // Fills the entries list with what a list reply or a cache file listed.
    void fillEntriesList(api::ListedEntries listed);
    // The listed entry `id` as EntriesById holds it; no value when it is not there or is
    // not readable.
    std::optional<QJsonValue> listedEntry(const QString &id) const;
    // "Get List" (the cache file may serve) and "Reload" (always the server).
    void fetchEntriesList(bool mayUseCache);
    // UpdateList, with the entry `deletedId` that the server has just deleted ("" for none)
    // left out of the cache file whichever way it is written.
    void updateEntriesCache(const QString &deletedId);
    // Puts a reply's entry (its six cells) into the listed `row`; another status word than the
    // three keeps the picture the row had.
    void showInRow(int row, const QStringList &cells);
    // The selected row of EntriesList with the lowest index; -1 when none is selected.
    int actedOnRow() const;
    // The context menu's publish, unpublish ("Draft") and delete of the entry `id`, listed at
    // `row` when the action started.
    void changeEntryOnServer(const QString &tag, int row, const QString &id);
    // "Open" (the entry `id`) and "Create" in the external editor.
    void handOffToEditor(const QString &tag, const QString &id);
    // Opens `address` (a permalink, an admin screen) in the browser when it is a web page;
    // anything else is ignored.
    static void openInBrowser(const QString &address);
    // One pass of the external-editor sync over the edit files.
    void syncTick();

    bool m_syncRunning = false;
    // The server has not answered since a pass said so: it is tried at every tick until it
    // comes back, without a box every two seconds meanwhile.
    bool m_unansweredSaid = false;
    editor::RefusedLogins m_refusedLogins;
    editor::FailedUploads m_failedUploads;
    editor::EditRecordReader m_editRecords;

    enum class SaveResult { Saved, EmptyName, RefusedName, Failed };
    // Saves the Settings tab as the profile named in NameField, makes it current and writes
    // the editor settings, each on its own: Failed when either could not be written, and the
    // window changes only when the profile was saved. Nothing is written for an empty or
    // unusable name.
    SaveResult saveProfile();
    // The one writer of the editor settings file, from the External Editor tab.
    bool writeEditorPrefs();
    // Empties the entries list and EntriesById; the profile's cache file stays.
    void emptyEntriesList();
    // The Settings tab's fields as New leaves them, with no profile current and the Editor tab
    // let go of its entry; CGIField keeps its text.
    void clearProfileFields();
    // Writes the Editor tab as the current profile's editing item.
    void writeEditingItem();
    // The Editor tab no longer stands for the entry it was opened or sent as: its next "Send"
    // makes a new entry of its text.
    void letGoOfEditorEntry();
    // Event_Open's height: the primary screen's available height minus 150, within the
    // window's limits.
    void fitHeightToScreen();

    QWidget *m_content = nullptr;
    Anchoring *m_anchoring = nullptr;
    WheelBlocker *m_noWheel = nullptr;
    EntriesModel *m_EntriesRows = nullptr;
    SpellHighlighter *m_spelling = nullptr;
    QList<QObject *> m_created;
    bool m_quitRequested = false;
    bool m_closeHandled = false;
    bool m_wayOut = false;
    int m_nestedWaits = 0;

    // Lives while a handler waits in a loop of its own: a box, a sheet, a picker or the context
    // menu. Qt closes a box itself at the session's end, before the window, so the box being
    // gone does not mean that the handler that showed it has returned.
    class NestedWait {
    public:
        explicit NestedWait(Main &window)
            : m_window(window) {
            ++m_window.m_nestedWaits;
        }
        ~NestedWait() { --m_window.m_nestedWaits; }
        NestedWait(const NestedWait &) = delete;
        NestedWait &operator=(const NestedWait &) = delete;

    private:
        Main &m_window;
    };

    // A handler waits further down the stack, for its request, in a box or in the context menu.
    bool handlerIsWaiting() const;
    // A way out came while a handler waits: requests get a short grace, no box opens, and the
    // window closes when the handler is done.
    void beginWayOut();
    void finishWayOut();
    // The Settings tab's fields as a profile.
    api::ConnectionProfile profileFromFields() const;
    // The one writer of a profile file (`path`, in the folder "preferences" of `preferences`,
    // made when missing) from the Settings tab's fields.
    bool writeProfileFile(const QString &preferences, const QString &path) const;

    QTabWidget *m_MainTab = nullptr;
    QLineEdit *m_TitleField = nullptr;
    QPlainTextEdit *m_BodyArea = nullptr;
    QPushButton *m_PostButton = nullptr;
    QLineEdit *m_APIField = nullptr;
    QLineEdit *m_VersionField = nullptr;
    QLineEdit *m_BlogIDField = nullptr;
    QLineEdit *m_UsernameField = nullptr;
    QLabel *m_UsernameLabel = nullptr;
    QLineEdit *m_PasswordField = nullptr;
    QLabel *m_PasswordLabel = nullptr;
    QLabel *m_APILabel = nullptr;
    QLabel *m_VersionLabel = nullptr;
    QLabel *m_BlogIdLabel = nullptr;
    QComboBox *m_PopupMenu1 = nullptr;
    QPushButton *m_PushButton1 = nullptr;
    QPushButton *m_PushButton2 = nullptr;
    QPushButton *m_PushButton3 = nullptr;
    QPushButton *m_PushButton4 = nullptr;
    QPushButton *m_PushButton5 = nullptr;
    QPushButton *m_PushButton6 = nullptr;
    QPushButton *m_PushButton7 = nullptr;
    QProgressBar *m_PostProgress = nullptr;
    QTreeView *m_EntriesList = nullptr;
    QPushButton *m_GetButton = nullptr;
    QPushButton *m_ClearButton = nullptr;
    QProgressBar *m_GetProgress = nullptr;
    QPushButton *m_ViewButton = nullptr;
    QPushButton *m_SaveButton = nullptr;
    QLabel *m_NameLabel = nullptr;
    QLineEdit *m_NameField = nullptr;
    QPushButton *m_DeleteButton = nullptr;
    QPushButton *m_NewButton = nullptr;
    QComboBox *m_SettingsMenu = nullptr;
    QPushButton *m_ReloadButton = nullptr;
    QComboBox *m_StatusMenu = nullptr;
    QLineEdit *m_ExtensionField = nullptr;
    QLabel *m_ExtensionLabel = nullptr;
    QLabel *m_LimitLabel = nullptr;
    QLineEdit *m_LimitField = nullptr;
    QLineEdit *m_ExternalEditorField = nullptr;
    QLabel *m_ExtensionLabel1 = nullptr;
    QPushButton *m_EditorSelect = nullptr;
    QPushButton *m_SaveEditorButton = nullptr;
    QComboBox *m_EditorStatusMenu = nullptr;
    QLabel *m_ExternalStatusLabel = nullptr;
    QLineEdit *m_CGIField = nullptr;
    QLabel *m_CGILabel = nullptr;
    QCheckBox *m_MarkdownCheck = nullptr;
    QLabel *m_FormatLabel = nullptr;
    QTimer *m_EditorCheckTimer = nullptr;
};

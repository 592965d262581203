// The external-editor sync: every two seconds, each edit file saved since its last upload is
// uploaded with its own profile's login, and the entries list shows the result when the entry
// belongs to the current profile.
#include "ui/Main.h"

#include "api/ConnectionProfile.h"
#include "api/EntryList.h"
#include "api/EntryPost.h"
#include "api/ErrorReply.h"
#include "api/Json.h"
#include "api/ServerText.h"
#include "editor/EditFiles.h"
#include "editor/EditRecord.h"
#include "editor/Sync.h"
#include "platform/FileTimes.h"
#include "platform/Folders.h"
#include "ui/EntriesModel.h"
#include "ui/StatusPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>

namespace {

std::optional<QByteArray> readBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

void Main::EditorCheckTimer_Action() {
    // A tick started inside another one (while that waits for its request or its message box)
    // would upload the same files again, for a new entry a second entry; one inside another
    // handler's wait, or under any menu, would change the list and show messages behind the
    // user's back. It is skipped, and the next tick does the work.
    if (m_syncRunning || wayOutAsked() || handlerIsWaiting() || QApplication::activePopupWidget())
        return;
    if (!EditingEntries)
        return;
    m_syncRunning = true;
    try {
        syncTick();
    } catch (...) {
        // Nothing that goes wrong in a pass reaches the event loop; the next tick tries again.
        GetProgress()->hide();
    }
    m_syncRunning = false;
}

void Main::syncTick() {
    const auto endWith = [this](const QString &message) {
        GetProgress()->hide();
        if (!message.isEmpty())
            showMessage(message);
    };
    // Said once until a server answers again.
    const auto unanswered = [this, &endWith] {
        endWith(std::exchange(m_unansweredSaid, true) ? QString() : api::PlainFailureMessage);
    };
    const QString preferences = platform::preferencesFolder();
    QHash<QString, QString> tokens; // profile name to this pass's token

    // The paths list is copied: a hand-off cannot run during a pass, but nothing here relies
    // on that.
    const QStringList paths = EditingItemsPath;
    for (const QString &path : paths) {
        const std::optional<qint64> fileTime = platform::modificationTime(path);
        if (!fileTime)
            continue;
        const std::optional<editor::EditRecord> record =
            m_editRecords.read(path, EditingEntries->value(path));
        if (!record)
            return endWith(QString());
        if (!editor::isNewerThanRecord(*fileTime, record->modify))
            continue;

        // Said once for this save of the file, which is not tried again until it is saved
        // again; the pass goes on with the other files.
        const auto failOnce = [&](const QString &message, bool profileGone) {
            m_failedUploads.remember(path, *fileTime, profileGone);
            GetProgress()->hide();
            showMessage(message);
        };
        if (m_failedUploads.isOfDeletedEntry(path)) {
            if (!m_failedUploads.holdsBack(path, *fileTime, false))
                failOnce(api::PlainFailureMessage, false);
            continue;
        }

        const QString &setting = record->setting;
        const bool loggedIn = tokens.contains(setting);
        std::optional<QByteArray> profile;
        if (!loggedIn) {
            const QString profilePath = api::profileFilePath(preferences, setting);
            profile = profilePath.isEmpty() ? std::nullopt : readBytes(profilePath);
        }
        const bool profileGone = !loggedIn && !profile;
        if (m_failedUploads.holdsBack(path, *fileTime, profileGone))
            continue;
        if (profileGone) {
            failOnce(api::PlainFailureMessage, true);
            continue;
        }

        QString token = tokens.value(setting);
        if (!loggedIn) {
            if (m_refusedLogins.holdsBack(setting, *profile, path, *fileTime))
                continue;
            GetProgress()->show();
            const editor::ProfileLogin login = editor::loginWithProfile(*profile);
            switch (login.kind) {
            case editor::ProfileLogin::LoggedIn:
                m_refusedLogins.forget(setting);
                token = login.token;
                tokens.insert(setting, token);
                break;
            case editor::ProfileLogin::NoReply:
                return unanswered();
            case editor::ProfileLogin::Refused: {
                // Said once; the same password is not tried again until the profile file
                // changes or one of its files is saved again.
                QHash<QString, qint64> fileTimes;
                for (const QString &other : paths) {
                    const std::optional<editor::EditRecord> otherRecord =
                        m_editRecords.read(other, EditingEntries->value(other));
                    const std::optional<qint64> otherTime = platform::modificationTime(other);
                    if (otherRecord && otherRecord->setting == setting && otherTime)
                        fileTimes.insert(other, *otherTime);
                }
                m_refusedLogins.remember(setting, *profile, fileTimes);
                GetProgress()->hide();
                showMessage(api::PlainFailureMessage);
                continue;
            }
            case editor::ProfileLogin::Unusable:
                return endWith(QString());
            }
        }
        GetProgress()->show();

        const std::optional<QByteArray> content = readBytes(path);
        if (!content)
            return endWith(QString());
        const editor::EditFileText text =
            editor::readEditFile(*content, MarkdownCheck()->isChecked());
        const editor::Upload upload =
            editor::uploadEditFile(*record, token, text, EditorStatusMenu()->currentIndex());
        // An upload answered: the server is back (a login alone may be answered by a server
        // whose entries never are).
        if (upload.kind != editor::Upload::NoReply)
            m_unansweredSaid = false;
        switch (upload.kind) {
        case editor::Upload::Uploaded:
            break;
        case editor::Upload::NoReply:
            return unanswered();
        case editor::Upload::ErrorReply:
            // The same content would be refused again (an entry deleted on the server, a body
            // it will not take).
            failOnce(api::errorCodeMessage(upload.code), false);
            continue;
        case editor::Upload::Unusable:
            return endWith(QString());
        }
        m_failedUploads.forget(path);

        const bool created = record->id == u"0";
        if (!api::isSafeEntryId(upload.newId)) {
            // The server took the upload, but it came back with no id, or one that cannot go
            // into a request line (a new entry's update) nor name the entry the file belongs to
            // (an existing one, whose record would no longer be found when the entry is opened
            // again). The record keeps its id; the file is not sent again until it is saved
            // again, so no second entry is made.
            editor::EditRecord sent = *record;
            sent.modify = *fileTime;
            EditingEntries->insert(path, editor::editRecordText(sent, true));
            return endWith(api::PlainFailureMessage);
        }
        // The record first: whatever happens to the list after it, this upload is not repeated,
        // which for a new entry would make a second one.
        EditingEntries->insert(
            path,
            editor::editRecordText(editor::uploadedRecord(*record, upload.newId, *fileTime), true));

        if (setting != CurrentSetting || EntriesRows()->rowCount() == 0)
            continue;
        const std::optional<QStringList> cells = api::entryRowFromReply(upload.reply);
        if (!cells)
            return endWith(QString());
        EntriesModel *rows = EntriesRows();
        const QString &status = cells->at(api::StatusColumn);
        if (created) {
            rows->insertRow(0, *cells, pictureForStatus(status));
        } else {
            const int row = rows->rowOfId(upload.newId);
            if (row < 0)
                continue;
            showInRow(row, *cells);
        }
        if (!EntriesById)
            EntriesById.emplace();
        EntriesById->insert(upload.newId, api::writeJsonUtf8(upload.reply));
    }
    endWith(QString());
}

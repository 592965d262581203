// The entries list's context menu: viewing an entry's page or its admin screen, publishing,
// unpublishing and deleting it on the server, and handing entries to the external editor; and
// the one way from the window to the browser.
#include "ui/Main.h"

#include "api/EntryActions.h"
#include "api/EntryList.h"
#include "api/ErrorReply.h"
#include "api/HttpUrl.h"
#include "api/RequestRunner.h"
#include "api/ServerText.h"
#include "editor/EntryMenu.h"
#include "platform/Browser.h"
#include "platform/Dialogs.h"
#include "ui/EntriesModel.h"
#include "ui/StatusPictures.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

namespace {

const QString kView = QStringLiteral("View");
const QString kEdit = QStringLiteral("Edit");
const QString kPublish = QStringLiteral("Publish");
const QString kDraft = QStringLiteral("Draft");
const QString kDelete = QStringLiteral("Delete");

QString questionFor(const QString &tag) {
    if (tag == kPublish)
        return QStringLiteral("Are you sure you want to publish this entry");
    if (tag == kDraft)
        return QStringLiteral("Are you sure you want to unpublish this entry");
    return QStringLiteral("Are you sure you want to remove this entry");
}

// The row of entry `id`: the one it was at when the action started if it is still there,
// else the first row with that id; -1 when the list no longer holds it.
int rowOfEntry(const EntriesModel &rows, int startRow, const QString &id) {
    if (rows.cell(startRow, api::IdColumn) == id)
        return startRow;
    return rows.rowOfId(id);
}

} // namespace

void Main::openInBrowser(const QString &address) {
    if (const std::optional<QString> page = api::webPageUrl(address))
        platform::Browser::current().openWebPage(*page);
}

int Main::actedOnRow() const {
    int first = -1;
    for (const QModelIndex &index : EntriesList()->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

bool Main::EntriesList_ConstructContextualMenu(QMenu *menu, int, int) {
    const int row = actedOnRow();
    const QString status = row >= 0 ? EntriesRows()->cell(row, api::StatusColumn) : QString();
    const QList<editor::EntryMenuItem> items =
        editor::entryMenuItems(status, !CGIField()->text().isEmpty(), EditorName);
    for (const editor::EntryMenuItem &item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // A menu reads "&" as the mark of a keyboard mnemonic; the editor's name is shown as
        // it is.
        menu->addAction(QString(item.text).replace(u'&', QStringLiteral("&&")))->setData(item.tag);
    }
    return false;
}

bool Main::EntriesList_ContextualMenuAction(QAction *item) {
    const int row = actedOnRow();
    const QString id = row >= 0 ? EntriesRows()->cell(row, api::IdColumn) : QString();
    const QString permalink = row >= 0 ? EntriesRows()->cell(row, api::PermalinkColumn) : QString();
    const QString tag = item ? item->data().toString() : QString();

    if (tag == kView) {
        openInBrowser(permalink);
    } else if (tag == kEdit && !id.isEmpty()) {
        openInBrowser(editor::adminScreenUrl(CGIField()->text(), BlogIDField()->text(), id));
    } else if ((tag == kPublish || tag == kDraft || tag == kDelete) && !id.isEmpty()) {
        changeEntryOnServer(tag, row, id);
    } else {
        handOffToEditor(tag, id);
    }
    return true;
}

void Main::changeEntryOnServer(const QString &tag, int row, const QString &id) {
    const auto fail = [this](const QString &message) { showMessage(message); };
    // The id goes into the request's URL; one that is not a plain number could change the
    // line's words.
    if (!api::isSafeEntryId(id)) {
        fail(api::PlainFailureMessage);
        return;
    }
    if (MyMsgBox(questionFor(tag), QString()) != 1)
        return;

    // Always afresh: the token of an earlier login may have expired, and these requests have no
    // retry. A failed login leaves no token for these fields, so nothing is sent.
    Authentication(true);
    const QString token = accessToken();
    if (token.isEmpty() || !api::isSafeAccessToken(token)) {
        fail(api::PlainFailureMessage);
        return;
    }

    const bool remove = tag == kDelete;
    const QString line =
        remove ? api::deleteCommandLine(token, APIField()->text(), VersionField()->text(),
                                        BlogIDField()->text(), id)
               : api::statusChangeCommandLine(token, tag, APIField()->text(),
                                              VersionField()->text(), BlogIDField()->text(), id);
    GetProgress()->show();
    const QString reply = api::runRequest(line);
    GetProgress()->hide();

    const api::ReplyStatus status = api::readReply(reply).status;
    if (!status.isSuccess()) {
        fail(status.message());
        return;
    }

    EntriesModel *rows = EntriesRows();
    const int target = rowOfEntry(*rows, row, id);
    if (remove) {
        if (target >= 0)
            rows->removeRows(target, 1);
        editor::letGoOfDeletedEntry(m_failedUploads, m_editRecords, EditingItemsPath,
                                    EditingEntries, id, CurrentSetting);
    } else {
        if (target >= 0) {
            rows->setPicture(target, tag == kPublish ? success() : draft());
            rows->setCell(target, api::StatusColumn, tag);
        }
    }
    // The Editor tab lets go of the entry. After a delete the server may give its id to the
    // next new entry, someone else's, which an update would then overwrite.
    if (EditEntryId == id)
        letGoOfEditorEntry();
    updateEntriesCache(remove ? id : QString());
}

// The Entries tab: fetching the site's entries from the server or from the profile's cache
// file, filling the list, writing the cache, and opening a listed entry on the Editor tab.
#include "ui/Main.h"

#include "api/EntryList.h"
#include "api/EntryStatus.h"
#include "api/ErrorReply.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "api/TextFiles.h"
#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "ui/EntriesModel.h"
#include "ui/StatusPictures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

void Main::fillEntriesList(api::ListedEntries listed) {
    QList<EntriesModel::Row> rows;
    rows.reserve(listed.rows.size());
    for (api::EntryRow &entry : listed.rows) {
        const QPixmap picture = pictureForStatus(entry.status);
        rows.append({std::move(entry), picture});
    }
    // Hidden while refilled, so thousands of rows are drawn once, when it shows again.
    EntriesList()->hide();
    EntriesRows()->setRows(std::move(rows));
    EntriesById = std::move(listed.jsonById);
    EntriesListFetched = true;
    EntriesList()->show();
}

void Main::SetEntriesList(const QJsonArray &items) {
    std::optional<api::ListedEntries> listed = api::listedEntries(QJsonValue(items));
    if (!listed) {
        showMessage(api::PlainFailureMessage);
        return;
    }
    fillEntriesList(std::move(*listed));
}

bool Main::GetEntries(bool retry, bool mayUseCache) {
    const auto fail = [this](const QString &message) {
        showMessage(message);
        return false;
    };

    if (mayUseCache) {
        const QString preferences = platform::preferencesFolder();
        platform::ensurePrivateFolder(preferences);
        const QString path = api::entriesCachePath(preferences, CurrentSetting);
        if (!path.isEmpty() && QFileInfo(api::entriesCacheFolder(preferences)).isDir() &&
            QFileInfo::exists(path)) {
            // Everything is read before the list is touched, so a damaged file leaves the list
            // and EntriesById as they were.
            const std::optional<QByteArray> file = api::readFileBytes(path);
            std::optional<api::ListedEntries> listed =
                file ? api::readEntriesCache(*file) : std::nullopt;
            if (!listed)
                return fail(api::PlainFailureMessage);
            fillEntriesList(std::move(*listed));
            // Filled from the file, not from the server: there is nothing new to write back.
            return false;
        }
    }

    // No token, or one of another user or server: a login with the fields as they stand first.
    QString token = accessToken();
    if (token.isEmpty()) {
        Authentication(true);
        token = accessToken();
        if (token.isEmpty())
            return fail(api::PlainFailureMessage);
    }

    api::EntryListReply reply = api::readEntryListReply(api::runRequestBytes(
        api::entryListCommandLine(token, APIField()->text(), VersionField()->text(),
                                  BlogIDField()->text(), LimitField()->text())));
    const api::ReplyStatus &status = reply.status;
    if (status.kind == api::ReplyStatus::ErrorReply && !retry &&
        (status.code == u"401" || status.code == u"403")) {
        // An expired token is refused with 401, a withdrawn permission with 403; one fresh
        // login settles either, and what the retry did is the outcome.
        App::instance()->AccessToken.clear();
        return GetEntries(true, false);
    }
    if (!status.isSuccess())
        return fail(status.message());
    // A damaged reply changes nothing.
    if (!reply.listed)
        return fail(api::PlainFailureMessage);
    fillEntriesList(std::move(*reply.listed));
    return true;
}

void Main::UpdateList() {
    updateEntriesCache(QString());
}

void Main::updateEntriesCache(const QString &deletedId) {
    const EntriesModel *model = EntriesRows();
    // A list emptied by a profile change must not empty the profile's cache; one that came
    // empty from the server, or lost its last entry to a delete, is the list as it is.
    if (model->rowCount() == 0 && deletedId.isEmpty() && !EntriesListFetched)
        return;
    const QString preferences = platform::preferencesFolder();
    const QString path = api::entriesCachePath(preferences, CurrentSetting);
    if (path.isEmpty())
        return;
    QList<api::EntryRow> rows;
    if (EntriesListFetched) {
        rows = model->entries();
    } else {
        // The list holds only what was sent since the profile was loaded (it starts empty):
        // written as the cache, it would hide the rest of the site from the next "Get List".
        // Without a readable cache there is nothing to add to; the next fetch writes one.
        const std::optional<QByteArray> cached =
            QFileInfo(path).isFile() ? api::readFileBytes(path) : std::nullopt;
        std::optional<QList<api::EntryRow>> merged =
            cached ? api::mergedCacheRows(*cached, model->entries()) : std::nullopt;
        if (!merged)
            return;
        rows = std::move(*merged);
    }
    // Gone from the server, so from every row that could list it: the cached rows a merge
    // keeps, and any other row of the same id.
    if (!deletedId.isEmpty())
        rows.removeIf([&deletedId](const api::EntryRow &row) { return row.id == deletedId; });
    if (!platform::ensurePrivateFolder(preferences) ||
        !platform::ensurePrivateFolder(api::entriesCacheFolder(preferences)))
        return;
    // The cache only spares a request; a file that cannot be written costs the next fetch.
    api::writeCacheFileInPieces(
        path, [&rows](QIODevice &file) { return api::writeEntriesCache(file, rows); });
}

void Main::fetchEntriesList(bool mayUseCache) {
    GetProgress()->show();
    const bool fromServer = GetEntries(false, mayUseCache);
    GetProgress()->hide();
    // A list read from the cache file has nothing new to write back.
    if (fromServer)
        UpdateList();
}

void Main::GetButton_Action() {
    fetchEntriesList(true);
}

void Main::ReloadButton_Action() {
    fetchEntriesList(false);
}

void Main::showInRow(int row, const QStringList &cells) {
    EntriesModel *rows = EntriesRows();
    for (int column = api::TitleColumn; column < api::EntryColumnCount; ++column)
        rows->setCell(row, column, cells.at(column));
    const QString &word = cells.at(api::StatusColumn);
    if (api::statusIndex(word) >= 0)
        rows->setPicture(row, pictureForStatus(word));
}

std::optional<QJsonValue> Main::listedEntry(const QString &id) const {
    if (!EntriesById)
        return std::nullopt;
    const auto found = EntriesById->constFind(id);
    if (found == EntriesById->constEnd())
        return std::nullopt;
    return api::readJson(*found);
}

void Main::EntriesList_DoubleClick() {
    const int row = actedOnRow();
    if (row < 0)
        return;
    const QString id = EntriesRows()->cell(row, api::IdColumn);
    const std::optional<QJsonValue> entry = listedEntry(id);
    if (!entry)
        return;
    const auto member = [&entry](const char *name) {
        return api::memberText(*entry, QString::fromLatin1(name)).value_or(QString());
    };

    TitleField()->setText(member("title"));
    BodyArea()->setPlainText(member("body"));
    MainTab()->setCurrentIndex(EditorPanel);
    EditEntryId = id;
    Permalink = member("permalink");
    const QString status = member("status");
    const int index = api::statusIndex(status);
    if (index >= 0) {
        // Only a published entry has a page to view.
        ViewButton()->setEnabled(status == u"Publish");
        StatusMenu()->setCurrentIndex(index);
    }
    CurrentStatus = status;
    PostButton()->setText(QStringLiteral("Update"));
}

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

#include <algorithm>

bool Main::fillEntriesList(const QJsonValue &items) {
    // Everything is read before the list is touched, so a damaged reply or file leaves the
    // list and EntriesById as they were.
    const std::optional<api::ListedEntries> listed = api::listedEntries(items);
    if (!listed)
        return false;
    QList<EntriesModel::Row> rows;
    rows.reserve(listed->rows.size());
    for (const QStringList &cells : listed->rows)
        rows.append({cells, pictureForStatus(cells.at(api::StatusColumn))});
    // Hidden while refilled, so hundreds of rows are drawn once, when it shows again.
    EntriesList()->hide();
    EntriesRows()->setRows(std::move(rows));
    EntriesById = listed->jsonById;
    EntriesListFetched = true;
    EntriesList()->show();
    return true;
}

void Main::SetEntriesList(const QJsonArray &items) {
    if (!fillEntriesList(QJsonValue(items)))
        platform::Dialogs::current().message(this, api::PlainFailureMessage);
}

bool Main::GetEntries(bool retry, bool mayUseCache) {
    const auto fail = [this](const QString &message) {
        platform::Dialogs::current().message(this, message);
        return false;
    };

    if (mayUseCache) {
        const QString preferences = platform::preferencesFolder();
        platform::ensurePrivateFolder(preferences);
        const QString path = api::entriesCachePath(preferences, CurrentSetting);
        if (!path.isEmpty() && QFileInfo(api::entriesCacheFolder(preferences)).isDir() &&
            QFileInfo::exists(path)) {
            const std::optional<QString> text = api::readTextFile(path);
            const std::optional<QJsonValue> cache = text ? api::readJson(*text) : std::nullopt;
            const std::optional<QJsonValue> items = cache ? api::entryItems(*cache) : std::nullopt;
            if (!items || !fillEntriesList(*items))
                return fail(api::PlainFailureMessage);
            // Filled from the file, not from the server: there is nothing new to write back.
            return false;
        }
    }

    QString &token = App::instance()->AccessToken;
    if (token.isEmpty()) {
        Authentication(true);
        if (token.isEmpty())
            return fail(api::PlainFailureMessage);
    }

    const QString reply =
        api::runRequest(api::entryListCommandLine(token, APIField()->text(), VersionField()->text(),
                                                  BlogIDField()->text(), LimitField()->text()));
    const api::Reply parsed = api::readReply(reply);
    const QJsonValue &json = parsed.json;
    const api::ReplyStatus &status = parsed.status;
    if (status.kind == api::ReplyStatus::ErrorReply && !retry &&
        (status.code == u"401" || status.code == u"403")) {
        // An expired token is refused with 401, a withdrawn permission with 403; one fresh
        // login settles either, and what the retry did is the outcome.
        token.clear();
        return GetEntries(true, false);
    }
    if (!status.isSuccess())
        return fail(status.message());

    const std::optional<QJsonValue> items = api::entryItems(json);
    if (!items || !fillEntriesList(*items))
        return fail(api::PlainFailureMessage);
    return true;
}

void Main::UpdateList() {
    const EntriesModel *model = EntriesRows();
    // A list emptied by a profile change must not empty the profile's cache.
    if (model->rowCount() == 0)
        return;
    const QString preferences = platform::preferencesFolder();
    const QString path = api::entriesCachePath(preferences, CurrentSetting);
    if (path.isEmpty())
        return;
    QList<QStringList> rows;
    rows.reserve(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < api::EntryColumnCount; ++column)
            cells << model->cell(row, column);
        rows << cells;
    }
    QString text;
    if (EntriesListFetched) {
        text = api::entriesCacheText(rows);
    } else {
        // The list holds only what was sent since the profile was loaded (it starts empty):
        // written as the cache, it would hide the rest of the site from the next "Get List".
        // Without a readable cache there is nothing to add to; the next fetch writes one.
        const std::optional<QString> cached =
            QFileInfo(path).isFile() ? api::readTextFile(path) : std::nullopt;
        const std::optional<QString> merged =
            cached ? api::mergedEntriesCacheText(*cached, rows) : std::nullopt;
        if (!merged)
            return;
        text = *merged;
    }
    if (!platform::ensurePrivateFolder(preferences) ||
        !platform::ensurePrivateFolder(api::entriesCacheFolder(preferences)))
        return;
    // The cache only spares a request; a file that cannot be written costs the next fetch.
    api::writeTextFile(path, text);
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

void Main::EntriesList_DoubleClick() {
    const QModelIndexList selected = EntriesList()->selectionModel()->selectedRows();
    if (selected.isEmpty() || !EntriesById)
        return;
    const int row =
        std::min_element(selected.begin(), selected.end(), [](const auto &a, const auto &b) {
            return a.row() < b.row();
        })->row();
    const QString id = EntriesRows()->cell(row, api::IdColumn);
    const auto found = EntriesById->constFind(id);
    if (found == EntriesById->constEnd())
        return;
    const std::optional<QJsonValue> entry = api::readJson(*found);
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

// Sending the Editor tab's entry to the server, as a new entry or as an update.
#include "ui/Main.h"

#include "api/EntryList.h"
#include "api/EntryPost.h"
#include "api/EntryStatus.h"
#include "api/ErrorReply.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "api/ServerText.h"
#include "app/App.h"
#include "editor/HtmlTags.h"
#include "ui/EntriesModel.h"
#include "ui/StatusPictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

void Main::BlogPost(bool retry) {
    // The id goes into the update's request line. It came from a reply or a file; one that
    // could change the line's words sends nothing.
    if (!api::isSafeEntryId(EditEntryId)) {
        showMessage(api::PlainFailureMessage);
        return;
    }

    // No token, or one of another user or server: a login with the fields as they stand first.
    QString token = accessToken();
    if (token.isEmpty()) {
        Authentication(true);
        token = accessToken();
        // A failed login has said so already.
        if (token.isEmpty())
            return;
    }

    const QString data =
        api::entryData(TitleField()->text(), editor::plainText(*BodyArea()->document()),
                       StatusMenu()->currentIndex());
    const QByteArray reply = api::runRequestBytes(
        api::entryCommandLine(token, data, APIField()->text(), VersionField()->text(),
                              BlogIDField()->text(), EditEntryId));

    const api::Reply parsed = api::readReply(reply);
    const QJsonValue &json = parsed.json;
    const api::ReplyStatus &status = parsed.status;
    if (status.kind == api::ReplyStatus::ErrorReply && !retry && status.code == u"401") {
        // The token expired: log in afresh once and let that attempt speak for the send.
        App::instance()->AccessToken.clear();
        BlogPost(true);
        return;
    }
    if (!status.isSuccess()) {
        // No reply or an error page means the entry did not arrive: staying silent would let
        // the user believe it had.
        showMessage(status.message());
        return;
    }

    const auto member = [&json](const char *name) {
        return api::memberText(json, QString::fromLatin1(name));
    };
    // The reply's id would go into the next update's request line: a reply whose id could
    // change that line's words is a failed reply, and nothing is taken from it.
    if (const std::optional<QString> id = member("id"); id && !api::isSafeEntryId(*id)) {
        showMessage(api::PlainFailureMessage);
        return;
    }

    if (const std::optional<QString> entryStatus = member("status")) {
        const std::optional<QString> permalink = member("permalink");
        if (!permalink)
            return;
        Permalink = *permalink;
        ViewButton()->setEnabled(*entryStatus == u"Publish");
        // The entry now has the status the server holds, and that is what the next start
        // restores beside "Update", not the status of the entry opened before.
        if (api::statusIndex(*entryStatus) >= 0)
            CurrentStatus = *entryStatus;
    }

    EntriesModel *rows = EntriesRows();
    if (EditEntryId == u"0") {
        const std::optional<QString> id = member("id");
        if (!id)
            return;
        // The entry exists on the server now: the next send of the Editor tab updates it.
        EditEntryId = *id;
        const std::optional<QStringList> cells = api::entryRowFromReply(json);
        if (!cells)
            return;
        const QString &word = cells->at(api::StatusColumn);
        rows->insertRow(0, *cells, pictureForStatus(word));
        const int index = api::statusIndex(word);
        if (index >= 0)
            StatusMenu()->setCurrentIndex(index);
    } else {
        const int row = rows->rowOfId(EditEntryId);
        // An entry that is not listed stays out of the list and its cache.
        if (row < 0)
            return;
        const std::optional<QStringList> cells = api::entryRowFromReply(json);
        if (!cells)
            return;
        showInRow(row, *cells);
    }

    // The list may hold rows that were never fetched (a first send); the new row must still
    // open on a double-click.
    if (!EntriesById)
        EntriesById.emplace();
    EntriesById->insert(EditEntryId, reply);
    UpdateList();
}

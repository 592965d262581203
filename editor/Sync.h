#pragma once

#include "editor/EditFiles.h"
#include "editor/EditRecord.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// The two requests of the external-editor sync: the login with a profile's stored user name
// and password, and the upload of one edit file.
namespace editor {

struct ProfileLogin {
    enum Kind {
        LoggedIn,
        NoReply,  // nothing came back (no server, no connection)
        Refused,  // the server answered without a token it can be trusted with
        Unusable, // the profile file or the reply is not what a login needs
    };
    Kind kind = Unusable;
    QString token;
};

// Logs in with the user name, password, API URL and version of a profile file's content.
ProfileLogin loginWithProfile(const QByteArray &profileFile);

struct Upload {
    enum Kind {
        Uploaded,
        NoReply,    // an empty reply
        ErrorReply, // the server refused it, with `code`
        Unusable,   // a reply that is not JSON or has an "error" that is not an error reply
    };
    Kind kind = Unusable;
    QString code;
    QJsonValue reply; // the entry the server sent back, when uploaded
    QString newId;    // its "id"; "" when it has none
};

// Fills the record's request with `token` and the file's title and body (with the status
// menu's item `statusIndex` for a new entry only: an existing entry keeps its status), runs
// it and reads the reply.
Upload uploadEditFile(const EditRecord &record, const QString &token, const EditFileText &text,
                      int statusIndex);

} // namespace editor

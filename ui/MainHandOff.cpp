// Handing an entry, or a new one, to the external editor: the edit file, the launch, and the
// record the sync uploads it by.
#include "ui/Main.h"

#include "api/CommandTemplate.h"
#include "api/Json.h"
#include "api/ServerText.h"
#include "api/TextFiles.h"
#include "editor/EditFiles.h"
#include "editor/EditRecord.h"
#include "platform/FileTimes.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kOpen = QStringLiteral("Open");
const QString kCreate = QStringLiteral("Create");

// The launch line goes through the shell-word splitter and to the launcher, never to a shell.
void launchEditor(const QString &filePath, const QString &editorPath) {
    // A file deleted since it was handed over is not made again: the editor would open an empty
    // document in its place, and its first save would upload that over the entry.
    if (!QFileInfo(filePath).isFile())
        return;
    const std::optional<editor::LaunchTarget> target =
        editor::launchTarget(editor::launchCommandLine(filePath, editorPath));
    if (target)
        platform::Launcher::current().open(target->application, target->file);
}

} // namespace

void Main::handOffToEditor(const QString &tag, const QString &id) {
    if (tag != kOpen && tag != kCreate)
        return;
    const QString folder = platform::editFolder();
    if (!platform::ensurePrivateFolder(QFileInfo(folder).path()) ||
        !platform::ensurePrivateFolder(folder))
        return;
    const QString editorPath = ExternalEditorField()->text();
    const bool markdown = MarkdownCheck()->isChecked();

    // An entry already handed over under this profile opens again in its file as it stands;
    // the file of a deleted entry is not that of a new entry the server gave the same id.
    if (tag == kOpen && EditingEntries) {
        for (const QString &path : std::as_const(EditingItemsPath)) {
            const std::optional<editor::EditRecord> record =
                m_editRecords.read(path, EditingEntries->value(path));
            if (record && record->id == id && record->setting == CurrentSetting &&
                !m_failedUploads.isOfDeletedEntry(path)) {
                launchEditor(path, editorPath);
                return;
            }
        }
    }

    QString entryId = QStringLiteral("0");
    QString content;
    if (tag == kOpen) {
        const std::optional<QJsonValue> entry = listedEntry(id);
        if (!entry)
            return;
        const std::optional<QString> title = api::memberText(*entry, QStringLiteral("title"));
        const std::optional<QString> body = api::memberText(*entry, QStringLiteral("body"));
        const std::optional<QString> entryIdText = api::memberText(*entry, QStringLiteral("id"));
        // The id goes into the upload's request line.
        if (!title || !body || !entryIdText || !api::isSafeEntryId(*entryIdText))
            return;
        entryId = *entryIdText;
        content = editor::editFileContent(*title, *body, markdown);
    } else {
        content = editor::newEntryFileContent(markdown);
    }

    // The extension is typed by the user: a "/" in it would place the file elsewhere.
    const QString name = editor::newEditFileName(ExtensionField()->text());
    if (!api::isUsableFileName(name))
        return;
    const QString path = folder + u'/' + name;
    if (!editor::writeNewEditFile(path, content))
        return;
    // Read before the launch, so that a save the editor makes at once is newer than the record.
    const qint64 modify = platform::modificationTime(path).value_or(0);
    launchEditor(path, editorPath);

    EditingItemsPath.append(path);
    if (!EditingEntries)
        EditingEntries.emplace();
    const editor::EditRecord record{modify,
                                    api::commandTemplate(APIField()->text(), VersionField()->text(),
                                                         BlogIDField()->text(), entryId),
                                    entryId, CurrentSetting};
    EditingEntries->insert(path, editor::editRecordText(record, false));
}

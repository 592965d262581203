/*
 * Tests how entries are handed to an external editor: naming, writing and reading the edit file,
 * the JSON record kept for each handed-out file, the upload command template and the launch line.
 * Pure helpers in editor:: and api:: are checked against fixed rows. The rest drives a Main window
 * built by ServerWindow, whose server lists the requests it got and whose launcher lists each
 * launch as an application and file pair. pick fires the entries list's context-menu handler as a
 * menu item would. Each window test then inspects the edit folder, Main's EditingItemsPath and
 * EditingEntries, and the record stored for each path.
 */
#include "api/CommandTemplate.h"
#include "editor/EditFiles.h"
#include "editor/EditRecord.h"
#include "platform/FileTimes.h"
#include "platform/Folders.h"
#include "support/AppTestMain.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// An absolute desktop-entry path; launchTarget accepts it, and the window tests expect every
// launch to name it.
const QString kEditor = QStringLiteral("/usr/share/applications/gedit.desktop");

// Picks the context menu's item `tag` for the row selected now.
void pick(Main &m, const QString &tag) {
    // The action carries the menu item's tag as its data, and a false return from the handler
    // marks the test failed.
    QAction action;
    action.setData(tag);
    QVERIFY(m.EntriesList_ContextualMenuAction(&action));
}

void select(Main &m, int row) {
    // ClearAndSelect together with Rows replaces any earlier selection with the whole row.
    m.EntriesList()->selectionModel()->select(m.EntriesRows()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
}

QStringList editFiles() {
    // The names are sorted, so first() is the same on every run when several files exist.
    return QDir(platform::editFolder()).entryList(QDir::Files, QDir::Name);
}

editor::EditRecord recordOf(const Main &m, const QString &path) {
    const std::optional<editor::EditRecord> record =
        editor::readEditRecord(m.EditingEntries.value_or(QHash<QString, QString>()).value(path));
    // An absent or unreadable record comes back with modify -1 and empty strings, so the caller's
    // comparisons fail visibly.
    return record.value_or(editor::EditRecord{-1, QString(), QString(), QString()});
}

// A window listing one entry of profile "Blog", selected, with an external editor chosen.
struct EditorWindow : ServerWindow {
    EditorWindow() {
        // The timer is stopped so its checks do not run on their own while a test inspects files
        // and records.
        main().EditorCheckTimer()->stop();
        main().CurrentSetting = u"Blog"_qs;
        main().EditorName = u"gedit.desktop"_qs;
        main().ExternalEditorField()->setText(kEditor);
        main().ExtensionField()->setText(u"txt"_qs);
        id =
            server.addEntry(entry(u"Title \"one\""_qs, u"line 1\nline 2\r\nend"_qs, u"Publish"_qs));
        main().ReloadButton_Action();
        select(main(), 0);
    }
    // The entry's server id, which tests compare with the record's id and command.
    qint64 id = 0;
};

} // namespace

class TestExternalEditor : public QObject {
    Q_OBJECT
private slots:
    void editFileName_isTheDigestTheTimeAndTheExtension() {
        // MD5 of "1".
        QCOMPARE(editor::editFileName(1, 3800000000, u"md"_qs),
                 u"c4ca4238a0b923820dcc509a6f75849b-3800000000.md"_qs);
        // With an empty extension the name still ends in a dot: digest, hyphen, 5, dot.
        QCOMPARE(
            editor::editFileName(3001, 5, QString()),
            QString::fromLatin1(QCryptographicHash::hash("3001", QCryptographicHash::Md5).toHex()) +
                u"-5."_qs);
        // The name's number is expected to be the current Unix seconds plus this fixed offset,
        // with up to two seconds allowed for the clock to move on.
        const qint64 before = QDateTime::currentSecsSinceEpoch() + 2082844800;
        const QString fresh = editor::newEditFileName(u"txt"_qs);
        const QRegularExpressionMatch match =
            QRegularExpression(u"^[0-9a-f]{32}-([0-9]+)\\.txt$"_qs).match(fresh);
        QVERIFY2(match.hasMatch(), qPrintable(fresh));
        const qint64 seconds = match.captured(1).toLongLong();
        QVERIFY(seconds >= before && seconds <= before + 2);
    }

    void editFileContent_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("content");
        // LF, CR LF and CR each become one CR, the title is followed by two CRs, and a blank line
        // stays a CR pair, so a\nb\r\nc\rd\n\ne gives a\rb\rc\rd\r\re.
        QTest::newRow("each line end one CR")
            << u"T"_qs << u"a\nb\r\nc\rd\n\ne"_qs << false << u"T\r\ra\rb\rc\rd\r\re"_qs;
        // Markdown puts # and a blank before the title, even when the title is empty.
        QTest::newRow("Markdown") << u"T"_qs << u"b"_qs << true << u"# T\r\rb"_qs;
        QTest::newRow("empty title") << u""_qs << u"b"_qs << false << u"\r\rb"_qs;
        QTest::newRow("empty title, Markdown") << u""_qs << u"b"_qs << true << u"# \r\rb"_qs;
    }
    void editFileContent() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, markdown);
        QFETCH(QString, content);
        QCOMPARE(editor::editFileContent(title, body, markdown), content);
    }

    void readEditFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // Reading reverses the writing: the first line is the title, the body starts after the
        // first CR pair, and each lone CR turns back into LF.
        QTest::newRow("as written: CR back as LF")
            << QByteArray("T\r\rpara one\rline b\r\rpara two") << false << u"T"_qs
            << u"para one\nline b\n\npara two"_qs;
        // CR LF and LF that an editor saved into the body also come back as LF.
        QTest::newRow("CR LF and LF an editor saved")
            << QByteArray("T\r\ra\r\nb\n\nc\r\n") << false << u"T"_qs << u"a\nb\n\nc\n"_qs;
        // The text between the title's line end and the CR pair, x here, is dropped.
        QTest::newRow("title ends at LF") << QByteArray("T\nx\r\rb") << false << u"T"_qs << u"b"_qs;
        QTest::newRow("title ends at CR LF")
            << QByteArray("T\r\nx\r\rb\n") << false << u"T"_qs << u"b\n"_qs;
        QTest::newRow("second line is not sent")
            << QByteArray("T\rsecond\r\rbody") << false << u"T"_qs << u"body"_qs;
        // Without a CR pair the title is still the first line, but the body is the whole content
        // with CR LF and CR turned into LF.
        QTest::newRow("no CR pair: the whole content")
            << QByteArray("T\r\nbody\r") << false << u"T"_qs << u"T\nbody\n"_qs;
        QTest::newRow("UTF-8") << QByteArray("日本\r\r本文 é") << false << u"日本"_qs
                               << u"本文 é"_qs;
        // A byte-order mark some editors put before the whole file is no part of the title;
        // the same character at the start of the body is the entry's own.
        QTest::newRow("byte-order mark before the file")
            << QByteArray("\xEF\xBB\xBF# T\r\rb") << true << u"T"_qs << u"b"_qs;
        QTest::newRow("body beginning with U+FEFF")
            << QByteArray("T\r\r\xEF\xBB\xBF b") << false << u"T"_qs << u"\uFEFF b"_qs;
        QTest::newRow("title beginning with U+FEFF after the mark")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFT\r\rb") << false << u"\uFEFFT"_qs << u"b"_qs;
        // Blanks around the title and the body are kept.
        QTest::newRow("nothing trimmed")
            << QByteArray(" T \r\r b ") << false << u" T "_qs << u" b "_qs;
        // With Markdown, at most one # and then at most one blank are taken off the title, so ## T
        // keeps # T and #  T keeps one blank.
        QTest::newRow("Markdown: # and blank")
            << QByteArray("# T\r\rb") << true << u"T"_qs << u"b"_qs;
        QTest::newRow("Markdown: # and a letter")
            << QByteArray("#T\r\rb") << true << u"T"_qs << u"b"_qs;
        QTest::newRow("Markdown: a blank") << QByteArray(" T\r\rb") << true << u"T"_qs << u"b"_qs;
        QTest::newRow("Markdown: two #") << QByteArray("## T\r\rb") << true << u"# T"_qs << u"b"_qs;
        QTest::newRow("Markdown: # and two blanks")
            << QByteArray("#  T\r\rb") << true << u" T"_qs << u"b"_qs;
        QTest::newRow("no Markdown keeps the #")
            << QByteArray("# T\r\rb") << false << u"# T"_qs << u"b"_qs;
    }
    void readEditFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, markdown);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const editor::EditFileText text = editor::readEditFile(content, markdown);
        QCOMPARE(text.title, title);
        QCOMPARE(text.body, body);
    }

    void editRecord_keepsTheTimeWhole() {
        // Nanoseconds, past 2038.
        const editor::EditRecord record{2300000000123456789, u"cmd \"x\""_qs, u"0"_qs, u"Blog"_qs};
        // Both text forms must read back to the same record.
        for (const bool asNumber : {false, true}) {
            const std::optional<editor::EditRecord> read =
                editor::readEditRecord(editor::editRecordText(record, asNumber));
            QVERIFY(read);
            QCOMPARE(read->modify, record.modify);
            QCOMPARE(read->cmd, record.cmd);
            QCOMPARE(read->id, record.id);
            QCOMPARE(read->setting, record.setting);
        }
        // With asNumber set, the time is written as a bare JSON number.
        QVERIFY(editor::editRecordText(record, true).contains(u"\"modify\":2300000000123456789"));
        // A record with modify as quoted text and no setting key is not read, and neither is text
        // that is not JSON.
        QVERIFY(!editor::readEditRecord(u"{\"modify\":\"1\",\"cmd\":\"c\",\"id\":\"0\"}"_qs));
        QVERIFY(!editor::readEditRecord(u"not JSON"_qs));
    }

    void commandTemplate_formsAndFilling() {
        const QString create = api::commandTemplate(u"http://h/api"_qs, u"v4"_qs, u"1"_qs, u"0"_qs);
        // Id 0 gives the create form, which posts the entry to the site's entries.
        QCOMPARE(create, u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=<AccessToken>\" "
                         "-d entry=\"<JSON>\" http://h/api/v4/sites/1/entries"_qs);
        // Any other id is appended to the URL and -d __method="PUT" is added after a double blank.
        QCOMPARE(api::commandTemplate(u"http://h/api"_qs, u"v4"_qs, u"1"_qs, u"42"_qs),
                 u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=<AccessToken>\" "
                 "-d entry=\"<JSON>\"  -d __method=\"PUT\" http://h/api/v4/sites/1/entries/42"_qs);
        // After a create is uploaded, the record takes the new id 77 and time 5, and its command
        // gets /77 and the PUT field appended.
        const editor::EditRecord uploaded =
            editor::uploadedRecord({1, create, u"0"_qs, u"Blog"_qs}, u"77"_qs, 5);
        QCOMPARE(uploaded.cmd, create + u"/77 -d __method=\"PUT\" "_qs);
        QCOMPARE(uploaded.id, u"77"_qs);
        QCOMPARE(uploaded.modify, 5);
        QCOMPARE(uploaded.setting, u"Blog"_qs);
        // A record that already carries id 77 keeps its command, so a second upload does not
        // append /77 again.
        QCOMPARE(editor::uploadedRecord(uploaded, u"77"_qs, 9).cmd, uploaded.cmd);
        // The token goes in first: a placeholder typed into the entry stays text.
        QCOMPARE(api::filledCommandTemplate(create, u"tok"_qs, u"<AccessToken> <JSON>"_qs),
                 u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=tok\" "
                 "-d entry=\"<AccessToken> <JSON>\" http://h/api/v4/sites/1/entries"_qs);
    }

    void launchLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("editorPath");
        QTest::addColumn<bool>("launches");
        const QString file = u"/home/u/.cache/Cleanup At Startup/x/a-1.md"_qs;
        QTest::newRow("desktop entry") << file << kEditor << true;
        // Shell characters in the file path still parse back to the same file.
        QTest::newRow("shell characters in the file path")
            << u"/tmp/a b/$(x) `y` 'q' \"d\";&|*.md"_qs << u"/usr/bin/ed"_qs << true;
        QTest::newRow("no editor") << file << u""_qs << false;
        // An editor path with a blank or with a second word gives no target, though the line is
        // still built.
        QTest::newRow("blank in the editor path") << file << u"/opt/My Editor/run"_qs << false;
        QTest::newRow("editor path with an extra word") << file << u"/usr/bin/ed -x"_qs << false;
    }
    void launchLine() {
        QFETCH(QString, file);
        QFETCH(QString, editorPath);
        QFETCH(bool, launches);
        const QString line = editor::launchCommandLine(file, editorPath);
        // The line has this shape whether or not launchTarget accepts it.
        QVERIFY(line.startsWith(u"open "));
        QVERIFY(line.endsWith(u" -a " + editorPath));
        const std::optional<editor::LaunchTarget> target = editor::launchTarget(line);
        QCOMPARE(bool(target), launches);
        if (target) {
            QCOMPARE(target->file, file);
            QCOMPARE(target->application, editorPath);
        }
    }

    void open_writesTheEntryLaunchesTheEditorAndRecordsIt_data() {
        QTest::addColumn<bool>("markdown");
        QTest::newRow("plain") << false;
        QTest::newRow("Markdown") << true;
    }
    void open_writesTheEntryLaunchesTheEditorAndRecordsIt() {
        QFETCH(bool, markdown);
        EditorWindow w;
        Main &m = w.main();
        m.MarkdownCheck()->setChecked(markdown);
        // Unsaved edits count.
        m.BlogIDField()->setText(u"1"_qs);
        // Requests made while the window was built are cleared, so the final count shows that Open
        // itself sent none.
        w.server.clearRequests();

        pick(m, u"Open"_qs);
        QCOMPARE(editFiles().size(), 1);
        const QString path = platform::editFolder() + u'/' + editFiles().first();
        QVERIFY(QRegularExpression(u"^[0-9a-f]{32}-[0-9]+\\.txt$"_qs)
                    .match(editFiles().first())
                    .hasMatch());
        QCOMPARE(ServerWindow::fileContent(path),
                 QByteArray(markdown ? "# " : "") + "Title \"one\"\r\rline 1\rline 2\rend");
        // Group and others must get no read permission on the file.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        QCOMPARE(w.launcher.launches, (QList<FakeLauncher::Launch>{{kEditor, path}}));
        QCOMPARE(m.EditingItemsPath, QStringList{path});
        const editor::EditRecord record = recordOf(m, path);
        QCOMPARE(record.id, QString::number(w.id));
        QCOMPARE(record.setting, u"Blog"_qs);
        // modify is the file's modification time as read back from disk.
        QCOMPARE(record.modify, *platform::modificationTime(path));
        // The command uses the unsaved blog id field, 1, together with the entry's id.
        QCOMPARE(record.cmd,
                 api::commandTemplate(w.server.apiUrl(), u"v4"_qs, u"1"_qs, QString::number(w.id)));
        QCOMPARE(w.server.requests().size(), 0);
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    void create_writesTheSkeleton_data() {
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("plain") << false << u"md"_qs << QByteArray("title\r\rbody");
        QTest::newRow("Markdown, empty extension")
            << true << u""_qs << QByteArray("# title\r\rbody");
    }
    void create_writesTheSkeleton() {
        QFETCH(bool, markdown);
        QFETCH(QString, extension);
        QFETCH(QByteArray, content);
        EditorWindow w;
        Main &m = w.main();
        m.MarkdownCheck()->setChecked(markdown);
        m.ExtensionField()->setText(extension);
        // No row is needed for a new entry, nor a profile.
        m.EntriesList()->clearSelection();
        m.CurrentSetting.clear();

        pick(m, u"Create"_qs);
        QCOMPARE(editFiles().size(), 1);
        // With an empty extension this only checks for a trailing dot.
        QVERIFY(editFiles().first().endsWith(u'.' + extension));
        const QString path = platform::editFolder() + u'/' + editFiles().first();
        QCOMPARE(ServerWindow::fileContent(path), content);
        QCOMPARE(w.launcher.launches, (QList<FakeLauncher::Launch>{{kEditor, path}}));
        const editor::EditRecord record = recordOf(m, path);
        // A new entry is recorded with id 0 and an empty profile, and its command is the create
        // form.
        QCOMPARE(record.id, u"0"_qs);
        QCOMPARE(record.setting, QString());
        QCOMPARE(record.cmd, api::commandTemplate(w.server.apiUrl(), u"v4"_qs, u"1"_qs, u"0"_qs));
    }

    // "Open" again under the same profile reopens the file as it stands; under another
    // profile the entry gets a file of its own. "Create" always makes a new file.
    void open_reusesTheFileOfTheSameProfile() {
        EditorWindow w;
        Main &m = w.main();
        pick(m, u"Open"_qs);
        const QString first = m.EditingItemsPath.value(0);
        const QString record = m.EditingEntries->value(first);

        pick(m, u"Open"_qs);
        // The second Open adds no path and leaves the record text unchanged, but it launches the
        // editor on the same file again.
        QCOMPARE(m.EditingItemsPath, QStringList{first});
        QCOMPARE(m.EditingEntries->value(first), record);
        QCOMPARE(w.launcher.launches,
                 (QList<FakeLauncher::Launch>{{kEditor, first}, {kEditor, first}}));

        // The same entry is opened again under another profile.
        m.CurrentSetting = u"Other"_qs;
        pick(m, u"Open"_qs);
        QCOMPARE(m.EditingItemsPath.size(), 2);
        const QString second = m.EditingItemsPath.at(1);
        QVERIFY(second != first);
        QCOMPARE(recordOf(m, second).setting, u"Other"_qs);

        pick(m, u"Create"_qs);
        pick(m, u"Create"_qs);
        // Two picks in one second may draw the same name; the second then does nothing.
        QVERIFY(m.EditingItemsPath.size() >= 3);
        // The counts of files, recorded paths and records must all agree.
        QCOMPARE(editFiles().size(), m.EditingItemsPath.size());
        QCOMPARE(m.EditingEntries->size(), m.EditingItemsPath.size());
    }

    // A file deleted since it was handed over is neither opened nor made again.
    void open_afterTheFileWasDeleted_startsNothing() {
        EditorWindow w;
        Main &m = w.main();
        pick(m, u"Open"_qs);
        const QString path = m.EditingItemsPath.value(0);
        const QString record = m.EditingEntries->value(path);
        // The file is removed outside the program.
        QVERIFY(QFile::remove(path));

        pick(m, u"Open"_qs);
        // Only the first launch appears, and the path and its record are kept.
        QCOMPARE(w.launcher.launches, (QList<FakeLauncher::Launch>{{kEditor, path}}));
        QCOMPARE(editFiles(), QStringList());
        QCOMPARE(m.EditingItemsPath, QStringList{path});
        QCOMPARE(m.EditingEntries->value(path), record);
    }

    void handOff_doesNothingItCannotDoSafely_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("listedId"); // the id the selected row shows
        // An extension with slashes would name a path outside the edit folder, so no file, launch
        // or path may follow.
        QTest::newRow("extension with a slash") << u"/../../x"_qs << u""_qs;
        QTest::newRow("row not in EntriesById") << u"md"_qs << u"555"_qs;
    }
    void handOff_doesNothingItCannotDoSafely() {
        QFETCH(QString, extension);
        QFETCH(QString, listedId);
        EditorWindow w;
        Main &m = w.main();
        m.ExtensionField()->setText(extension);
        if (!listedId.isEmpty())
            m.EntriesRows()->setCell(0, 0, listedId);
        pick(m, u"Open"_qs);
        QCOMPARE(editFiles(), QStringList());
        QCOMPARE(w.launcher.launches.size(), 0);
        QCOMPARE(m.EditingItemsPath, QStringList());
    }

    // Without a usable editor path nothing is launched, yet the file is recorded: the sync
    // uploads it whenever it is saved by other means.
    void handOff_withoutAnEditorStillRecordsTheFile() {
        EditorWindow w;
        Main &m = w.main();
        // A blank in the path makes launchTarget reject the line, as in launchLine's rows.
        m.ExternalEditorField()->setText(u"/opt/My Editor/run"_qs);
        pick(m, u"Open"_qs);
        QCOMPARE(w.launcher.launches.size(), 0);
        QCOMPARE(editFiles().size(), 1);
        QCOMPARE(m.EditingItemsPath.size(), 1);
    }
};

// Runs the tests through the test main macro from AppTestMain.h.
TESSALINE_TEST_MAIN(TestExternalEditor)

#include "test_external_editor.moc"

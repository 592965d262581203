#include "api/CommandTemplate.h"
#include "api/EntryActions.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "editor/EditRecord.h"
#include "platform/FileTimes.h"
#include "platform/Folders.h"
#include "support/AppTestMain.h"
#include "support/ModalSheet.h"
#include "support/ServerWindow.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"
#include "ui/StatusPictures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

using Fault = TestServer::Fault;
using Endpoint = TestServer::Endpoint;

namespace {

const QString kPlain = QStringLiteral("An error occurs.");
constexpr qint64 kSecond = 1000000000;
// Some time in 2042, past the 32-bit second counts.
constexpr qint64 kLater = 2300000000 * kSecond;

void setFileTime(const QString &path, qint64 nanoseconds) {
    const timespec time{time_t(nanoseconds / kSecond), long(nanoseconds % kSecond)};
    const timespec times[2] = {time, time};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// Saves `content` as an editor would, with the modification time `nanoseconds`.
void save(const QString &path, const QByteArray &content, qint64 nanoseconds) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    setFileTime(path, nanoseconds);
}

QJsonObject sentEntry(const TestServer::Request &request) {
    return QJsonDocument::fromJson(request.field(u"entry"_qs).toUtf8()).object();
}

// A window of profile "Blog" (its file stored with the server's user), an editor chosen, and
// the sync driven by hand: the timer is stopped.
struct SyncWindow : ServerWindow {
    SyncWindow() {
        main().EditorCheckTimer()->stop();
        main().CurrentSetting = u"Blog"_qs;
        main().EditorName = u"ed"_qs;
        main().ExternalEditorField()->setText(u"/usr/bin/ed"_qs);
        writeProfile(u"Blog"_qs, u"Nelson"_qs);
    }

    // `loginOnly`: a hand-made profile with only the members a login needs.
    void writeProfile(const QString &name, const QString &password, bool loginOnly = false) {
        const QString folder = platform::preferencesFolder() + u"/preferences"_qs;
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QJsonObject profile{{u"api"_qs, server.apiUrl()},
                            {u"username"_qs, u"melody"_qs},
                            {u"password"_qs, password},
                            {u"version"_qs, u"v4"_qs}};
        if (!loginOnly) {
            profile.insert(u"limit"_qs, u"500"_qs);
            profile.insert(u"blogId"_qs, u"1"_qs);
            profile.insert(u"admin"_qs, u""_qs);
        }
        file.write(QJsonDocument(profile).toJson(QJsonDocument::Compact));
    }

    // Hands a new entry to the editor; its file's path. Two picks in one second may draw the
    // same name, and the later one then makes nothing: it is picked again.
    QString create() {
        main().EntriesList()->clearSelection();
        const qsizetype before = main().EditingItemsPath.size();
        for (int attempt = 0; attempt < 5 && main().EditingItemsPath.size() == before; ++attempt)
            handOff(u"Create"_qs);
        return main().EditingItemsPath.value(main().EditingItemsPath.size() - 1);
    }
    void select(qint64 id) {
        for (int row = 0; row < main().EntriesRows()->rowCount(); ++row) {
            if (main().EntriesRows()->cell(row, 0) == QString::number(id))
                main().EntriesList()->selectionModel()->select(main().EntriesRows()->index(row, 0),
                                                               QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
        }
    }
    // Hands the listed entry `id` to the editor; its file's path.
    QString open(qint64 id) {
        select(id);
        return handOff(u"Open"_qs);
    }
    // Deletes the listed entry `id` from its context menu, answering OK.
    void deleteListed(qint64 id) {
        select(id);
        dialogs.confirmAnswers.enqueue(1);
        handOff(u"Delete"_qs);
    }
    QString handOff(const QString &tag) {
        QAction action;
        action.setData(tag);
        main().EntriesList_ContextualMenuAction(&action);
        return main().EditingItemsPath.value(main().EditingItemsPath.size() - 1);
    }

    editor::EditRecord record(const QString &path) const {
        return editor::readEditRecord(main().EditingEntries->value(path))
            .value_or(editor::EditRecord{-1, QString(), QString(), QString()});
    }
    void tick() { main().EditorCheckTimer_Action(); }
};

} // namespace

class TestSync : public QObject {
    Q_OBJECT
private slots:
    void noEdits_doNothing() {
        SyncWindow w;
        w.main().GetProgress()->show();
        w.tick();
        QVERIFY(!w.main().GetProgress()->isHidden());
        QCOMPARE(w.server.requests().size(), 0);
    }

    void unchangedFile_makesNoRequest() {
        SyncWindow w;
        w.create();
        w.main().GetProgress()->show();
        w.tick();
        QCOMPARE(w.server.requests().size(), 0);
        QVERIFY(w.main().GetProgress()->isHidden());
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    void savedFile_isUploadedOnce_data() {
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << false << QByteArray("# New \"t\"\rx\r\rline 1\rline 2\n")
                               << u"# New \"t\""_qs << u"line 1\nline 2\n"_qs;
        QTest::newRow("Markdown") << true << QByteArray("# New\r\n\r\rbody & <b>") << u"New"_qs
                                  << u"body & <b>"_qs;
    }
    void savedFile_isUploadedOnce() {
        QFETCH(bool, markdown);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, body);
        SyncWindow w;
        Main &m = w.main();
        const qint64 id = w.server.addEntry(entry(u"Old"_qs, u"old"_qs, u"Future"_qs));
        m.ReloadButton_Action();
        const QString path = w.open(id);
        const QByteArray cache = ServerWindow::fileContent(w.cachePath(u"Blog"_qs));
        m.MarkdownCheck()->setChecked(markdown);
        m.EditorStatusMenu()->setCurrentIndex(1);
        w.server.clearRequests();

        save(path, content, w.record(path).modify + kSecond);
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.seen(),
                 (QStringList{u"POST authentication"_qs, u"POST %1 PUT"_qs.arg(id)}));
        const TestServer::Entry uploaded = *w.server.entry(id);
        QCOMPARE(uploaded.title, title);
        QCOMPARE(uploaded.body, body);
        // An existing entry keeps its status.
        QCOMPARE(uploaded.status, u"Future"_qs);
        QVERIFY(!sentEntry(w.server.requests().last()).contains(u"status"));
        QVERIFY(m.GetProgress()->isHidden());

        const editor::EditRecord record = w.record(path);
        QCOMPARE(record.modify, *platform::modificationTime(path));
        QCOMPARE(record.id, QString::number(id));
        QCOMPARE(record.cmd,
                 api::commandTemplate(w.server.apiUrl(), u"v4"_qs, u"1"_qs, QString::number(id)));
        QCOMPARE(w.rows().first(), w.cellsOf(id));
        QCOMPARE(
            api::memberText(*api::readJson(m.EntriesById->value(QString::number(id))), u"title"_qs),
            title);
        // The cache is the list fetch's and the send's: the sync leaves it.
        QCOMPARE(ServerWindow::fileContent(w.cachePath(u"Blog"_qs)), cache);

        w.server.clearRequests();
        w.tick();
        QCOMPARE(w.server.requests().size(), 0);
    }

    // A body handed to the editor and saved unchanged comes back with the line breaks it had:
    // the file holds each as CR, and each CR goes back as LF.
    void handedOffBody_comesBackUnchanged_data() {
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sent");
        const QString paragraphs = u"para one\nline b\n\npara two"_qs;
        QTest::newRow("LF paragraphs") << false << paragraphs << paragraphs;
        QTest::newRow("LF paragraphs, Markdown") << true << paragraphs << paragraphs;
        QTest::newRow("LF at both ends") << false << u"\n\na\n\n"_qs << u"\n\na\n\n"_qs;
        QTest::newRow("CR LF and CR come back as LF")
            << false << u"a\r\nb\r\n\r\nc\rd"_qs << u"a\nb\n\nc\nd"_qs;
    }
    void handedOffBody_comesBackUnchanged() {
        QFETCH(bool, markdown);
        QFETCH(QString, body);
        QFETCH(QString, sent);
        SyncWindow w;
        Main &m = w.main();
        const qint64 id = w.server.addEntry(entry(u"Title"_qs, body, u"Draft"_qs));
        m.ReloadButton_Action();
        m.MarkdownCheck()->setChecked(markdown);
        const QString path = w.open(id);
        setFileTime(path, w.record(path).modify + kSecond);

        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entry(id)->title, u"Title"_qs);
        QCOMPARE(w.server.entry(id)->body, sent);
    }

    // A quick second save lands in the same second as the first one's upload; it is still
    // newer, and it is sent. The times lie past 2038.
    void secondSaveInTheSameSecond_isUploaded() {
        SyncWindow w;
        const qint64 id = w.server.addEntry(entry(u"Old"_qs, u"old"_qs));
        w.main().ReloadButton_Action();
        const QString path = w.open(id);

        save(path, "Typo\r\rb", kLater + kSecond / 10);
        w.tick();
        QCOMPARE(w.server.entry(id)->title, u"Typo"_qs);
        save(path, "Fixed\r\rb", kLater + kSecond / 10 * 6);
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entry(id)->title, u"Fixed"_qs);
        QCOMPARE(w.record(path).modify, kLater + kSecond / 10 * 6);
    }

    void newEntry_isCreatedOnceThenUpdated_data() {
        QTest::addColumn<int>("statusItem");
        QTest::addColumn<QString>("status"); // as the server stores it
        QTest::newRow("Publish") << 1 << u"Publish"_qs;
        QTest::newRow("no status item") << -1 << u"Draft"_qs;
    }
    void newEntry_isCreatedOnceThenUpdated() {
        QFETCH(int, statusItem);
        QFETCH(QString, status);
        SyncWindow w;
        Main &m = w.main();
        // An empty list gets no row, yet the record learns the new id.
        const QString path = w.create();
        m.EditorStatusMenu()->setCurrentIndex(statusItem);

        save(path, "First\r\rone", w.record(path).modify + kSecond);
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.seen(), (QStringList{u"POST authentication"_qs, u"POST entries"_qs}));
        QCOMPARE(w.server.entries().size(), 1);
        const TestServer::Entry made = w.server.entries().first();
        QCOMPARE(made.title, u"First"_qs);
        QCOMPARE(made.status, status);
        QCOMPARE(sentEntry(w.server.requests().last()).contains(u"status"), statusItem >= 0);
        QCOMPARE(w.rows().size(), 0);
        const QString id = QString::number(made.id);
        const editor::EditRecord record = w.record(path);
        QCOMPARE(record.id, id);
        QCOMPARE(record.cmd, api::commandTemplate(w.server.apiUrl(), u"v4"_qs, u"1"_qs, u"0"_qs) +
                                 u'/' + id + u" -d __method=\"PUT\" "_qs);

        // Opening that entry now finds its file.
        m.EntriesRows()->appendRow(w.cellsOf(made.id));
        m.EntriesById.emplace();
        QCOMPARE(w.open(made.id), path);

        w.server.clearRequests();
        m.EditorStatusMenu()->setCurrentIndex(2);
        save(path, "Second\r\rtwo", record.modify + kSecond);
        w.tick();
        QCOMPARE(w.server.seen(),
                 (QStringList{u"POST authentication"_qs, u"POST %1 PUT"_qs.arg(id)}));
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.entries().first().title, u"Second"_qs);
        QCOMPARE(w.server.entries().first().status, status);
    }

    void newEntry_goesOnTopOfTheCurrentProfilesList_data() {
        QTest::addColumn<QString>("setting"); // the profile current at the upload
        QTest::addColumn<bool>("listed");
        QTest::newRow("current profile") << u"Blog"_qs << true;
        QTest::newRow("another profile") << u"Other"_qs << false;
    }
    void newEntry_goesOnTopOfTheCurrentProfilesList() {
        QFETCH(QString, setting);
        QFETCH(bool, listed);
        SyncWindow w;
        Main &m = w.main();
        const qint64 old = w.server.addEntry(entry(u"Old"_qs, u"old"_qs));
        m.ReloadButton_Action();
        const QString path = w.create();
        m.CurrentSetting = setting;

        save(path, "Made\r\rb", w.record(path).modify + kSecond);
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        const qint64 made = w.server.entries().first().id;
        QCOMPARE(w.record(path).id, QString::number(made));
        if (listed) {
            QCOMPARE(w.rows(), (QList<QStringList>{w.cellsOf(made), w.cellsOf(old)}));
            QCOMPARE(m.EntriesRows()->picture(0).toImage(), draft().toImage());
            QVERIFY(m.EntriesById->contains(QString::number(made)));
        } else {
            QCOMPARE(w.rows(), QList<QStringList>{w.cellsOf(old)});
            QVERIFY(!m.EntriesById->contains(QString::number(made)));
        }
    }

    // A reply the list cannot show still counts as uploaded: the record is rewritten first, so
    // the file is not sent again, and a new entry is not made twice.
    void recordIsRewrittenBeforeTheList() {
        SyncWindow w;
        Main &m = w.main();
        w.server.addEntry(entry(u"Old"_qs, u"old"_qs));
        m.ReloadButton_Action();
        const QString path = w.create();
        w.server.replyNext(200, R"({"id":77,"status":"Draft"})", Endpoint::Create);

        save(path, "Made\r\rb", w.record(path).modify + kSecond);
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.record(path).id, u"77"_qs);
        QCOMPARE(w.rows().size(), 1);
        QVERIFY(m.GetProgress()->isHidden());
        w.server.clearRequests();
        w.tick();
        QCOMPARE(w.server.requests().size(), 0);
    }

    // A tick that starts while another waits for its request or its message box, while another
    // handler waits for its request, its message box or the link sheet, or under a modal box,
    // does nothing: the same new entry would be created twice.
    void tick_neverRunsInsideAnother() {
        SyncWindow w;
        Main &m = w.main();
        const QString path = w.create();
        save(path, "Once\r\rb", w.record(path).modify + kSecond);

        // Inside its own request.
        w.server.stallNext(std::chrono::milliseconds(300), Endpoint::Create);
        QTimer::singleShot(100, &m, [&] { w.tick(); });
        w.tick();
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.seen(), (QStringList{u"POST authentication"_qs, u"POST entries"_qs}));

        // Inside its own message box, when no request runs.
        w.server.clearRequests();
        save(path, "Twice\r\rb", w.record(path).modify + kSecond);
        w.server.failNext(Fault::ErrorReply, 1, 500, Endpoint::Entry);
        int nested = 0;
        w.dialogs.whileMessageShown = [&] {
            ++nested;
            w.tick();
        };
        w.tick();
        QCOMPARE(nested, 1);
        QCOMPARE(w.dialogs.messages, QStringList{u"An error occurs.(500)"_qs});
        QCOMPARE(w.server.requests().size(), 2);
        w.dialogs.whileMessageShown = nullptr;

        // Inside another handler's request.
        w.server.clearRequests();
        w.useValidToken();
        w.server.stallNext(std::chrono::milliseconds(300), Endpoint::List);
        QTimer::singleShot(100, &m, [&] { w.tick(); });
        m.ReloadButton_Action();
        QCOMPARE(w.server.seen(), QStringList{u"GET entries"_qs});

        // Inside another handler's message box, and under the link sheet: their handlers wait
        // in loops of their own.
        w.server.clearRequests();
        w.server.failNext(Fault::ErrorReply, 1, 500, Endpoint::List);
        w.dialogs.whileMessageShown = [&] { w.tick(); };
        m.ReloadButton_Action();
        w.dialogs.whileMessageShown = nullptr;
        QCOMPARE(w.dialogs.messages.size(), 2);
        whileSheetShown(
            &m,
            [&](QWidget *sheet) {
                QVERIFY(sheet);
                w.tick();
                sheet->hide();
            },
            [&] { m.PushButton5_Action(); });
        QCOMPARE(w.server.seen(), QStringList{u"GET entries"_qs});

        // Under a modal box, or a sheet over the window.
        for (const Qt::WindowModality modality : {Qt::ApplicationModal, Qt::WindowModal}) {
            QDialog box(&m);
            box.setWindowModality(modality);
            box.show();
            w.tick();
            QCOMPARE(w.server.requests().size(), 1);
        }

        // The refused file waits for its next save.
        save(path, "Twice\r\rb", w.record(path).modify + 2 * kSecond);
        w.tick();
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.entries().first().title, u"Twice"_qs);
    }

    void logins_onePerProfileAndTick() {
        SyncWindow w;
        Main &m = w.main();
        w.writeProfile(u"Second"_qs, u"Nelson"_qs, true);
        const QString a = w.create();
        const QString b = w.create();
        m.CurrentSetting = u"Second"_qs;
        const QString c = w.create();
        QCOMPARE(m.EditingItemsPath.size(), 3);
        for (const QString &path : {a, b, c})
            save(path, "T\r\rb", w.record(path).modify + kSecond);

        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.seen(),
                 (QStringList{u"POST authentication"_qs, u"POST entries"_qs, u"POST entries"_qs,
                              u"POST authentication"_qs, u"POST entries"_qs}));
    }

    void deletedFile_isSkipped() {
        SyncWindow w;
        const QString gone = w.create();
        const QString kept = w.create();
        QVERIFY(gone != kept);
        save(gone, "Gone\r\rb", w.record(gone).modify + kSecond);
        save(kept, "Kept\r\rb", w.record(kept).modify + kSecond);
        QVERIFY(QFile::remove(gone));

        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.entries().first().title, u"Kept"_qs);
        QCOMPARE(w.main().EditingItemsPath, (QStringList{gone, kept}));
    }

    void failures_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("endpoint");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("uploadedNextTick");
        const auto row = [](const char *name, const QString &setting, Fault fault,
                            Endpoint endpoint, int code, const QByteArray &body,
                            const QStringList &messages, bool uploadedNextTick) {
            QTest::newRow(name) << setting << int(fault) << int(endpoint) << code << body
                                << messages << uploadedNextTick;
        };
        const QString blog = u"Blog"_qs;
        row("profile file missing", u"Gone"_qs, Fault::Empty, Endpoint::Any, 0, {}, {kPlain},
            false);
        row("login: no reply", blog, Fault::Empty, Endpoint::Authentication, 0, {}, {kPlain}, true);
        row("login: not JSON", blog, Fault::Html, Endpoint::Authentication, 0, {}, {}, true);
        row("login: token that could change the line", blog, Fault::Canned,
            Endpoint::Authentication, 200, "{\"accessToken\":\"a b -d x=y\"}", {kPlain}, false);
        row("upload: no reply", blog, Fault::Empty, Endpoint::Create, 0, {}, {kPlain}, true);
        row("upload: a byte-order mark and blanks", blog, Fault::Canned, Endpoint::Create, 200,
            "\xEF\xBB\xBF \r\n", {kPlain}, true);
        // Only one mark is skipped: behind it a second one is text, and the reply no JSON.
        row("upload: two byte-order marks and blanks", blog, Fault::Canned, Endpoint::Create, 200,
            "\xEF\xBB\xBF\xEF\xBB\xBF \r\n", {}, true);
        // Refused, it waits for the file's next save.
        row("upload: error reply", blog, Fault::ErrorReply, Endpoint::Create, 404, {},
            {u"An error occurs.(404)"_qs}, false);
        row("upload: not JSON", blog, Fault::Garbage, Endpoint::Create, 0, {}, {}, true);
        row("upload: error is a text", blog, Fault::Canned, Endpoint::Create, 200,
            R"({"error":"no","id":5})", {}, true);
    }
    void failures() {
        QFETCH(QString, setting);
        QFETCH(int, fault);
        QFETCH(int, endpoint);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        QFETCH(bool, uploadedNextTick);
        SyncWindow w;
        Main &m = w.main();
        m.CurrentSetting = setting;
        const QString path = w.create();
        const QString record = m.EditingEntries->value(path);
        save(path, "T\r\rb", w.record(path).modify + kSecond);
        if (Fault(fault) == Fault::Canned)
            w.server.replyNext(code, body, Endpoint(endpoint));
        else if (Endpoint(endpoint) != Endpoint::Any)
            w.server.failNext(Fault(fault), 1, code, Endpoint(endpoint));

        w.tick();
        QCOMPARE(w.dialogs.messages, messages);
        QVERIFY(m.GetProgress()->isHidden());
        QCOMPARE(m.EditingEntries->value(path), record);
        QCOMPARE(w.server.entries().size(), 0);

        w.dialogs.messages.clear();
        w.tick();
        QCOMPARE(w.server.entries().size(), uploadedNextTick ? 1 : 0);
    }

    // A file the server refuses, or whose profile is gone, is said once and waits for its next
    // save (or for its profile); the files after it are uploaded all the same.
    void refusedFile_isSaidOnceAndTheOthersGoOn_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("message");
        QTest::newRow("entry deleted on the server") << u"entry"_qs << u"An error occurs.(404)"_qs;
        QTest::newRow("profile deleted") << u"profile"_qs << kPlain;
    }
    void refusedFile_isSaidOnceAndTheOthersGoOn() {
        QFETCH(QString, cause);
        QFETCH(QString, message);
        SyncWindow w;
        Main &m = w.main();
        const qint64 a = w.server.addEntry(entry(u"A"_qs, u"a"_qs));
        const qint64 b = w.server.addEntry(entry(u"B"_qs, u"b"_qs));
        m.ReloadButton_Action();
        w.writeProfile(u"Other"_qs, u"Nelson"_qs);
        m.CurrentSetting = u"Other"_qs;
        const QString refused = w.open(a);
        m.CurrentSetting = u"Blog"_qs;
        const QString uploaded = w.open(b);
        const QString otherProfile = platform::preferencesFolder() + u"/preferences/Other"_qs;
        if (cause == u"entry") {
            api::runRequest(api::deleteCommandLine(w.server.issueToken(), w.server.apiUrl(),
                                                   u"v4"_qs, u"1"_qs, QString::number(a)));
            QVERIFY(!w.server.entry(a));
        } else {
            QVERIFY(QFile::remove(otherProfile));
        }
        const qint64 saved = w.record(refused).modify + kSecond;
        save(refused, "A2\r\ra", saved);
        save(uploaded, "B2\r\rb", w.record(uploaded).modify + kSecond);
        w.server.clearRequests();

        for (int tick = 0; tick < 3; ++tick)
            w.tick();
        QCOMPARE(w.dialogs.messages, QStringList{message});
        QCOMPARE(w.server.entry(b)->title, u"B2"_qs);
        QCOMPARE(w.server.seen().count(u"POST %1 PUT"_qs.arg(a)), cause == u"entry" ? 1 : 0);
        QVERIFY(m.GetProgress()->isHidden());

        if (cause == u"entry") {
            // Saved again, it is tried again, and said again.
            save(refused, "A3\r\ra", saved + kSecond);
            w.tick();
            w.tick();
            QCOMPARE(w.dialogs.messages, (QStringList{message, message}));
            QCOMPARE(w.server.seen().count(u"POST %1 PUT"_qs.arg(a)), 2);
        } else {
            // Its profile back, it is uploaded as it stands.
            w.writeProfile(u"Other"_qs, u"Nelson"_qs);
            w.tick();
            QCOMPARE(w.dialogs.messages, QStringList{message});
            QCOMPARE(w.server.entry(a)->title, u"A2"_qs);
        }
    }

    // An entry deleted from the list is not updated from its edit file any more: the server may
    // give its id to a new entry. Each save of the file is said once, and nothing is sent.
    void fileOfADeletedEntry_sendsNothing() {
        SyncWindow w;
        Main &m = w.main();
        const qint64 gone = w.server.addEntry(entry(u"Gone"_qs, u"g"_qs));
        const qint64 kept = w.server.addEntry(entry(u"Kept"_qs, u"k"_qs));
        m.ReloadButton_Action();
        const QString goneFile = w.open(gone);
        const QString keptFile = w.open(kept);
        w.deleteListed(gone);
        QCOMPARE(w.dialogs.messages, QStringList());
        QVERIFY(!w.server.entry(gone));
        TestServer::Entry reused = entry(u"Someone else's"_qs, u"theirs"_qs);
        reused.id = gone;
        w.server.addEntry(reused);
        w.server.clearRequests();

        const qint64 saved = w.record(goneFile).modify + kSecond;
        save(goneFile, "Gone\r\rg", saved);
        save(keptFile, "Kept 2\r\rk", w.record(keptFile).modify + kSecond);
        for (int tick = 0; tick < 3; ++tick)
            w.tick();
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        QCOMPARE(w.server.entry(kept)->title, u"Kept 2"_qs);
        QCOMPARE(w.server.seen().count(u"POST %1 PUT"_qs.arg(gone)), 0);

        save(goneFile, "Gone 2\r\rg", saved + kSecond);
        w.tick();
        w.tick();
        QCOMPARE(w.dialogs.messages, (QStringList{kPlain, kPlain}));
        QCOMPARE(w.server.seen().count(u"POST %1 PUT"_qs.arg(gone)), 0);
        QCOMPARE(w.server.entry(gone)->title, u"Someone else's"_qs);

        // The entry that now has the id opens in a file of its own.
        m.ReloadButton_Action();
        const QString reusedFile = w.open(gone);
        QVERIFY(reusedFile != goneFile);
        QVERIFY(ServerWindow::fileContent(reusedFile).startsWith("Someone else's\r\r"));
    }

    // A refused login is said once and not repeated until the profile file changes or the file
    // is saved again: a server locks the account after a few failed logins. A login that gets
    // no reply at all is tried at every tick.
    void refusedLogin_isNotRepeated_data() {
        QTest::addColumn<QString>("then"); // what lets the login be tried again
        QTest::newRow("profile fixed") << u"profile"_qs;
        QTest::newRow("file saved again") << u"save"_qs;
    }
    void refusedLogin_isNotRepeated() {
        QFETCH(QString, then);
        SyncWindow w;
        w.writeProfile(u"Blog"_qs, u"wrong"_qs);
        const QString path = w.create();
        const qint64 saved = w.record(path).modify + kSecond;
        save(path, "T\r\rb", saved);

        w.tick();
        w.tick();
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        QCOMPARE(w.server.seen(), QStringList{u"POST authentication"_qs});
        QVERIFY(w.main().GetProgress()->isHidden());

        if (then == u"profile")
            w.writeProfile(u"Blog"_qs, u"Nelson"_qs);
        else
            save(path, "T2\r\rb", saved + 1);
        w.tick();
        QCOMPARE(w.server.seen().count(u"POST authentication"_qs), 2);
        if (then == u"profile") {
            QCOMPARE(w.dialogs.messages, QStringList{kPlain});
            QCOMPARE(w.server.entries().size(), 1);
        } else {
            QCOMPARE(w.dialogs.messages, (QStringList{kPlain, kPlain}));
            QCOMPARE(w.server.entries().size(), 0);
        }
    }

    // A server that does not answer comes back: it is tried at every tick, and said once until
    // it answers again, not in a box every two seconds.
    void unansweredLogin_isTriedAtEveryTickAndSaidOnce() {
        SyncWindow w;
        const QString path = w.create();
        save(path, "T\r\rb", w.record(path).modify + kSecond);
        w.server.failNext(Fault::Empty, 2, 0, Endpoint::Authentication);
        w.tick();
        w.tick();
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        w.tick();
        QCOMPARE(w.server.seen(), (QStringList{u"POST authentication"_qs, u"POST authentication"_qs,
                                               u"POST authentication"_qs, u"POST entries"_qs}));
        QCOMPARE(w.server.entries().size(), 1);

        // Answered since: the next time it does not answer is said again.
        save(path, "T\r\rc", w.record(path).modify + kSecond);
        w.server.failNext(Fault::Empty, 2, 0, Endpoint::Entry);
        w.tick();
        w.tick();
        QCOMPARE(w.dialogs.messages, (QStringList{kPlain, kPlain}));
        w.tick();
        QCOMPARE(w.server.entries().constFirst().body, u"c"_qs);
    }

    // A create the server took without an id it can be named by is said once and not sent
    // again until the file is saved again: the entry may exist, and each new try could make
    // another.
    void newEntry_withoutAUsableId_isNotCreatedAgain_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("id that is no number")
            << QByteArray(R"({"id":"5 -d x=y","status":"Draft"})");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("entry without id") << QByteArray(
            R"({"title":"T","body":"b","status":"Draft","date":"d","permalink":"p"})");
    }
    void newEntry_withoutAUsableId_isNotCreatedAgain() {
        QFETCH(QByteArray, reply);
        SyncWindow w;
        const QString path = w.create();
        const QString cmd = w.record(path).cmd;
        const qint64 saved = w.record(path).modify + kSecond;
        save(path, "T\r\rb", saved);
        w.server.replyNext(200, reply, Endpoint::Create);
        for (int tick = 0; tick < 5; ++tick)
            w.tick();
        QCOMPARE(w.dialogs.messages, QStringList{kPlain});
        QCOMPARE(w.server.seen().count(u"POST entries"_qs), 1);
        QCOMPARE(w.record(path).id, u"0"_qs);
        QCOMPARE(w.record(path).cmd, cmd);
        QCOMPARE(w.record(path).modify, saved);
        QVERIFY(w.main().GetProgress()->isHidden());
    }
};

TESSALINE_TEST_MAIN(TestSync)

#include "test_sync.moc"

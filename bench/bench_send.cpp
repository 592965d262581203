// Send of an entry with a 1 MB body: the whole send (escapes, JSON writing, splitting the
// line, encoding, the request, the reply into the list, the cache) against the curl tool
// alone posting the same encoded bytes from a file.
#include "BenchSupport.h"
#include "api/CurlCommand.h"
#include "api/EntryPost.h"
#include "app/App.h"
#include "editor/HtmlTags.h"
#include "support/PlatformDoubles.h"
#include "support/TempHome.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_RUNS")
                         : 7;
    TempHome home;
    FakeDialogs dialogs;
    bench::ServerProcess server(1);
    Main window;
    window.APIField()->setText(server.apiUrl);
    window.VersionField()->setText(QStringLiteral("v4"));
    window.BlogIDField()->setText(QStringLiteral("1"));
    window.LimitField()->setText(QStringLiteral("10"));
    window.CurrentSetting = QStringLiteral("Bench");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    App::instance()->AccessToken = server.token;
    window.ReloadButton_Action();
    if (window.EntriesRows()->rowCount() != 1)
        return 1;

    // 1 << 20 is 1048576; the generated body reaches at least that many characters.
    const QString body = bench::htmlBody(1 << 20, 3);
    window.EditEntryId = server.firstId;
    window.TitleField()->setText(QStringLiteral("A long entry: \"1 MB\" & more"));
    window.BodyArea()->setPlainText(body);
    window.StatusMenu()->setCurrentIndex(1);

    // The bytes the app posts, for the curl tool to post from a file.
    const QString line = api::entryCommandLine(
        server.token,
        api::entryData(window.TitleField()->text(),
                       editor::plainText(*window.BodyArea()->document()), 1),
        server.apiUrl, QStringLiteral("v4"), QStringLiteral("1"), server.firstId);
    // Parsing the built command line yields the URL, the headers and the form fields that curl is
    // given here.
    const std::optional<api::CurlRequest> request = api::parseCurlCommand(line);
    if (!request)
        return 1;
    // Fields are joined as name=value pairs with & between them, each value percent-encoded, into
    // one form body.
    QByteArray form;
    for (const auto &[name, value] : request->fields)
        form += (form.isEmpty() ? "" : "&") + name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    QTemporaryDir dir;
    const QString formPath = dir.filePath(QStringLiteral("form"));
    QFile file(formPath);
    // A short write ends the benchmark, since curl would then post fewer bytes than the app.
    if (!file.open(QIODevice::WriteOnly) || file.write(form) != form.size())
        return 1;
    file.close();
    // --data-binary @file posts the file's bytes as they are, so no encoding work falls on curl's
    // side.
    QStringList curl{u"-s"_qs, u"-o"_qs, u"/dev/null"_qs, u"--data-binary"_qs, u"@"_qs + formPath};
    for (const QString &header : request->headers)
        curl << u"-H"_qs << header;
    curl << request->url;

    QList<double> send, reference;
    for (int i = 0; i < runs; ++i) {
        // Each pass times curl first, then the app's own send of the same entry.
        reference << bench::timeProcess(QStringLiteral("curl"), curl);
        QElapsedTimer clock;
        clock.start();
        window.BlogPost(false);
        send << clock.nsecsElapsed() / 1e6;
        // A pass fails when any dialog message appeared, or when column 3 of the first row does
        // not have the sent body's length.
        if (!dialogs.messages.isEmpty() || window.EntriesRows()->cell(0, 3).size() != body.size()) {
            std::fprintf(stderr, "the send failed: %s\n", qPrintable(dialogs.messages.join(u'|')));
            return 1;
        }
    }
    // A goal of 1.0 means the median send must not take longer than curl's median.
    bench::report(QStringLiteral("Send of an entry with a 1 MB body"), bench::median(send),
                  QStringLiteral("curl --data-binary @file"), bench::median(reference), 1.0);
    return 0;
}

// An idle sync tick with 1000 watched edit files, none saved since it was handed over: the
// whole tick against a plain loop that only reads the same 1000 modification times.
#include "BenchSupport.h"
#include "api/CommandTemplate.h"
#include "app/App.h"
#include "editor/EditFiles.h"
#include "editor/EditRecord.h"
#include "platform/FileTimes.h"
#include "platform/Folders.h"
#include "support/PlatformDoubles.h"
#include "support/TempHome.h"
#include "ui/Main.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    const int files = 1000;
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_RUNS")
                         : 201;
    TempHome home;
    FakeDialogs dialogs;
    Main window;
    window.EditorCheckTimer()->stop();
    window.CurrentSetting = QStringLiteral("Bench");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // The files and records as the hand-off leaves them: the entry in the file, the record
    // with the file's time as text and the update request of its entry. The names are drawn
    // in order rather than at random, so none of the thousand collides.
    const QString folder = platform::editFolder();
    if (!platform::ensurePrivateFolder(folder))
        return 1;
    const qint64 now = QDateTime::currentSecsSinceEpoch() + editor::SecondsFrom1904To1970;
    window.EditingEntries.emplace();
    for (int n = 1; n <= files; ++n) {
        const QString path = folder + u'/' + editor::editFileName(n, now, u"html"_qs);
        const QString id = QString::number(1000 + n);
        if (!editor::writeNewEditFile(
                path, editor::editFileContent(u"Entry "_qs + id, bench::htmlBody(1500, n), false)))
            return 1;
        const editor::EditRecord record{
            platform::modificationTime(path).value_or(0),
            api::commandTemplate(u"http://127.0.0.1:8080/mt-data-api.cgi"_qs, u"v4"_qs, u"1"_qs,
                                 id),
            id, u"Bench"_qs};
        window.EditingItemsPath.append(path);
        window.EditingEntries->insert(path, editor::editRecordText(record, false));
    }

    QList<double> ticks, reference;
    qint64 sum = 0; // keeps the reference loop's reads from being optimised away
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        for (const QString &path : std::as_const(window.EditingItemsPath))
            sum += platform::modificationTime(path).value_or(0);
        reference << clock.nsecsElapsed() / 1e6;

        clock.restart();
        window.EditorCheckTimer_Action();
        ticks << clock.nsecsElapsed() / 1e6;
    }
    if (!dialogs.messages.isEmpty() || sum == 0) {
        std::fprintf(stderr, "the idle tick did something\n");
        return 1;
    }
    bench::report(u"Idle sync tick, 1000 edit files"_qs, bench::median(ticks),
                  u"read 1000 modification times"_qs, bench::median(reference), 2.0, 3);
    return 0;
}

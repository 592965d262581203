// Get List from the profile's cache file, 5000 entries: the whole fill (reading the file,
// parsing it, filling the list and EntriesById) against a small program that only reads the
// same file and parses it with simdjson.
#include "BenchSupport.h"
#include "app/App.h"
#include "platform/Folders.h"
#include "support/PlatformDoubles.h"
#include "support/TempHome.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    const int count = 5000;
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_RUNS")
                         : 7;
    TempHome home;
    FakeDialogs dialogs;
    QString cachePath;
    {
        bench::ServerProcess server(count);
        Main window;
        window.APIField()->setText(server.apiUrl);
        window.VersionField()->setText(QStringLiteral("v4"));
        window.BlogIDField()->setText(QStringLiteral("1"));
        window.LimitField()->setText(QString::number(count));
        window.CurrentSetting = QStringLiteral("Bench");
        App::instance()->AccessToken = server.token;
        window.ReloadButton_Action();
        cachePath = platform::preferencesFolder() + u"/cache/Bench"_qs;
        if (window.EntriesRows()->rowCount() != count || !QFileInfo::exists(cachePath)) {
            std::fprintf(stderr, "the cache file was not written\n");
            return 1;
        }
    }

    // The timed window shares only the setting name with the first one, the name under which the
    // cache file was written.
    Main window;
    window.CurrentSetting = QStringLiteral("Bench");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QList<double> fill, reference;
    for (int i = 0; i < runs; ++i) {
        QByteArray out;
        if (bench::timeProcess(bench::sibling(u"ref_simdjson"_qs), {cachePath, u"3"_qs}, &out) < 0)
            return 1;
        // The reference program's figure is the first word of its output; the wall time of the
        // whole process is not used.
        reference << out.split(' ').value(0).toDouble();
        QElapsedTimer clock;
        clock.start();
        window.GetButton_Action();
        fill << clock.nsecsElapsed() / 1e6;
        // Each pass must list all 5000 entries and raise no dialog, or the run ends in failure.
        if (window.EntriesRows()->rowCount() != count || !dialogs.messages.isEmpty())
            return 1;
    }
    // The goal is a median fill of at most three times the reference's median.
    bench::report(u"Get List 5000 entries from the cache file"_qs, bench::median(fill),
                  u"read + simdjson parse"_qs, bench::median(reference), 3.0);
    return 0;
}

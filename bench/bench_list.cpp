// Get List from the server: the whole fetch (request, reading the reply, filling the list,
// EntriesById, writing the cache), first press after start and warm, against the curl tool
// alone fetching the same URL. Also the peak memory of the first press.
//
//   bench_list                 runs every case and prints the figures
//   bench_list --run URL TOKEN N WARM   one fresh process: prints its samples
#include "BenchSupport.h"
#include "app/App.h"
#include "support/PlatformDoubles.h"
#include "support/TempHome.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

int runOnce(const QString &apiUrl, const QString &token, int count, int warm) {
    TempHome home;
    FakeDialogs dialogs;
    Main window;
    window.APIField()->setText(apiUrl);
    window.VersionField()->setText(QStringLiteral("v4"));
    window.BlogIDField()->setText(QStringLiteral("1"));
    window.LimitField()->setText(QString::number(count));
    window.CurrentSetting = QStringLiteral("Bench");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    App::instance()->AccessToken = token;
    const QStringList curl = bench::curlListArgs(apiUrl, token, count);
    QByteArray size;
    bench::timeProcess(QStringLiteral("curl"), QStringList{u"-w"_qs, u"%{size_download}"_qs} + curl,
                       &size);

    QCoreApplication::processEvents();
    const qint64 baseKb = bench::statusKb("VmRSS");
    bench::resetPeak();
    QElapsedTimer clock;
    clock.start();
    window.ReloadButton_Action();
    const double first = clock.nsecsElapsed() / 1e6;
    const qint64 peakKb = bench::statusKb("VmHWM");
    const qint64 listedKb = bench::statusKb("VmRSS");
    if (window.EntriesRows()->rowCount() != count || !dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "listed %d of %d entries; messages: %s\n",
                     window.EntriesRows()->rowCount(), count,
                     qPrintable(dialogs.messages.join(u" | ")));
        return 1;
    }
    std::printf("first %.3f\nbaseKb %lld\npeakKb %lld\nlistedKb %lld\nreply %s\n", first,
                static_cast<long long>(baseKb), static_cast<long long>(peakKb),
                static_cast<long long>(listedKb), size.constData());
    // Warm: after two more presses, by which the allocator has settled on keeping the large
    // buffers of a fetch for the next one (the first presses still map fresh memory).
    for (int i = 0; i < 2; ++i)
        window.ReloadButton_Action();
    for (int i = 0; i < warm; ++i) {
        std::printf("curl %.3f\n", bench::timeProcess(QStringLiteral("curl"), curl));
        clock.restart();
        window.ReloadButton_Action();
        std::printf("warm %.3f\n", clock.nsecsElapsed() / 1e6);
    }
    return 0;
}

struct Samples {
    QList<double> first, warm, curl, curlFirst;
    qint64 baseKb = 0, peakKb = 0, listedKb = 0, reply = 0;
};

void runCase(int count, int runs, int warm) {
    bench::ServerProcess server(count);
    Samples s;
    const QStringList curl = bench::curlListArgs(server.apiUrl, server.token, count);
    for (int r = 0; r < runs; ++r) {
        // The curl tool's figure is its first fetch too: a fresh process each time.
        s.curlFirst << bench::timeProcess(QStringLiteral("curl"), curl);
        QByteArray out;
        if (bench::timeProcess(QCoreApplication::applicationFilePath(),
                               {u"--run"_qs, server.apiUrl, server.token, QString::number(count),
                                QString::number(warm)},
                               &out) < 0) {
            std::fprintf(stderr, "run failed\n");
            std::exit(1);
        }
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() != 2)
                continue;
            if (w[0] == "first")
                s.first << w[1].toDouble();
            else if (w[0] == "warm")
                s.warm << w[1].toDouble();
            else if (w[0] == "curl")
                s.curl << w[1].toDouble();
            else if (w[0] == "peakKb")
                s.peakKb = std::max(s.peakKb, w[1].toLongLong());
            else if (w[0] == "baseKb")
                s.baseKb = w[1].toLongLong();
            else if (w[0] == "listedKb")
                s.listedKb = w[1].toLongLong();
            else if (w[0] == "reply")
                s.reply = w[1].toLongLong();
        }
    }
    const double goal = count <= 500 ? 1.0 : 1.5;
    const QString n = QString::number(count);
    bench::report(u"Get List "_qs + n + u" entries, first press"_qs, bench::median(s.first),
                  u"curl -s -o /dev/null"_qs, bench::median(s.curlFirst), goal);
    bench::report(u"Get List "_qs + n + u" entries, warm"_qs, bench::median(s.warm),
                  u"curl -s -o /dev/null"_qs, bench::median(s.curl), goal);
    const double replyMb = s.reply / 1048576.0;
    const double peakMb = (s.peakKb - s.baseKb) / 1024.0;
    std::printf("%-44s %8.1f MB  (window alone %.1f MB, listed %.1f MB above it, reply %.1f "
                "MB)  peak/reply %.2f  goal <= 3.0  %s\n",
                qPrintable(u"Peak memory, "_qs + n + u" entries listed"_qs), peakMb,
                s.baseKb / 1024.0, (s.listedKb - s.baseKb) / 1024.0, replyMb, peakMb / replyMb,
                peakMb / replyMb <= 3.0 ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"--run")
        return runOnce(args.value(2), args.value(3), args.value(4).toInt(), args.value(5).toInt());
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_RUNS")
                         : 5;
    runCase(500, runs, 5);
    runCase(5000, runs, 3);
    return 0;
}

// Start-up to the window shown (offscreen): the app itself (its own main(), built with a
// reporter that speaks once the first window is painted) against a minimal Qt program
// showing one empty window, started alternately.
#include "BenchSupport.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Milliseconds from starting `program` to its "shown" line; -1 when it never said it.
double timeToShown(const QString &program) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return -1;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    const bool shown = process.readLine().trimmed() == "shown";
    process.waitForFinished(5000);
    return shown ? ms : -1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TempHome home;
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? 2 * qEnvironmentVariableIntValue("BENCH_RUNS") + 1
                         : 11;
    QList<double> appTimes, minimal;
    // One of each first, unrecorded, so both find the libraries in the page cache.
    timeToShown(bench::sibling(u"startup_app"_qs));
    timeToShown(bench::sibling(u"startup_min"_qs));
    for (int i = 0; i < runs; ++i) {
        appTimes << timeToShown(bench::sibling(u"startup_app"_qs));
        minimal << timeToShown(bench::sibling(u"startup_min"_qs));
        if (appTimes.last() < 0 || minimal.last() < 0) {
            std::fprintf(stderr, "a program did not show its window\n");
            return 1;
        }
    }
    bench::report(QStringLiteral("Start-up to the window shown"), bench::median(appTimes),
                  QStringLiteral("one empty Qt window"), bench::median(minimal), 1.5);
    return 0;
}

/*
 * Helpers for the benchmark programs: timing a child program to its end, taking the median of
 * samples, reading and resetting the memory figures in /proc/self, printing a report line and
 * generating HTML bodies. ServerProcess runs bench_server as a child, and the child's first output
 * line gives the URL, the token and the first entry id. The constructor starts the child and
 * blocks until that line arrives. The destructor closes the child's standard input, which
 * bench_server waits on, and kills the child if it has not ended within ten seconds.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace bench {

// Taken by value, so sorting leaves the caller's list alone. An even count averages the two middle
// samples: 3, 1, 4, 2 sorts to 1 2 3 4 and gives 2.5. An empty list gives -1.
double median(QList<double> samples) {
    if (samples.isEmpty())
        return -1;
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples.at(n / 2) : (samples.at(n / 2 - 1) + samples.at(n / 2)) / 2;
}

double timeProcess(const QString &program, const QStringList &args, QByteArray *output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    // A run past two minutes, a crash or a nonzero exit code all count as failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    const double ms = clock.nsecsElapsed() / 1e6;
    if (output)
        *output = process.readAllStandardOutput();
    return ms;
}

qint64 statusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString sibling(const QString &program) {
    return QCoreApplication::applicationDirPath() + u'/' + program;
}

void report(const QString &name, double ms, const QString &reference, double referenceMs,
            double goal, int decimals) {
    const double ratio = referenceMs > 0 ? ms / referenceMs : -1;
    std::printf("%-44s %8.*f ms  %-26s %8.*f ms  ratio %5.2f  goal <= %.1f  %s\n", qPrintable(name),
                decimals, ms, qPrintable(reference), decimals, referenceMs, ratio, goal,
                ratio >= 0 && ratio <= goal ? "met" : "MISSED");
    std::fflush(stdout);
}

QString htmlBody(int bytes, int seed) {
    static const char *const kPieces[] = {
        "<p>Tessaline keeps a list of the entries of a blog, ",
        "and each of them can be opened, edited and sent back. ",
        "<a href=\"https://example.org/notes/",
        "\">a note on the matter</a> ",
        "<em>with emphasis</em> &amp; <strong>weight</strong>; ",
        "caf\u00e9 na\u00efve r\u00e9sum\u00e9 ",
        "The quick brown fox jumps over the lazy dog, twice.</p>\n",
    };
    QString body;
    body.reserve(bytes + 100);
    // Starting at `seed` varies the opening piece from one body to the next. Each link piece is
    // followed by the counter, so link targets differ. The loop stops at the first piece that
    // reaches `bytes`, so a body can run over by up to one piece and its number.
    int i = seed;
    while (body.size() < bytes) {
        body += QString::fromUtf8(kPieces[i % 7]);
        if (i % 7 == 2)
            body += QString::number(i);
        ++i;
    }
    return body;
}

struct ServerProcess::Impl {
    QProcess process;
};

ServerProcess::ServerProcess(int entries, int bodyBytes)
    : d(new Impl) {
    d->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    d->process.start(sibling(QStringLiteral("bench_server")),
                     {QString::number(entries), QString::number(bodyBytes)});
    while (!d->process.canReadLine() && d->process.waitForReadyRead(120000)) {
    }
    const QStringList words = QString::fromUtf8(d->process.readLine()).trimmed().split(u' ');
    apiUrl = words.value(0);
    token = words.value(1);
    firstId = words.value(2);
    if (apiUrl.isEmpty()) {
        std::fprintf(stderr, "bench_server did not start\n");
        std::exit(1);
    }
}

ServerProcess::~ServerProcess() {
    d->process.closeWriteChannel();
    if (!d->process.waitForFinished(10000))
        d->process.kill();
    delete d;
}

QStringList curlListArgs(const QString &apiUrl, const QString &token, int limit) {
    return {QStringLiteral("-s"),
            QStringLiteral("-o"),
            QStringLiteral("/dev/null"),
            QStringLiteral("-H"),
            u"X-MT-Authorization: MTAuth accessToken="_qs + token,
            apiUrl + u"/v4/sites/1/entries?limit="_qs + QString::number(limit) +
                u"&fields=title,updatable,id,status,date,body,permalink"_qs};
}

} // namespace bench

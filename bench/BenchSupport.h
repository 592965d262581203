#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Small helpers shared by the benchmarks: timing, medians, child processes, memory figures.
namespace bench {

double median(QList<double> samples);

// Wall time of running `program` with `args` to its end, in milliseconds; its standard
// output goes to `output` when given. -1 when it could not run or failed.
double timeProcess(const QString &program, const QStringList &args, QByteArray *output = nullptr);

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKb(const char *field);
// Sets VmHWM back to the present VmRSS, so the next peak is the next step's own.
void resetPeak();

// The folder of this executable, where the other benchmark programs are.
QString sibling(const QString &program);

// One line of the report: the figure, the reference, their ratio and the goal; `decimals`
// places for figures well under a millisecond.
void report(const QString &name, double ms, const QString &reference, double referenceMs,
            double goal, int decimals = 1);

// A generated entry body of about `bytes` bytes of HTML: paragraphs, links with quoted
// attributes, emphasis, an ampersand, a few non-ASCII letters.
QString htmlBody(int bytes, int seed);

// A child benchmark program that serves generated entries from the test server in its own
// process, so neither its work nor its memory is counted as the app's.
class ServerProcess {
public:
    explicit ServerProcess(int entries, int bodyBytes = 1500);
    ~ServerProcess();
    QString apiUrl;
    QString token;
    QString firstId;

private:
    struct Impl;
    Impl *d;
};

// "curl -s -o /dev/null -H <auth> URL" for a list request of `limit` entries.
QStringList curlListArgs(const QString &apiUrl, const QString &token, int limit);

} // namespace bench

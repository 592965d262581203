#include "api/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

// The child's part: writes `content` to `path` through the app's file writer for ever,
// saying "w" before each write, until it is killed.
int writeForEver(const QString &writer, const QString &path, char fill, qsizetype size) {
    const QByteArray content(size, fill);
    const auto write = [&content](QIODevice &file) {
        return file.write(content) == content.size();
    };
    for (;;) {
        std::fputs("w\n", stdout);
        std::fflush(stdout);
        const bool written = writer == u"cache" ? api::writeCacheFileInPieces(path, write)
                                                : api::writeFileBytes(path, content);
        if (!written)
            return 1;
    }
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    // A process killed while it writes a file of the app (the cache, a profile) leaves the
    // file it replaces whole: either the old content or the new one, never a cut one.
    void killedMidWrite_leavesTheFileWhole_data() {
        QTest::addColumn<QString>("writer");
        QTest::newRow("a profile or settings file") << u"file"_qs;
        QTest::newRow("the entries cache") << u"cache"_qs;
    }
    void killedMidWrite_leavesTheFileWhole() {
        QFETCH(QString, writer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Blog"_qs);
        const qsizetype size = 16 << 20;
        const QByteArray old(size / 2, 'o');
        QVERIFY(api::writeFileBytes(path, old));

        for (int round = 1; round <= 3; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {u"--write-for-ever"_qs, writer, path, QString::number(size)});
            QVERIFY(child.waitForStarted());
            // Killed as the round-th write has just begun: the first one replaces the old
            // content, later ones replace the same new content.
            int seen = 0;
            while (seen < round) {
                QVERIFY(child.waitForReadyRead(20000));
                while (child.canReadLine() && seen < round)
                    seen += child.readLine() == "w\n";
            }
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(20000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(content == old || content == QByteArray(size, 'n'),
                     qPrintable(u"round %1: %2 bytes"_qs.arg(round).arg(content.size())));
            QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
        }
    }
};

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"--write-for-ever")
        return writeForEver(args.value(2), args.value(3), 'n', args.value(4).toLongLong());
    TestFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_files.moc"

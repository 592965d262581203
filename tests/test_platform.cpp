#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void folders_followXdgHomes() {
        TempHome home;
        QCOMPARE(platform::preferencesFolder(),
                 home.path() + QStringLiteral("/.config/com.quorvane.tessaline"));
        QCOMPARE(platform::editFolder(),
                 home.path() + QStringLiteral("/.cache/Cleanup At Startup/com.quorvane.tessaline"));
    }

    void ensurePrivateFolder_createsOwnerOnlyFolder() {
        TempHome home;
        const QString folder = platform::preferencesFolder();
        QVERIFY(platform::ensurePrivateFolder(folder));
        const QFileInfo info(folder);
        QVERIFY(info.isDir());
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void resourcesFolder_isBesideTheExecutablesFolder() {
        // The build tree puts executables in bin/ and the pictures in Resources/.
        const QString folder = platform::resourcesFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder.endsWith(QStringLiteral("/Resources")));
        platform::setResourcesFolderOverride(QStringLiteral("/nowhere"));
        QCOMPARE(platform::resourcesFolder(), QStringLiteral("/nowhere"));
        platform::setResourcesFolderOverride(QString());
        QCOMPARE(platform::resourcesFolder(), folder);
    }

    // The real launcher starts a program, or a desktop entry's program, with the file and
    // returns at once.
    void launcher_startsTheApplicationWithTheFile_data() {
        QTest::addColumn<bool>("desktopEntry");
        QTest::newRow("executable") << false;
        QTest::newRow("desktop entry") << true;
    }
    void launcher_startsTheApplicationWithTheFile() {
        QFETCH(bool, desktopEntry);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString script = dir.filePath(QStringLiteral("editor"));
        writeFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(out) + "'\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString application = script;
        if (desktopEntry) {
            application = dir.filePath(QStringLiteral("editor.desktop"));
            writeFile(application,
                      "[Desktop Entry]\nType=Application\nName=Test Editor\nExec=" +
                          QFile::encodeName(script) + " %f\n",
                      QFile::ReadOwner | QFile::WriteOwner);
        }
        const QString file = dir.filePath(QStringLiteral("Cleanup At Startup/a b.md"));
        QVERIFY(platform::Launcher::current().open(application, file));
        QTRY_COMPARE(contentOf(out), QFile::encodeName(file));
    }

    void launcher_reportsWhatItCannotStart() {
        QVERIFY(!platform::Launcher::current().open(QStringLiteral("/nonexistent/editor"),
                                                    QStringLiteral("/tmp/f")));
        QVERIFY(!platform::Launcher::current().open(QStringLiteral("/nonexistent/x.desktop"),
                                                    QStringLiteral("/tmp/f")));
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

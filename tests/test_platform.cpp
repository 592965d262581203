#include "platform/Folders.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QTest>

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
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

#include "platform/Folders.h"
#include "platform/InputHold.h"
#include "platform/Launcher.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qpa/qwindowsysteminterface.h>

#include <sys/stat.h>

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

    // Every folder of the app's own ends 0700, made now or found with a wider mode; levels
    // made on the way get 0700 whatever the umask; the user's own folders above stay as they
    // are.
    void ensurePrivateFolder_keepsTheAppsFoldersOwnerOnly_data() {
        QTest::addColumn<QString>("ensured");   // relative to the home
        QTest::addColumn<QStringList>("found"); // made beforehand with mode 0705
        QTest::addColumn<QStringList>("ownerOnly");
        QTest::addColumn<QStringList>("untouched"); // still 0705
        const QString prefs = u".config/com.quorvane.tessaline"_qs;
        const QString edit = u".cache/Cleanup At Startup/com.quorvane.tessaline"_qs;
        QTest::newRow("preferences made")
            << prefs << QStringList() << QStringList{prefs} << QStringList();
        QTest::newRow("preferences found")
            << prefs << QStringList{prefs} << QStringList{prefs} << QStringList();
        QTest::newRow("sub-folder of found preferences")
            << prefs + u"/cache"_qs << QStringList{prefs}
            << QStringList{prefs, prefs + u"/cache"_qs} << QStringList();
        QTest::newRow("edit folder and its parent made")
            << edit << QStringList() << QStringList{u".cache/Cleanup At Startup"_qs, edit}
            << QStringList();
        QTest::newRow("edit folder found, its parent the user's")
            << edit << QStringList{u".cache/Cleanup At Startup"_qs, edit} << QStringList{edit}
            << QStringList{u".cache/Cleanup At Startup"_qs};
        QTest::newRow("a folder elsewhere, its parents made")
            << u"a/b/c"_qs << QStringList() << QStringList{u"a"_qs, u"a/b"_qs, u"a/b/c"_qs}
            << QStringList();
        QTest::newRow("a folder elsewhere found") << u"a/b"_qs << QStringList{u"a"_qs, u"a/b"_qs}
                                                  << QStringList{u"a/b"_qs} << QStringList{u"a"_qs};
    }
    void ensurePrivateFolder_keepsTheAppsFoldersOwnerOnly() {
        QFETCH(QString, ensured);
        QFETCH(QStringList, found);
        QFETCH(QStringList, ownerOnly);
        QFETCH(QStringList, untouched);
        TempHome home;
        const auto at = [&home](const QString &relative) -> QString {
            return home.path() + u'/' + relative;
        };
        const auto mode = [](const QString &path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                           : mode_t(-1);
        };
        const mode_t userFolders = 0751;
        for (const char *folder : {".config", ".cache"})
            QVERIFY(::chmod(QFile::encodeName(at(QString::fromLatin1(folder))).constData(),
                            userFolders) == 0);
        for (const QString &folder : found) {
            QVERIFY(QDir().mkpath(at(folder)));
            QVERIFY(::chmod(QFile::encodeName(at(folder)).constData(), 0705) == 0);
        }

        // A common umask, which would leave made folders readable by everyone.
        const mode_t savedMask = ::umask(022);
        const bool ok = platform::ensurePrivateFolder(at(ensured));
        ::umask(savedMask);
        QVERIFY(ok);
        QVERIFY(QFileInfo(at(ensured)).isDir());
        for (const QString &folder : ownerOnly)
            QCOMPARE(mode(at(folder)), mode_t(0700));
        for (const QString &folder : untouched)
            QCOMPARE(mode(at(folder)), mode_t(0705));
        // The user's own folders above are not the app's to change.
        QCOMPARE(mode(at(u".config"_qs)), userFolders);
        QCOMPARE(mode(at(u".cache"_qs)), userFolders);
    }

    void ensurePrivateFolder_failsWhereAFileStands() {
        TempHome home;
        QFile file(home.path() + u"/.config/com.quorvane.tessaline"_qs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!platform::ensurePrivateFolder(platform::preferencesFolder()));
        QVERIFY(!platform::ensurePrivateFolder(platform::preferencesFolder() + u"/cache"_qs));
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

    // Input held while its device goes away (a mouse, a tablet or a touch screen unplugged) is
    // given again through the device that stands in for it, or dropped where none can: never
    // read through the device that is gone.
    void heldInput_whoseDeviceIsGone_isGivenOrDropped_data() {
        QTest::addColumn<QInputDevice::DeviceType>("type");
        QTest::addColumn<int>("clicks");
        QTest::newRow("mouse") << QInputDevice::DeviceType::Mouse << 1;
        QTest::newRow("touch screen") << QInputDevice::DeviceType::TouchScreen << 0;
    }
    void heldInput_whoseDeviceIsGone_isGivenOrDropped() {
        QFETCH(QInputDevice::DeviceType, type);
        QFETCH(int, clicks);
        QPushButton button;
        button.resize(100, 40);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QWindow *window = button.windowHandle();
        const QPointF local(50, 20);
        const QPointF global = button.mapToGlobal(local);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        const bool touch = type == QInputDevice::DeviceType::TouchScreen;
        auto *device = new QPointingDevice(
            u"unplugged"_qs, 4242, type,
            touch ? QPointingDevice::PointerType::Finger : QPointingDevice::PointerType::Generic,
            QInputDevice::Capability::Position | QInputDevice::Capability::Area, 1, 1);
        QWindowSystemInterface::registerInputDevice(device);
        {
            const platform::InputHold hold;
            using Delivery = QWindowSystemInterface::SynchronousDelivery;
            if (touch) {
                QWindowSystemInterface::TouchPoint point;
                point.id = 1;
                point.area = QRectF(global - QPointF(2, 2), QSizeF(4, 4));
                for (const auto state :
                     {QEventPoint::State::Pressed, QEventPoint::State::Released}) {
                    point.state = state;
                    QWindowSystemInterface::handleTouchEvent<Delivery>(window, device, {point});
                }
            } else {
                QWindowSystemInterface::handleMouseEvent<Delivery>(window, 0, device, local, global,
                                                                   Qt::LeftButton, Qt::LeftButton,
                                                                   QEvent::MouseButtonPress);
                QWindowSystemInterface::handleMouseEvent<Delivery>(window, 1, device, local, global,
                                                                   Qt::NoButton, Qt::LeftButton,
                                                                   QEvent::MouseButtonRelease);
            }
            QCOMPARE(clicked.size(), 0);
            delete device;
        }
        QTest::qWait(100);
        QCOMPARE(clicked.size(), clicks);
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

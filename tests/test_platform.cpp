#include "platform/Folders.h"
#include "platform/InputHold.h"
#include "platform/Launcher.h"
#include "support/TempHome.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// The rows of a test that makes the same steps with no wait and during one.
void withAndWithoutWait() {
    QTest::addColumn<bool>("held");
    QTest::newRow("no wait") << false;
    QTest::newRow("during a wait") << true;
}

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

using Delivery = QWindowSystemInterface::SynchronousDelivery;

// Each tap comes well after the one before, so that none makes a double click of another.
ulong nextTapTime() {
    static ulong time = 0;
    return time += 10000;
}

// A press and a release at the middle of `widget`, made through `device` as the window system
// gives them: a mouse's buttons, or a finger on a touch screen.
void tap(QWidget *widget, const QPointingDevice *device) {
    QWindow *window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), QPointF(widget->rect().center()));
    const QPointF global = widget->mapToGlobal(QPointF(widget->rect().center()));
    const ulong time = nextTapTime();
    if (device->type() == QInputDevice::DeviceType::TouchScreen) {
        QWindowSystemInterface::TouchPoint point;
        point.id = 1;
        point.area = QRectF(global - QPointF(2, 2), QSizeF(4, 4));
        point.state = QEventPoint::State::Pressed;
        QWindowSystemInterface::handleTouchEvent<Delivery>(window, time, device, {point});
        point.state = QEventPoint::State::Released;
        QWindowSystemInterface::handleTouchEvent<Delivery>(window, time + 1, device, {point});
    } else {
        QWindowSystemInterface::handleMouseEvent<Delivery>(window, time, device, local, global,
                                                           Qt::LeftButton, Qt::LeftButton,
                                                           QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<Delivery>(window, time + 1, device, local, global,
                                                           Qt::NoButton, Qt::LeftButton,
                                                           QEvent::MouseButtonRelease);
    }
}

// Presses and releases the key of `c` (a lower-case letter, or '5' for F5) in `window`, as the
// window system gives it.
void typeKey(QWindow *window, char c) {
    const int key = c == '5' ? int(Qt::Key_F5) : Qt::Key_A + (c - 'a');
    const QString text = c == '5' ? QString() : QString(QLatin1Char{c});
    QWindowSystemInterface::handleKeyEvent<Delivery>(window, QEvent::KeyPress, key, Qt::NoModifier,
                                                     text);
    QWindowSystemInterface::handleKeyEvent<Delivery>(window, QEvent::KeyRelease, key,
                                                     Qt::NoModifier, text);
}

// A press or a release of the left button at the middle of `widget`, as the window system gives
// it at `time`: two presses close in time make a double click.
void mouseAt(QWidget *widget, QEvent::Type type, ulong time) {
    const QPointF local = widget->mapTo(widget->window(), QPointF(widget->rect().center()));
    const QPointF global = widget->mapToGlobal(QPointF(widget->rect().center()));
    QWindowSystemInterface::handleMouseEvent<Delivery>(
        widget->window()->windowHandle(), time, QPointingDevice::primaryPointingDevice(), local,
        global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
        type);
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

    // A tap held in a wait acts once after it, through its own device, as the same tap made
    // with no wait does: a touch that no widget takes becomes a click, as the window system
    // gives it. Held input whose device goes away during the wait (a mouse or a touch screen
    // unplugged) is given through the device that stands in for it, or dropped where none can:
    // never read through the device that is gone.
    void heldTap_actsAsWithoutHold_orIsDroppedWithItsDevice_data() {
        QTest::addColumn<QInputDevice::DeviceType>("type");
        QTest::addColumn<bool>("unplugged"); // during the wait
        QTest::addColumn<int>("clicks");     // after the wait
        const auto mouse = QInputDevice::DeviceType::Mouse;
        const auto touchScreen = QInputDevice::DeviceType::TouchScreen;
        QTest::newRow("mouse") << mouse << false << 1;
        QTest::newRow("mouse unplugged") << mouse << true << 1; // the primary pointer stands in
        QTest::newRow("touch screen") << touchScreen << false << 1;
        QTest::newRow("touch screen unplugged") << touchScreen << true << 0;
    }
    void heldTap_actsAsWithoutHold_orIsDroppedWithItsDevice() {
        QFETCH(QInputDevice::DeviceType, type);
        QFETCH(bool, unplugged);
        QFETCH(int, clicks);
        QPushButton button;
        button.resize(100, 40);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &QPushButton::clicked);
        const bool touch = type == QInputDevice::DeviceType::TouchScreen;
        auto device = std::make_unique<QPointingDevice>(
            u"tapped"_qs, 4242, type,
            touch ? QPointingDevice::PointerType::Finger : QPointingDevice::PointerType::Generic,
            QInputDevice::Capability::Position | QInputDevice::Capability::Area, 1, 1);
        QWindowSystemInterface::registerInputDevice(device.get());

        // With no wait the tap clicks through this device: a row that expects none shows the
        // tap dropped, not a tap that could never act.
        tap(&button, device.get());
        QCOMPARE(clicked.size(), 1);
        clicked.clear();

        {
            const platform::InputHold hold;
            tap(&button, device.get());
            QCOMPARE(clicked.size(), 0);
            if (unplugged)
                device.reset();
        }
        QTRY_VERIFY(!platform::InputHold::inputWaits());
        QCOMPARE(clicked.size(), clicks);
    }

    // Text an input method commits during a wait goes where the input before it, given first,
    // puts the focus: a click on another field, then the text, fills that field, as with no
    // wait. The input method sends its text to the focus of the moment it commits, which the
    // held click has not moved yet.
    void heldInputMethodText_goesToTheFieldAHeldClickFocuses_data() { withAndWithoutWait(); }
    void heldInputMethodText_goesToTheFieldAHeldClickFocuses() {
        QFETCH(bool, held);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_COMPARE(QGuiApplication::focusObject(), first);

        {
            std::optional<platform::InputHold> hold;
            if (held)
                hold.emplace();
            tap(second, QPointingDevice::primaryPointingDevice());
            // Where the input method sends its text: a held click has not moved the focus yet.
            QCOMPARE(QGuiApplication::focusObject(), held ? first : second);
            QInputMethodEvent commit;
            commit.setCommitString(u"x"_qs);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        }
        QTRY_VERIFY(!platform::InputHold::inputWaits());
        QCOMPARE(second->text(), u"x"_qs);
        QCOMPARE(first->text(), QString());
        QCOMPARE(QGuiApplication::focusObject(), second);
    }

    // Keys the user types after a wait, or text an input method commits then, while the handler
    // runs on or its held input is given one a loop's turn, come after the held input, in the
    // order made, as with no wait: never ahead of it or between two of its events. An input
    // method commits from the event loop, never inside the handling of another event.
    void keysTypedAfterAWait_comeAfterItsHeldKeys_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("onTheFirstKey");
        QTest::addColumn<bool>("byInputMethod");
        QTest::addColumn<QString>("text");
        QTest::newRow("no wait, once the first key has acted")
            << false << true << false << u"acb"_qs;
        QTest::newRow("once the first held key has acted") << true << true << false << u"abc"_qs;
        QTest::newRow("as the wait ends") << true << false << false << u"abc"_qs;
        QTest::newRow("input method, no wait, once the first text has acted")
            << false << true << true << u"abc"_qs;
        QTest::newRow("input method, once the first held text has acted")
            << true << true << true << u"abc"_qs;
        QTest::newRow("input method, as the wait ends") << true << false << true << u"abc"_qs;
    }
    void keysTypedAfterAWait_comeAfterItsHeldKeys() {
        QFETCH(bool, held);
        QFETCH(bool, onTheFirstKey);
        QFETCH(bool, byInputMethod);
        QFETCH(QString, text);
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        QWindow *window = field.windowHandle();
        const auto type = [window, byInputMethod](char c) {
            if (!byInputMethod)
                return typeKey(window, c);
            QInputMethodEvent commit;
            commit.setCommitString(QString(QLatin1Char{c}));
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        };
        bool typedOn = false;
        connect(&field, &QLineEdit::textChanged, &field, [&] {
            if (!onTheFirstKey || std::exchange(typedOn, true))
                return;
            if (byInputMethod)
                QMetaObject::invokeMethod(
                    &field, [&type] { type('c'); }, Qt::QueuedConnection);
            else
                type('c');
        });
        {
            std::optional<platform::InputHold> hold;
            if (held)
                hold.emplace();
            type('a');
            type('b');
        }
        // The handler that waited has not returned yet.
        if (!onTheFirstKey)
            type('c');
        QTRY_COMPARE(field.text().size(), 3);
        QTRY_VERIFY(!platform::InputHold::inputWaits());
        QCOMPARE(field.text(), text);
    }

    // A shortcut's key held in a wait sets the shortcut off once, in its turn, and no key is
    // given twice, however many waits the handler makes or made before: the keys are "a", F5
    // (the shortcut), "b" and "c", each list a wait of its own, each list of lists a handler.
    void heldShortcut_actsOnceInItsTurn_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QList<QStringList>>("handlers");
        QTest::addColumn<QString>("text");
        const QList<QStringList> twoWaits = {{u"a5"_qs, u"b"_qs}};
        const QList<QStringList> thenAnother = {{u"a"_qs, u"b"_qs}, {u"5c"_qs}};
        QTest::newRow("no wait, as in two waits") << false << twoWaits << u"ab"_qs;
        QTest::newRow("two waits of one handler") << true << twoWaits << u"ab"_qs;
        QTest::newRow("no wait, as in a handler after two waits")
            << false << thenAnother << u"abc"_qs;
        QTest::newRow("a handler after one that waited twice") << true << thenAnother << u"abc"_qs;
    }
    void heldShortcut_actsOnceInItsTurn() {
        QFETCH(bool, held);
        QFETCH(QList<QStringList>, handlers);
        QFETCH(QString, text);
        QWidget window;
        auto *field = new QLineEdit(&window);
        auto *reload = new QAction(&window);
        reload->setShortcut(Qt::Key_F5);
        window.addAction(reload);
        QSignalSpy triggered(reload, &QAction::triggered);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_COMPARE(QGuiApplication::focusObject(), field);

        QString expected;
        for (const QStringList &waits : handlers) {
            for (const QString &keys : waits) {
                std::optional<platform::InputHold> hold;
                if (held)
                    hold.emplace();
                for (const QChar key : keys)
                    typeKey(window.windowHandle(), key.toLatin1());
            }
            for (const QString &keys : waits)
                expected += QString(keys).remove(u'5');
            // The handler has returned: its input is given.
            QTRY_COMPARE(field->text(), expected);
        }
        QTRY_VERIFY(!platform::InputHold::inputWaits());
        QCOMPARE(field->text(), text);
        QCOMPARE(triggered.size(), 1);
    }

    // A handler started from a queued call waits while the user presses a button (once, or
    // twice as a double click), then shows a box, under which the last release comes: no
    // button is left down, as with no wait, where the box takes what the press began.
    void heldPressReleasedUnderTheHandlersBox_leavesNoButtonDown_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("presses");
        QTest::newRow("no wait, a press") << false << 1;
        QTest::newRow("no wait, a double click") << false << 2;
        QTest::newRow("a press in the wait") << true << 1;
        QTest::newRow("a double click in the wait") << true << 2;
    }
    void heldPressReleasedUnderTheHandlersBox_leavesNoButtonDown() {
        QFETCH(bool, held);
        QFETCH(int, presses);
        QWidget window;
        auto *button = new QPushButton(u"Button"_qs, &window);
        button->setGeometry(10, 10, 100, 40);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool returned = false;
        QMetaObject::invokeMethod(
            &window,
            [&] {
                {
                    std::optional<platform::InputHold> hold;
                    if (held)
                        hold.emplace();
                    const ulong time = nextTapTime();
                    for (int press = 0; press < presses; ++press) {
                        if (press > 0)
                            mouseAt(button, QEvent::MouseButtonRelease, time + 2 * press - 1);
                        mouseAt(button, QEvent::MouseButtonPress, time + 2 * press);
                    }
                }
                QDialog box(&window);
                box.setModal(true);
                QTimer::singleShot(0, &box, [&] {
                    mouseAt(button, QEvent::MouseButtonRelease, nextTapTime());
                    box.accept();
                });
                box.exec();
                returned = true;
            },
            Qt::QueuedConnection);
        QTRY_VERIFY(returned);
        QTRY_VERIFY(!platform::InputHold::inputWaits());
        QVERIFY(!button->isDown());
    }

    // A drag from another program cannot wait for the wait's end: over the window during one,
    // it looks refused to that program and drops nothing, then or later. With no wait the
    // same field takes it, so the refusal is the wait's.
    void dragDuringWait_isRefusedAndDropsNothing_data() { withAndWithoutWait(); }
    void dragDuringWait_isRefusedAndDropsNothing() {
        QFETCH(bool, held);
        QLineEdit field;
        field.resize(200, 30);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QMimeData data;
        data.setText(u"dropped"_qs);
        const QPoint at = field.rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        {
            std::optional<platform::InputHold> hold;
            if (held)
                hold.emplace();
            const QPlatformDragQtResponse over = QWindowSystemInterface::handleDrag(
                field.windowHandle(), &data, at, offered, Qt::LeftButton, Qt::NoModifier);
            QCOMPARE(over.isAccepted(), !held);
            QCOMPARE(over.acceptedAction(), held ? Qt::IgnoreAction : Qt::CopyAction);
            const QPlatformDropQtResponse dropped = QWindowSystemInterface::handleDrop(
                field.windowHandle(), &data, at, offered, Qt::NoButton, Qt::NoModifier);
            QCOMPARE(dropped.isAccepted(), !held);
            QCOMPARE(dropped.acceptedAction(), held ? Qt::IgnoreAction : Qt::CopyAction);
            QCOMPARE(field.text(), held ? QString() : u"dropped"_qs);
        }
        QTRY_VERIFY(!platform::InputHold::inputWaits());
        QCOMPARE(field.text(), held ? QString() : u"dropped"_qs);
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

// Runs on a real X server (see tests/CMakeLists.txt): the user's clicks and keys go through the
// X server, as a mouse's and a keyboard's do, while a handler waits for a request that the
// server holds back; they act once the request has ended, where and in the order they were made.
#include "api/RequestRunner.h"
#include "support/AppTestMain.h"
#include "support/BodyText.h"
#include "support/ServerWindow.h"
#include "support/XInput.h"
#include "ui/Main.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using Endpoint = TestServer::Endpoint;

namespace {

// How long the server holds the request back; the input comes well inside it.
constexpr auto kHeld = 1500ms;
constexpr int kInputAtMs = 300;
constexpr int kLookAtMs = 1000;

// The window on `panel`, active and shown, logged in to its test server.
bool readyOn(ServerWindow &w, int panel) {
    w.useValidToken();
    w.main().MainTab()->setCurrentIndex(panel);
    return QTest::qWaitForWindowExposed(&w.main()) && xinput::activate(&w.main());
}

QPoint centerOf(const QWidget *widget) {
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

class TestHeldInputX11 : public QObject {
    Q_OBJECT
private slots:
    // "Get List" clicked while "Reload" waits acts on "Get List" once the reply has come, and
    // nowhere else, wherever the pointer has gone since.
    void click_actsOnTheControlItWasMadeOn_data() {
        QTest::addColumn<QString>("pointerAfter");
        QTest::newRow("stays on the button") << u"stays"_qs;
        QTest::newRow("moved onto another button") << u"another button"_qs;
        QTest::newRow("moved off the window") << u"off the window"_qs;
    }
    void click_actsOnTheControlItWasMadeOn() {
        QFETCH(QString, pointerAfter);
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_qs);
        ServerWindow w;
        Main &m = w.main();
        w.server.addEntry(entry(u"Listed"_qs, u"b"_qs));
        QVERIFY(readyOn(w, Main::EntriesPanel));
        QSignalSpy gets(m.GetButton(), &QPushButton::clicked);
        QSignalSpy reloads(m.ReloadButton(), &QPushButton::clicked);
        w.server.stallNext(kHeld, Endpoint::List);

        bool waited = false;
        qsizetype getsInTheWait = -1;
        QTimer::singleShot(kInputAtMs, &m, [&] {
            xinput::click(m.GetButton());
            if (pointerAfter == u"another button")
                xinput::moveTo(centerOf(m.ReloadButton()));
            else if (pointerAfter == u"off the window")
                xinput::moveTo(m.frameGeometry().bottomRight() + QPoint(40, 40));
        });
        QTimer::singleShot(kLookAtMs, &m, [&] {
            waited = api::requestInProgress();
            getsInTheWait = gets.size();
        });
        xinput::click(m.ReloadButton());

        QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 1, 5000);
        QTRY_COMPARE(gets.size(), 1);
        QVERIFY(waited);
        QCOMPARE(getsInTheWait, 0);
        // Nothing else acted: no second Reload, no second Get List.
        QTest::qWait(300);
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(gets.size(), 1);
    }

    // Two clicks on two fields with typing after each, made while "Send" waits, act in the
    // order they were made: each field gets what was typed after its click.
    void clicksAndKeys_actInTheOrderMade() {
        ServerWindow w;
        Main &m = w.main();
        m.TitleField()->setText(u"Title"_qs);
        setBody(m, u"Body"_qs, 0, 0);
        QVERIFY(readyOn(w, Main::EditorPanel));
        w.server.stallNext(kHeld, Endpoint::Create);

        QString titleInTheWait;
        QString bodyInTheWait;
        QTimer::singleShot(kInputAtMs, &m, [&] {
            // The right end of each field, so the caret lands after its text.
            QLineEdit *title = m.TitleField();
            xinput::click(title, QPoint(title->width() - 4, title->height() / 2));
            xinput::type("ab");
            QWidget *body = m.BodyArea()->viewport();
            xinput::click(body, QPoint(body->width() - 4, body->height() - 4));
            xinput::type("cd");
        });
        QTimer::singleShot(kLookAtMs, &m, [&] {
            titleInTheWait = m.TitleField()->text();
            bodyInTheWait = body(m);
        });
        QSignalSpy sends(m.PostButton(), &QPushButton::clicked);
        xinput::click(m.PostButton());

        QTRY_COMPARE_WITH_TIMEOUT(sends.size(), 1, 5000);
        QCOMPARE(titleInTheWait, u"Title"_qs);
        QCOMPARE(bodyInTheWait, u"Body"_qs);
        QTRY_COMPARE(m.TitleField()->text(), u"Titleab"_qs);
        QTRY_COMPARE(body(m), u"Bodycd"_qs);
        QCOMPARE(w.server.entries().size(), 1);
        QCOMPARE(w.server.entries().constFirst().title, u"Title"_qs);
    }
};

TESSALINE_TEST_MAIN(TestHeldInputX11)
#include "test_held_input_x11.moc"

// Runs on a real X server (see tests/CMakeLists.txt): the window manager's close comes while the
// API host's name is still being looked up, and the lookup does not end by itself for seconds.
#include "api/RequestRunner.h"
#include "app/App.h"
#include "support/AppTestMain.h"
#include "support/PlatformDoubles.h"
#include "support/RunToTheEnd.h"
#include "support/TempHome.h"
#include "support/WindowManagerClose.h"
#include "ui/Main.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include <dlfcn.h>
#include <netdb.h>

namespace {

// A name reserved never to resolve; here its lookup hangs instead of failing at once, as with
// a name server that does not answer.
constexpr char kHangingHost[] = "hang.invalid";
constexpr std::chrono::seconds kLookupHangs{20};

std::mutex lookupMutex;
std::condition_variable lookupReleased;
bool lookupsReleased = false;
std::atomic<int> hangingLookups{0};

// Lets a lookup still hanging at the test's end finish, so its thread ends before the process.
void releaseHangingLookups() {
    {
        const std::lock_guard lock(lookupMutex);
        lookupsReleased = true;
    }
    lookupReleased.notify_all();
}

using LookUp = int (*)(const char *, const char *, const addrinfo *, addrinfo **);

// Starts `clock` when the close reaches the window: the grace begins as the app takes the way
// out, however long the window system took to bring it.
class CloseTaken final : public QObject {
public:
    CloseTaken(QWidget *window, QElapsedTimer &clock)
        : m_clock(clock) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Close && !m_clock.isValid())
            m_clock.start();
        return false;
    }

private:
    QElapsedTimer &m_clock;
};

} // namespace

// Stands in for the C library's lookup in the whole process: the link exports it (see
// tests/CMakeLists.txt), so libcurl's resolver thread calls this one. Every other name goes to
// the next definition, the C library's (or a sanitizer's, which passes it on).
extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints,
                           addrinfo **found) {
    if (node && std::strcmp(node, kHangingHost) == 0) {
        ++hangingLookups;
        std::unique_lock lock(lookupMutex);
        lookupReleased.wait_for(lock, kLookupHangs, [] { return lookupsReleased; });
        return EAI_NONAME;
    }
    static const auto next = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next ? next(node, service, hints, found) : EAI_SYSTEM;
}

class TestLookupHangX11 : public QObject {
    Q_OBJECT
private slots:
    void init() { m_run.emplace(); }
    void cleanup() {
        releaseHangingLookups();
        m_run.reset();
    }

    // Reload asks for the API host, whose lookup hangs; the window manager's close, sent while
    // it hangs, ends the run within the two seconds of grace and a second more from when the
    // app takes it, with 0 and without a box, instead of waiting for the lookup to end.
    void windowManagerClose_whileTheHostIsLookedUp_endsTheRunWithinTheGrace() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        TempHome home;
        FakeDialogs dialogs;
        QPointer<Main> window = Main::instance();
        Main &m = *window;
        m.EditorCheckTimer()->stop();
        m.APIField()->setText(u"http://hang.invalid/cgi-bin/mt/mt-data-api.cgi"_qs);
        m.VersionField()->setText(u"v4"_qs);
        m.BlogIDField()->setText(u"1"_qs);
        m.UsernameField()->setText(u"melody"_qs);
        m.PasswordField()->setText(u"Nelson"_qs);
        m.NameField()->setText(u"Blog"_qs);
        m.SaveButton_Action();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(dialogs.messages, QStringList());

        QElapsedTimer sinceClose;
        const CloseTaken closeTaken(window, sinceClose);
        QTimer::singleShot(0, window, [&] { m.ReloadButton_Action(); });
        // The close comes once the lookup hangs.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, window, [&] {
            if (hangingLookups.load() == 0)
                return;
            poll.stop();
            QVERIFY(api::requestInProgress());
            QCOMPARE(hangingLookups.load(), 1);
            sendWindowManagerClose(window);
        });
        poll.start(20);
        const int exitCode = runToTheEnd(15000);
        QVERIFY(sinceClose.isValid());
        const qint64 took = sinceClose.elapsed();
        // The grace the way out gives the request, and the moment it takes to give it up and
        // end, on a busy machine too.
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        QCOMPARE(exitCode, 0);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(dialogs.messages, QStringList());
    }

private:
    std::optional<EndingRun> m_run;
};

TESSALINE_TEST_MAIN(TestLookupHangX11)
#include "test_lookup_hang_x11.moc"

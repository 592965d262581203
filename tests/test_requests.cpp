/*
 * Tests the api request layer against a local TestServer: the login command line it builds, the
 * login fields it sends, how it treats bad login replies, which server text it accepts, how a
 * stored token is matched, and how command lines run under time and size bounds, abort,
 * non-nesting and held input. Each test starts its own TestServer, scripts the next reply, stall
 * or fault, calls one api function, then checks both the result and the requests the server
 * recorded. Tests that shrink the request limits hold a LoweredLimits for their whole body, and
 * cleanup() clears the abort state after every test.
 */
#include "api/ErrorReply.h"
#include "api/Escapes.h"
#include "api/Json.h"
#include "api/Login.h"
#include "api/LoginToken.h"
#include "api/RequestRunner.h"
#include "api/ServerText.h"
#include "support/TestServer.h"
#include "support/UserInput.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace std::chrono_literals;
using Fault = TestServer::Fault;

namespace {

// Lowers the request bounds for one test and puts the defaults back.
class LoweredLimits {
public:
    // The current limits are saved before the lowered ones are installed, so the destructor can
    // put them back even when a failed QVERIFY returns from the test early.
    explicit LoweredLimits(api::RequestLimits limits)
        : m_saved(api::requestLimits()) {
        api::setRequestLimits(limits);
    }
    ~LoweredLimits() { api::setRequestLimits(m_saved); }

private:
    // The limits in force when this object was made; restored as a whole by the destructor.
    api::RequestLimits m_saved;
};

// Counts the key presses that reach the window, so a test can see whether queued input arrived
// during a request or only after it.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// Builds a list command for site 1 with the given token and limit. The "\\&" puts a backslash
// before the ampersand in the text, and runRequest_listWithToken expects it to reach the server as
// a plain "&" in the query.
QString listLine(const TestServer &server, const QString &token, const QString &limit) {
    return u"curl -s -H \"X-MT-Authorization: MTAuth accessToken="_qs + token + u"\" "_qs +
           server.apiUrl() + u"/v4/sites/1/entries?limit="_qs + limit +
           u"\\&fields=title,updatable,id,status,date,body,permalink"_qs;
}

// A port on 127.0.0.1 that nothing listens on any more.
quint16 closedPort() {
    const TestServer gone;
    return gone.port();
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestRequests : public QObject {
    Q_OBJECT
private slots:
    // A test that closes holds every later request back; the next test starts afresh.
    void cleanup() { api::resetAbortForTests(); }

    // Each row pairs the four inputs with the exact line expected, so the rows show which
    // characters get a backslash.
    void loginCommandLine_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << u"melody"_qs << u"Nelson"_qs
                               << u"https://example.com/mt-data-api.cgi"_qs << u"v4"_qs
                               << u"curl -s -d username=melody -d password=Nelson -d remember=true "
                                  "-d clientId=curl https://example.com/mt-data-api.cgi/v4/"
                                  "authentication"_qs;
        QTest::newRow("blank and semicolon")
            << u"Mel Ody"_qs << u"a;b"_qs << u"http://h/api"_qs << u"v1"_qs
            << u"curl -s -d username=Mel\\ Ody -d password=a\\;b "
               "-d remember=true -d clientId=curl http://h/api/v1/"
               "authentication"_qs;
        // A single quote, a double quote, a backslash and a dollar each get one backslash: a"b\c$d
        // becomes a\"b\\c\$d.
        QTest::newRow("quote, backslash and dollar")
            << u"o'neil"_qs << u"a\"b\\c$d"_qs << u"http://h/api"_qs << u"v7"_qs
            << u"curl -s -d username=o\\'neil -d password=a\\\"b\\\\c\\$d "
               "-d remember=true -d clientId=curl http://h/api/v7/authentication"_qs;
        // With an empty URL and version the address shrinks to "//authentication", which shows the
        // URL, a slash, the version, a slash and "authentication" are joined even when parts are
        // empty.
        QTest::newRow("empty fields") << u""_qs << u""_qs << u""_qs << u""_qs
                                      << u"curl -s -d username= -d password= -d remember=true -d "
                                         "clientId=curl //authentication"_qs;
    }
    void loginCommandLine() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, apiUrl);
        QFETCH(QString, version);
        QFETCH(QString, line);
        QCOMPARE(api::loginCommandLine(username, password, apiUrl, version), line);
    }

    // Whatever a person puts in a user name or password reaches the server as typed.
    void login_sendsTheFieldsAsTyped_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::newRow("blanks") << u"Melody Nelson"_qs << u" pass word "_qs;
        QTest::newRow("semicolons") << u"a;b"_qs << u";x;"_qs;
        QTest::newRow("quotes") << u"o'neil"_qs << u"\"q\"'s'"_qs;
        QTest::newRow("backslashes") << u"dom\\user"_qs << u"\\\\\\n\\"_qs;
        QTest::newRow("form characters") << u"a&b=c"_qs << u"1+1=2&%41%;x+"_qs;
        QTest::newRow("shell characters") << u"$USER"_qs << u"$(id)`id`|&<>*?[]{}#~!"_qs;
        QTest::newRow("non-ASCII") << u"メロディ"_qs << u"pässwörd☃🎉"_qs;
        QTest::newRow("tab and line feed") << u"a\tb"_qs << u"x\ny"_qs;
    }
    // The server accepts only the user given to setUser, so result.ok already shows the values
    // arrived unchanged. The form comparison then checks the decoded fields, their order, and the
    // two fixed fields.
    void login_sendsTheFieldsAsTyped() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        TestServer server;
        server.setUser(username, password);
        const api::LoginResult result = api::login(username, password, server.apiUrl(), u"v4"_qs);
        QVERIFY(result.ok);
        QCOMPARE(result.token, server.lastToken());
        QCOMPARE(server.requests().size(), 1);
        const TestServer::Request request = server.requests().first();
        QCOMPARE(request.method, u"POST"_qs);
        // The path is the server's API path followed by the version and "/authentication".
        QCOMPARE(request.path, u"/cgi-bin/mt/mt-data-api.cgi/v4/authentication"_qs);
        QVERIFY(
            request.header(u"Content-Type"_qs).startsWith(u"application/x-www-form-urlencoded"_qs));
        QCOMPARE(request.form, (QList<QPair<QString, QString>>{{u"username"_qs, username},
                                                               {u"password"_qs, password},
                                                               {u"remember"_qs, u"true"_qs},
                                                               {u"clientId"_qs, u"curl"_qs}}));
    }

    // A null apiUrl selects the server's own URL (see the isNull check below); the "empty API URL"
    // row passes an empty literal, so that login gets a blank URL.
    void login_failures_data() {
        QTest::addColumn<int>("fault"); // -1: none scripted
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("apiUrl"); // "": the server's
        const QString good = u"Nelson"_qs;
        // These two rows script nothing: the server itself refuses passwords that don't match the
        // default user, who logs in as melody with "Nelson" elsewhere in this file.
        QTest::newRow("wrong password") << -1 << 0 << QByteArray() << u"wrong"_qs << QString();
        QTest::newRow("empty password") << -1 << 0 << QByteArray() << u""_qs << QString();
        QTest::newRow("error reply")
            << int(Fault::ErrorReply) << 403 << QByteArray() << good << QString();
        QTest::newRow("HTML page") << int(Fault::Html) << 0 << QByteArray() << good << QString();
        QTest::newRow("garbage") << int(Fault::Garbage) << 0 << QByteArray() << good << QString();
        QTest::newRow("empty body") << int(Fault::Empty) << 0 << QByteArray() << good << QString();
        // Replies that parse as JSON but hold an empty or absent accessToken still count as failed
        // logins.
        QTest::newRow("empty token")
            << int(Fault::Canned) << 200 << QByteArray(R"({"accessToken":"","expiresIn":3600})")
            << good << QString();
        QTest::newRow("no token member")
            << int(Fault::Canned) << 200 << QByteArray(R"({"sessionId":"x"})") << good << QString();
        // A body of whitespace only, sent with status 200.
        QTest::newRow("blank reply")
            << int(Fault::Canned) << 200 << QByteArray(" \n") << good << QString();
        // A token goes into every later request line: one that could change its words is
        // refused, so nothing is sent with it.
        QTest::newRow("token adds a header and a field")
            << int(Fault::Canned) << 200
            << QByteArray("{\"accessToken\":\"abc\\\" -H \\\"X-Injected: 1\\\" -d \\\"x=1\"}")
            << good << QString();
        // A token holding a double quote and then an unclosed single quote.
        QTest::newRow("token opens a quote")
            << int(Fault::Canned) << 200 << QByteArray("{\"accessToken\":\"abc\\\" -d 'a=\"}")
            << good << QString();
        QTest::newRow("token with a blank")
            << int(Fault::Canned) << 200 << QByteArray(R"({"accessToken":"abc def"})") << good
            << QString();
        // closedPort gives a port with no listener, so the connection is refused before any reply.
        QTest::newRow("refused connection")
            << -1 << 0 << QByteArray() << good
            << u"http://127.0.0.1:%1/cgi-bin/mt/mt-data-api.cgi"_qs.arg(closedPort());
        QTest::newRow("empty API URL") << -1 << 0 << QByteArray() << good << u""_qs;
    }
    void login_failures() {
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QString, password);
        QFETCH(QString, apiUrl);
        TestServer server;
        // Canned rows script the whole reply through replyNext. Other non-negative rows script one
        // fault with the given status. With -1 the server answers as it normally would.
        if (fault == int(Fault::Canned))
            server.replyNext(code, body);
        else if (fault >= 0)
            server.failNext(Fault(fault), 1, code);
        const api::LoginResult result = api::login(
            u"melody"_qs, password, apiUrl.isNull() ? server.apiUrl() : apiUrl, u"v4"_qs);
        QVERIFY(!result.ok);
        QVERIFY(result.token.isEmpty());
        // Every failure row, whatever its cause, ends with this one message.
        QCOMPARE(result.message, u"An error occurs."_qs);
    }

    // With TrailingText the reply carries extra text after its JSON, and the login still yields
    // the issued token.
    void login_readsAReplyWithTextAfterIt() {
        TestServer server;
        server.failNext(Fault::TrailingText);
        const api::LoginResult result =
            api::login(u"melody"_qs, u"Nelson"_qs, server.apiUrl(), u"v7"_qs);
        QVERIFY(result.ok);
        QCOMPARE(result.token, server.lastToken());
    }

    // A server that puts a byte-order mark before its reply.
    void login_readsAReplyAfterAByteOrderMark() {
        TestServer server;
        const QString token = server.issueToken();
        // The byte-order mark is joined in front of the UTF-8 JSON text, and the canned reply is
        // scripted for the authentication endpoint.
        server.replyNext(200,
                         "\xEF\xBB\xBF{\"accessToken\":\"" + token.toUtf8() +
                             "\",\"expiresIn\":3600,\"remember\":true,\"sessionId\":\"s\"}",
                         TestServer::Endpoint::Authentication);
        const api::LoginResult result =
            api::login(u"melody"_qs, u"Nelson"_qs, server.apiUrl(), u"v4"_qs);
        QVERIFY(result.ok);
        QCOMPARE(result.token, token);
    }

    // The lowered limits keep the stall short. The 5000 ms check leaves slack above them, so a
    // slow machine still passes while a request that ignores its bounds fails.
    void runRequest_stalledServerEndsWithinTheBound() {
        const LoweredLimits limits({1000ms, 400ms});
        TestServer server;
        server.stallNext();
        QElapsedTimer clock;
        clock.start();
        const api::LoginResult result =
            api::login(u"melody"_qs, u"Nelson"_qs, server.apiUrl(), u"v4"_qs);
        QVERIFY(!result.ok);
        QCOMPARE(result.message, u"An error occurs."_qs);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // One recorded request shows the login was not tried again after the stall.
        QCOMPARE(server.requests().size(), 1);
    }

    // The token column is the expected isSafeAccessToken result, the id column the expected
    // isSafeEntryId result. The rows show ids take ASCII digits only, while tokens take ASCII
    // letters, digits and "-._~" ("-5" is a token but not an id). Empty text, blanks, quotes,
    // other punctuation and non-ASCII letters or digits are refused by both.
    void serverText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("id");
        QTest::newRow("digits") << u"4096"_qs << true << true;
        QTest::newRow("hex token") << u"0f3a9c"_qs << true << false;
        QTest::newRow("every token character") << u"Az09-._~"_qs << true << false;
        QTest::newRow("empty") << u""_qs << false << false;
        QTest::newRow("blank") << u"12 3"_qs << false << false;
        QTest::newRow("double quote") << u"ab\"c"_qs << false << false;
        QTest::newRow("single quote") << u"5'"_qs << false << false;
        QTest::newRow("backslash") << u"ab\\"_qs << false << false;
        QTest::newRow("dollar and backquote") << u"$x`y`"_qs << false << false;
        QTest::newRow("line feed") << u"12\n"_qs << false << false;
        QTest::newRow("slash and colon") << u"http://x"_qs << false << false;
        QTest::newRow("plus and equals") << u"a+b=c"_qs << false << false;
        QTest::newRow("minus sign") << u"-5"_qs << true << false;
        QTest::newRow("other scripts' digits") << u"\u0665\uFF15"_qs << false << false;
        QTest::newRow("other scripts' letters") << u"\u00e9\u0434"_qs << false << false;
    }
    void serverText() {
        QFETCH(QString, text);
        QFETCH(bool, token);
        QFETCH(bool, id);
        QCOMPARE(api::isSafeAccessToken(text), token);
        QCOMPARE(api::isSafeEntryId(text), id);
    }

    // A token is given only for the very values it was obtained with, each compared whole:
    // text moved from one value into the next is other values, and so is a URL spelt otherwise.
    void loginToken_isGivenOnlyForItsOwnValues_data() {
        // The four values, in this order, build the LoginFields being asked about.
        QTest::addColumn<QStringList>("asked"); // user name, password, API URL, version
        QTest::addColumn<bool>("given");
        QTest::newRow("the same values")
            << QStringList{u"melody"_qs, u"Nelson"_qs, u"http://h/api"_qs, u"v4"_qs} << true;
        QTest::newRow("the user name's end moved into the password")
            << QStringList{u"melo"_qs, u"dyNelson"_qs, u"http://h/api"_qs, u"v4"_qs} << false;
        QTest::newRow("the URL with a slash at its end")
            << QStringList{u"melody"_qs, u"Nelson"_qs, u"http://h/api/"_qs, u"v4"_qs} << false;
        QTest::newRow("the password in another letter case")
            << QStringList{u"melody"_qs, u"nelson"_qs, u"http://h/api"_qs, u"v4"_qs} << false;
    }
    void loginToken_isGivenOnlyForItsOwnValues() {
        QFETCH(QStringList, asked);
        QFETCH(bool, given);
        const api::LoginToken held(u"tok"_qs,
                                   {u"melody"_qs, u"Nelson"_qs, u"http://h/api"_qs, u"v4"_qs});
        const api::LoginFields fields{asked.at(0), asked.at(1), asked.at(2), asked.at(3)};
        // Only an exact match on all four gives "tok". A slash added to the URL or a change of
        // letter case gives an empty string.
        QCOMPARE(held.tokenFor(fields), given ? u"tok"_qs : QString());
        // A default LoginToken holds no token, so it gives an empty string for any fields.
        QCOMPARE(api::LoginToken().tokenFor(fields), QString());
    }

    // A reply over the bound ends as a failed request at once, whether the server announces
    // its length or streams without end; a reply just at the bound arrives whole.
    void runRequest_replyOverTheBoundFails_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<qint64>("length"); // of a Canned body
        QTest::addColumn<bool>("kept");
        // The bound is 1024 × 1024 = 1048576 bytes: a body of 1048577 bytes must fail, and one of
        // exactly 1048576 must arrive.
        const qint64 bound = 1024 * 1024;
        QTest::newRow("length over the bound") << int(Fault::Canned) << bound + 1 << false;
        QTest::newRow("endless stream") << int(Fault::Endless) << qint64(0) << false;
        QTest::newRow("length at the bound") << int(Fault::Canned) << bound << true;
    }
    void runRequest_replyOverTheBoundFails() {
        QFETCH(int, fault);
        QFETCH(qint64, length);
        QFETCH(bool, kept);
        // Starting from the current limits keeps any other fields as they are. Total is raised to
        // 5000 ms, so the 2000 ms check shows an oversize reply ended because of its size, not
        // because time ran out.
        api::RequestLimits lowered = api::requestLimits();
        lowered.total = 5000ms;
        lowered.maxReplyBytes = 1024 * 1024;
        const LoweredLimits limits(lowered);
        TestServer server;
        if (fault == int(Fault::Canned))
            server.replyNext(200, QByteArray(length, ' '));
        else
            server.failNext(Fault(fault));

        QElapsedTimer clock;
        clock.start();
        // A token the server issued lets the request reach the reply stage, so only the reply size
        // decides the outcome.
        const QString reply = api::runRequest(listLine(server, server.issueToken(), u"5"_qs));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(reply.size(), kept ? length : 0);
    }

    // Once the window is closing, the request under way ends within a second, and so does the
    // run: every later request (the login of a retry) gives "" at once without being sent.
    void runRequest_closeEndsTheRequestAndEveryLaterOne_data() {
        // With -1, abortRequests is called before runRequest. With 0 or 50 a timer calls it, and
        // it can only fire if runRequest keeps the event loop running while it waits.
        QTest::addColumn<int>("closeAfterMs"); // -1: before the request starts
        QTest::newRow("before the request") << -1;
        QTest::newRow("at 0 ms") << 0;
        QTest::newRow("at 50 ms") << 50;
    }
    void runRequest_closeEndsTheRequestAndEveryLaterOne() {
        QFETCH(int, closeAfterMs);
        // The stall and the 10000 ms limit mean only the abort can end the request within the 2000
        // ms checked below.
        const LoweredLimits limits({1000ms, 10000ms});
        TestServer server;
        server.stallNext();
        const QString line =
            api::loginCommandLine(u"melody"_qs, u"Nelson"_qs, server.apiUrl(), u"v4"_qs);
        if (closeAfterMs < 0)
            api::abortRequests();
        else
            QTimer::singleShot(closeAfterMs, [] { api::abortRequests(); });

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(api::runRequest(line), QString());
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // At most one request is allowed: none when the abort came first, one when it came during
        // the request.
        QVERIFY(server.requests().size() <= 1);

        // Clearing the record makes the next count cover only the later call. The 100 ms bound and
        // zero recorded requests show that call was never sent.
        server.clearRequests();
        clock.restart();
        QCOMPARE(api::runRequest(line), QString());
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server.requests().size(), 0);
    }

    // A timer that fires while a request waits cannot start a second request inside that
    // wait: the second gives "" at once and the first is not held up behind it.
    void runRequest_neverNests() {
        // The login reply is held for 400 ms, so the timer set for 50 ms fires while the login is
        // still waiting.
        const LoweredLimits limits({1000ms, 10000ms});
        TestServer server;
        const QString token = server.issueToken();
        server.stallNext(400ms, TestServer::Endpoint::Authentication);
        // These start as "not run" and -1, so a timer that never fired fails the checks below
        // instead of passing.
        QString inner = u"not run"_qs;
        qint64 innerMs = -1;
        QTimer::singleShot(50, [&] {
            QElapsedTimer clock;
            clock.start();
            inner = api::runRequest(listLine(server, token, u"5"_qs));
            innerMs = clock.elapsed();
        });

        const api::LoginResult outer =
            api::login(u"melody"_qs, u"Nelson"_qs, server.apiUrl(), u"v4"_qs);
        QVERIFY(outer.ok);
        QCOMPARE(inner, QString());
        QVERIFY2(innerMs >= 0 && innerMs < 100, qPrintable(QString::number(innerMs)));
        // Only the login reached the server; the inner list request was never sent.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path,
                 u"/cgi-bin/mt/mt-data-api.cgi/v4/authentication"_qs);
        // Once the first has ended, requests run again.
        QVERIFY(!api::runRequest(listLine(server, token, u"5"_qs)).isEmpty());
    }

    // While a request waits the event loop runs (timers fire) but user input is held back
    // until the request has ended.
    void runRequest_keepsTheLoopRunningButHoldsInput() {
        const LoweredLimits limits({1000ms, 10000ms});
        TestServer server;
        const QString token = server.issueToken();
        // The window must be shown and exposed before a key press queued for it can be delivered.
        KeyCounter window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Bounded, so a release that comes before the server holds the request (a slow start)
        // costs two seconds instead of the whole test.
        server.stallNext(2000ms);
        // The timer fires every 5 ms. It queues a key at tick 1 and releases the stall at tick 3,
        // and each tick overwrites inProgress, so its final value is what the last tick before the
        // reply saw.
        int ticks = 0;
        bool inProgress = false;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [&] {
            ++ticks;
            inProgress = api::requestInProgress();
            if (ticks == 1)
                queueKeyPress(window.windowHandle(), Qt::Key_A);
            if (ticks == 3)
                server.releaseStalled();
        });
        timer.start();
        const QString reply = api::runRequest(listLine(server, token, u"5"_qs));
        timer.stop();

        // At least three ticks show timers fired while runRequest was waiting.
        QVERIFY(ticks >= 3);
        QVERIFY(inProgress);
        QVERIFY(!api::requestInProgress());
        // No key right after the reply shows input was held. QTRY_COMPARE then waits for the
        // queued key to be delivered.
        QCOMPARE(window.keys, 0);
        QVERIFY(reply.startsWith(u"{"_qs));
        QTRY_COMPARE(window.keys, 1);
    }

    // Three entries are added; the replies list them newest first. Limit 2 gives "Newest" then
    // "Locked", and limit 10 puts the first entry third.
    void runRequest_listWithToken() {
        TestServer server;
        const qint64 first =
            server.addEntry({0, u"1"_qs, u"Hello <b>"_qs, u"body"_qs, u"Publish"_qs, {}, {}, true});
        server.addEntry({0, u"1"_qs, u"Locked"_qs, u""_qs, u"Draft"_qs, {}, {}, false});
        server.addEntry({0, u"1"_qs, u"Newest"_qs, u""_qs, u"Draft"_qs, {}, {}, true});
        const QString token = server.issueToken();

        const QString reply = api::runRequest(listLine(server, token, u"2"_qs));
        const TestServer::Request request = server.requests().last();
        QCOMPARE(request.method, u"GET"_qs);
        // The token's header reaches the server without the double quotes that enclose it in the
        // command line.
        QCOMPARE(request.header(u"X-MT-Authorization"_qs), u"MTAuth accessToken="_qs + token);
        QCOMPARE(request.query, u"limit=2&fields=title,updatable,id,status,date,body,permalink"_qs);

        // The server writes "+", "<", ">" and non-ASCII as \u escapes.
        QVERIFY(reply.contains(u"\\u002b09:00"_qs));
        const auto json = api::readJson(reply);
        QVERIFY(json);
        // totalResults counts all three entries, even though limit 2 returned only two items.
        QCOMPARE(api::memberText(*json, u"totalResults"_qs), u"3"_qs);
        const QJsonArray items = json->toObject().value(u"items"_qs).toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(api::jsonText(items.at(0)[u"title"_qs]), u"Newest"_qs);
        // jsonText turns a JSON false into the text "false".
        QCOMPARE(api::jsonText(items.at(1)[u"updatable"_qs]), u"false"_qs);

        const QString all = api::runRequest(listLine(server, token, u"10"_qs));
        const QJsonArray allItems = api::readJson(all)->toObject().value(u"items"_qs).toArray();
        QCOMPARE(api::jsonText(allItems.at(2)[u"id"_qs]), QString::number(first));
        QCOMPARE(api::jsonText(allItems.at(2)[u"title"_qs]), u"Hello <b>"_qs);
    }

    // "valid" is swapped for a freshly issued token; code is the expected status code as text.
    void runRequest_errorStatusStillGivesTheBody_data() {
        QTest::addColumn<QString>("token"); // "valid": a token the server gave
        QTest::addColumn<QString>("code");
        QTest::newRow("bogus token") << u"bogus"_qs << u"401"_qs;
        QTest::newRow("empty token") << u""_qs << u"401"_qs;
        QTest::newRow("unknown entry") << u"valid"_qs << u"404"_qs;
    }
    void runRequest_errorStatusStillGivesTheBody() {
        QFETCH(QString, token);
        QFETCH(QString, code);
        TestServer server;
        if (token == u"valid")
            token = server.issueToken();
        // The command sends a __method field with the value DELETE for an entry that doesn't
        // exist. A bad or empty token gives 401, and a valid one gives 404.
        const QString reply = api::runRequest(
            u"curl -s -H \"X-MT-Authorization: MTAuth accessToken="_qs + token +
            u"\"  -d __method=\"DELETE\" "_qs + server.apiUrl() + u"/v4/sites/1/entries/999"_qs);
        const auto json = api::readJson(reply);
        QVERIFY2(json, qPrintable(reply));
        const api::ReplyStatus status = api::replyStatus(*json);
        QCOMPARE(status.kind, api::ReplyStatus::ErrorReply);
        QCOMPARE(status.code, code);
        // The message adds the code in brackets: code "404" gives "An error occurs.(404)".
        QCOMPARE(status.message(), u"An error occurs.("_qs + code + u")"_qs);
    }

    // No argument-length limit: a body far beyond what one process argument may hold arrives.
    void runRequest_longEntryBody() {
        TestServer server;
        const QString token = server.issueToken();
        // 300 × 1024 = 307200 letters x, then characters that carry meaning in form encoding or in
        // the command line, plus one non-ASCII letter, to check each of them survives.
        const QString body = QString(300 * 1024, u'x') + u"+&;%é"_qs;
        const QString entry =
            api::writeJson(QJsonObject{{u"title"_qs, u"Long"_qs}, {u"body"_qs, body}});
        // The entry JSON goes through jsonEscape so it can sit inside the double-quoted entry
        // field of the command line.
        const QString reply =
            api::runRequest(u"curl -s -H \"X-MT-Authorization: MTAuth accessToken="_qs + token +
                            u"\" -d entry=\""_qs + api::jsonEscape(entry) + u"\" "_qs +
                            server.apiUrl() + u"/v4/sites/1/entries"_qs);
        const auto json = api::readJson(reply);
        QVERIFY(json);
        QVERIFY(api::replyStatus(*json).isSuccess());
        // A missing id becomes an empty string and then 0. The check on stored below shows whether
        // the server created an entry under the returned id.
        const qint64 id = api::memberText(*json, u"id"_qs).value_or(QString()).toLongLong();
        const auto stored = server.entry(id);
        QVERIFY(stored);
        // The stored body must equal the whole body, including the characters at its end.
        QCOMPARE(stored->body, body);
    }
};

// QTEST_MAIN creates the application object that the event loop and the test window need, then
// runs every test slot. The moc include is needed because the QObject class is declared in this
// .cpp file.
QTEST_MAIN(TestRequests)
#include "test_requests.moc"

/*
 * Tests the command-line path: splitting a line into words the way a POSIX shell quotes them but
 * without any expansion, parsing those words as a restricted curl command, and running such
 * commands against TestServer. Each *_data function feeds rows to the test of the same name, which
 * reads them with QFETCH. The running tests check that the address and the fields reach the server
 * as plain text and that nothing the line names is run.
 */
#include "api/CurlCommand.h"
#include "api/Login.h"
#include "api/RequestRunner.h"
#include "api/ShellWords.h"
#include "support/TempHome.h"
#include "support/TestServer.h"

#include <QDir>
#include <QTest>

using Fields = QList<QPair<QString, QString>>;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a line and the exact words expected; quoting follows a shell's rules, while
    // $, backquotes, operators, ~ and globs stay literal.
    void splitShellWords_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks, tabs and line feeds separate")
            << u"  curl \t-s\n -d  a=b  "_qs
            << QStringList{u"curl"_qs, u"-s"_qs, u"-d"_qs, u"a=b"_qs};
        QTest::newRow("backslash keeps the next character")
            << u"a\\ b\\;c \\\\ \\\"\\'"_qs << QStringList{u"a b;c"_qs, u"\\"_qs, u"\"'"_qs};
        QTest::newRow("backslash-line feed is removed")
            << u"ab\\\ncd"_qs << QStringList{u"abcd"_qs};
        QTest::newRow("trailing backslash kept") << u"a\\"_qs << QStringList{u"a\\"_qs};
        QTest::newRow("double quotes: backslash removed before $ ` \" \\")
            << u"\"a\\$b\\`c\\\"d\\\\e\""_qs << QStringList{u"a$b`c\"d\\e"_qs};
        QTest::newRow("double quotes: other backslashes stay")
            << u"\"\\/\\n\\u0022\\r\""_qs << QStringList{u"\\/\\n\\u0022\\r"_qs};
        QTest::newRow("double quotes: backslash-line feed removed")
            << u"\"a\\\nb\""_qs << QStringList{u"ab"_qs};
        QTest::newRow("single quotes keep everything")
            << u"'a\\b \"c\" $d\n'"_qs << QStringList{u"a\\b \"c\" $d\n"_qs};
        QTest::newRow("quotes join with the word around them")
            << u"x=\"a b\"'c d'e"_qs << QStringList{u"x=a bc de"_qs};
        // Empty quotes still make a word, unlike blanks, so two empty strings stand between a and
        // b.
        QTest::newRow("empty quotes make an empty word")
            << u"a '' \"\" b"_qs << QStringList{u"a"_qs, u""_qs, u""_qs, u"b"_qs};
        QTest::newRow("URL with escaped ampersand")
            << u"http://h/e?limit=5\\&fields=a,b"_qs
            << QStringList{u"http://h/e?limit=5&fields=a,b"_qs};
        // What a shell would run stays literal text.
        QTest::newRow("command substitution")
            << u"a=$(touch f) \"b=$(touch g)\""_qs
            << QStringList{u"a=$(touch"_qs, u"f)"_qs, u"b=$(touch g)"_qs};
        QTest::newRow("backquotes") << u"`touch f`"_qs << QStringList{u"`touch"_qs, u"f`"_qs};
        QTest::newRow("operators")
            << u"a;b && c|d >f <g &"_qs
            << QStringList{u"a;b"_qs, u"&&"_qs, u"c|d"_qs, u">f"_qs, u"<g"_qs, u"&"_qs};
        QTest::newRow("no expansion or globbing")
            << u"$HOME ~ * ?.txt #c"_qs
            << QStringList{u"$HOME"_qs, u"~"_qs, u"*"_qs, u"?.txt"_qs, u"#c"_qs};
        QTest::newRow("empty line") << u""_qs << QStringList{};
    }
    // A std::optional result must hold a value before it is compared; an empty line gives an empty
    // list, not nullopt.
    void splitShellWords() {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        const auto split = api::splitShellWords(line);
        QVERIFY(split);
        QCOMPARE(*split, words);
    }

    void splitShellWords_unterminatedQuoteIsAnError_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("single") << u"curl -d 'a=b"_qs;
        QTest::newRow("double") << u"curl -d \"a=b"_qs;
        // The backslash escapes the last double quote, so the quoted part never closes.
        QTest::newRow("escaped closing double quote") << u"curl -d \"a=b\\\""_qs;
    }
    void splitShellWords_unterminatedQuoteIsAnError() {
        QFETCH(QString, line);
        QString error;
        // A failure is nullopt, with a non-empty message through the error out-parameter.
        QCOMPARE(api::splitShellWords(line, &error), std::nullopt);
        QVERIFY(!error.isEmpty());
    }

    // Checks that -H values become headers, -d name=value pairs become fields in order with their
    // quoting removed, -s is accepted, and the URL is kept as written.
    void parseCurlCommand_accepts() {
        const auto request = api::parseCurlCommand(
            u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=t\" -d entry=\"{\\\"a\\\":1}\" "
            " -d __method=\"PUT\" https://example.com/mt-data-api.cgi/v4/sites/1/entries/7"_qs);
        QVERIFY(request);
        QCOMPARE(request->url, u"https://example.com/mt-data-api.cgi/v4/sites/1/entries/7"_qs);
        QCOMPARE(request->headers, QStringList{u"X-MT-Authorization: MTAuth accessToken=t"_qs});
        QCOMPARE(request->fields,
                 (Fields{{u"entry"_qs, u"{\"a\":1}"_qs}, {u"__method"_qs, u"PUT"_qs}}));

        // The escaped & survives splitting, so the query keeps both parameters and the request has
        // no fields.
        const auto get = api::parseCurlCommand(u"curl -s HTTP://h/x?a=1\\&b=2"_qs);
        QVERIFY(get);
        QCOMPARE(get->url, u"HTTP://h/x?a=1&b=2"_qs);
        QVERIFY(get->fields.isEmpty());
    }

    // The URL word as the curl tool takes it: without "://" it is http, whatever the host.
    void parseCurlCommand_url_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("url");
        QTest::newRow("https") << u"https://h/api"_qs << u"https://h/api"_qs;
        QTest::newRow("no scheme")
            << u"blog.example.com/cgi-bin/mt/mt-data-api.cgi/v4/authentication"_qs
            << u"http://blog.example.com/cgi-bin/mt/mt-data-api.cgi/v4/authentication"_qs;
        QTest::newRow("no scheme, with a port and a query")
            << u"127.0.0.1:8080/api?a=1"_qs << u"http://127.0.0.1:8080/api?a=1"_qs;
        QTest::newRow("no scheme, host named like another protocol")
            << u"ftp.example.com/api"_qs << u"http://ftp.example.com/api"_qs;
    }
    // Each word is appended after -s -d a=b, so it is the only URL on the line.
    void parseCurlCommand_url() {
        QFETCH(QString, word);
        QFETCH(QString, url);
        const auto request = api::parseCurlCommand(u"curl -s -d a=b "_qs + word);
        QVERIFY(request);
        QCOMPARE(request->url, url);
    }

    // Refused: any program other than curl, options such as -o, -K, --data and the joined -sd,
    // options without a value, -d words without a name or without =, headers with a line break,
    // schemes other than http and https, and URLs without a host.
    void parseCurlCommand_refuses_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("another program") << u"wget http://h/"_qs;
        QTest::newRow("empty line") << u""_qs;
        QTest::newRow("no URL") << u"curl -s -d a=b"_qs;
        QTest::newRow("two URLs") << u"curl -s http://h/a http://h/b"_qs;
        QTest::newRow("output option") << u"curl -s -o /tmp/x http://h/"_qs;
        QTest::newRow("config option") << u"curl -K cfg http://h/"_qs;
        QTest::newRow("long option") << u"curl --data a=b http://h/"_qs;
        QTest::newRow("joined option") << u"curl -sd a=b http://h/"_qs;
        QTest::newRow("-d without a value") << u"curl http://h/ -d"_qs;
        QTest::newRow("-d without a name") << u"curl -d =b http://h/"_qs;
        QTest::newRow("-d without =") << u"curl -d @file http://h/"_qs;
        QTest::newRow("-H without a value") << u"curl http://h/ -H"_qs;
        QTest::newRow("header with a line break") << u"curl -H 'X: a\nY: b' http://h/"_qs;
        QTest::newRow("file scheme") << u"curl file:///etc/passwd"_qs;
        QTest::newRow("ftp scheme") << u"curl ftp://h/"_qs;
        QTest::newRow("upper-case other scheme") << u"curl FTP://h/"_qs;
        QTest::newRow("empty scheme") << u"curl ://h/"_qs;
        QTest::newRow("no host (empty API URL)") << u"curl -s /v4/authentication"_qs;
        QTest::newRow("scheme without host") << u"curl http://"_qs;
        QTest::newRow("https without host") << u"curl https:///v4/authentication"_qs;
        QTest::newRow("unterminated quote") << u"curl -d 'a=b http://h/"_qs;
        // Unquoted, $(touch f) splits into "a=$(touch" and "f)", and "f)" then stands as a second
        // URL, so the line is refused.
        QTest::newRow("substitution split into a second URL")
            << u"curl -d a=$(touch f) http://h/"_qs;
    }
    void parseCurlCommand_refuses() {
        QFETCH(QString, line);
        QCOMPARE(api::parseCurlCommand(line), std::nullopt);
    }

    // An API address typed without "http://" logs in as the curl tool would.
    void runRequest_addressWithoutSchemeIsHttp() {
        TestServer server;
        const QString address = server.apiUrl().mid(int(qstrlen("http://")));
        QVERIFY(!address.contains(u"://"));
        // Uses TestServer's initial user; the token must match the one the server issued, and
        // exactly one request may reach the server.
        const api::LoginResult result = api::login(u"melody"_qs, u"Nelson"_qs, address, u"v4"_qs);
        QVERIFY(result.ok);
        QCOMPARE(result.token, server.lastToken());
        QCOMPARE(server.requests().size(), 1);
    }

    // Lines that a shell would turn into commands reach the server as text, and nothing runs.
    void runRequest_runsNothing_data() {
        QTest::addColumn<QString>("value"); // as it stands on the line
        QTest::addColumn<QString>("received");
        QTest::newRow("substitution in double quotes")
            << u"\"$(touch made)\""_qs << u"$(touch made)"_qs;
        QTest::newRow("backquotes in double quotes")
            << u"\"`touch made`\""_qs << u"`touch made`"_qs;
        QTest::newRow("operators") << u"x;touch\\ made&&touch\\ made|tee\\ made>made"_qs
                                   << u"x;touch made&&touch made|tee made>made"_qs;
    }
    void runRequest_runsNothing() {
        QFETCH(QString, value);
        QFETCH(QString, received);
        TempHome home;
        // Moves the working directory to a temporary home, so any file a shell would create lands
        // where the test looks; the old directory is restored before the checks.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(home.path()));
        TestServer server;
        // The value is spliced into the line after -d username= exactly as it stands in the row,
        // so it is split by the same rules as a typed line.
        api::runRequest(u"curl -s -d username="_qs + value + u" -d password=x -d clientId=c "_qs +
                        server.apiUrl() + u"/v4/authentication"_qs);
        QDir::setCurrent(before);
        QCOMPARE(server.requests().size(), 1);
        // The server must receive the characters literally, and no file named made may appear.
        QCOMPARE(server.requests().first().field(u"username"_qs), received);
        QVERIFY(!QFile::exists(home.path() + u"/made"_qs));
    }
};

// Runs on a QCoreApplication, since these tests show no windows.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"

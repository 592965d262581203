/*
 * Checks the three text escapers with table-driven Qt tests: shellEscape for a bare shell word,
 * jsonEscape for JSON set between double quotes, and rawDataEscape for text stored in a JSON
 * value. Each *_data slot fills a table, and QTest runs the matching slot once per row. Besides
 * fixed input and output pairs, two round-trip tests pass escaped text through splitShellWords.
 * For titles, the text also goes through writeJson and QJsonDocument, and the test requires
 * exactly the original text back.
 */
#include "api/Escapes.h"
#include "api/Json.h"
#include "api/ShellWords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestEscapes : public QObject {
    Q_OBJECT
private slots:
    void shellEscape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // A blank or a semicolon gets one backslash before it, while letters, digits, dots and
        // hyphens pass unchanged.
        QTest::newRow("blank and semicolon") << u"x y;z"_qs << u"x\\ y\\;z"_qs;
        QTest::newRow("nothing special") << u"melody-01.B"_qs << u"melody-01.B"_qs;
        // The typed backslash is doubled and the blank is escaped, which leaves three backslashes
        // before the blank.
        QTest::newRow("backslash first") << u"a\\ b"_qs << u"a\\\\\\ b"_qs;
        QTest::newRow("quotes and dollar") << u"'\"$`"_qs << u"\\'\\\"\\$\\`"_qs;
        // A line feed takes no backslash; it is wrapped in its own pair of single quotes instead.
        QTest::newRow("line feed in single quotes") << u"a\nb"_qs << u"a'\n'b"_qs;
        // The characters =, + and % stay bare.
        QTest::newRow("form characters untouched") << u"a=b+c%41"_qs << u"a=b+c%41"_qs;
    }
    void shellEscape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(api::shellEscape(text), escaped);
    }

    // Whatever a password holds, the login line's word splits back to exactly that password.
    void shellEscape_splitsBackToTheText_data() {
        QTest::addColumn<QString>("text");
        for (const QChar c : u" ;\\\"'$`&|<>()*?[]{}#~!\t\n\r=+%,^"_qs)
            QTest::addRow("U+%04X", c.unicode()) << (u"a"_qs + c + u"b"_qs);
        QTest::newRow("command substitution") << u"$(touch f)`id`"_qs;
        QTest::newRow("everything at once") << u"p w;d\\\"x'y'\n$HOME &&|>f <g ~#!*"_qs;
        QTest::newRow("leading and trailing blanks") << u"  x  "_qs;
        QTest::newRow("non-ASCII") << u"päss wörd ☃ 🎉"_qs;
        QTest::newRow("only a backslash") << u"\\"_qs;
        QTest::newRow("only a line feed") << u"\n"_qs;
    }
    void shellEscape_splitsBackToTheText() {
        QFETCH(QString, text);
        // The escaped text follows password= without quotes, so it must stay within one word, and
        // splitting has to give exactly two words.
        const auto words = api::splitShellWords(u"-d password="_qs + api::shellEscape(text));
        QVERIFY(words);
        QCOMPARE(*words, QStringList({u"-d"_qs, u"password="_qs + text}));
    }

    void jsonEscape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("no quotes") << u"{a:\\b/}"_qs << u"{a:\\b/}"_qs;
        QTest::newRow("quotes") << u"{\"a\":\"b\"}"_qs << u"{\\\"a\\\":\\\"b\\\"}"_qs;
        // Only the double quote gains a backslash, so backslash-quote becomes backslash,
        // backslash, quote, and the typed backslash stays single.
        QTest::newRow("backslash before a quote is not doubled") << u"\\\""_qs << u"\\\\\""_qs;
    }
    void jsonEscape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(api::jsonEscape(text), escaped);
    }

    void rawDataEscape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("backslash") << u"\\"_qs << u"\\\\"_qs;
        QTest::newRow("tag") << u"<p>"_qs << u"\\u003Cp\\u003E"_qs;
        // Carriage return is not rewritten, and neither are tab, $, backquote, slash, blank and é
        // in the last row.
        QTest::newRow("CR untouched") << u"a\rb"_qs << u"a\rb"_qs;
        QTest::newRow("typed backslash-u") << u"\\u0041"_qs << u"\\\\u0041"_qs;
        // The backslash step runs first: the later \u sequences keep one backslash.
        QTest::newRow("order") << u"\\\""_qs << u"\\\\\\u0022"_qs;
        QTest::newRow("each replacement")
            << u"\"\n<>&';"_qs << u"\\u0022\\u000a\\u003C\\u003E\\u0026\\u0027\\u003B"_qs;
        QTest::newRow("left alone") << u"\t$`/ é"_qs << u"\t$`/ é"_qs;
    }
    void rawDataEscape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(api::rawDataEscape(text), escaped);
    }

    // A title goes through rawDataEscape, the JSON writer and jsonEscape, then stands between
    // double quotes on the line; after splitting, the form field holds JSON that decodes to
    // exactly the typed title.
    void entryField_layersCancelOut_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("quote (the worked example)") << u"a\"b"_qs;
        QTest::newRow("backslash") << u"C:\\dir\\"_qs;
        QTest::newRow("typed backslash-u") << u"\\u0041"_qs;
        QTest::newRow("markup and separators") << u"<b>R&D</b>; it's"_qs;
        QTest::newRow("slash") << u"a/b</p>"_qs;
        QTest::newRow("line ends and tab") << u"one\ntwo\r\nthree\tfour"_qs;
        QTest::newRow("shell characters") << u"$(touch f) `id` $HOME \\$x"_qs;
        QTest::newRow("control and format characters")
            << u"\u0001\u007f\u00ad\u200d\u2028\ufeff"_qs;
        QTest::newRow("non-ASCII") << u"日本語 ☃ 🎉 C++"_qs;
    }
    void entryField_layersCancelOut() {
        QFETCH(QString, title);
        const QJsonObject entry{{u"title"_qs, api::rawDataEscape(title)}};
        const QString line =
            u"curl -s -d entry=\""_qs + api::jsonEscape(api::writeJson(entry)) + u"\" URL"_qs;
        const auto words = api::splitShellWords(line);
        QVERIFY(words);
        // The five words are curl, -s, -d, the entry field and URL; a title that escaped its
        // quotes would change this count.
        QCOMPARE(words->size(), 5);
        QVERIFY(words->at(3).startsWith(u"entry="_qs));
        // mid(6) drops the six characters of entry= before decoding.
        const QJsonDocument received = QJsonDocument::fromJson(words->at(3).mid(6).toUtf8());
        QVERIFY(received.isObject());
        QCOMPARE(received.object().value(u"title"_qs).toString(), title);
    }
};

QTEST_GUILESS_MAIN(TestEscapes)
#include "test_escapes.moc"

/*
 * Tests the api layer's JSON handling with QTest data-driven pairs: each `_data` slot adds columns
 * and named rows, and the slot of the same name fetches one row per run. readJson is checked for
 * what it accepts around and inside a value, and writeJson for its compact output and which
 * characters it escapes. Both are checked together through round trips. memberText's rendering of
 * scalars, the entry list reader's kept per-entry text slices, the entries cache's write-then-read
 * cycle and replyStatus's three outcomes are checked against exact expected texts. The readers are
 * also checked for how each keeps or drops a leading U+FEFF.
 */
#include "api/EntryList.h"
#include "api/ErrorReply.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "api/TextFiles.h"
#include "support/TestServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

class TestJson : public QObject {
    Q_OBJECT
private slots:
    // Each text either reads as a value (shown here as the writer writes it) or is not JSON.
    void readJson_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QString>("written");
        // Blank input is not a failure: it reads as an empty object, which the writer gives back
        // as "{}".
        QTest::newRow("empty") << u""_qs << true << u"{}"_qs;
        QTest::newRow("only blanks and line ends") << u" \r\n\t \n"_qs << true << u"{}"_qs;
        QTest::newRow("leading white space") << u"\n\t {\"a\":1}"_qs << true << u"{\"a\":1}"_qs;
        // A lone byte-order mark is skipped like white space, so this too reads as an empty
        // object.
        QTest::newRow("a byte-order mark alone") << u"\ufeff"_qs << true << u"{}"_qs;
        QTest::newRow("a byte-order mark, then white space and an object")
            << u"\ufeff\r\n {\"a\":1}"_qs << true << u"{\"a\":1}"_qs;
        QTest::newRow("array") << u"[1,\"x\"]"_qs << true << u"[1,\"x\"]"_qs;
        // Only the first JSON value counts; whatever follows it, text or a second object, is
        // ignored.
        QTest::newRow("text after the object")
            << u"{\"a\":1}\n<!-- notice -->"_qs << true << u"{\"a\":1}"_qs;
        QTest::newRow("a second object after it")
            << u"{\"a\":1}{\"b\":2}"_qs << true << u"{\"a\":1}"_qs;
        QTest::newRow("escapes decoded") << u"{\"t\":\"\\/\\u0022\\u00e9\\n\\ud83c\\udf89\"}"_qs
                                         << true << u"{\"t\":\"\\/\\\"é\\n🎉\"}"_qs;
        // Only an object or an array is accepted at the top; a bare string or number gives no
        // value.
        QTest::newRow("top-level text") << u"\"token\""_qs << false << QString();
        QTest::newRow("top-level number") << u" 42"_qs << false << QString();
        QTest::newRow("HTML page") << u"<!DOCTYPE html><html></html>"_qs << false << QString();
        // Text before the JSON makes the whole input fail, even with an object later in it.
        QTest::newRow("garbage") << u"Internal error {\"a\":1}"_qs << false << QString();
        QTest::newRow("broken object") << u"{\"a\":"_qs << false << QString();
        // Texts a strict parser refuses but the app has always read.
        QTest::newRow("raw control character in a text")
            << u"{\"t\":\"a\tb\"}"_qs << true << u"{\"t\":\"a\\tb\"}"_qs;
        QTest::newRow("unknown escape") << u"{\"t\":\"a\\db\"}"_qs << true << u"{\"t\":\"adb\"}"_qs;
        // A low surrogate with no high one before it is read as U+FFFD. The writer escapes U+FFFD
        // because it falls in its U+FFF0–U+FFFF range.
        QTest::newRow("lone surrogate escape")
            << u"[\"x\\udf89\"]"_qs << true << u"[\"x\\ufffd\"]"_qs;
        // An integer too large for 64 bits is read as a double and written back in exponent form,
        // losing its last digits.
        QTest::newRow("whole number past 64 bits")
            << u"[71992547007199240993]"_qs << true << u"[7.199254700719924e+19]"_qs;
    }
    void readJson() {
        QFETCH(QString, text);
        QFETCH(bool, isJson);
        QFETCH(QString, written);
        const std::optional<QJsonValue> value = api::readJson(text);
        QCOMPARE(value.has_value(), isJson);
        // The written form is compared only when a value was read, so rows that are not JSON carry
        // an empty expected text.
        if (value)
            QCOMPARE(api::writeJson(*value), written);
    }

    // Every reader keeps a U+FEFF that begins a text, which Qt's own UTF-8 decoding drops as
    // a byte-order mark: a password, a profile name or a title may begin with one. One mark
    // before the whole text is a byte-order mark, and no part of any text in it.
    void readers_keepALeadingFeff_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("before");  // before the whole text
        QTest::addColumn<QByteArray>("written"); // as the text stands in the file or reply
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QString>("text");
        // The three UTF-8 bytes of U+FEFF, put into texts raw.
        const QByteArray mark = "\xEF\xBB\xBF";
        const QList<std::tuple<const char *, QByteArray, QString>> texts = {
            {"raw, at the start", mark + "pw", u"\ufeffpw"_qs},
            {"raw, alone", mark, u"\ufeff"_qs},
            {"raw, twice", mark + mark + "x", u"\ufeff\ufeffx"_qs},
            {"escaped, at the start", "\\ufeffpw", u"\ufeffpw"_qs},
            {"escaped, alone", "\\ufeff", u"\ufeff"_qs},
            {"escaped, then raw", "\\ufeff" + mark + "x", u"\ufeff\ufeffx"_qs},
        };
        // JSON readers take each text inside quotes; the plain ones only the raw texts.
        const QStringList jsonReaders = {u"value"_qs, u"member name"_qs, u"value, Qt's parser"_qs,
                                         u"member name, Qt's parser"_qs, u"list cells"_qs};
        const QStringList plainReaders = {u"text file"_qs, u"reply"_qs};
        for (const auto &[name, written, text] : texts) {
            const bool raw = !written.startsWith('\\');
            for (const QString &reader : jsonReaders + (raw ? plainReaders : QStringList())) {
                QTest::addRow("%s, %s", qPrintable(reader), name)
                    << reader << QByteArray() << written << true << text;
            }
        }
        // A mark before the whole text, also before an array; behind a backslash a mark is
        // no escape, and the text no JSON. Only one mark, at the very start, is skipped: a
        // second one, or one after white space, is text before the JSON.
        const QList<std::tuple<const char *, QByteArray, QByteArray, bool, QString>> wholeTexts = {
            {"a mark before the text", mark, "pw", true, u"pw"_qs},
            {"a mark before the text and at the start of the value", mark, mark + "pw", true,
             u"\ufeffpw"_qs},
            {"a mark after a backslash", QByteArray(), "x\\" + mark + "y", false, QString()},
            {"two marks before the text", mark + mark, "pw", false, QString()},
            {"a mark after white space", " " + mark, "pw", false, QString()},
        };
        for (const auto &[name, before, written, isJson, text] : wholeTexts) {
            // These rows vary the bytes before the whole text and expect some to fail, so isJson
            // may be false here. The "array item" reader appears only in these rows.
            for (const QString &reader : jsonReaders + QStringList{u"array item"_qs}) {
                QTest::addRow("%s, %s", qPrintable(reader), name)
                    << reader << before << written << isJson << text;
            }
        }
    }
    void readers_keepALeadingFeff() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, written);
        QFETCH(bool, isJson);
        QFETCH(QString, text);
        // The text is wrapped in quotes without escaping, so a raw mark lands inside the JSON
        // string as bytes.
        const QByteArray quoted = '"' + written + '"';
        // A raw TAB in a text is refused by simdjson and read by Qt's parser in its stead.
        const QByteArray qtOnly = reader.endsWith(u"Qt's parser"_qs) ? ",\"tab\":\"\t\"" : "";
        // Readers are told apart by name prefix: "value" and "value, Qt's parser" take this branch
        // alike, and differ only by the extra member in qtOnly.
        if (reader.startsWith(u"value"_qs)) {
            const auto json = api::readJson(before + "{\"t\":" + quoted + qtOnly + '}');
            QCOMPARE(json.has_value(), isJson);
            if (json)
                QCOMPARE(api::memberText(*json, u"t"_qs), std::optional<QString>(text));
        } else if (reader.startsWith(u"member name"_qs)) {
            // Here the text is a member name, so the object must hold exactly that key, mark
            // included.
            const auto json = api::readJson(before + '{' + quoted + ":1" + qtOnly + '}');
            QCOMPARE(json.has_value(), isJson);
            if (json)
                QVERIFY(json->toObject().contains(text));
        } else if (reader == u"array item") {
            const auto json = api::readJson(before + '[' + quoted + ']');
            QCOMPARE(json.has_value(), isJson);
            if (json)
                QCOMPARE(json->toArray(), QJsonArray{text});
        } else if (reader == u"list cells") {
            // The same quoted text fills every text member; the id stays the number 1 and
            // updatable is true, so the entry is listed.
            const QByteArray item = "{\"id\":1,\"title\":" + quoted + ",\"date\":" + quoted +
                                    ",\"body\":" + quoted + ",\"permalink\":" + quoted +
                                    ",\"status\":" + quoted + ",\"updatable\":true}";
            // The reader takes the reply's bytes; listed has no value when the reply is not JSON.
            const api::EntryListReply reply =
                api::readEntryListReply(before + "{\"items\":[" + item + "]}");
            QCOMPARE(reply.listed.has_value(), isJson);
            if (!isJson)
                return;
            QVERIFY(reply.status.isSuccess() && reply.listed->rows.size() == 1);
            // The cells are the id as text, then title, date, body, permalink and status.
            // Updatable is no cell.
            QCOMPARE(reply.listed->rows.at(0).cells(),
                     (QStringList{u"1"_qs, text, text, text, text, text}));
            // The entry's text is its slice of the reply; the mark before the reply is no part.
            QCOMPARE(reply.listed->jsonById.value(u"1"_qs), item);
            // The cache is written from the rows and read by the same reader.
            const auto cache =
                api::readEntriesCache(before + api::entriesCacheText(reply.listed->rows));
            QVERIFY(cache && cache->rows.size() == 1);
            QCOMPARE(cache->rows.at(0).cells(), reply.listed->rows.at(0).cells());
        } else if (reader == u"text file") {
            // As "tessaline.prefs" holds the current profile's name.
            QTemporaryDir dir;
            const QString path = dir.filePath(u"tessaline.prefs"_qs);
            // The bytes are written as given, with no mark added or removed, so readTextFile alone
            // decides what to keep.
            QVERIFY(api::writeFileBytes(path, written));
            QCOMPARE(api::readTextFile(path), std::optional<QString>(text));
        } else {
            TestServer server;
            // The reply body is the plain text itself, not JSON. runRequest runs the curl command
            // against the test server and returns its output as text, which must keep a leading
            // U+FEFF.
            server.replyNext(200, written);
            QCOMPARE(api::runRequest(u"curl -s "_qs + server.apiUrl() + u"/v4/sites/1/entries"_qs),
                     text);
        }
    }

    void jsonText_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << u"{\"m\":\"a b\"}"_qs << u"a b"_qs;
        QTest::newRow("whole number") << u"{\"m\":12345}"_qs << u"12345"_qs;
        // A double with no fraction is rendered without ".0".
        QTest::newRow("whole number written with a fraction") << u"{\"m\":7.0}"_qs << u"7"_qs;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. The expected text
        // checks that the digits come through unchanged.
        QTest::newRow("large id") << u"{\"m\":9007199254740993}"_qs << u"9007199254740993"_qs;
        QTest::newRow("negative") << u"{\"m\":-3}"_qs << u"-3"_qs;
        QTest::newRow("fraction") << u"{\"m\":2.5}"_qs << u"2.5"_qs;
        QTest::newRow("true") << u"{\"m\":true}"_qs << u"true"_qs;
        QTest::newRow("false") << u"{\"m\":false}"_qs << u"false"_qs;
        // null renders as an empty text, unlike a missing member, which gives no value at all.
        QTest::newRow("null") << u"{\"m\":null}"_qs << u""_qs;
    }
    void jsonText() {
        QFETCH(QString, reply);
        QFETCH(QString, text);
        const auto value = api::readJson(reply);
        QVERIFY(value);
        QCOMPARE(api::memberText(*value, u"m"_qs), std::optional<QString>(text));
    }

    void memberText_missingMemberHasNoValue() {
        QCOMPARE(api::memberText(QJsonObject{{u"a"_qs, 1}}, u"b"_qs), std::nullopt);
        // A value that is not an object has no members, so it also gives nullopt.
        QCOMPARE(api::memberText(QJsonArray{1}, u"a"_qs), std::nullopt);
    }

    void writeJson_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        // Output is compact, with no spaces after colons or commas.
        QTest::newRow("compact object")
            << QJsonValue(QJsonObject{{u"a"_qs, QJsonArray{1, true, false, QJsonValue()}}})
            << u"{\"a\":[1,true,false,null]}"_qs;
        QTest::newRow("empty containers")
            << QJsonValue(QJsonArray{QJsonObject(), QJsonArray()}) << u"[{},[]]"_qs;
        // Whole doubles lose their fraction (3.0 becomes 3), and 1 << 40 is written in full as
        // 1099511627776.
        QTest::newRow("whole and fractional numbers")
            << QJsonValue(QJsonArray{3.0, -12, 0.25, qint64(1) << 40})
            << u"[3,-12,0.25,1099511627776]"_qs;
        QTest::newRow("backslash and quote") << QJsonValue(u"a\\\"b"_qs) << u"\"a\\\\\\\"b\""_qs;
        // The slash is always escaped, so "</p>" comes out as "<\/p>".
        QTest::newRow("slash") << QJsonValue(u"</p> a/b"_qs) << u"\"<\\/p> a\\/b\""_qs;
        QTest::newRow("short escapes") << QJsonValue(u"\b\f\n\r\t"_qs) << u"\"\\b\\f\\n\\r\\t\""_qs;
        QTest::newRow("other control characters")
            << QJsonValue(u"\u0000\u0001\u001f\u007f"_qs) << u"\"\\u0000\\u0001\\u001f\\u007f\""_qs;
        // Each listed range is tested at its first and last character: U+00AD, U+0600–U+0604,
        // U+070F, U+17B4–U+17B5, U+200C–U+200F, U+2028–U+202F, U+2060–U+206F, U+FEFF and
        // U+FFF0–U+FFFF are all written as escapes.
        QTest::newRow("listed ranges, first and last")
            << QJsonValue(u"\u00ad\u0600\u0604\u070f\u17b4\u17b5\u200c\u200f\u2028\u202f"
                          "\u2060\u206f\ufeff\ufff0\uffff"_qs)
            << u"\"\\u00ad\\u0600\\u0604\\u070f\\u17b4\\u17b5\\u200c\\u200f\\u2028\\u202f"
               "\\u2060\\u206f\\ufeff\\ufff0\\uffff\""_qs;
        // The neighbours of those ranges stay raw, which pins each range's bounds.
        QTest::newRow("just outside the ranges")
            << QJsonValue(u"\u00ac\u00ae\u05ff\u0605\u200b\u2010\u2027\u2030\u205f\u2070\uffef"_qs)
            << u"\"\u00ac\u00ae\u05ff\u0605\u200b\u2010\u2027\u2030\u205f\u2070\uffef\""_qs;
        QTest::newRow("other characters as they are")
            << QJsonValue(u"é日本 ☃ 🎉 <>&'; $`"_qs) << u"\"é日本 ☃ 🎉 <>&'; $`\""_qs;
        // An unpaired high surrogate is written as U+FFFD, escaped.
        QTest::newRow("lone surrogate") << QJsonValue(QString(QChar(0xd83c))) << u"\"\\ufffd\""_qs;
        QTest::newRow("member names escaped alike")
            << QJsonValue(QJsonObject{{u"a/\"b"_qs, u""_qs}}) << u"{\"a\\/\\\"b\":\"\"}"_qs;
    }
    void writeJson() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(api::writeJson(value), text);
    }

    // Long texts are escaped in blocks: an escape at any place of a block, or across two,
    // comes out as in a short text.
    void writeJson_escapesAlikeAtEveryPlaceOfALongText() {
        const QList<QPair<QString, QString>> pieces = {
            {u"/"_qs, u"\\/"_qs},          {u"\""_qs, u"\\\""_qs},
            {u"\\"_qs, u"\\\\"_qs},        {u"\n"_qs, u"\\n"_qs},
            {u"\u0001"_qs, u"\\u0001"_qs}, {u"\u007f"_qs, u"\\u007f"_qs},
            {u"\u2028"_qs, u"\\u2028"_qs}, {u"é日🎉"_qs, u"é日🎉"_qs},
            {u"\u00ad"_qs, u"\\u00ad"_qs}, {u"\ufeff"_qs, u"\\ufeff"_qs},
        };
        for (const auto &[piece, written] : pieces) {
            for (int at = 0; at < 40; ++at) {
                const QString before(at, u'a');
                // The tail length cycles between 21 and 37, so the piece moves across positions 0
                // to 39 while the total length varies. For example, at 20 gives 34 b's and at 16
                // gives 21.
                const QString after(37 - at % 17, u'b');
                QCOMPARE(api::writeJson(QJsonValue(before + piece + after)),
                         QString(u'"' + before + written + after + u'"'));
            }
        }
    }

    // Whatever the writer writes reads back as the same value.
    void listReader_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QByteArrayList>("texts"); // each listed id's text, in order
        // Entry a has a numeric id and escapes in its texts. b has inner spaces, a string id and
        // updatable as the text "true". hidden has updatable false, so it must be left out of both
        // rows and jsonById.
        const QByteArray a =
            R"({"id":1,"title":"t\u003c","date":"d","body":"b\/","permalink":"p","status":"Draft","updatable":true})";
        const QByteArray b =
            R"({ "id" : "2", "title":"u","date":"","body":"","permalink":"","status":"Publish","updatable":"true" })";
        const QByteArray hidden =
            R"({"id":3,"title":"","date":"","body":"","permalink":"","status":"","updatable":false})";
        QTest::newRow("each entry's own text, as sent")
            << "{\"totalResults\":3,\"items\":[" + a + "," + hidden + ",\n " + b + "]}"
            << QStringList{u"1"_qs, u"2"_qs} << QByteArrayList{a, b};
        // When the items member appears twice, only the later array is read.
        QTest::newRow("items given twice: the later counts")
            << "{\"items\":[" + a + "],\"items\":[" + b + "]}" << QStringList{u"2"_qs}
            << QByteArrayList{b};
        QTest::newRow("a notice after the reply") << "{\"items\":[" + a + "]}\n<p>notice</p>"
                                                  << QStringList{u"1"_qs} << QByteArrayList{a};
        // Found only by reading the name: the text is written again from the value.
        QTest::newRow("items named with an escape")
            << R"({"\u0069tems":[{"id":"7","title":"","date":"","body":"x\/","permalink":"","status":"","updatable":"true"}]})"_qba
            << QStringList{u"7"_qs}
            << QByteArrayList{
                   R"({"body":"x\/","date":"","id":"7","permalink":"","status":"","title":"","updatable":"true"})"};
    }
    // The list reader lists the updatable entries and keeps each one's JSON text as it stands
    // in the reply, which reads as that entry.
    void listReader() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, ids);
        QFETCH(QByteArrayList, texts);
        const api::EntryListReply reply = api::readEntryListReply(text);
        QVERIFY(reply.status.isSuccess());
        QVERIFY(reply.listed);
        QStringList listed;
        for (const api::EntryRow &row : reply.listed->rows)
            listed << row.id;
        QCOMPARE(listed, ids);
        for (qsizetype i = 0; i < ids.size(); ++i)
            QCOMPARE(reply.listed->jsonById.value(ids.at(i)), texts.at(i));
        // jsonById has exactly one entry per listed id, so the hidden entry left no text behind.
        QCOMPARE(reply.listed->jsonById.size(), ids.size());
    }

    // A cache larger than one piece of the writer reads back as the rows it was written from.
    void cacheText_manyRowsReadBack() {
        QList<api::EntryRow> rows;
        for (int i = 0; i < 400; ++i) {
            // Each body is 2000 copies of one letter, cycling a to z by row, plus "</p>\n", so the
            // slash and newline escapes recur throughout the text.
            rows.append(api::EntryRow({QString::number(i), u"Title \"%1\" é"_qs.arg(i), u"2024"_qs,
                                       QString(2000, QChar(u'a' + i % 26)) + u"</p>\n"_qs,
                                       u"http://h/%1"_qs.arg(i), u"Draft"_qs}));
        }
        const QByteArray text = api::entriesCacheText(rows);
        // The bodies alone make 800000 characters, so the text passes 800 KiB and the writer must
        // go through many pieces.
        QVERIFY(text.size() > 800 * 1024);
        const std::optional<api::ListedEntries> back = api::readEntriesCache(text);
        QVERIFY(back);
        QCOMPARE(back->rows.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(back->rows.at(i).cells(), rows.at(i).cells());
    }

    void writeThenRead_roundTrip() {
        const QJsonObject object{
            {u"title"_qs, u"a/\"b\\c\n\u2028\u0001 🎉"_qs},
            {u"items"_qs, QJsonArray{QJsonObject{{u"id"_qs, 7}, {u"ok"_qs, true}}}},
        };
        const auto read = api::readJson(api::writeJson(object));
        QVERIFY(read);
        // The title mixes every escape kind the writer produces, so reading its output must give
        // back an equal object.
        QCOMPARE(read->toObject(), object);
    }

    void replyStatus_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const int success = api::ReplyStatus::Success;
        const int errorReply = api::ReplyStatus::ErrorReply;
        const int failure = api::ReplyStatus::Failure;
        // Success when there is no error member, when error is null, or when the reply is not an
        // object.
        QTest::newRow("no error member") << u"{\"id\":1}"_qs << success << QString();
        QTest::newRow("null error") << u"{\"error\":null,\"id\":1}"_qs << success << QString();
        QTest::newRow("array reply") << u"[1]"_qs << success << QString();
        // An error object with a code, as a number or as text, is an ErrorReply. Its message is
        // the fixed text plus the code in brackets; the server's own message is never shown.
        QTest::newRow("number code")
            << u"{\"error\":{\"code\":401,\"message\":\"Unauthorized\"}}"_qs << errorReply
            << u"An error occurs.(401)"_qs;
        QTest::newRow("text code")
            << u"{\"error\":{\"code\":\"403\"}}"_qs << errorReply << u"An error occurs.(403)"_qs;
        // An error object without a code, or an error that is a text, number or boolean, is a
        // Failure and shows only the fixed text.
        QTest::newRow("error object without code")
            << u"{\"error\":{\"message\":\"x\"}}"_qs << failure << u"An error occurs."_qs;
        QTest::newRow("error text")
            << u"{\"error\":\"Bad\"}"_qs << failure << u"An error occurs."_qs;
        QTest::newRow("error number") << u"{\"error\":500}"_qs << failure << u"An error occurs."_qs;
        QTest::newRow("error boolean")
            << u"{\"error\":true}"_qs << failure << u"An error occurs."_qs;
    }
    void replyStatus() {
        QFETCH(QString, reply);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const auto value = api::readJson(reply);
        QVERIFY(value);
        const api::ReplyStatus status = api::replyStatus(*value);
        QCOMPARE(int(status.kind), kind);
        QCOMPARE(status.message(), message);
    }
};

// The GUI-less main builds a QCoreApplication, which is enough because these tests open no
// widgets.
QTEST_GUILESS_MAIN(TestJson)
#include "test_json.moc"

// The edit-file reader against any bytes an editor may save, with and without the Markdown
// strip: it must not crash; cutting the bytes at CR and LF must give what cutting the decoded
// text there gives, the body's line ends each one LF; the Markdown title is the plain one less
// at most one "#" and one blank; and whatever the hand-off writes must read back as the title
// and body it was made from, with LF line ends.
#include "editor/EditFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &a, const QString &b) {
    std::fprintf(stderr, "%s\n  [%s]\n  [%s]\n", what, a.toUtf8().toHex(' ').constData(),
                 b.toUtf8().toHex(' ').constData());
    std::abort();
}

// Each line end, CR LF, CR or LF, as one LF.
QString withLf(QString text) {
    return text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
}

void expect(const char *what, const QString &got, const QString &wanted) {
    if (got != wanted)
        fail(what, got, wanted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The rules on the decoded text rather than on the bytes.
    const QString text = QString::fromUtf8(bytes);
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text.at(lineEnd) != u'\r' && text.at(lineEnd) != u'\n')
        ++lineEnd;
    const QString title = text.left(lineEnd);
    const qsizetype pair = text.indexOf(u"\r\r");
    const QString body = withLf(pair < 0 ? text : text.mid(pair + 2));

    const editor::EditFileText plain = editor::readEditFile(bytes, false);
    expect("plain title", plain.title, title);
    expect("plain body", plain.body, body);

    const editor::EditFileText markdown = editor::readEditFile(bytes, true);
    QString stripped = title;
    if (stripped.startsWith(u'#'))
        stripped.remove(0, 1);
    if (stripped.startsWith(u' '))
        stripped.remove(0, 1);
    expect("Markdown title", markdown.title, stripped);
    expect("Markdown body", markdown.body, body);

    // The same bytes as a title (up to the first NUL, its line ends dropped) and a body: what
    // the hand-off writes of them reads back as them, each of the body's line ends as one LF.
    const qsizetype split = bytes.indexOf('\0');
    QString writtenTitle = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    writtenTitle.remove(u'\r').remove(u'\n');
    const QString writtenBody = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
    const QString sentBody = withLf(writtenBody);
    for (const bool md : {false, true}) {
        const QByteArray file = editor::editFileContent(writtenTitle, writtenBody, md).toUtf8();
        const editor::EditFileText back = editor::readEditFile(file, md);
        // At the very start of a file U+FEFF reads as a byte-order mark, not as the title's.
        const bool mark = !md && writtenTitle.startsWith(QChar(0xFEFF));
        expect("title read back", back.title, mark ? writtenTitle.mid(1) : writtenTitle);
        expect("body read back", back.body, sentBody);
    }
    return 0;
}

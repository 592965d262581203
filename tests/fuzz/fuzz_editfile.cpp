// The edit-file reader against any bytes: it must not crash, and a file written for a title
// and a body reads back as that title and that body (with the body's LF saved as CR).
#include "editor/EditFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool markdown : {false, true})
        editor::readEditFile(bytes, markdown);

    // The first byte chooses Markdown; a NUL parts the title from the body. A title is one
    // line: it holds no line end.
    if (bytes.isEmpty())
        return 0;
    const bool markdown = bytes.at(0) & 1;
    const QString text = QString::fromUtf8(bytes.mid(1));
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    QString title = nul < 0 ? text : text.left(nul);
    title.remove(u'\r').remove(u'\n');
    const QString body = nul < 0 ? QString() : text.mid(nul + 1);
    const editor::EditFileText read =
        editor::readEditFile(editor::editFileContent(title, body, markdown).toUtf8(), markdown);
    QString saved = body;
    saved.replace(u'\n', u'\r');
    if (read.title != title || read.body != saved) {
        std::fprintf(stderr, "an edit file does not read back as written\n");
        std::abort();
    }
    return 0;
}

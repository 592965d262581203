// The shell-word splitter against any text: it must not crash, and words it gives, quoted
// back in single quotes, must split into the same words.
#include "api/ShellWords.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QStringList> words = api::splitShellWords(line, &error);
    if (!words) {
        if (error.isEmpty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    QString quoted;
    for (const QString &word : *words) {
        QString inner = word;
        inner.replace(u'\'', u"'\\''"_qs);
        quoted += u" '"_qs + inner + u'\'';
    }
    const std::optional<QStringList> again = api::splitShellWords(quoted);
    if (!again || *again != *words) {
        std::fprintf(stderr, "words quoted back split differently\n");
        std::abort();
    }
    return 0;
}

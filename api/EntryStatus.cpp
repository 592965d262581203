/*
 * Maps status words to status menu indices and back over one fixed list of three words.
 */
#include "api/EntryStatus.h"

namespace api {

const QStringList &statusWords() {
    static const QStringList words = {QStringLiteral("Draft"), QStringLiteral("Publish"),
                                      QStringLiteral("Future")};
    return words;
}

QString statusWord(int index) {
    // QStringList::value gives "" for an index out of range, so -1 and 3 both give an empty word.
    return statusWords().value(index);
}

int statusIndex(const QString &word) {
    return int(statusWords().indexOf(word));
}

} // namespace api

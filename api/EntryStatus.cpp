#include "api/EntryStatus.h"

#include <array>

namespace api {

namespace {
const std::array<QString, 3> kWords = {QStringLiteral("Draft"), QStringLiteral("Publish"),
                                       QStringLiteral("Future")};
}

QString statusWord(int index) {
    return index >= 0 && index < int(kWords.size()) ? kWords[size_t(index)] : QString();
}

int statusIndex(const QString &word) {
    for (size_t i = 0; i < kWords.size(); ++i)
        if (kWords[i] == word)
            return int(i);
    return -1;
}

} // namespace api

#include "api/Utf8Text.h"

#include <QStringDecoder>

namespace api {

QString textFromUtf8(QByteArrayView utf8) {
    // The decoder that keeps the mark is some 30% slower than fromUtf8 (the list converts
    // thousands of cells), so it is taken only for the texts that begin with one.
    if (!utf8.startsWith(kUtf8ByteOrderMark))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

} // namespace api

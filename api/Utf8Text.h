#pragma once

#include <QByteArrayView>
#include <QString>

namespace api {

// The one way the app turns the UTF-8 it reads (replies, its own files, parsed JSON texts)
// into text: every character is kept, a leading U+FEFF too. Qt's own decoding
// (QString::fromUtf8, a default QStringDecoder, QTextStream, QJsonValue::toString of a text
// written without escapes) takes it for a byte-order mark and drops it, though at the start of
// a title, a password or a profile name it is that text's first character.
QString textFromUtf8(QByteArrayView utf8);

// U+FEFF in UTF-8: a byte-order mark where a file or a text begins with it.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
inline constexpr qsizetype kUtf8ByteOrderMarkLength = sizeof(kUtf8ByteOrderMark) - 1;

// `utf8` past the one byte-order mark it may begin with, where a whole file or reply is read
// and the mark is no part of its content.
inline QByteArrayView afterByteOrderMark(QByteArrayView utf8) {
    return utf8.startsWith(kUtf8ByteOrderMark) ? utf8.sliced(kUtf8ByteOrderMarkLength) : utf8;
}

} // namespace api

#include "editor/EditFiles.h"

#include "api/Escapes.h"
#include "api/ShellWords.h"
#include "api/Utf8Text.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>

namespace editor {

namespace {
const QString kTwoCr = QStringLiteral("\r\r");
const QString kMarkdownHeading = QStringLiteral("# ");

// The body's line breaks as the entry holds them: the hand-off wrote each as CR, and an editor
// may have saved CR LF or LF.
QByteArray withLfLineEnds(QByteArrayView text) {
    QByteArray lf = text.toByteArray();
    lf.replace("\r\n", "\n");
    lf.replace('\r', '\n');
    return lf;
}
} // namespace

QString editFileName(int n, qint64 secondsSince1904, const QString &extension) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::number(n), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(digest) + u'-' + QString::number(secondsSince1904) + u'.' +
           extension;
}

QString newEditFileName(const QString &extension) {
    const int n = int(std::lround(QRandomGenerator::global()->generateDouble() * 3000)) + 1;
    const qint64 now = QDateTime::currentSecsSinceEpoch() + SecondsFrom1904To1970;
    return editFileName(n, now, extension);
}

QString editFileContent(const QString &title, const QString &body, bool markdown) {
    // Each line end one CR, a CR LF included: the sync gives each CR back as one LF.
    QString crBody = body;
    crBody.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    crBody.replace(u'\n', u'\r');
    return (markdown ? kMarkdownHeading : QString()) + title + kTwoCr + crBody;
}

QString newEntryFileContent(bool markdown) {
    return (markdown ? kMarkdownHeading : QString()) + u"title" + kTwoCr + u"body";
}

bool writeNewEditFile(const QString &path, const QString &content) {
    QFile file(path);
    // NewOnly: an existing file of the same name, which another pick made, stays untouched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = content.toUtf8();
    if (file.write(data) != data.size()) {
        file.remove();
        return false;
    }
    return true;
}

EditFileText readEditFile(const QByteArray &content, bool markdown) {
    // Only the file's own start may hold a byte-order mark, which some editors put there: it
    // is no part of the title (nor of a body that is the whole file). Anywhere else, U+FEFF
    // is the entry's text.
    const QByteArrayView text = api::afterByteOrderMark(content);
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text.at(lineEnd) != '\r' && text.at(lineEnd) != '\n')
        ++lineEnd;
    QString title = api::textFromUtf8(text.first(lineEnd));
    if (markdown) {
        if (title.startsWith(u'#'))
            title.remove(0, 1);
        if (title.startsWith(u' '))
            title.remove(0, 1);
    }
    // CR never occurs inside a UTF-8 sequence, so the bytes can be cut there.
    const qsizetype pair = text.indexOf("\r\r");
    const QByteArrayView body = pair < 0 ? text : text.sliced(pair + 2);
    return {title, api::textFromUtf8(withLfLineEnds(body))};
}

QString launchCommandLine(const QString &filePath, const QString &editorPath) {
    return u"open " + api::shellEscape(filePath) + u" -a " + editorPath;
}

std::optional<LaunchTarget> launchTarget(const QString &line) {
    const std::optional<QStringList> words = api::splitShellWords(line);
    if (!words || words->size() != 4 || words->at(0) != u"open" || words->at(2) != u"-a" ||
        words->at(1).isEmpty() || words->at(3).isEmpty())
        return std::nullopt;
    return LaunchTarget{words->at(1), words->at(3)};
}

} // namespace editor

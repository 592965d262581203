#include "ui/SpellHighlighter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <hunspell/hunspell.h>

namespace {

const QString kAffPath = QStringLiteral("/usr/share/hunspell/en_US.aff");
const QString kDicPath = QStringLiteral("/usr/share/hunspell/en_US.dic");

// Markup that is not prose: tags (also an unfinished one at the end of a line) and
// character references such as &amp; or &#8220;.
const QRegularExpression &markup() {
    static const QRegularExpression re(QStringLiteral(R"(<[^<>]*(?:>|$)|&#?\w+;)"));
    return re;
}

// Letters with inner apostrophes; a run glued to digits or underscores ("h1", "x_y") is no
// word of a language.
const QRegularExpression &words() {
    static const QRegularExpression re(
        QStringLiteral(R"((?<![\w'’])[\p{L}\p{M}]+(?:['’][\p{L}\p{M}]+)*(?![\w]))"));
    return re;
}

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument *document)
    : SpellHighlighter(document, kAffPath, kDicPath) {}

SpellHighlighter::SpellHighlighter(QTextDocument *document, const QString &affPath,
                                   const QString &dicPath)
    : QSyntaxHighlighter(document) {
    m_misspelt.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    m_misspelt.setUnderlineColor(Qt::red);

    // hunspell accepts missing files and then knows no word at all, which would mark
    // every word: only load a dictionary that is there.
    if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile())
        return;
    m_speller = Hunspell_create(QFile::encodeName(affPath).constData(),
                                QFile::encodeName(dicPath).constData());
    if (m_speller) {
        const char *encoding = Hunspell_get_dic_encoding(m_speller);
        m_utf8 = !encoding || qstricmp(encoding, "UTF-8") == 0;
    }
}

SpellHighlighter::~SpellHighlighter() {
    if (m_speller)
        Hunspell_destroy(m_speller);
}

bool SpellHighlighter::isKnown(const QString &word) const {
    if (!m_speller)
        return true;
    const QByteArray encoded = encode(word);
    return encoded.isEmpty() || Hunspell_spell(m_speller, encoded.constData()) != 0;
}

QByteArray SpellHighlighter::encode(const QString &word) const {
    if (m_utf8)
        return word.toUtf8();
    QStringEncoder encoder(Hunspell_get_dic_encoding(m_speller));
    if (!encoder.isValid())
        return QByteArray();
    const QByteArray encoded = encoder.encode(word);
    // A word the dictionary's character set cannot hold is not judged.
    return encoder.hasError() ? QByteArray() : encoded;
}

void SpellHighlighter::highlightBlock(const QString &text) {
    if (!m_speller)
        return;
    QString prose = text;
    for (const QRegularExpressionMatch &m : markup().globalMatch(text))
        prose.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
    for (const QRegularExpressionMatch &m : words().globalMatch(prose)) {
        if (!isKnown(m.captured()))
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_misspelt);
    }
}

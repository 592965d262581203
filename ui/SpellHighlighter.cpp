#include "ui/SpellHighlighter.h"

#include "ui/SpellDictionary.h"

#include <QRegularExpression>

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
    : QSyntaxHighlighter(document)
    , m_dictionary(SpellDictionary::shared(affPath, dicPath)) {
    m_misspelt.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    m_misspelt.setUnderlineColor(Qt::red);
    // What was typed or opened before the dictionary arrived is checked when it does.
    if (!m_dictionary->isLoaded())
        connect(m_dictionary, &SpellDictionary::loaded, this, &QSyntaxHighlighter::rehighlight);
}

bool SpellHighlighter::isDictionaryLoaded() const {
    return m_dictionary && m_dictionary->isLoaded();
}

bool SpellHighlighter::hasDictionary() const {
    return m_dictionary && m_dictionary->isUsable();
}

bool SpellHighlighter::isKnown(const QString &word) const {
    return !m_dictionary || m_dictionary->isKnown(word);
}

void SpellHighlighter::highlightBlock(const QString &text) {
    if (!hasDictionary())
        return;
    QString prose = text;
    for (const QRegularExpressionMatch &m : markup().globalMatch(text))
        prose.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
    for (const QRegularExpressionMatch &m : words().globalMatch(prose)) {
        if (!isKnown(m.captured()))
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_misspelt);
    }
}

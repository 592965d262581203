#pragma once

#include <QByteArray>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

struct Hunhandle;

// Underlines misspelt words with a red wavy line as the user types. The text is HTML
// source, so tags and character references are not checked. Without a dictionary on the
// machine nothing is underlined.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Uses the en_US dictionary of the system's hunspell folder.
    explicit SpellHighlighter(QTextDocument *document);
    // Uses the dictionary `affPath` / `dicPath`; for tests and other languages.
    SpellHighlighter(QTextDocument *document, const QString &affPath, const QString &dicPath);
    ~SpellHighlighter() override;

    bool hasDictionary() const { return m_speller != nullptr; }
    // True when the dictionary knows `word`, or when there is no dictionary.
    bool isKnown(const QString &word) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    QByteArray encode(const QString &word) const;

    Hunhandle *m_speller = nullptr;
    bool m_utf8 = true;
    QTextCharFormat m_misspelt;
};

#pragma once

#include <QPointer>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class SpellDictionary;

// Underlines misspelt words with a red wavy line as the user types. The text is HTML
// source, so tags and character references are not checked. The dictionary is read in the
// background; the text is checked once it is there. Without a dictionary on the machine
// nothing is underlined.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Uses the en_US dictionary of the system's hunspell folder.
    explicit SpellHighlighter(QTextDocument *document);
    // Uses the dictionary `affPath` / `dicPath`; for tests and other languages.
    SpellHighlighter(QTextDocument *document, const QString &affPath, const QString &dicPath);

    // False while the dictionary is still being read.
    bool isDictionaryLoaded() const;
    // The dictionary has been read and can be used.
    bool hasDictionary() const;
    // True when the dictionary knows `word`, or when there is no dictionary (yet).
    bool isKnown(const QString &word) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    QPointer<SpellDictionary> m_dictionary;
    QTextCharFormat m_misspelt;
};

#pragma once

#include <QPlainTextDocumentLayout>

// A plain-text layout whose lines are all `lineHeight` apart, wrapped lines included. The
// stock plain-text layout spaces lines by the font's own height and ignores the block
// format's line height, so the body's lines would sit closer than designed. Each line keeps
// the font's height and is centred in its slot.
class LineHeightLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    LineHeightLayout(QTextDocument *document, qreal lineHeight);

    qreal lineHeight() const { return m_lineHeight; }

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    qreal m_lineHeight;
};

#include "ui/LineHeightLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

LineHeightLayout::LineHeightLayout(QTextDocument *document, qreal lineHeight)
    : QPlainTextDocumentLayout(document)
    , m_lineHeight(lineHeight) {}

QRectF LineHeightLayout::blockBoundingRect(const QTextBlock &block) const {
    // The base lays the block out when it has no lines yet; the lines are then moved into
    // their slots. The text edit asks for a block's rectangle before it paints, places the
    // cursor or hit-tests the block's lines, so they are always in place by then.
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout *layout = block.layout();
    if (rect.isNull() || !layout || layout->lineCount() == 0)
        return rect;
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        const qreal gap = std::max<qreal>(0, m_lineHeight - line.height()) / 2;
        line.setPosition(QPointF(line.position().x(), i * m_lineHeight + gap));
    }
    // The base adds the document margin below the last block only.
    const qreal below = block.next().isValid() ? 0 : document()->documentMargin();
    rect.setHeight(layout->lineCount() * m_lineHeight + below);
    return rect;
}

/*
 * Paints each cell the stock way, then adds its bottom and right edges so neighbouring cells form
 * a grid.
 */
#include "ui/GridLineDelegate.h"

#include <QPainter>

void GridLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QRect r = option.rect;
    // Saving and restoring keeps the pen change out of later painting.
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Midlight), 0));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

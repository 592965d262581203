#pragma once

#include <QStyledItemDelegate>

// Draws a list's cells as usual and then the grid: one thin line of one colour under each
// row and at the right of each column.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

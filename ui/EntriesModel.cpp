#include "ui/EntriesModel.h"

namespace {
const char *const kHeadings[EntriesModel::ColumnCount] = {"ID", "Title", "Date", "", "", ""};
}

EntriesModel::EntriesModel(QObject *parent)
    : QAbstractTableModel(parent) {}

int EntriesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EntriesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntriesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !isRow(index.row()))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.at(index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && !row.picture.isNull())
            return row.picture;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant EntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QVariant();
    return QString::fromLatin1(kHeadings[section]);
}

Qt::ItemFlags EntriesModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool EntriesModel::removeRows(int row, int count, const QModelIndex &parent) {
    if (parent.isValid() || count <= 0 || row < 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

QString EntriesModel::cell(int row, int column) const {
    if (!isRow(row) || column < 0 || column >= ColumnCount)
        return QString();
    return m_rows.at(row).cells.at(column);
}

void EntriesModel::setCell(int row, int column, const QString &text) {
    if (!isRow(row) || column < 0 || column >= ColumnCount)
        return;
    m_rows[row].cells[column] = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void EntriesModel::insertRow(int index, const QStringList &cells, const QPixmap &picture) {
    index = qBound(0, index, int(m_rows.size()));
    beginInsertRows(QModelIndex(), index, index);
    m_rows.insert(index, Row{sixCells(cells), picture});
    endInsertRows();
}

void EntriesModel::appendRow(const QStringList &cells, const QPixmap &picture) {
    insertRow(int(m_rows.size()), cells, picture);
}

void EntriesModel::setRows(QList<Row> rows) {
    for (Row &row : rows)
        row.cells = sixCells(std::move(row.cells));
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void EntriesModel::clear() {
    setRows({});
}

QPixmap EntriesModel::picture(int row) const {
    return isRow(row) ? m_rows.at(row).picture : QPixmap();
}

void EntriesModel::setPicture(int row, const QPixmap &picture) {
    if (!isRow(row))
        return;
    m_rows[row].picture = picture;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

QStringList EntriesModel::sixCells(QStringList cells) {
    if (cells.size() > ColumnCount)
        cells.resize(ColumnCount);
    while (cells.size() < ColumnCount)
        cells.append(QString());
    return cells;
}

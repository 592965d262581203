/*
 * Keeps the entries list's rows as two parallel lists, cells in m_entries and pictures in
 * m_pictures. Every insert, remove and reset changes both together, so a row index names the same
 * row in each. Reads outside the rows return an empty value, and writes there do nothing. Each
 * change is announced to views through the matching begin/end calls or dataChanged.
 */
#include "ui/EntriesModel.h"

namespace {
// Indexed by column and sized by ColumnCount, so changing the column count needs this list changed
// too.
const char *const kHeadings[EntriesModel::ColumnCount] = {"ID", "Title", "Date", "", "", ""};
}

EntriesModel::EntriesModel(QObject *parent)
    : QAbstractTableModel(parent) {}

int EntriesModel::rowCount(const QModelIndex &parent) const {
    // A valid parent asks for an item's children; rows here have none, so the answer is 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int EntriesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntriesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !isRow(index.row()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_entries.at(index.row()).cell(index.column());
    case Qt::DecorationRole:
        // A picture is shown only in column 0, and a null pixmap shows none.
        if (index.column() == 0 && !m_pictures.at(index.row()).isNull())
            return m_pictures.at(index.row());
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
    // Rejects ranges that run past the end: with 4 rows, row 3 and count 2 gives 5 > 4.
    if (parent.isValid() || count <= 0 || row < 0 || row + count > m_entries.size())
        return false;
    // The last index is inclusive: row 1 and count 2 removes rows 1 and 2.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.remove(row, count);
    m_pictures.remove(row, count);
    endRemoveRows();
    return true;
}

QString EntriesModel::cell(int row, int column) const {
    if (!isRow(row) || column < 0 || column >= ColumnCount)
        return QString();
    return m_entries.at(row).cell(column);
}

void EntriesModel::setCell(int row, int column, const QString &text) {
    if (!isRow(row) || column < 0 || column >= ColumnCount)
        return;
    m_entries[row].setCell(column, text);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void EntriesModel::insertRow(int index, const QStringList &cells, const QPixmap &picture) {
    // Out-of-range positions are clamped: with 4 rows, 10 becomes 4, an append, and -1 becomes 0.
    index = qBound(0, index, int(m_entries.size()));
    beginInsertRows(QModelIndex(), index, index);
    m_entries.insert(index, api::EntryRow(cells));
    m_pictures.insert(index, picture);
    endInsertRows();
}

void EntriesModel::appendRow(const QStringList &cells, const QPixmap &picture) {
    insertRow(int(m_entries.size()), cells, picture);
}

void EntriesModel::setRows(QList<Row> rows) {
    QList<api::EntryRow> entries;
    QList<QPixmap> pictures;
    entries.reserve(rows.size());
    pictures.reserve(rows.size());
    // rows is taken by value, so its members can be moved out.
    for (Row &row : rows) {
        entries.append(std::move(row.entry));
        pictures.append(std::move(row.picture));
    }
    // The new lists are built first, so views never see a half-filled model between the reset
    // calls.
    beginResetModel();
    m_entries = std::move(entries);
    m_pictures = std::move(pictures);
    endResetModel();
}

void EntriesModel::clear() {
    setRows({});
}

QPixmap EntriesModel::picture(int row) const {
    return isRow(row) ? m_pictures.at(row) : QPixmap();
}

void EntriesModel::setPicture(int row, const QPixmap &picture) {
    if (!isRow(row))
        return;
    m_pictures[row] = picture;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

int EntriesModel::rowOfId(const QString &id) const {
    // Linear scan comparing the id cell as text; with duplicate ids, the topmost row wins.
    for (int row = 0; row < m_entries.size(); ++row)
        if (cell(row, api::IdColumn) == id)
            return row;
    return -1;
}

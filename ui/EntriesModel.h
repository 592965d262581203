#pragma once

#include "api/EntryList.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QStringList>

// The rows of the entries list: six cells each (id, title, date, body, permalink, status; the
// view shows the first three) and one picture per row, shown before the id. The view asks
// only for the rows it draws, so filling thousands of rows stays cheap.
class EntriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = api::EntryColumnCount;

    struct Row {
        Row(const QStringList &cells, const QPixmap &picture = QPixmap())
            : entry(cells)
            , picture(picture) {}
        Row(api::EntryRow entry, const QPixmap &picture)
            : entry(std::move(entry))
            , picture(picture) {}
        api::EntryRow entry;
        QPixmap picture; // null: no picture
    };

    explicit EntriesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // "" outside the rows and columns.
    QString cell(int row, int column) const;
    // Does nothing outside the rows and columns.
    void setCell(int row, int column, const QString &text);

    // `cells` is cut or padded with "" to six cells. `index` is clamped to 0..rowCount().
    void insertRow(int index, const QStringList &cells, const QPixmap &picture = QPixmap());
    void appendRow(const QStringList &cells, const QPixmap &picture = QPixmap());
    // Replaces every row in one step: the way to fill the list.
    void setRows(QList<Row> rows);
    void clear();

    // The first row, from the top, whose id is `id`; -1 when none is.
    int rowOfId(const QString &id) const;

    // Every row's cells, top to bottom.
    const QList<api::EntryRow> &entries() const { return m_entries; }

    QPixmap picture(int row) const;
    void setPicture(int row, const QPixmap &picture);

private:
    bool isRow(int row) const { return row >= 0 && row < m_entries.size(); }

    QList<api::EntryRow> m_entries;
    QList<QPixmap> m_pictures;
};

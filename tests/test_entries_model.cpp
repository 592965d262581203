/*
 * Tests EntriesModel as a six-column table model. Rows go in at a given position or at the end,
 * and short or long rows are fitted to six cells. Reads and writes out of range are ignored, and a
 * picture shows only in a row's first column. A bulk fill replaces every row in one model reset,
 * and the headings and item flags are fixed. In the first test, QAbstractItemModelTester checks
 * each signal the model emits against Qt's model rules.
 */
#include "ui/EntriesModel.h"

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a two-cell row from an id, e.g. "2" gives {"2", "2 title"}.
QStringList row(const QString &id) {
    return {id, id + QStringLiteral(" title")};
}

// Collects column 0 of each row in order, so a test can check row order with one list comparison.
QStringList ids(const EntriesModel &model) {
    QStringList result;
    for (int r = 0; r < model.rowCount(); ++r)
        result << model.cell(r, 0);
    return result;
}

// An 8×8 pixmap of one colour; the tests compare pictures through toImage(), since QPixmap has no
// equality operator.
QPixmap filled(Qt::GlobalColor colour) {
    QPixmap picture(8, 8);
    picture.fill(colour);
    return picture;
}

} // namespace

class TestEntriesModel : public QObject {
    Q_OBJECT
private slots:
    void rows_goWhereTheyAreAsked() {
        EntriesModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.appendRow(row(QStringLiteral("1")));
        model.appendRow(row(QStringLiteral("2")));
        model.insertRow(0, row(QStringLiteral("3")));
        // Position 99 lies past the end, and the row lands last, as the next comparison shows:
        // {"3", "1", "2", "4"}.
        model.insertRow(99, row(QStringLiteral("4")));
        QCOMPARE(ids(model), (QStringList{"3", "1", "2", "4"}));
        // Removing two rows from row 1 takes "1" and "2", leaving {"3", "4"}.
        QVERIFY(model.removeRows(1, 2));
        QCOMPARE(ids(model), (QStringList{"3", "4"}));
        // Only two rows remain, so rows 1 to 5 cannot all be removed and the call reports false.
        QVERIFY(!model.removeRows(1, 5));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void cells_areAlwaysSix() {
        EntriesModel model;
        model.appendRow({QStringLiteral("7")});
        // The one-cell row is padded with empty cells, and the seven-cell row loses "extra", as
        // the reads of columns 5 and 6 below show.
        model.appendRow({"a", "b", "c", "d", "e", "f", "extra"});
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.cell(0, 5), QString());
        QCOMPARE(model.cell(1, 5), QStringLiteral("f"));
        QCOMPARE(model.cell(1, 6), QString());
        // Row 5 does not exist; an out-of-range read gives an empty string instead of failing.
        QCOMPARE(model.cell(5, 0), QString());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setCell(0, 4, QStringLiteral("https://example.com/7"));
        QCOMPARE(model.cell(0, 4), QStringLiteral("https://example.com/7"));
        QCOMPARE(changed.size(), 1);
        // Writes to row 9 or column 6 are dropped without a dataChanged signal, so the count stays
        // at the one from the valid write.
        model.setCell(9, 0, QStringLiteral("ignored"));
        model.setCell(0, 6, QStringLiteral("ignored"));
        QCOMPARE(changed.size(), 1);
    }

    void picture_isShownBeforeTheIdOnly() {
        EntriesModel model;
        model.appendRow(row(QStringLiteral("1")), filled(Qt::green));
        model.appendRow(row(QStringLiteral("2")));
        QCOMPARE(model.picture(0).toImage(), filled(Qt::green).toImage());
        QVERIFY(model.picture(1).isNull());
        // A decoration appears only in column 0, and only for a row that has a picture.
        QVERIFY(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
        QVERIFY(!model.data(model.index(0, 1), Qt::DecorationRole).isValid());
        QVERIFY(!model.data(model.index(1, 0), Qt::DecorationRole).isValid());

        model.setPicture(1, filled(Qt::red));
        // A null pixmap takes the row's picture away.
        model.setPicture(0, QPixmap());
        QVERIFY(model.picture(0).isNull());
        QCOMPARE(model.picture(1).toImage(), filled(Qt::red).toImage());
    }

    void fill_replacesEveryRowInOneReset() {
        EntriesModel model;
        model.appendRow(row(QStringLiteral("old")));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<EntriesModel::Row> rows;
        for (int i = 0; i < 3000; ++i)
            rows.append({row(QString::number(i)), QPixmap()});
        model.setRows(rows);
        QCOMPARE(reset.size(), 1);
        // setRows resets the model instead of inserting rows one by one, so no rowsInserted signal
        // fires even for 3000 rows.
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(model.rowCount(), 3000);
        QCOMPARE(model.cell(2999, 1), QStringLiteral("2999 title"));
        // Rows built by row() have two cells, so the last four columns read empty.
        QCOMPARE(model.cell(2999, 5), QString());
    }

    void headings_andFlags() {
        EntriesModel model;
        model.appendRow(row(QStringLiteral("1")));
        QStringList headings;
        for (int c = 0; c < model.columnCount(); ++c)
            headings << model.headerData(c, Qt::Horizontal).toString();
        // Only the first three columns have headings.
        QCOMPARE(headings, (QStringList{"ID", "Title", "Date", "", "", ""}));
        const Qt::ItemFlags flags = model.flags(model.index(0, 1));
        QVERIFY(flags.testFlag(Qt::ItemIsSelectable));
        // Cells can be selected but neither edited nor dragged.
        QVERIFY(!flags.testFlag(Qt::ItemIsEditable));
        QVERIFY(!flags.testFlag(Qt::ItemIsDragEnabled));
    }
};

QTEST_MAIN(TestEntriesModel)
#include "test_entries_model.moc"

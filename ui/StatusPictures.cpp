/*
 * Loads the status row pictures from the resources folder on first use into one set of
 * application-lived cells, and maps a status word's index to its picture.
 */
#include "ui/StatusPictures.h"

#include "api/EntryStatus.h"
#include "platform/Folders.h"

#include <QtCore/qapplicationstatic.h>

namespace {

struct Cells {
    QPixmap draft;
    QPixmap success;
    QPixmap future;
};

// Tied to the application object so the pixmaps go before the GUI they belong to.
Q_APPLICATION_STATIC(Cells, cells)

QPixmap cached(QPixmap &cell, const QString &fileName) {
    // A non-null cell was loaded before; a null one is retried from its file.
    if (!cell.isNull())
        return cell;
    const QString folder = platform::resourcesFolder();
    if (folder.isEmpty())
        return QPixmap();
    QPixmap picture;
    if (picture.load(folder + u'/' + fileName))
        cell = picture;
    return cell;
}

} // namespace

QPixmap draft() {
    return cached(cells->draft, QStringLiteral("draft.gif"));
}

QPixmap success() {
    return cached(cells->success, QStringLiteral("success.gif"));
}

QPixmap future() {
    return cached(cells->future, QStringLiteral("future.gif"));
}

QPixmap pictureForStatus(const QString &status) {
    // Index 0 gives draft, 1 success, 2 future; any other index gives a null pixmap.
    switch (api::statusIndex(status)) {
    case 0:
        return draft();
    case 1:
        return success();
    case 2:
        return future();
    default:
        return QPixmap();
    }
}

void resetStatusPicturesForTesting() {
    *cells = Cells();
}

#pragma once

#include <QPixmap>
#include <QString>

// The row pictures of the entries list, read from the resources folder. Each accessor keeps
// the picture it loaded for the rest of the run and never reads its file again; a missing or
// unreadable file gives a null pixmap (no picture) and is tried again at the next call.
QPixmap draft();
QPixmap success();
QPixmap future();

// The picture of an entry status word: "Publish", "Draft" or "Future"; a null pixmap for
// any other word. Status words are compared exactly as the server writes them.
QPixmap pictureForStatus(const QString &status);

// Tests only: empties the three cells, as at the start of a run.
void resetStatusPicturesForTesting();

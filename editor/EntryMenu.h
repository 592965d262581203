#pragma once

#include <QList>
#include <QString>

// The entries list's context menu: which items it offers for the acted-on row, and the
// addresses its browser items open.
namespace editor {

// One item of the menu. The action is chosen by `tag` alone, never by the text; a separator
// has neither.
struct EntryMenuItem {
    QString text;
    QString tag;

    bool isSeparator() const { return tag.isEmpty(); }
    bool operator==(const EntryMenuItem &) const = default;
};

// The items, in order, for a row of status `status` ("" when no row is selected), with or
// without an admin screen URL, and with the external editor `editorName` ("" when none).
QList<EntryMenuItem> entryMenuItems(const QString &status, bool hasAdminUrl,
                                    const QString &editorName);

// The entry's page on the admin screen. The admin URL is used as typed.
QString adminScreenUrl(const QString &adminUrl, const QString &blogId, const QString &entryId);

} // namespace editor

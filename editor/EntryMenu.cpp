/*
 * Chooses the context menu's items from three inputs: whether a row is selected and its status,
 * whether there is an admin URL, and the editor name. Also builds the admin screen address.
 */
#include "editor/EntryMenu.h"

namespace editor {

QList<EntryMenuItem> entryMenuItems(const QString &status, bool hasAdminUrl,
                                    const QString &editorName) {
    // Only the exact status "Publish" counts as published. For example, "Draft" with an admin URL
    // and editor "Ed" gives: Open Admin Screen, Publish Entry, separator, New Entry in Ed, Open in
    // Ed, separator, Delete This Entry.
    const bool row = !status.isEmpty();
    const bool published = status == u"Publish";
    const bool editor = !editorName.isEmpty();
    // A default item has an empty tag, so isSeparator() is true for it.
    const EntryMenuItem separator;

    QList<EntryMenuItem> items;
    if (published)
        items.append({QStringLiteral("View in Browser"), QStringLiteral("View")});
    if (row && hasAdminUrl)
        items.append({QStringLiteral("Open Admin Screen"), QStringLiteral("Edit")});
    if (row && !published)
        items.append({QStringLiteral("Publish Entry"), QStringLiteral("Publish")});
    if (published)
        items.append({QStringLiteral("Unpublish Entry"), QStringLiteral("Draft")});
    // A row always adds Publish Entry or Unpublish Entry above, so this separator never starts the
    // menu. With no row, "New Entry in …" stands alone.
    if (editor && row)
        items.append(separator);
    if (editor)
        items.append({u"New Entry in " + editorName, QStringLiteral("Create")});
    if (editor && row)
        items.append({u"Open in " + editorName, QStringLiteral("Open")});
    if (row) {
        items.append(separator);
        items.append({QStringLiteral("Delete This Entry"), QStringLiteral("Delete")});
    }
    return items;
}

QString adminScreenUrl(const QString &adminUrl, const QString &blogId, const QString &entryId) {
    // The parts are joined with no escaping.
    return adminUrl + u"?blog_id=" + blogId + u"&__mode=view&_type=entry&id=" + entryId;
}

} // namespace editor

#pragma once

#include <QString>

#include <optional>

// The Editor tab as it stood when the window closed, kept per profile for the next run.
namespace api {

struct EditingItem {
    QString title;
    QString body;
    QString permalink;
    // "0" for an entry not yet on the server.
    QString id;
    // The status word of the entry as last opened, not the status menu's item.
    QString status;
};

// One compact JSON object whose members are all strings.
QString editingItemText(const EditingItem &item);

// No value when the text is not a JSON object or lacks one of the five members.
std::optional<EditingItem> parseEditingItem(const QString &text);

} // namespace api

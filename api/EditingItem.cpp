/*
 * Writes the Editor tab's saved state as one JSON object of five strings and reads it back,
 * requiring all five on reading.
 */
#include "api/EditingItem.h"

#include "api/Json.h"

#include <QJsonObject>

#include <utility>

namespace api {

QString editingItemText(const EditingItem &item) {
    return writeJson(QJsonObject{
        {QStringLiteral("title"), item.title},
        {QStringLiteral("body"), item.body},
        {QStringLiteral("permalink"), item.permalink},
        {QStringLiteral("id"), item.id},
        {QStringLiteral("status"), item.status},
    });
}

std::optional<EditingItem> parseEditingItem(const QString &text) {
    const std::optional<QJsonValue> json = readJson(text);
    if (!json || !json->isObject())
        return std::nullopt;
    EditingItem item;
    // The members are read the same table-driven way as a profile's: the first member memberText
    // cannot give ends the parse, so a damaged file restores nothing rather than a partly filled
    // tab.
    const std::pair<const char *, QString *> members[] = {
        {"title", &item.title}, {"body", &item.body},     {"permalink", &item.permalink},
        {"id", &item.id},       {"status", &item.status},
    };
    for (const auto &[name, field] : members) {
        const std::optional<QString> value = memberText(*json, QString::fromLatin1(name));
        if (!value)
            return std::nullopt;
        *field = *value;
    }
    return item;
}

} // namespace api

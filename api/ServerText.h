#pragma once

#include <QString>

// Text from the server that the app puts into a request line.
namespace api {

// Non-empty, only letters, digits and "-._~".
bool isSafeAccessToken(const QString &token);

// Non-empty, only digits.
bool isSafeEntryId(const QString &id);

} // namespace api

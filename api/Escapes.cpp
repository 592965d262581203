#include "api/Escapes.h"

namespace api {

QString shellEscape(const QString &text) { return text; }

QString jsonEscape(const QString &text) { return text; }

QString rawDataEscape(const QString &text) { return text; }

} // namespace api

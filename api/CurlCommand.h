#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace api {

// What a request line asks for: the one URL, the "-H" headers and the "-d" form fields, each
// in the order the line gives them.
struct CurlRequest {
    QString url; // always with its scheme
    QStringList headers;
    QList<QPair<QString, QString>> fields; // name, value (as typed, not yet encoded)
};

// Checks the words of a request line: "curl", then only "-s", "-H VALUE", "-d NAME=VALUE"
// and exactly one http or https URL; a URL without "://" is taken as http, as the curl tool
// takes it. Anything else is refused (no value).
std::optional<CurlRequest> parseCurlWords(const QStringList &words);

// Splits the line into words and checks them.
std::optional<CurlRequest> parseCurlCommand(const QString &commandLine);

} // namespace api

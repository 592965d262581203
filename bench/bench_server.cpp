// Serves `N` generated entries from the test Data API server until its standard input closes.
// Prints "API-URL TOKEN FIRST-ID" once it listens.
#include "BenchSupport.h"
#include "support/TestServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Without arguments, the server holds 500 entries of about 1500 bytes each. std::atoi turns
    // non-numeric text into 0, which adds no entries.
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const int bodyBytes = argc > 2 ? std::atoi(argv[2]) : 1500;
    TestServer server;
    qint64 first = 0;
    // Publish appears twice in the list, so entries cycle through the statuses in the ratio 2:1:1.
    const char *const statuses[] = {"Publish", "Draft", "Future", "Publish"};
    for (int i = 0; i < count; ++i) {
        TestServer::Entry entry;
        entry.title = QStringLiteral("Entry %1: notes on \"quoting\" & caf\u00e9").arg(i);
        entry.body = bench::htmlBody(bodyBytes, i);
        entry.status = QString::fromLatin1(statuses[i % 4]);
        entry.date = QStringLiteral("2024-%1-%2T10:%3:00+09:00")
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
        const qint64 id = server.addEntry(entry);
        // Keeps the id of the first entry added, which is printed as FIRST-ID.
        if (!first)
            first = id;
    }
    std::printf("%s %s %lld\n", qPrintable(server.apiUrl()), qPrintable(server.issueToken()),
                static_cast<long long>(first));
    std::fflush(stdout);
    std::string line;
    // Reading to the end of input keeps the process alive until the parent closes its standard
    // input.
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

#pragma once

#include "api/CurlCommand.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace api {

// Bounds on every request, so a server that never answers, or never stops answering, ends as
// a failed request instead of a window that waits for ever or a process that runs out of
// memory. Tests lower them.
struct RequestLimits {
    std::chrono::milliseconds connect{20'000};
    std::chrono::milliseconds total{300'000};
    // A reply longer than this ends the transfer as a failed request (""). Far above any list
    // the app asks for (thousands of entries come to some megabytes).
    qint64 maxReplyBytes = 64 * 1024 * 1024;
};
RequestLimits requestLimits();
void setRequestLimits(const RequestLimits &limits);

// Runs a request line and gives the whole reply body, whatever the HTTP status. The line is
// split and checked (CurlCommand.h) and performed in-process by libcurl: no shell and no
// process, so neither a password nor a token ever stands in an argument list. A refused line
// or a transport failure (no connection, a time bound passed) gives "".
//
// While the transfer runs on a worker thread the caller waits in a local event loop that holds
// the user's input back (platform/InputHold.h): the window repaints, timers fire and a way out
// is seen, yet nothing the user does acts until the request has ended.
QString runRequest(const QString &commandLine);
// The same reply as the bytes that came, for the large replies (the entries list), which are
// read as UTF-8 without being converted first.
QByteArray runRequestBytes(const QString &commandLine);

// Performs a checked request on the calling thread; "" on a transport failure.
QByteArray performRequest(const CurlRequest &request);

// True while runRequest waits, so a timer can skip its tick instead of starting a request
// inside another one.
bool requestInProgress();

// The run is ending (a way out was asked): the transfer under way may go on for `grace` and
// its reply is used as usual; past that it ends within a moment and gives "". Every later
// request gives "" at once without being sent, so a handler that goes on after the way out
// (a retry's login) cannot hold the ending run up nor send anything. It holds for the rest of
// the run.
void endRequests(std::chrono::milliseconds grace);
// endRequests() with no grace: the transfer under way is dropped now.
void abortRequests();

// For tests only, which close windows and then go on making requests in the same process:
// undoes abortRequests(). Never called by the app.
void resetAbortForTests();

} // namespace api

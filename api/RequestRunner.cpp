#include "api/RequestRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace api {

namespace {

std::mutex limitsMutex;
RequestLimits currentLimits;
std::atomic<int> waitingRequests{0};
// Raised by abortRequests(); a transfer that began before the raise ends.
std::atomic<unsigned> abortGeneration{0};

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendBody(char *data, size_t size, size_t count, void *target) {
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// The form body the curl tool would send for the "-d" options, joined by "&" in order, with
// each value percent-encoded: a server decodes "+", "%XX", "&" and ";" in a form body, so a
// raw "C++" would arrive as "C  " and a password holding "&" would be cut short.
QByteArray formBody(const CurlRequest &request) {
    QByteArray body;
    for (const auto &[name, value] : request.fields) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

int abortIfAsked(void *startGeneration, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return abortGeneration.load() != *static_cast<const unsigned *>(startGeneration) ? 1 : 0;
}

struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct EasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};

} // namespace

RequestLimits requestLimits() {
    std::lock_guard lock(limitsMutex);
    return currentLimits;
}

void setRequestLimits(const RequestLimits &limits) {
    std::lock_guard lock(limitsMutex);
    currentLimits = limits;
}

bool requestInProgress() {
    return waitingRequests.load() > 0;
}

void abortRequests() {
    ++abortGeneration;
}

QByteArray performRequest(const CurlRequest &request) {
    initCurlOnce();
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return QByteArray();
    CURL *h = easy.get();
    unsigned startGeneration = abortGeneration.load();
    const RequestLimits limits = requestLimits();
    const QByteArray url = request.url.toUtf8();
    const QByteArray userAgent =
        QByteArrayLiteral("curl/") + curl_version_info(CURLVERSION_NOW)->version;

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const QString &header : request.headers) {
        curl_slist *grown = curl_slist_append(headers.get(), header.toUtf8().constData());
        if (!grown)
            return QByteArray();
        headers.release();
        headers.reset(grown);
    }

    QByteArray body;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // The transfer runs off the main thread: no signal may be used for its time-outs.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limits.total.count()));
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    // libcurl asks this at least once a second, also while a server sends nothing.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, abortIfAsked);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &startGeneration);
    if (!request.fields.isEmpty()) {
        const QByteArray form = formBody(request);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(form.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, form.constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    if (curl_easy_perform(h) != CURLE_OK)
        return QByteArray();
    return body;
}

QString runRequest(const QString &commandLine) {
    const std::optional<CurlRequest> request = parseCurlCommand(commandLine);
    if (!request)
        return QString();
    initCurlOnce();

    QByteArray reply;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        reply = performRequest(*request);
        return QString::fromUtf8(reply);
    }

    QEventLoop loop;
    std::atomic<bool> done{false};
    ++waitingRequests;
    std::thread worker([&] {
        reply = performRequest(*request);
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The quit is queued, so it is seen even when the transfer ends before exec() starts.
    // exec() returns at once while the application is quitting; then wait for the worker's
    // queued call by plain event processing.
    const auto flags = QEventLoop::ExcludeUserInputEvents;
    loop.exec(flags);
    while (!done)
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    worker.join();
    --waitingRequests;
    return QString::fromUtf8(reply);
}

} // namespace api

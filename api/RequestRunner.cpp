#include "api/RequestRunner.h"

#include "api/Utf8Text.h"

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
// True while runRequest waits on the main thread; only the main thread sets it.
std::atomic<bool> mainThreadWaiting{false};
// Set by abortRequests() for the rest of the run.
std::atomic<bool> closing{false};

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ReplyBuffer {
    QByteArray bytes;
    qint64 limit = 0;
    CURL *handle = nullptr;
    bool sized = false;
};

// Room kept after a reply's last byte, which the JSON reader needs to parse it in place.
constexpr qsizetype kReaderPadding = 64;

// libcurl's callbacks are called from C: an exception must never unwind through them, so
// none leaves here. Taking fewer bytes than given ends the transfer as failed.
size_t appendBody(char *data, size_t size, size_t count, void *target) noexcept {
    auto *reply = static_cast<ReplyBuffer *>(target);
    const size_t length = size * count;
    // A server that streams without end, or a huge reply, would otherwise grow the buffer
    // until memory runs out.
    if (qint64(length) > reply->limit - reply->bytes.size())
        return 0;
    try {
        if (!reply->sized) {
            // The headers have come: a reply that gives its length is received into one
            // buffer of that size, not one grown (and copied) again and again.
            reply->sized = true;
            curl_off_t announced = -1;
            if (curl_easy_getinfo(reply->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                    CURLE_OK &&
                announced > 0 && announced <= reply->limit)
                reply->bytes.reserve(qsizetype(announced) + kReaderPadding);
        }
        reply->bytes.append(data, qsizetype(length));
    } catch (...) {
        return 0;
    }
    return length;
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

int abortIfClosing(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    return closing.load() ? 1 : 0;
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
    return mainThreadWaiting.load();
}

void abortRequests() {
    closing = true;
}

void resetAbortForTests() {
    closing = false;
}

QByteArray performRequest(const CurlRequest &request) {
    initCurlOnce();
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return QByteArray();
    CURL *h = easy.get();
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

    ReplyBuffer reply;
    reply.limit = limits.maxReplyBytes;
    reply.handle = h;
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
    // A reply that announces its length over the bound is refused before its body comes; the
    // write callback stops any other one at the bound.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxReplyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    // libcurl asks this at least once a second, also while a server sends nothing.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, abortIfClosing);
    if (!request.fields.isEmpty()) {
        const QByteArray form = formBody(request);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(form.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, form.constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    // Checked last, so a close that came while this request was being set up is not missed.
    if (closing.load() || curl_easy_perform(h) != CURLE_OK)
        return QByteArray();
    return std::move(reply.bytes);
}

QString runRequest(const QString &commandLine) {
    return textFromUtf8(runRequestBytes(commandLine));
}

QByteArray runRequestBytes(const QString &commandLine) {
    if (closing.load())
        return QByteArray();
    const std::optional<CurlRequest> request = parseCurlCommand(commandLine);
    if (!request)
        return QByteArray();
    initCurlOnce();

    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return performRequest(*request);

    // A timer that fires inside the wait below must not start a second request there: the
    // first could not return until the second had ended.
    if (mainThreadWaiting.exchange(true))
        return QByteArray();
    struct WaitEnds {
        ~WaitEnds() { mainThreadWaiting = false; }
    } waitEnds;

    QByteArray reply;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            reply = performRequest(*request);
        } catch (...) {
            // Out of memory outside the transfer: a failed request, not an ended process.
            reply.clear();
        }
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
    return reply;
}

} // namespace api

#include "api/RequestRunner.h"

#include "api/Utf8Text.h"
#include "platform/InputHold.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace api {

namespace {

std::mutex limitsMutex;
RequestLimits currentLimits;
// True while runRequest waits on the main thread; only the main thread sets it.
std::atomic<bool> mainThreadWaiting{false};
// Set when the run begins to end, for the rest of the run: no request is sent any more.
std::atomic<bool> closing{false};
// When the transfer under way is given up, on the steady clock (nanoseconds); never while
// the run is not ending.
constexpr qint64 kNever = std::numeric_limits<qint64>::max();
std::atomic<qint64> abortAt{kNever};

qint64 steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool pastAbortTime() {
    return steadyNow() >= abortAt.load();
}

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

struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct EasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

// How often a transfer looks whether the run's end has given it up. libcurl's own progress
// callback comes only about once a second while a server is silent, too seldom for an end
// that must come within a bounded time.
constexpr int kAbortCheckMs = 50;

// Performs the transfer set up on `easy`; false when it failed or was given up.
bool perform(CURL *easy) {
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return false;
    bool ok = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (running == 0) {
            int queued = 0;
            while (CURLMsg *message = curl_multi_info_read(multi.get(), &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    ok = message->data.result == CURLE_OK;
            break;
        }
        if (pastAbortTime())
            break;
        if (curl_multi_poll(multi.get(), nullptr, 0, kAbortCheckMs, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(multi.get(), easy);
    return ok;
}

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

void endRequests(std::chrono::milliseconds grace) {
    const qint64 at =
        steadyNow() + std::chrono::duration_cast<std::chrono::nanoseconds>(grace).count();
    // A second call never gives the transfer more time than the first allowed.
    qint64 current = abortAt.load();
    while (at < current && !abortAt.compare_exchange_weak(current, at)) {
    }
    closing = true;
    // Nothing the user did while a request waited can act in a run that is ending.
    platform::InputHold::endOfRun();
}

void abortRequests() {
    endRequests(std::chrono::milliseconds::zero());
}

void resetAbortForTests() {
    closing = false;
    abortAt = kNever;
    platform::InputHold::resetForTests();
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
    // A transfer given up while the host's name is still being looked up leaves the lookup's
    // thread to end by itself: otherwise giving it up waits for the lookup, which a name server
    // that does not answer holds for many seconds, and with it the run's end. The thread and
    // the little it holds are freed when the lookup returns.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limits.total.count()));
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // A reply that announces its length over the bound is refused before its body comes; the
    // write callback stops any other one at the bound.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxReplyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    if (!request.fields.isEmpty()) {
        const QByteArray form = formBody(request);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(form.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, form.constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    // Checked last, so a close that came while this request was being set up is not missed.
    if (closing.load() || !perform(h))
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
    // Input is held back, not shut out with the event loop's flag: Qt counts a window's close
    // as input, and a close held for the length of a request would come late or, behind a
    // message box, never. The quit is queued, so it is seen even when the transfer ends before
    // exec() starts. exec() returns at once while the application is quitting; then wait for
    // the worker's queued call by plain event processing.
    const platform::InputHold hold;
    loop.exec();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    return reply;
}

} // namespace api

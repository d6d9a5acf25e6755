/*
 * Runs a single HTTP GET through a libcurl multi handle on the calling thread. httpGet sets up a
 * Transfer record shared by the header and body callbacks, then loops over curl_multi_perform,
 * pump and an abort check until curl finishes. Checks of status and length are made at the first
 * body bytes, and each accepted chunk goes to memory or to the descriptor. The first failure a
 * callback records stops the transfer and is raised after the loop, ahead of curl's own result
 * code.
 */
#include "platform/HttpGet.h"

#include "platform/DownloadMessages.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// curl_global_init runs only once across threads; if it fails, every later call returns false
// without trying again.
bool initCurl() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

struct EasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiFree {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// What the callbacks see and leave behind.
struct Transfer {
    CURL* easy = nullptr;
    const HttpRequest* request = nullptr;
    const HttpProgress* progress = nullptr;
    // Null when the body goes to `fd`.
    QByteArray* memory = nullptr;
    int fd = -1;
    std::int64_t received = 0;
    // Stays -1 until acceptBody takes the Content-Length.
    std::int64_t declared = -1;
    bool started = false;  // the body's first bytes were checked
    bool connected = false;
    // Only the first failure is kept, because fail() does nothing once one is set, so the cause
    // that stopped curl is the one raised.
    std::unique_ptr<HttpError> failure;  // set by a callback that stopped the transfer

    // A null abort pointer means the transfer can never be aborted.
    bool aborted() const { return progress->abort && *progress->abort; }
    void fail(HttpError::Kind kind, QString message) {
        if (!failure) failure = std::make_unique<HttpError>(kind, std::move(message));
    }
};

long responseCode(CURL* easy) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// Called once for each header line. The first call reports `connected` once. Returning anything
// other than size*count makes curl stop the transfer.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    if (!t.connected) {
        t.connected = true;
        if (t.progress->connected) t.progress->connected();
    }
    return t.aborted() ? 0 : size * count;
}

// The first bytes of the body: the status and the declared length decide whether the
// body is wanted at all.
bool acceptBody(Transfer& t) {
    // Headers are complete by the time the first body bytes arrive, so the status is known here.
    const long code = responseCode(t.easy);
    if (code != 200) {
        t.fail(HttpError::Kind::Status, msg::httpStatusRefused(code));
        return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // An answer without Content-Length is refused, because completeness can only be checked
    // against a declared length.
    if (length < 0) {
        t.fail(HttpError::Kind::NoLength, msg::bodyLengthMissing());
        return false;
    }
    // For example, with maxBytes 64 MiB and a declared 100 MiB, the body is refused before any
    // byte is stored.
    if (length > t.request->maxBytes) {
        t.fail(HttpError::Kind::TooLarge, msg::bodyTooLarge(length, t.request->maxBytes));
        return false;
    }
    t.declared = length;
    // The whole declared body is reserved up front, so appends do not reallocate.
    if (t.memory) t.memory->reserve(qsizetype(length));
    return true;
}

bool store(Transfer& t, const char* data, size_t size) {
    if (t.memory) {
        t.memory->append(data, qsizetype(size));
        return true;
    }
    // Short writes and EINTR are retried until the whole chunk is written. A write that returns 0
    // or fails with another error ends the transfer.
    while (size > 0) {
        const ssize_t n = ::write(t.fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            t.fail(HttpError::Kind::Local,
                   msg::cannotStoreDownload(QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The abort check comes first, so no body byte is accepted after an abort.
    if (t.aborted()) return 0;
    if (!t.started) {
        t.started = true;
        if (!acceptBody(t)) return 0;
    }
    // Stops a body that runs past its declared length: with 1000 declared and 900 received, a
    // 200-byte chunk gives 1100 > 1000 and fails.
    if (t.received + std::int64_t(bytes) > t.declared) {
        t.fail(HttpError::Kind::TooLarge, msg::bodyTooLarge(t.received + bytes, t.declared));
        return 0;
    }
    if (!store(t, data, bytes)) return 0;
    // Bytes are counted only after they are stored.
    t.received += std::int64_t(bytes);
    if (t.progress->packet) t.progress->packet(t.received, t.declared);
    return bytes;
}

HttpError curlFailure(CURLcode code, const char* buffer) {
    // Uses curl's detailed error-buffer text when present, else the generic text for the code.
    const QString why = QString::fromLocal8Bit(*buffer ? buffer : curl_easy_strerror(code));
    switch (code) {
        // Failures to resolve or to connect count as Connect. Every other curl error counts as
        // Transfer.
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError(HttpError::Kind::Connect, msg::cannotConnect(why));
        default:
            return HttpError(HttpError::Kind::Transfer, msg::transferFailed(why));
    }
}

void configure(CURL* easy, const HttpRequest& r, Transfer& t, char* errorBuffer) {
    const QByteArray url = r.url.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());  // curl copies every string
    // curl writes into this buffer during the transfer, so it must stay valid until httpGet
    // returns; it lives in httpGet's frame.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps curl from using signals, for example for name-resolution timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    // Only plain http is allowed; an https or other scheme URL fails.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, r.connectTimeoutSeconds);
    // Together with LOW_SPEED_TIME, a transfer below 1 byte per second for stallSeconds is aborted
    // by curl.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, r.stallSeconds);
    // curl enforces the cap too, and reports CURLE_FILESIZE_EXCEEDED, which httpGet turns into
    // TooLarge.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBytes));
    const QByteArray agent = r.userAgent.toUtf8();
    if (!agent.isEmpty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
    // An empty proxy is an explicit direct connection: the environment's proxy variables
    // do not take over.
    QByteArray proxy;
    if (!r.proxyHost.isEmpty())
        proxy = QStringLiteral("http://%1:%2").arg(r.proxyHost).arg(r.proxyPort).toUtf8();
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
    // An explicit empty no-proxy list, so the environment's no_proxy setting does not apply
    // either.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    // Credentials are sent only when there is both a proxy and a user, as Basic authentication.
    if (!proxy.isEmpty() && !r.proxyUser.isEmpty()) {
        const QByteArray user = r.proxyUser.toUtf8(), password = r.proxyPassword.toUtf8();
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, password.constData());
    }
    // Both callbacks get the same Transfer, so header state is visible to body handling.
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
}

}  // namespace

std::int64_t httpGet(const HttpRequest& request, const HttpProgress& progress, QByteArray* memory,
                     int fd) {
    // A failed global init is reported as a connect failure with an empty reason.
    if (!initCurl()) throw HttpError(HttpError::Kind::Connect, msg::cannotConnect(QString()));
    std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
    if (!easy || !multi) throw HttpError(HttpError::Kind::Local, msg::transferFailed(QString()));
    Transfer t;
    t.easy = easy.get();
    t.request = &request;
    t.progress = &progress;
    // A valid descriptor wins; `memory` is used only when fd < 0.
    t.memory = fd < 0 ? memory : nullptr;
    t.fd = fd;
    // The buffer is cleared, so on return it holds only this body.
    if (t.memory) t.memory->clear();
    // Zero-filled, so curlFailure can tell that curl left no message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    configure(easy.get(), request, t, errorBuffer);

    curl_multi_add_handle(multi.get(), easy.get());
    // The easy handle leaves the multi handle whichever way the loop ends.
    struct Detach {
        CURLM* m;
        CURL* e;
        ~Detach() { curl_multi_remove_handle(m, e); }
    } detach{multi.get(), easy.get()};

    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        // Drives the transfer as far as it can go without blocking; `running` drops to 0 once the
        // transfer has finished.
        const CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK)
            throw HttpError(HttpError::Kind::Transfer,
                            msg::transferFailed(QString::fromLatin1(curl_multi_strerror(mc))));
        if (running == 0) {
            int left = 0;
            // Reads the finished transfer's result code from the done message.
            while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            break;
        }
        // pump runs between steps, which lets the abort flag be set; it is checked right after.
        if (progress.pump) progress.pump();
        if (t.aborted()) throw HttpError(HttpError::Kind::Aborted, msg::transferAborted());
        // Waits at most 50 ms for socket activity, so pump and the abort check run at least that
        // often while the transfer is idle.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    // An abort set during the final step is still reported as Aborted, ahead of any other failure.
    if (t.aborted()) throw HttpError(HttpError::Kind::Aborted, msg::transferAborted());
    // A callback's failure comes before curl's code, because curl only reports a write error for a
    // callback that returned 0.
    if (t.failure) throw *t.failure;
    // curl's own size cap was hit; the declared length is read back for the message.
    if (result == CURLE_FILESIZE_EXCEEDED) {
        curl_off_t length = -1;
        curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        throw HttpError(HttpError::Kind::TooLarge, msg::bodyTooLarge(length, request.maxBytes));
    }
    // The connection ended before the declared length arrived.
    if (result == CURLE_PARTIAL_FILE)
        throw HttpError(HttpError::Kind::Truncated, msg::bodyCutShort(t.received, t.declared));
    if (result != CURLE_OK) throw curlFailure(result, errorBuffer);
    // An answer without a body never reached the body callback.
    if (!t.started) {
        t.started = true;
        if (!acceptBody(t)) throw *t.failure;
    }
    // Catches a short body that curl still reported as OK.
    if (t.received != t.declared)
        throw HttpError(HttpError::Kind::Truncated, msg::bodyCutShort(t.received, t.declared));
    return t.received;
}

bool networkAvailable() {
    if (!initCurl()) return false;
    // Only creating a socket is tested; no connection is made.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ::close(s);
    return true;
}

}  // namespace platform

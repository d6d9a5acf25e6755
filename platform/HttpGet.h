#pragma once
// One HTTP/1.0 GET over libcurl, into memory or into an open file. The transfer is driven
// by curl's multi interface from the calling thread: between packets `pump` runs (the
// window processes its events there, so its progress shows and its cancel button works),
// and the abort flag is looked at after every step.
//
// Success needs status 200, a declared length within the cap and the whole body of that
// length. Redirects are not followed (a 3xx answer is a failure), only the http scheme is
// spoken, and a proxy is used only when one is given: an empty proxy means a direct
// connection, whatever the environment's http_proxy says.

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

// Why a transfer failed; the message is the user's.
class HttpError : public Exception {
public:
    enum class Kind { Connect, Transfer, Status, Truncated, TooLarge, NoLength, Aborted, Local };
    HttpError(Kind kind, QString message) : Exception(std::move(message)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }
    const char* className() const noexcept override { return "HttpError"; }

private:
    Kind kind_;
};

struct HttpRequest {
    QString url;
    QString proxyHost;  // empty: connect directly
    int proxyPort = 80;
    QString proxyUser;  // with a user, the proxy gets Basic credentials
    QString proxyPassword;
    QString userAgent;
    std::int64_t maxBytes = 64 * 1024 * 1024;
    long connectTimeoutSeconds = 30;
    // A transfer that moves fewer than one byte per second for this long fails.
    long stallSeconds = 30;
};

struct HttpProgress {
    std::function<void()> connected;  // the first byte of the answer arrived
    std::function<void(std::int64_t received, std::int64_t total)> packet;
    std::function<void()> pump;   // between steps of the transfer
    const bool* abort = nullptr;  // set: the transfer stops with Kind::Aborted
};

// Fetches `request.url`: into `memory` when `fd` is -1, else written to descriptor `fd`
// (from its current position). Returns the number of bytes of the body; raises HttpError.
std::int64_t httpGet(const HttpRequest& request, const HttpProgress& progress, QByteArray* memory,
                     int fd = -1);

// Whether the machine can open a TCP socket at all (curl initialised, a socket created).
bool networkAvailable();

}  // namespace platform

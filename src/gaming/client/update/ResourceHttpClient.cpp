/*
 * Performs HTTP GET and POST requests with libcurl and streams the accepted body to a caller's
 * sink. Both kinds run through one loop that sends a request, judges any redirect itself and goes
 * round again with the new address. The libcurl callbacks share a per-call state record with that
 * loop: they note a refused status, a stop request or a caught exception there and abort, and the
 * loop then turns the note into the exception the caller sees.
 */
#include "gaming/client/update/ResourceHttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/update/DownloadIoException.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// Lives on the stack of one transfer call and serves all its hops. The pointers refer to the
// caller's objects, which is enough because curl_easy_perform does not return before the callbacks
// are done.
struct Transfer {
    CURL* curl = nullptr;
    const ResourceHttpClient::Sink* sink = nullptr;
    std::exception_ptr sinkError;
    long refusedCode = 0;
    bool exactly200 = false;
    std::stop_token stop;
    bool stopped = false;
    const ResourceHttpClient::HeaderCheck* headerCheck = nullptr;
    bool headersChecked = false;
};

// Hands the content type to the check once; an exception is kept for the caller.
bool checkHeaders(Transfer* t) {
    if (t->headersChecked || !t->headerCheck || !*t->headerCheck) return true;
    t->headersChecked = true;
    char* type = nullptr;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_TYPE, &type);
    try {
        (*t->headerCheck)(type ? std::optional<std::string>(type) : std::nullopt);
    } catch (...) {
        // An exception must not unwind through libcurl's C frames, so it is parked here and thrown
        // again by transfer.
        t->sinkError = std::current_exception();
        return false;
    }
    return true;
}

// A 204 or 206 passes unless exactly200 is set.
bool acceptable(long code, bool exactly200) {
    return exactly200 ? code == 200 : (code >= 200 && code < 300);
}

bool isRedirect(long code) {
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

bool isHttps(const std::string& url) {
    return url.size() >= 6 && StringUtils::startsWithIgnoreCase(url, "https:");
}

bool isHttp(const std::string& url) {
    return isHttps(url) || (url.size() >= 5 && StringUtils::startsWithIgnoreCase(url, "http:"));
}

// libcurl treats a return value other than n as a write error and ends the transfer, so returning
// 0 for a non-empty block is how a body is refused.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // An error page must never become a file: look at the answer before the
    // first byte of its body goes anywhere.
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    // A redirect's own page goes nowhere; where it leads is judged once it has been read.
    if (isRedirect(code)) return n;
    if (!acceptable(code, t->exactly200)) {
        t->refusedCode = code;
        return 0;
    }
    if (!checkHeaders(t)) return 0;
    try {
        (*t->sink)(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n));
    } catch (...) {
        t->sinkError = std::current_exception();
        return 0;
    }
    return n;
}

// libcurl calls this even while no data arrives, so a stop request also ends a stalled transfer. A
// non-zero result aborts it, and stopped tells that abort from a network error.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->stop.stop_requested()) {
        t->stopped = true;
        return 1;
    }
    return 0;
}

// Server errors, timeouts (408) and rate limits (429) may pass with time: 503 is retryable, 404 is
// not.
bool retryableCode(long code) {
    return code == 0 || code >= 500 || code == 408 || code == 429;
}

// call_once makes threads that start their first transfers together wait until the one global
// set-up is finished.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void ResourceHttpClient::get(const std::string& url, const Sink& sink, bool exactly200, std::stop_token stop,
                             const HeaderCheck& headerCheck) const {
    transfer(url, nullptr, sink, exactly200, stop, headerCheck);
}

void ResourceHttpClient::post(const std::string& url, const Post& post, const Sink& sink, bool exactly200,
                              std::stop_token stop, const HeaderCheck& headerCheck) const {
    // A line break here would end the header and start another. Bytes above 0x7E fail whether char
    // is signed (they are negative, so below 0x20) or unsigned.
    for (char c : post.contentType)
        if (c < 0x20 || c > 0x7E) throw std::invalid_argument("A content type with a control character");
    transfer(url, &post, sink, exactly200, stop, headerCheck);
}

void ResourceHttpClient::transfer(const std::string& url, const Post* post, const Sink& sink, bool exactly200,
                                  std::stop_token stop, const HeaderCheck& headerCheck) const {
    globalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw DownloadIoException("Unable to start a transfer", 0, true);
    Transfer t;
    t.curl = curl.get();
    t.sink = &sink;
    t.exactly200 = exactly200;
    t.stop = stop;
    t.headerCheck = &headerCheck;

    // Redirects are followed here, hop by hop, so that each address is judged before anything
    // goes to it.
    const bool secure = isHttps(url);
    // Keeps libcurl's other protocols, such as file, from being reached through a url.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    // Ends a transfer that stays under this many bytes per second for lowSpeedTimeSec seconds. No
    // total time is set, so a large file may take long as long as it keeps moving.
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytes);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, options_.lowSpeedTimeSec);
    // Stops libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // A named file that cannot be read fails every https transfer: never the system's instead.
    const std::string caFile = options_.caFile.empty() ? UpdateUtils::trustedCaFile() : options_.caFile;
    if (!caFile.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
        // Only these: the system's folder of authorities, where the library has one, is not read.
        curl_easy_setopt(curl.get(), CURLOPT_CAPATH, nullptr);
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    if (post) {
        curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must stay alive through the last
        // hop that sends it. The explicit size below lets it contain zero bytes.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, post->body.data());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->body.size()));
        // The body goes at once, without first waiting for the server's leave.
        headers.reset(curl_slist_append(nullptr, "Expect:"));
        // (Appending to a list keeps its head.)
        if (!headers || (!post->contentType.empty() &&
                         !curl_slist_append(headers.get(), ("Content-Type: " + post->contentType).c_str())))
            throw DownloadIoException("Unable to start a transfer", 0, true);
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this line onProgress would not run and a stop
    // request would go unnoticed.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    std::string address = url;
    for (long hops = 0;; ++hops) {
        curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
        CURLcode rc = curl_easy_perform(curl.get());
        // The parked exception and the stop come before rc, which would show them only as a
        // general write error or abort.
        if (t.sinkError) std::rethrow_exception(t.sinkError);
        if (t.stopped) throw InterruptedException();
        long code = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &code);
        char* location = nullptr;
        // A redirect status without a usable location falls through to the status check below and
        // fails there as an unacceptable code.
        if (rc == CURLE_OK && isRedirect(code) &&
            curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
            // Copied because the text belongs to the handle and does not outlast the next request.
            const std::string next = location;
            auto refuse = [&](const std::string& why) {
                throw DownloadIoException("Redirect of " + address + " to " + next + " refused: " + why, code,
                                          false);
            };
            // With maxRedirects 5, hops 0 to 4 are followed and the sixth redirect, at hops 5, is
            // refused.
            if (hops >= options_.maxRedirects) refuse("more than " + std::to_string(hops) + " redirects");
            if (!isHttp(next)) refuse("not an http or https address");
            // Once secure, always secure.
            if (secure && !isHttps(next)) refuse("it leads from https down to http");
            if (options_.redirectRefusal) {
                // An empty answer lets the redirect pass; other text is the reason for refusing
                // it.
                const std::string why = options_.redirectRefusal(next);
                if (!why.empty()) refuse(why);
            }
            // A form answered with 301, 302 or 303 goes on as a plain GET, as a browser's would;
            // 307 and 308 ask for the same request again.
            if (post && code != 307 && code != 308) {
                // Switches the handle from POST to GET; dropping the header list also drops the
                // Content-Type of a body no longer sent. Clearing post keeps later hops from
                // repeating this.
                curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
                curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, nullptr);
                post = nullptr;
            }
            address = next;
            continue;
        }
        // A 404 with a page is caught in onData, which leaves rc as a write error and the code in
        // refusedCode. A 404 without a body never reaches onData, so its code is judged here.
        if (t.refusedCode != 0 || (rc == CURLE_OK && !acceptable(code, exactly200))) {
            long c = t.refusedCode != 0 ? t.refusedCode : code;
            throw DownloadIoException("Error returned loading properties: " + std::to_string(c), c,
                                      retryableCode(c));
        }
        if (rc != CURLE_OK) {
            // Code 0 marks a failure without a usable HTTP status. It counts as retryable unless
            // the address itself is at fault, since the same address would fail again.
            throw DownloadIoException(
                std::string("Transfer of ") + address + " failed: " + curl_easy_strerror(rc), 0,
                rc != CURLE_UNSUPPORTED_PROTOCOL && rc != CURLE_URL_MALFORMAT);
        }
        break;
    }
    // An empty body still has its headers looked at.
    if (!checkHeaders(&t)) std::rethrow_exception(t.sinkError);
}

}  // namespace gaming::client

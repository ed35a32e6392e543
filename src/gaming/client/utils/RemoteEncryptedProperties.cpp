/*
 * Fetches an enciphered property text over HTTP with libcurl and hands it to the base class.
 * Control runs from load, which tries the primary and then the backup address, through
 * loadProperties to post, which returns the complete answer or throws. The base class sees an
 * answer only after the transfer has ended with status 200, so one cut off midway adds no entries.
 * load holds fetchLock_ throughout, so such calls on one object run one after another;
 * loadProperties called directly does not take it.
 */
#include "gaming/client/utils/RemoteEncryptedProperties.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>
#include <sstream>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

void initCurlOnce() {
    // libcurl's global set-up has to be finished before a handle is made; call_once also makes
    // other threads wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared between post and collect through the user pointer; it lives on the stack of post for the
// whole transfer.
struct Body {
    std::string data;
    size_t limit = 0;
    bool overflow = false;
};

size_t collect(char* ptr, size_t size, size_t nmemb, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t n = size * nmemb;
    // libcurl delivers the answer in pieces. An answer of exactly limit bytes passes; with a limit
    // of 1000 and 900 bytes held, a piece of 200 is refused whole. Returning a count other than n
    // makes libcurl give up with a write error.
    if (body->data.size() + n > body->limit) {
        body->overflow = true;
        return 0;  // ends the transfer
    }
    body->data.append(ptr, n);
    return n;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    // substr shortens itself to the text, so an address shorter than the prefix just compares
    // unequal.
    return StringUtils::equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// POSTs the body and returns the response body of a 200 answer.
std::string post(const std::string& address, const std::string& requestBody) {
    if (!startsWithIgnoreCase(address, "http://") && !startsWithIgnoreCase(address, "https://")) {
        throw std::runtime_error("Malformed properties address");
    }
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("Unable to set up the HTTP client");
    // Frees the handle and the header list on every way out, exceptions included. libcurl does not
    // copy the list, so it must last until the transfer is over.
    struct Cleanup {
        CURL* c;
        curl_slist* headers = nullptr;
        ~Cleanup() {
            curl_slist_free_all(headers);
            curl_easy_cleanup(c);
        }
    } cleanup{curl};
    cleanup.headers = curl_slist_append(cleanup.headers, "Cache-Control: no-cache");
    cleanup.headers = curl_slist_append(cleanup.headers, "Pragma: no-cache");
    // A header name without a value removes the header that libcurl might add itself, so the body
    // is sent without first waiting for a 100 Continue.
    cleanup.headers = curl_slist_append(cleanup.headers, "Expect:");

    Body body;
    body.limit = static_cast<size_t>(ClientSettings::getInt("properties.maxBytes", 8 << 20));
    const bool secure = startsWithIgnoreCase(address, "https://");
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A request that started encrypted never continues in the clear.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer; requestBody must stay unchanged until curl_easy_perform
    // returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(requestBody.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cleanup.headers);
    // Keeps libcurl from using signals for its time-outs, which would not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     ClientSettings::getInt("properties.connectTimeoutMs", 10000));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ClientSettings::getInt("properties.timeoutMs", 30000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);

    CURLcode rc = curl_easy_perform(curl);
    // Checked before rc, because the refused piece also makes rc an error and would otherwise be
    // reported as a server out of reach.
    if (body.overflow) throw std::runtime_error("Properties answer too large");
    if (rc != CURLE_OK) {
        throw std::runtime_error(std::string("Unable to reach the properties server: ") +
                                 curl_easy_strerror(rc));
    }
    long status = 0;
    // An HTTP error status is no failure to libcurl, so rc is CURLE_OK for a 404 too. After
    // redirects this is the status of the last answer.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200)
        throw std::runtime_error("Error returned loading properties: " + std::to_string(status));
    return std::move(body.data);
}

}  // namespace

RemoteEncryptedProperties::RemoteEncryptedProperties(std::string_view transformation,
                                                     std::string_view keyAlgorithm, std::string_view key)
    : EncryptedProperties(transformation, keyAlgorithm, key) {}

std::string RemoteEncryptedProperties::requestBody(int32_t casinoId, int32_t environmentId) {
    return std::string(PROPERTIES_REQUEST_ARG) + "=" + std::to_string(CORE_COMPONENT_ID) +
           std::string(PROPERTIES_REQUEST_DELIMITER) + std::to_string(casinoId) +
           std::string(PROPERTIES_REQUEST_DELIMITER) + std::to_string(environmentId);
}

void RemoteEncryptedProperties::loadProperties(int32_t casinoId, int32_t environmentId,
                                               const std::optional<std::string>& address) {
    // A missing address fails like a failed transfer, so load moves on to the backup in this case
    // as well.
    if (!address) throw std::runtime_error("No properties address");
    std::string answer = post(*address, requestBody(casinoId, environmentId));
    std::istringstream in(std::move(answer));
    EncryptedProperties::load(in);
}

void RemoteEncryptedProperties::load(int32_t casinoId, int32_t environmentId,
                                     const std::optional<std::string>& primaryAddress,
                                     const std::optional<std::string>& backupAddress) {
    std::lock_guard fetching(fetchLock_);
    // The attempt covers loading the answer into the table too, so an answer that the base class
    // rejects with a std::exception also leads to the backup.
    try {
        loadProperties(casinoId, environmentId, primaryAddress);
        return;
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        if (!backupAddress)
            std::throw_with_nested(std::runtime_error("Unable to load primary client properties"));
    }
    try {
        loadProperties(casinoId, environmentId, backupAddress);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        // throw_with_nested picks up the exception being handled, so it has to be called inside
        // the handler. The failure nested here is the backup's; the primary's is only in the log.
        std::throw_with_nested(std::runtime_error("Unable to load client properties"));
    }
}

}  // namespace gaming::client

#include "gaming/client/framework/BugReportSender.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/CompressionUtils.h"
#include "gaming/client/utils/EncryptionUtilities.h"
#include "gaming/client/utils/FileIO.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/utils/SystemUtils.h"

namespace gaming::client {

namespace fs = std::filesystem;

namespace {

// Holds the advisory lock of an existing plain file while it is read or
// renamed, so that a writer in another process cannot add half a report
// meanwhile. Anything else under the name is not held.
class FileLock {
public:
    explicit FileLock(const std::string& path) : fd_(FileIO::openPlain(path, O_RDONLY)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

// Whether anything at all carries the name, a link that leads nowhere included.
bool present(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Moves the crash file aside (behind an earlier pending file, if an
// interrupted run left one) and returns the pending file's bytes. Only a
// plain file is a crash file: a link planted under its name would hand over
// another file's text, and a FIFO would hold the lock until someone writes to
// it; either is left where it is, and reads as no crash file.
std::optional<std::string> takeCrashFile(const std::string& crash, const std::string& pending) {
    std::lock_guard g(ExceptionFile::lockFor(crash));
    FileLock lock(crash);
    if (lock.held()) {
        if (present(pending)) {
            auto older = FileIO::readAll(pending);
            auto newer = FileIO::readAll(crash);
            if (!older || !newer) return std::nullopt;
            std::string tmp = pending + ".tmp";
            if (!FileIO::writeSynced(tmp, *older + *newer, 0600) ||
                ::rename(tmp.c_str(), pending.c_str()) != 0)
                return std::nullopt;
            ::unlink(crash.c_str());
        } else if (::rename(crash.c_str(), pending.c_str()) != 0) {
            return std::nullopt;
        }
    }
    if (!present(pending)) return std::nullopt;
    return FileIO::readAll(pending);
}

// Puts the pending reports back in front of any written meanwhile.
void restoreCrashFile(const std::string& crash, const std::string& pending) {
    std::lock_guard g(ExceptionFile::lockFor(crash));
    if (!present(crash)) {
        ::rename(pending.c_str(), crash.c_str());
        return;
    }
    FileLock lock(crash);
    auto older = FileIO::readAll(pending);
    auto newer = FileIO::readAll(crash);
    if (!older || !newer) return;  // both stay; the next start merges them
    std::string tmp = crash + ".tmp";
    if (FileIO::writeSynced(tmp, *older + *newer, 0600) && ::rename(tmp.c_str(), crash.c_str()) == 0)
        ::unlink(pending.c_str());
}

void removePending(const std::string& pending) {
    if (::unlink(pending.c_str()) != 0 && errno != ENOENT)
        LogMgr::writeToLog("Error removing bug report", std::runtime_error("Cannot delete " + pending));
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string BugReportSender::pendingFileName(const std::string& crashFile) {
    return crashFile + ".sending";
}

bool BugReportSender::isSecretKey(const std::string& key) {
    const std::string k = StringUtils::toLower(key);
    for (const char* word : {"password", "passwd", "token", "secret"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

std::string BugReportSender::buildReportText(
    const std::string& machineSpecs, const std::vector<std::pair<std::string, std::string>>& userProperties,
    const std::string& crashText) {
    std::string text = machineSpecs + "\n";
    for (const auto& [key, value] : userProperties)
        if (!isSecretKey(key)) text += key + "=" + value + "\n";
    text += "\n";
    text += crashText;
    return text;
}

std::string BugReportSender::formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '*' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string BugReportSender::encodeBody(const std::string& reportText, const std::string& key) {
    // Zero bytes up to a whole block first, then the cipher's own padding.
    auto cipher = EncryptionUtilities::encrypt(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(reportText.data()), reportText.size()),
        EncryptionUtilities::DESEDE_TRANSFORM, EncryptionUtilities::DESEDE_KEY_ALGORITHM, key);
    std::vector<uint8_t> packed = CompressionUtils::compress(std::span<const uint8_t>(cipher));
    return "DATA=" + formEncode(Base64Utils::encode(std::span<const uint8_t>(packed)));
}

bool BugReportSender::post(const Request& request, const std::string& body, std::string& error) {
    if (request.url.empty()) {
        error = "No bug-report address";
        return false;
    }
    initCurl();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        error = "Cannot start an HTTP transfer";
        return false;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerGuard(headers, curl_slist_free_all);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // The machine's own addresses never go through a proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, request.lowSpeedSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, request.totalTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discardBody);
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        error = curl_easy_strerror(rc);
        return false;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        error = "Server returned HTTP response code: " + std::to_string(status);
        return false;
    }
    return true;
}

BugReportSender::Result BugReportSender::submit(const Request& request) {
    const std::string& crash = request.crashFile;
    const std::string pending = pendingFileName(crash);
    std::string key = request.key.empty() ? ExceptionFile::getKey() : request.key;

    std::optional<std::string> bytes = takeCrashFile(crash, pending);
    if (!bytes) return Result::NothingToSend;
    std::string crashText;
    try {
        crashText = ExceptionFile::normaliseLines(ExceptionFile::decipherReports(*bytes, key));
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error encrypting bug report", e);
        restoreCrashFile(crash, pending);
        return Result::NotSent;
    }
    if (crashText.empty()) {
        ::unlink(pending.c_str());
        return Result::NothingToSend;
    }

    std::string specs;
    try {
        specs = request.machineSpecs ? request.machineSpecs() : SystemUtils::getMachineSpecs();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error retrieving machine specs", e);
    }

    std::string body;
    try {
        body = encodeBody(buildReportText(specs, request.userProperties, crashText), key);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error encrypting bug report", e);
        removePending(pending);
        return Result::NotSent;
    }

    // The reports are dropped whether or not the server took them: a file
    // kept after a refusal would grow with every crash and be re-read at
    // every start.
    std::string error;
    const bool sent = post(request, body, error);
    if (!sent) LogMgr::writeToLog("Error sending bug report", std::runtime_error(error));
    removePending(pending);
    return sent ? Result::Sent : Result::NotSent;
}

}  // namespace gaming::client

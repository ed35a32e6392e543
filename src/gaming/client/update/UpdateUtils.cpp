/*
 * Helpers for checking and fetching update files: MD5 digests, address and setting checks, and a
 * download that replaces a local file only after its checksum matches. getFileFromServer ties them
 * together: it validates the checksum text and the path, takes the client-wide lock, fetches into
 * a temporary file, compares digests and then commits. Digests and media types are compared
 * without regard to case.
 */
#include "gaming/client/update/UpdateUtils.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/update/ResourceFetcher.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdatePaths.h"
#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/ClientSettings.h"
#include "refitter/WaitingFileName.h"

namespace gaming::client {

std::string UpdateUtils::getMD5ForFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("Unable to read " + file.string() + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, including the exceptions thrown below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest unavailable");
    // Large blocks: the digest, not the system calls, should set the pace.
    std::vector<unsigned char> buffer(1 << 20);
    while (true) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            throw std::runtime_error("Unable to read " + file.string() + ": " + std::strerror(errno));
        }
        EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte goes first, so 0x3f becomes "3f" and the 16 bytes of an MD5
        // give the 32 characters isMD5Text asks for.
        text.push_back(HEX[digest[i] >> 4]);
        text.push_back(HEX[digest[i] & 0xF]);
    }
    return text;
}

bool UpdateUtils::isMD5Text(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool UpdateUtils::equalsIgnoreCase(std::string_view a, std::string_view b) {
    return refitter::WaitingFileName::equalsIgnoreCase(a, b);
}

bool UpdateUtils::plainHttpAllowed() {
    // Only "true", in any case, allows plain http; a missing setting or any other word leaves it
    // refused.
    return equalsIgnoreCase(ClientSettings::get(ALLOW_PLAIN_HTTP_SETTING, "false"), "true");
}

std::string UpdateUtils::trustedCaFile() {
    const std::string named = ClientSettings::get(CA_FILE_SETTING, "");
    if (named.empty()) return named;
    const std::filesystem::path file(named);
    // A relative name is resolved against the program's directory, so the result does not depend
    // on the working directory.
    return file.is_absolute() ? named : (ClientSettings::programDirectory() / file).string();
}

bool UpdateUtils::isAcceptableAddress(std::string_view url, bool allowPlainHttp) {
    auto scheme = [&](std::string_view s) {
        return url.size() > s.size() && equalsIgnoreCase(url.substr(0, s.size()), s);
    };
    return scheme("https://") || (allowPlainHttp && scheme("http://"));
}

namespace {
// One download at a time for the whole client.
std::mutex downloadLock;

// A type of its own lets getFileFromServer tell a refused content type, which gives an empty
// result, from transfer errors, which pass on to the caller.
class ContentTypeRefused : public std::runtime_error {
public:
    ContentTypeRefused() : std::runtime_error("content type refused") {}
};

bool sameMediaType(const std::optional<std::string>& answer, const std::string& wanted) {
    if (!answer) return false;
    // "image/jpeg; charset=..." names the same type as "image/jpeg".
    std::string_view type(*answer);
    // Without a ";" find returns npos and the whole text is kept.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
    // The second comparison uses the full answer, so a wanted type that itself carries parameters
    // can still match.
    return UpdateUtils::equalsIgnoreCase(type, wanted) || UpdateUtils::equalsIgnoreCase(*answer, wanted);
}
}  // namespace

std::optional<std::filesystem::path> UpdateUtils::getFileFromServer(
    const std::string& url, const std::string& localPath, const std::optional<std::string>& checksum,
    const std::optional<std::string>& contentType) {
    return getFileFromServer(url, localPath, checksum, contentType, FileServerOptions());
}

// The result is empty for a missing or malformed checksum, a refused content type or a digest
// mismatch. A path outside the root, a failed write and a failed transfer throw instead, so
// callers must handle both.
std::optional<std::filesystem::path> UpdateUtils::getFileFromServer(
    const std::string& url, const std::string& localPath, const std::optional<std::string>& checksum,
    const std::optional<std::string>& contentType, const FileServerOptions& options) {
    namespace fs = std::filesystem;
    // Nothing unchecked is written: without a checksum the file is refused.
    if (!checksum || !isMD5Text(*checksum)) {
        LogMgr::writeToLog("Refusing to download " + url + " without a checksum");
        return std::nullopt;
    }
    const fs::path root = options.root.empty() ? fs::current_path() : options.root;
    // The path is checked before any folder is created, so a refused location leaves nothing on
    // the disk.
    auto rel = UpdatePaths::toRelative(localPath);
    if (!rel || !UpdatePaths::noLinksOnTheWay(root, *rel))
        throw UpdateException(localPath, "Local path outside the installation directory");
    const fs::path file = root / *rel;

    // Held until the function returns, so the transfer, the digest check and the commit of one
    // file finish before another caller begins its own.
    std::lock_guard lock(downloadLock);
    if (rel->has_parent_path()) fs::create_directories(file.parent_path());
    AtomicFileWriter writer(file);
    ResourceFetcher::Limits limits;
    limits.wireBytes = options.maxBytes;
    limits.outputBytes = options.maxBytes;
    ResourceHttpClient http(options.http);
    try {
        ResourceFetcher::fetch(http, url, writer.stream(), false, limits, {}, {},
                               [&](const std::optional<std::string>& type) {
                                   // Throwing from this callback is what abandons the fetch. When
                                   // the caller names no type, any answer is accepted, even a
                                   // missing one.
                                   if (contentType && !sameMediaType(type, *contentType))
                                       throw ContentTypeRefused();
                               });
    } catch (const ContentTypeRefused&) {
        return std::nullopt;
    }
    // The digest below reads the file through its own descriptor, so bytes still in the stream's
    // buffer would be missed without this flush. The stream is tested afterwards so that a failed
    // flush is noticed too.
    writer.stream().flush();
    if (!writer.stream()) throw std::runtime_error("Unable to write " + file.string());
    // The digest is taken from the temporary file, so a mismatch returns before commit is reached.
    if (!equalsIgnoreCase(getMD5ForFile(writer.tempPath()), *checksum)) {
        LogMgr::writeToLog("Checksum failure downloading " + url);
        return std::nullopt;
    }
    writer.commit();
    return file;
}

}  // namespace gaming::client

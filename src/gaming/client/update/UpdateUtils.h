#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/update/ResourceHttpClient.h"

namespace gaming::client {

class UpdateUtils {
public:
    // The setting that lets the properties and the manifest come over plain
    // http (a test or sandbox site); anything but "true" keeps them on https.
    static constexpr std::string_view ALLOW_PLAIN_HTTP_SETTING = "update.allowPlainHttp";
    // The setting that names the PEM file of the certificate authorities the
    // client's downloads (the update's files, the movies' files of the site's
    // file server) trust instead of the system's: a site whose servers carry
    // certificates of its own authority. Relative to the program's folder.
    static constexpr std::string_view CA_FILE_SETTING = "update.caFile";

    // The file's MD5 as 32 lower-case hexadecimal digits; throws
    // std::runtime_error when the file cannot be read.
    static std::string getMD5ForFile(const std::filesystem::path& file);
    // 32 hexadecimal digits, either case.
    static bool isMD5Text(std::string_view text);
    static bool equalsIgnoreCase(std::string_view a, std::string_view b);

    // Whether the setting allows plain http for the properties and manifest.
    static bool plainHttpAllowed();
    // The file the setting names (a relative one taken from the program's
    // folder); empty when it names none, and the system's authorities hold.
    static std::string trustedCaFile();
    // An https address, or a plain http one when allowPlainHttp is set.
    static bool isAcceptableAddress(std::string_view url, bool allowPlainHttp);

    struct FileServerOptions {
        // The installation root; the working directory when empty.
        std::filesystem::path root;
        ResourceHttpClient::Options http;
        // The most bytes one file may have.
        int64_t maxBytes = int64_t{64} << 20;
    };

    // Fetches one file to localPath (relative to the installation root, "\"
    // or "/" separated, never leaving it). Returns none, with the file left
    // as it was, when a content type is asked for and the answer has another
    // (or none), when no checksum is given, or when the body's MD5 differs
    // from the checksum (either case); otherwise the file, replaced in one
    // step. Transfers run one at a time for the whole client. Network and
    // file errors pass to the caller.
    static std::optional<std::filesystem::path> getFileFromServer(
        const std::string& url, const std::string& localPath, const std::optional<std::string>& checksum,
        const std::optional<std::string>& contentType);
    static std::optional<std::filesystem::path> getFileFromServer(
        const std::string& url, const std::string& localPath, const std::optional<std::string>& checksum,
        const std::optional<std::string>& contentType, const FileServerOptions& options);
};

}  // namespace gaming::client

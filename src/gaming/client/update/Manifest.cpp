/*
 * Turns the lines of an update manifest into resources, stored by identifier. A line is split,
 * parsed into one resource and checked before anything is stored, so a rejected line leaves the
 * manifest unchanged. Unreadable values and refused entries raise different exceptions, while a
 * bad checksum on a resource not required for start-up only skips that line with a log entry.
 */
#include "gaming/client/update/Manifest.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/update/ManifestException.h"
#include "gaming/client/update/UpdatePaths.h"
#include "gaming/client/update/UpdateUtils.h"

namespace gaming::client {

namespace {

// Empty parts are kept, as fields are found by position: "a,,b" gives three parts and an empty
// text gives one. The parts are views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::string> field(std::string_view f) {
    if (f.empty()) return std::nullopt;
    return std::string(f);
}

bool flag(std::string_view f) {
    return f == "1";
}

// A 32-bit decimal integer with an optional sign, nothing else.
int32_t decimal(std::string_view f, const char* name) {
    std::string_view digits = f;
    // from_chars accepts a minus but no plus, so "+5" loses its sign here. "+-5" keeps it and is
    // refused, since dropping the plus would let it pass as -5.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Besides overflow this refuses trailing characters: "12x" stops at the x.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        throw std::invalid_argument(std::string("not a decimal ") + name + ": " + std::string(f));
    return value;
}

}  // namespace

const std::vector<Resource>& Manifest::resources(const std::string& identifier) const {
    // One shared empty list, so that an unknown identifier can also be answered with a reference
    // that stays valid.
    static const std::vector<Resource> none;
    auto it = entries_.find(identifier);
    return it == entries_.end() ? none : it->second;
}

void Manifest::add(const std::string& identifier, Resource resource) {
    auto [it, inserted] = entries_.try_emplace(identifier);
    // Only the first resource of an identifier records it, which keeps identifiers_ free of
    // duplicates and in order of first appearance.
    if (inserted) identifiers_.push_back(identifier);
    it->second.push_back(std::move(resource));
}

void Manifest::parseLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> f = split(line, MANIFEST_DELIMITER[0]);
    // A line with another number of fields, such as an empty one, is skipped without an error.
    if (f.size() != FIELD_COUNT) return;
    std::vector<std::string> ids;
    for (std::string_view id : split(f[0], ','))
        if (!id.empty()) ids.emplace_back(id);
    if (ids.empty()) return;

    Resource parsed;
    try {
        parsed.setRequiredForStartup(flag(f[1]));
        if (f[2].empty()) throw std::invalid_argument("no resource type");
        parsed.setResourcetype(std::string(f[2]));
        parsed.setDownloadLocation(field(f[3]));
        parsed.setTargetLocation(field(f[4]));
        parsed.setChecksum(field(f[5]));
        if (!f[6].empty()) parsed.setFileSize(decimal(f[6], "file size"));
        // This indicator must be present, whereas an empty compression flag below simply reads as
        // false.
        if (f[7].empty()) throw std::invalid_argument("no patch indicator");
        parsed.setPatchIndicator(flag(f[7]));
        parsed.setPatchOriginalCRC(field(f[8]));
        parsed.setPatchCompressedIndicator(flag(f[9]));
        parsed.setPatchDownloadLocation(field(f[10]));
        if (!f[11].empty()) parsed.setPatchSize(decimal(f[11], "patch size"));
        parsed.setCompressedIndicator(flag(f[12]));
        if (!f[13].empty()) parsed.setCompressedSize(decimal(f[13], "compressed size"));
    } catch (const std::invalid_argument& e) {
        throw ManifestException("Unable to read and parse line from manifest, line: " + std::string(line) +
                                " (" + e.what() + ")");
    }
    // Nothing is ever installed outside the installation or unchecked.
    if (!parsed.getTargetLocation() || !UpdatePaths::toRelative(*parsed.getTargetLocation()))
        throw ManifestRefusedException("Unable to read and parse line from manifest, line: " +
                                       std::string(line) + " (target outside the installation)");
    if (!parsed.getChecksum() || !UpdateUtils::isMD5Text(*parsed.getChecksum())) {
        // A start-up resource without a valid checksum rejects the line with an exception, since
        // the client cannot go on without it.
        if (parsed.isRequiredForStartup())
            throw ManifestRefusedException("Unable to read and parse line from manifest, line: " +
                                           std::string(line) + " (no valid checksum)");
        // A game's file the client can do without: refused on its own, so
        // that one bad entry does not stop the client.
        LogMgr::writeToLog("Refusing manifest entry without a valid checksum: " + std::string(line));
        return;
    }
    // Identifiers "a,b" store the resource twice, each copy carrying its own identifier.
    for (const std::string& id : ids) {
        Resource r = parsed;
        r.setIdentifier(id);
        add(id, std::move(r));
    }
}

}  // namespace gaming::client

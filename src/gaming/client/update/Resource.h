/*
 * Holds one manifest entry as plain data behind getters and setters that check nothing. Optional
 * texts keep an absent value apart from an empty one, and sizes and type start at -1 until set.
 * Whoever uses an entry must therefore test for absent values first, as the downloader does for
 * location and checksum.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// One manifest entry for one identifier: where a file comes from, where it
// lives under the installation root, its checksum and its patch and
// compressed variants.
class Resource {
public:
    // typeFromText turns the digit straight into the number without naming CORE to UPDATE_EXE, so
    // a value changed here needs a change there too.
    static constexpr int32_t CORE = 0;
    static constexpr int32_t RESOURCE = 1;
    static constexpr int32_t OTHER = 2;
    static constexpr int32_t UPDATE_EXE = 3;
    static constexpr int32_t NO_TYPE = -1;

    // The manifest's type text as a type: "0" to "3", anything else none.
    static int32_t typeFromText(const std::string& text);

    // The text getters return references into this object: they must not outlive it, and a later
    // set shows through them.
    const std::optional<std::string>& getIdentifier() const { return identifier; }
    void setIdentifier(std::optional<std::string> v) { identifier = std::move(v); }
    const std::optional<std::string>& getDownloadLocation() const { return downloadLocation; }
    void setDownloadLocation(std::optional<std::string> v) { downloadLocation = std::move(v); }
    const std::optional<std::string>& getTargetLocation() const { return targetLocation; }
    void setTargetLocation(std::optional<std::string> v) { targetLocation = std::move(v); }
    const std::optional<std::string>& getChecksum() const { return checksum; }
    void setChecksum(std::optional<std::string> v) { checksum = std::move(v); }
    int32_t getFileSize() const { return fileSize; }
    void setFileSize(int32_t v) { fileSize = v; }
    const std::optional<std::string>& getPatchOriginalCRC() const { return patchOriginalCRC; }
    void setPatchOriginalCRC(std::optional<std::string> v) { patchOriginalCRC = std::move(v); }
    const std::optional<std::string>& getPatchDownloadLocation() const { return patchDownloadLocation; }
    void setPatchDownloadLocation(std::optional<std::string> v) { patchDownloadLocation = std::move(v); }
    int32_t getPatchSize() const { return patchSize; }
    void setPatchSize(int32_t v) { patchSize = v; }
    int32_t getCompressedSize() const { return compressedSize; }
    void setCompressedSize(int32_t v) { compressedSize = v; }
    int32_t getResourceType() const { return resourceType; }
    void setResourceType(int32_t v) { resourceType = v; }
    // Differs from setResourceType by the case of one letter. Text outside "0" to "3" resets the
    // type to NO_TYPE instead of keeping the earlier one.
    void setResourcetype(const std::string& text) { resourceType = typeFromText(text); }
    bool isRequiredForStartup() const { return requiredForStartup; }
    void setRequiredForStartup(bool v) { requiredForStartup = v; }
    bool isPatchIndicator() const { return patchIndicator; }
    void setPatchIndicator(bool v) { patchIndicator = v; }
    bool isPatchCompressedIndicator() const { return patchCompressedIndicator; }
    void setPatchCompressedIndicator(bool v) { patchCompressedIndicator = v; }
    bool isCompressedIndicator() const { return compressedIndicator; }
    void setCompressedIndicator(bool v) { compressedIndicator = v; }

    // For log lines only.
    std::string toString() const;
    // "<identifier> and file src: <downloadLocation>/target: <targetLocation>"
    std::string description() const;

    // Compares member by member, so a field added below joins in by itself. Texts must match
    // exactly: checksums that differ only in case make two entries unequal, although the
    // downloader accepts either spelling.
    bool operator==(const Resource&) const = default;

private:
    std::optional<std::string> identifier;
    std::optional<std::string> downloadLocation;
    std::optional<std::string> targetLocation;
    // The MD5 of the file after decompression, not of the bytes on the wire.
    std::optional<std::string> checksum;
    // ResourceFetcher::bound replaces -1 with a fallback limit, but takes 0 as a declared size
    // that lets no byte through.
    int32_t fileSize = -1;
    std::optional<std::string> patchOriginalCRC;
    std::optional<std::string> patchDownloadLocation;
    int32_t patchSize = -1;
    // Limits the bytes on the wire when compressedIndicator is set; fileSize then limits only the
    // decoded output.
    int32_t compressedSize = -1;
    int32_t resourceType = NO_TYPE;
    bool requiredForStartup = false;
    bool patchIndicator = false;
    bool patchCompressedIndicator = false;
    bool compressedIndicator = false;
};

}  // namespace gaming::client

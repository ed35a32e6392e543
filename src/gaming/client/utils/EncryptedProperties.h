#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/utils/BlockCipher.h"

namespace gaming::client {

// A property list (text keys to text values) kept enciphered: the local
// settings files and, through RemoteEncryptedProperties, the client
// properties. Single operations are atomic under the object's lock. Two loads
// (or two stores) of one container never overlap, final cipher step included;
// a load and a store may run at the same time.
class EncryptedProperties {
public:
    // Fails with CipherException for an unknown transformation or key
    // algorithm, or a key whose length does not fit the cipher.
    EncryptedProperties(std::string_view transformation, std::string_view keyAlgorithm, std::string_view key);
    virtual ~EncryptedProperties() = default;
    EncryptedProperties(const EncryptedProperties&) = delete;
    EncryptedProperties& operator=(const EncryptedProperties&) = delete;

    // Adds the entries of the enciphered property text to the table; entries
    // missing from the text stay. A wrong key or a cut-off text raises nothing
    // by itself: the bytes the cipher held at the end are dropped. A malformed
    // \u escape throws after the entries before it were added.
    void load(std::istream& in);
    // load from a plain file; throws std::runtime_error when it cannot be
    // opened or is anything else (a symbolic link, a FIFO): it is not read.
    void load(const std::filesystem::path& file);

    // Writes the whole table, enciphered, with the comment "Client properties
    // file". A transformation without padding gets its text zero-padded to
    // whole blocks (the reader stops at the first zero byte).
    void store(std::ostream& out);
    // store into a file, through a temporary file renamed over it.
    void store(const std::filesystem::path& file);

    std::optional<std::string> getProperty(std::string_view key) const;
    std::string getProperty(std::string_view key, std::string_view defaultValue) const;
    void setProperty(std::string_view key, std::string_view value);
    std::optional<std::string> remove(std::string_view key);
    std::vector<std::string> keys() const;
    size_t size() const;
    void clear();
    std::map<std::string, std::string> snapshot() const;

    static constexpr std::string_view STORE_COMMENT = "Client properties file";

protected:
    // Parses deciphered property text into the table under the table lock.
    void addPropertyText(const std::vector<uint8_t>& plain);

    BlockCipher decryptCipher;
    BlockCipher encryptCipher;

private:
    mutable std::mutex tableLock_;
    std::map<std::string, std::string, std::less<>> table_;
    std::mutex loadLock_;
    std::mutex storeLock_;
};

}  // namespace gaming::client

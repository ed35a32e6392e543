#include "gaming/client/utils/EncryptedProperties.h"

#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/FileIO.h"
#include "gaming/client/utils/PropertyText.h"

namespace gaming::client {

EncryptedProperties::EncryptedProperties(std::string_view transformation, std::string_view keyAlgorithm,
                                         std::string_view key)
    : decryptCipher(transformation, keyAlgorithm, key, BlockCipher::Mode::Decrypt),
      encryptCipher(transformation, keyAlgorithm, key, BlockCipher::Mode::Encrypt) {}

void EncryptedProperties::addPropertyText(const std::vector<uint8_t>& plain) {
    std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
    std::lock_guard lock(tableLock_);
    // Files come sorted (they are written from the table), so the place
    // after the last entry is nearly always right and saves the search.
    auto hint = table_.end();
    PropertyText::read(text, [&](std::string k, std::string v) {
        hint = std::next(table_.insert_or_assign(hint, std::move(k), std::move(v)));
    });
}

void EncryptedProperties::load(std::istream& in) {
    std::lock_guard loading(loadLock_);
    std::vector<uint8_t> data = BlockCipher::readAll(in);
    // The text is read while its later parts are still being deciphered;
    // the entries go into the table in one step at the end.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(data.size() / 48);
    const PropertyText::Sink sink = [&](std::string k, std::string v) {
        entries.emplace_back(std::move(k), std::move(v));
    };
    size_t read = 0;     // entries taken up to here
    size_t scanned = 0;  // searched for a zero byte up to here
    bool ended = false;
    std::exception_ptr malformed;
    decryptCipher.processInPlace(data, [&](size_t bytes, bool final) {
        if (ended) return;
        std::string_view text(reinterpret_cast<const char*>(data.data()), bytes);
        // Zero bytes only pad the text: the first one ends it.
        if (size_t zero = text.find('\0', scanned); zero != std::string_view::npos) {
            text = text.substr(0, zero);
            final = true;
        }
        scanned = bytes;
        try {
            read += PropertyText::readComplete(text.substr(read), final, sink);
        } catch (...) {
            malformed = std::current_exception();
            final = true;
        }
        ended = final;
    });
    {
        std::lock_guard lock(tableLock_);
        auto hint = table_.end();
        for (auto& [k, v] : entries)
            hint = std::next(table_.insert_or_assign(hint, std::move(k), std::move(v)));
    }
    if (malformed) std::rethrow_exception(malformed);
}

void EncryptedProperties::load(const std::filesystem::path& file) {
    // Only a plain file is read: a link in the client's folder could make it
    // take another file's bytes for its own, and a FIFO would hold the start.
    auto bytes = FileIO::readAll(file.string());
    if (!bytes) throw std::runtime_error("Unable to read from " + file.string());
    std::istringstream in(std::move(*bytes), std::ios::binary);
    load(in);
}

void EncryptedProperties::store(std::ostream& out) {
    std::lock_guard storing(storeLock_);
    // The text is built in one buffer sized for the common case (nothing to
    // escape) and enciphered where it lies: large tables cost one buffer, not
    // three.
    std::string text = PropertyText::header(STORE_COMMENT, std::time(nullptr));
    {
        std::lock_guard lock(tableLock_);
        size_t size = text.size();
        for (const auto& [k, v] : table_) size += k.size() + v.size() + 3;
        text.reserve(size + 2 * encryptCipher.blockSize());
        for (const auto& [k, v] : table_) PropertyText::appendEntry(text, k, v);
    }
    if (!encryptCipher.padded() && text.size() % encryptCipher.blockSize() != 0) {
        text.append(encryptCipher.blockSize() - text.size() % encryptCipher.blockSize(), '\0');
    }
    encryptCipher.processInPlace(text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

void EncryptedProperties::store(const std::filesystem::path& file) {
    // The user file, the notes and the options hold the player's data
    // (a remembered password among it): readable by the owner only.
    AtomicFileWriter writer(file, AtomicFileWriter::PRIVATE_MODE);
    store(writer.stream());
    writer.commit();
}

std::optional<std::string> EncryptedProperties::getProperty(std::string_view key) const {
    std::lock_guard lock(tableLock_);
    if (auto it = table_.find(key); it != table_.end()) return it->second;
    return std::nullopt;
}

std::string EncryptedProperties::getProperty(std::string_view key, std::string_view defaultValue) const {
    auto v = getProperty(key);
    return v ? *v : std::string(defaultValue);
}

void EncryptedProperties::setProperty(std::string_view key, std::string_view value) {
    std::lock_guard lock(tableLock_);
    auto it = table_.find(key);
    if (it != table_.end()) {
        it->second = value;
    } else {
        table_.emplace(std::string(key), std::string(value));
    }
}

std::optional<std::string> EncryptedProperties::remove(std::string_view key) {
    std::lock_guard lock(tableLock_);
    auto it = table_.find(key);
    if (it == table_.end()) return std::nullopt;
    std::string v = std::move(it->second);
    table_.erase(it);
    return v;
}

std::vector<std::string> EncryptedProperties::keys() const {
    std::lock_guard lock(tableLock_);
    std::vector<std::string> k;
    k.reserve(table_.size());
    for (const auto& e : table_) k.push_back(e.first);
    return k;
}

size_t EncryptedProperties::size() const {
    std::lock_guard lock(tableLock_);
    return table_.size();
}

void EncryptedProperties::clear() {
    std::lock_guard lock(tableLock_);
    table_.clear();
}

std::map<std::string, std::string> EncryptedProperties::snapshot() const {
    std::lock_guard lock(tableLock_);
    return {table_.begin(), table_.end()};
}

}  // namespace gaming::client

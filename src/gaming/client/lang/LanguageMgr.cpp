/*
 * Reads the language file into a table from key to text and answers lookups from it. The first
 * getInstance call builds the object, which reads the bytes, turns them into valid UTF-8, cuts
 * them into records and fields and stores the pairs. A failure to read is logged and not passed to
 * the caller; lookups then find nothing and getText returns the key itself.
 */
#include "gaming/client/lang/LanguageMgr.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/FileIO.h"

namespace gaming::client {

namespace {

std::mutex& instanceLock() {
    static std::mutex m;
    return m;
}

LanguageMgr*& instanceSlot() {
    static LanguageMgr* instance = nullptr;
    return instance;
}

// Cuts at every non-overlapping occurrence of `marker`, left to right.
std::vector<std::string_view> cut(std::string_view text, std::string_view marker) {
    // The pieces are views into the given text, which must outlive them. There is at least one
    // piece: text without a marker comes back whole, and text that ends in a marker gives an empty
    // last piece.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(marker, start)) != std::string_view::npos; start = at + marker.size())
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

LanguageMgr* LanguageMgr::getInstance() {
    // Held during construction too, so other threads that ask meanwhile wait until the file has
    // been read.
    std::lock_guard lock(instanceLock());
    if (!instanceSlot()) {
        // Lives for the rest of the process; other threads read it without a lock.
        instanceSlot() = new LanguageMgr(LANGUAGE_FILE);
    }
    return instanceSlot();
}

LanguageMgr::LanguageMgr(const std::string& fileName) {
    loadMessages(fileName);
}

void LanguageMgr::loadMessages(const std::string& fileName) {
    try {
        // Only a plain file: a FIFO under the name would hold the start for a writer.
        auto bytes = FileIO::readAll(fileName);
        if (!bytes) throw std::runtime_error(fileName + ": " + std::strerror(errno));
        parseMessages(decodeUtf8(*bytes));
    } catch (...) {
        LogMgr::writeToLog("Error reading language file", std::current_exception());
    }
}

void LanguageMgr::parseMessages(const std::optional<std::string>& text) {
    if (!text) return;
    std::map<std::string, std::string, std::less<>> table;
    std::vector<std::string_view> records = cut(*text, "<M>");
    records.pop_back();  // the piece after the last "<M>" is never a record
    for (std::string_view record : records) {
        std::vector<std::string_view> fields = cut(record, "<I>");
        // The second field is the key and the third the text; the first and any after the third
        // are ignored. A record that is too short or has an empty key or text is skipped, and the
        // rest are still read.
        if (fields.size() < 3 || fields[1].empty() || fields[2].empty()) continue;
        // When a key occurs twice, the later record wins.
        table.insert_or_assign(std::string(fields[1]), std::string(fields[2]));
    }
    // Worked out before the move, since a moved-from table no longer tells whether it had entries.
    loaded = !table.empty();
    messages = std::move(table);
}

std::optional<std::string> LanguageMgr::getMessage(std::string_view key) const {
    if (!messages) return std::nullopt;
    auto it = messages->find(key);
    if (it == messages->end()) return std::nullopt;
    return it->second;
}

std::string LanguageMgr::getText(std::string_view key) const {
    auto message = getMessage(key);
    return message ? *message : std::string(key);
}

std::string LanguageMgr::text(std::string_view key) {
    return getInstance()->getText(key);
}

std::string LanguageMgr::decodeUtf8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        unsigned char c = byte(i);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            // Reached by a stray continuation byte and by C0, C1 and F5 to FF, which cannot start
            // a sequence; just that one byte is replaced.
            out.append(kReplacement);
            ++i;
            continue;
        }
        // The longest valid beginning of a sequence becomes one U+FFFD.
        size_t k = 1;
        while (k < len && i + k < n) {
            unsigned char b = byte(i + k);
            bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
            if (!ok) break;
            ++k;
        }
        // For E2 82 41 the loop stops at 41 with k at 2, so the first two bytes become one U+FFFD
        // and 41 is read next as the letter A.
        if (k == len) {
            out.append(bytes.substr(i, len));
        } else {
            out.append(kReplacement);
        }
        // k is at least 1, so the outer loop moves forward even when the second byte is already
        // wrong.
        i += k;
    }
    return out;
}

}  // namespace gaming::client

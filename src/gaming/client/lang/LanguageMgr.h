#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// The user texts of the client, read once from the language file
// "language.dat" in the installation directory and handed out by five-digit
// key (LanguageConstants). The table is complete before the manager is
// published and never changes afterwards, so lookups need no lock.
//
// File format: one UTF-8 text (invalid sequences become U+FFFD). It is cut at
// every "<M>"; each piece before the last "<M>" is a record, cut at every
// "<I>" into fields: field 1 the key, field 2 the text, the others ignored.
// Records with fewer than three fields or an empty key or text are skipped;
// nothing is trimmed; a later record wins over an earlier one with its key.
class LanguageMgr {
public:
    static constexpr const char* LANGUAGE_FILE = "language.dat";

    // The manager of the installation's language file, read on the first call.
    static LanguageMgr* getInstance();

    // A manager of the given file (tests, tools); the same reading rules.
    explicit LanguageMgr(const std::string& fileName);
    // A manager of no file: every lookup gives none.
    LanguageMgr() = default;

    // The text of the key; none when the key has no text or no file was read.
    std::optional<std::string> getMessage(std::string_view key) const;
    // The text of the key, or the key itself when it has none, so that a box
    // or window always has something to show.
    std::string getText(std::string_view key) const;
    // getInstance()->getText(key).
    static std::string text(std::string_view key);

    // True when the file gave at least one text.
    bool isLoaded() const { return loaded; }

    // The reading steps of construction.
    void loadMessages(const std::string& fileName);
    void parseMessages(const std::optional<std::string>& text);

    // Bytes to UTF-8 text with every invalid sequence replaced by U+FFFD.
    static std::string decodeUtf8(std::string_view bytes);

private:
    std::optional<std::map<std::string, std::string, std::less<>>> messages;
    bool loaded = false;
};

}  // namespace gaming::client

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace refitter {

// The list of the replacements a run is about to make, written once every
// new file has been staged beside its target and removed once every one has
// been renamed in place. A journal found at a start means a run was cut short
// between the two: its remaining work copies are renamed in place before
// anything else, and the client, which finds it too, hands over to the
// updater instead of running on half the new files.
//
// Its file lies in the tree's root (WaitingFileName::JOURNAL); each entry is
// a waiting file's path and its target's path, relative to the root, each
// ended by a zero byte (names may hold any other character).
class ReplacementJournal {
public:
    struct Entry {
        std::filesystem::path waiting;
        std::filesystem::path target;
        bool operator==(const Entry&) const = default;
    };

    static std::filesystem::path fileIn(const std::filesystem::path& root);

    // Writes the journal whole or not at all (a temporary file renamed into
    // place, both flushed). Returns false on failure; error tells why.
    static bool write(const std::filesystem::path& root, const std::vector<Entry>& entries,
                      std::string* error = nullptr);

    // What a look for the journal found.
    struct Found {
        enum class State {
            None,        // no journal: no run was cut short
            Entries,     // a journal: its entries (none when it makes no sense)
            Unreadable,  // something under the journal's name that cannot be read as one
        };
        State state = State::None;
        std::vector<Entry> entries;
        std::string error;  // why it is Unreadable
    };

    // The journal in the root. Only a plain file is read (a link under its name is not followed).
    static Found read(const std::filesystem::path& root);

    // Removes the journal (and a temporary one a cut-short write left). False, error telling
    // why, when something is still there under the journal's name.
    static bool remove(const std::filesystem::path& root, std::string* error = nullptr);
};

}  // namespace refitter

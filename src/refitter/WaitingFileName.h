#pragma once

#include <cstddef>
#include <string_view>

namespace refitter {

// The one rule, shared by the client and the updater, for the names of
// downloaded files that wait beside their targets. Header-only so that the
// client can use it without linking the updater.
//
// A waiting file's name starts with "_tmp_" in any mix of case; the rest of
// the name is its target in the same directory. Both programs skip
// directories named "history" (the player's hand histories) and every entry
// whose name starts with ".".
class WaitingFileName {
public:
    static constexpr std::string_view PREFIX = "_tmp_";
    static constexpr std::string_view HISTORY_DIRECTORY = "history";
    static constexpr std::string_view UPDATER_NAME = "refitter.exe";
    static constexpr std::string_view CLIENT_NAME = "client.exe";
    // In the installation root while the updater puts its files in place:
    // a client that finds it hands over to the updater, which finishes the
    // replacement (refitter/ReplacementJournal.h).
    static constexpr std::string_view JOURNAL = ".refitter-journal";
    // In the installation root: every client of the installation holds a shared lock on it for its
    // whole run, the updater an exclusive one while it puts files in place, so one updater works
    // on an installation at a time and never under a running client.
    static constexpr std::string_view LOCK = ".refitter-lock";
    // In the environment of a client the updater started (its arguments are the player's own and
    // pass unchanged): a journal found then is one the updater could not read, finish or remove.
    static constexpr std::string_view STARTED_BY_UPDATER = "GC_STARTED_BY_UPDATER";

    static constexpr char lower(char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }

    static constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i])) return false;
        return true;
    }

    static constexpr bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
        return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
    }

    static constexpr bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
        return text.size() >= suffix.size() &&
               equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
    }

    // True for a waiting file that names a target ("_tmp_" alone names none).
    static constexpr bool isWaiting(std::string_view name) {
        return name.size() > PREFIX.size() && startsWithIgnoreCase(name, PREFIX);
    }

    // The target's name of a waiting file's name.
    static constexpr std::string_view targetOf(std::string_view waitingName) {
        return waitingName.substr(PREFIX.size());
    }

    // True when a tree walk leaves the entry (file or directory) alone.
    static constexpr bool isSkipped(std::string_view name) {
        return name.empty() || name.front() == '.' || equalsIgnoreCase(name, HISTORY_DIRECTORY);
    }

    // True for a waiting copy of the updater itself, named after the
    // updater's own file name (and anything that starts with it).
    static constexpr bool isOwnWaitingCopy(std::string_view name, std::string_view ownFileName) {
        return startsWithIgnoreCase(name, PREFIX) &&
               startsWithIgnoreCase(name.substr(PREFIX.size()), ownFileName);
    }

    // True for a client process's executable name.
    static constexpr bool isClientExecutable(std::string_view fileName) {
        return equalsIgnoreCase(fileName, CLIENT_NAME) ||
               (startsWithIgnoreCase(fileName, PREFIX) &&
                equalsIgnoreCase(fileName.substr(PREFIX.size()), CLIENT_NAME));
    }
};

}  // namespace refitter

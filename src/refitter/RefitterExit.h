#pragma once

#include <stdexcept>
#include <string>

namespace refitter {

// A step of the updater failed: the program ends at once with this code.
class RefitterExit : public std::runtime_error {
public:
    RefitterExit(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The journal of a run cut short cannot be read, finished or removed. Reported once, and the client
// is started on what is there: it would only hand its start back to an updater that fails again.
class JournalExit : public RefitterExit {
public:
    using RefitterExit::RefitterExit;
};

}  // namespace refitter

#include "gaming/client/framework/LogMgr.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace gaming::client {

namespace {
std::mutex& consoleLock() {
    static std::mutex m;
    return m;
}
}  // namespace

std::string LogMgr::describe(std::exception_ptr e) {
    if (!e) return "null";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogMgr::writeToLog(std::string_view text) {
    if (!showMessages.load()) return;
    std::lock_guard lock(consoleLock());
    std::cout << text << std::endl;
}

void LogMgr::report(const char* text, const std::string* description, bool useWarningFile) {
    if (showMessages.load()) {
        std::lock_guard lock(consoleLock());
        if (text) std::cerr << text << std::endl;
        if (description) std::cerr << *description << std::endl;
    } else if (description && useWarningFile) {
        toWarningFile(*description);
    }
}

void LogMgr::writeToLog(const std::exception& e) {
    std::string d = e.what();
    report(nullptr, &d, true);
}

void LogMgr::writeToLog(std::exception_ptr e) {
    if (!e) return;
    std::string d = describe(e);
    report(nullptr, &d, true);
}

void LogMgr::writeToLog(std::string_view text, const std::exception& e) {
    std::string t(text), d = e.what();
    report(t.c_str(), &d, true);
}

void LogMgr::writeToLog(std::string_view text, std::exception_ptr e) {
    std::string t(text), d = e ? describe(e) : std::string();
    report(t.c_str(), e ? &d : nullptr, true);
}

void LogMgr::writeToLog(const char* text, std::exception_ptr e, bool useWarningFile) {
    std::string d = e ? describe(e) : std::string();
    report(text, e ? &d : nullptr, useWarningFile);
}

void LogMgr::toWarningFile(const std::string&) {
    // The enciphered warning file arrives with the crash files; until then the
    // count still rises so the first-of-session rule holds.
    foundExceptions.fetch_add(1);
}

}  // namespace gaming::client

#include "gaming/client/framework/LogMgr.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/ExceptionReport.h"
#include "gaming/client/framework/Redactor.h"

namespace gaming::client {

namespace {
std::mutex& consoleLock() {
    static std::mutex m;
    return m;
}

// Guards the warning writer, the exception count and the file itself, so that
// the first report of a run replaces the file before any later one appends,
// and each report is written whole.
std::mutex& warningLock() {
    static std::mutex m;
    return m;
}

// By default the warning file is the enciphered "warn.jex", written only
// while "gameclient.writeDebug" is on.
LogMgr::WarningWriter& warningWriter() {
    static LogMgr::WarningWriter w = LogMgr::defaultWarningWriter();
    return w;
}

// Set while this thread writes a warning, so that a failure reported from
// inside the writer cannot come back for the same lock.
thread_local bool writingWarning = false;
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

std::string LogMgr::describeWithType(std::exception_ptr e) {
    if (!e) return "null";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ExceptionReport::typeName(typeid(ex).name()) + ": " + ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

std::string LogMgr::oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char HEX[] = "0123456789ABCDEF";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

void LogMgr::printLine(bool toError, std::string_view text) {
    try {
        std::string line = oneLine(Redactor::redact(text));
        line += '\n';
        // One write of the whole line with its end: threads that print without the lock (and
        // the programs the client starts, which share the output) cannot cut into it.
        std::ostream& out = toError ? std::cerr : std::cout;
        std::lock_guard lock(consoleLock());
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.flush();
    } catch (...) {
        // Logging never throws to its caller.
    }
}

namespace {
void qtMessageToConsole(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogMgr::printLine(true, qFormatLogMessage(type, context, message).toStdString());
}
}  // namespace

void LogMgr::takeQtMessages(bool on) {
    qInstallMessageHandler(on ? qtMessageToConsole : nullptr);
}

void LogMgr::writeToLog(std::string_view text) {
    if (!showMessages.load()) return;
    printLine(false, text);
}

void LogMgr::report(const char* text, std::exception_ptr e, const std::string& description,
                    bool useWarningFile) {
    if (showMessages.load()) {
        if (text) printLine(true, text);
        if (e) printLine(true, description);
    } else if (e && useWarningFile) {
        toWarningFile(e);
    }
}

namespace {
// An exception given by reference cannot be captured with its dynamic type;
// the warning file gets a copy that carries the type name in its text.
std::exception_ptr copyOf(const std::exception& e, std::string& description) {
    description = ExceptionReport::typeName(typeid(e).name()) + ": " + e.what();
    return std::make_exception_ptr(std::runtime_error(description));
}
}  // namespace

void LogMgr::writeToLog(const std::exception& e) {
    std::string d;
    auto p = copyOf(e, d);
    report(nullptr, p, d, true);
}

void LogMgr::writeToLog(std::exception_ptr e) {
    if (!e) return;
    report(nullptr, e, describeWithType(e), true);
}

void LogMgr::writeToLog(std::string_view text, const std::exception& e) {
    std::string t(text), d;
    auto p = copyOf(e, d);
    report(t.c_str(), p, d, true);
}

void LogMgr::writeToLog(std::string_view text, std::exception_ptr e) {
    std::string t(text);
    report(t.c_str(), e, e ? describeWithType(e) : std::string(), true);
}

void LogMgr::writeToLog(const char* text, std::exception_ptr e, bool useWarningFile) {
    report(text, e, e ? describeWithType(e) : std::string(), useWarningFile);
}

LogMgr::WarningWriter LogMgr::defaultWarningWriter() {
    return [](std::exception_ptr e, bool append) {
        ExceptionFile::writeReport(e, ExceptionFile::POKER_WARNINGS_FILE, append);
    };
}

void LogMgr::setWarningWriter(WarningWriter writer) {
    std::lock_guard lock(warningLock());
    warningWriter() = std::move(writer);
}

void LogMgr::toWarningFile(std::exception_ptr e) {
    if (writingWarning) return;
    try {
        std::lock_guard lock(warningLock());
        writingWarning = true;
        struct Reset {
            ~Reset() { writingWarning = false; }
        } reset;
        // The count rises even when nothing is written; only the first
        // exception of the run replaces the file.
        bool append = foundExceptions.fetch_add(1) + 1 != 1;
        if (warningWriter()) warningWriter()(e, append);
    } catch (...) {
        // A failing warning file must not take the caller down.
    }
}

}  // namespace gaming::client

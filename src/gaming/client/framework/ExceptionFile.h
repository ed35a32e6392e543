#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/framework/ExceptionReport.h"

namespace gaming::client {

// The enciphered crash and warning files. Every report is enciphered on its
// own (triple DES, ECB, PKCS#5 padding) and written whole under the file's
// lock, so a file is a concatenation of complete cipher streams.
class ExceptionFile {
public:
    static constexpr const char* POKER_EXCEPTIONS_FILE = "poker.jex";
    static constexpr const char* POKER_WARNINGS_FILE = "warn.jex";

    // Reports are written only while this is on ("gameclient.writeDebug").
    static void setWriteDebug(bool on);
    static bool isWriteDebug();

    // The 24-character key text; by default the user-data file's key text
    // from the client's settings, which the crash files share.
    static void setKey(const std::string& key);
    static std::string getKey();

    // Supplies the hub's facts for a report; without one (no hub yet) the
    // report shows "unknown" and false flags.
    static void setContextProvider(std::function<ExceptionReportContext()> provider);

    // A provider in place for this object's life: it replaces the one set
    // before, and its destructor removes it again, waiting for a report that
    // is calling it, so that no report reaches an owner that is gone.
    class ContextProviderScope {
    public:
        explicit ContextProviderScope(std::function<ExceptionReportContext()> provider);
        ~ContextProviderScope();
        ContextProviderScope(const ContextProviderScope&) = delete;
        ContextProviderScope& operator=(const ContextProviderScope&) = delete;

        struct Slot;

    private:
        std::shared_ptr<Slot> slot;
    };

    // The lock that serialises every writer of `fileName` in this process and
    // the sender of the crash file. The same file named two ways shares it.
    static std::mutex& lockFor(const std::string& fileName);

    // Writes one report of `failure` when writing is on: appended, or
    // replacing the file. Never throws; a failure inside is dropped.
    static void writeReport(std::exception_ptr failure, const std::string& fileName, bool append) noexcept;

    // Sends the exceptions that the logger hands to the warning file to
    // `fileName` (the logger decides replacing or appending).
    static void installAsWarningWriter(const std::string& fileName = POKER_WARNINGS_FILE);

    // Enciphers `text` as one stream and writes it to the file under its
    // lock (in-process and an advisory file lock). False on any failure.
    static bool writeText(const std::string& fileName, const std::string& text, bool append);

    // The deciphered text of the whole file, each line followed by CR LF;
    // none when the file cannot be opened or read.
    static std::optional<std::string> read(const std::string& fileName);

    // Deciphers a file's bytes: whole blocks only (a cut-off tail is
    // dropped), the padding of each report removed.
    static std::string decipherReports(const std::string& bytes, const std::string& key);

    // Enciphers one text as a padded triple-DES stream.
    static std::string encipher(const std::string& text, const std::string& key);

    // Text split into lines at LF, CR or CR LF, each line followed by CR LF.
    static std::string normaliseLines(const std::string& text);
};

}  // namespace gaming::client

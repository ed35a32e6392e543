#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gaming::client {

// Sends the crash file to the bug-report server once per start. The file's
// lock is held only while the file is read and moved aside, never during the
// upload; the reports that were read are deleted afterwards whether or not
// the upload worked, and reports written meanwhile stay for the next start.
class BugReportSender {
public:
    struct Request {
        std::string crashFile = "poker.jex";
        // "url.bugReport" of the client properties; empty when missing.
        std::string url;
        // The user data, in its own order. Entries that hold a password or a
        // token never leave the machine.
        std::vector<std::pair<std::string, std::string>> userProperties;
        // The machine-description program's output; may throw. Unset: the
        // program beside the client is run.
        std::function<std::string()> machineSpecs;
        // The key text of the report; empty means the crash file's key.
        std::string key;
        long connectTimeoutSeconds = 15;
        long lowSpeedSeconds = 30;  // abort when under 1 byte/s for this long
        long totalTimeoutSeconds = 120;
    };

    enum class Result { NothingToSend, Sent, NotSent };

    // Reads, sends and then deletes the crash file (also when sending
    // failed). Failures are logged with the client's texts and never thrown.
    static Result submit(const Request& request);

    // The name the crash file has while it is being sent.
    static std::string pendingFileName(const std::string& crashFile);

    // Machine description, "\n", "key=value\n" per user-data entry, "\n",
    // the deciphered crash file.
    static std::string buildReportText(const std::string& machineSpecs,
                                       const std::vector<std::pair<std::string, std::string>>& userProperties,
                                       const std::string& crashText);

    // True for user-data keys that name a password or a token.
    static bool isSecretKey(const std::string& key);

    // The request body: "DATA=" + form-encoded Base64 of the deflated cipher
    // text (zero-padded to whole blocks, then enciphered with padding).
    static std::string encodeBody(const std::string& reportText, const std::string& key);

    // application/x-www-form-urlencoded, UTF-8.
    static std::string formEncode(const std::string& text);

    // POSTs the body; true when the server answered with a 2xx status. A
    // failure is described in `error`.
    static bool post(const Request& request, const std::string& body, std::string& error);
};

}  // namespace gaming::client

#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// The desktop's secret store (a secret service on the session bus), used for
// the remembered password so that it is not kept on disk. Every job runs on
// the store's own thread, with its own event loop: a caller never spins a
// nested loop, and the writes return at once so that the thread that asks
// (the message dispatcher, say) is never held up by a slow or absent
// service. Where no secret service runs, the store is unavailable.
class SecretStore {
public:
    static constexpr const char* SERVICE = "gameclient";

    enum class Status {
        Found,
        NotFound,     // the store answered: no such entry
        Unreachable,  // no answer (no service, a refusal, a time-out)
    };
    struct ReadResult {
        Status status = Status::Unreachable;
        std::string secret;
    };

    // Whether a secret service answers; asked once per process (waits for
    // the answer).
    static bool isAvailable();
    // Waits (bounded) for the entry.
    static ReadResult read(const std::string& key);
    // Waits (bounded) for the store's answer; true when it kept the secret.
    static bool write(const std::string& key, const std::string& secret);
    // Hand the job to the store's thread and return at once; a failure is
    // logged there.
    static void writeLater(const std::string& key, const std::string& secret);
    static void removeLater(const std::string& key);

    // Tests: force the answer of isAvailable (none: ask the desktop).
    static void setAvailableForTests(std::optional<bool> available);
};

}  // namespace gaming::client

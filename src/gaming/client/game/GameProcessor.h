#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class GameClient;

// Runs the game messages on its own worker and finds each one's table. For now only the entries
// that the response dispatcher and the lobby call exist; the messages are not acted on yet.
class GameProcessor : public std::enable_shared_from_this<GameProcessor> {
public:
    // The state name under which the player's games list a tournament he is registering for.
    static constexpr const char* REGISTERING_STATUS = "Registering";
    static constexpr const char* RECOVERY_THREAD_NAME = "GameClient (recoverUserSessions)";

    explicit GameProcessor(GameClient* hub = nullptr) : hub(hub) {}
    virtual ~GameProcessor() = default;

    static std::shared_ptr<GameProcessor> getInstance();
    static void setInstance(std::shared_ptr<GameProcessor> processor);

    // The answer of GET_SERVER_ID, on the dispatcher's thread.
    virtual void processGameAdminResponse(const std::shared_ptr<Message>& message);
    // Any other message of the client service: queued for the processor's worker.
    virtual void processGameMessage(const std::shared_ptr<Message>& message);

    // Asks the game-list service, on a worker of its own, for the games the player is in, and
    // takes them up again: tables are watched again and tournaments are shown in the lobby.
    // Only once the lobby panel has finished its start-up. Returns at once.
    virtual void recoverUserSessions();
    // Watches again a table the player was found at.
    virtual void updatePlayer(int64_t instanceId, int32_t serverId, int32_t gameTypeId,
                              const std::optional<std::string>& status, const std::string& viewType,
                              int32_t windowMode, int32_t layoutMode);

private:
    void recover();

    GameClient* const hub;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameProcessor> instance;
};

}  // namespace gaming::client

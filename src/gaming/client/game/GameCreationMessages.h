#pragma once

#include <cstdint>
#include <memory>

#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class BackgammonGameData;
class CasinoTableGameData;
class ClientGameData;
class PokerGameData;
class VideoPokerGameData;
class SitNGoGameData;
class TournamentGameData;

// The CREATE_GAME requests of private games, one builder per kind of
// creation record: a game-service request to the chosen server with the
// game's settings in the order the servers read them. No message id, no
// instance id and no session id are set here.
class GameCreationMessages {
public:
    GameCreationMessages() = delete;

    // The request for the record's kind; null for a kind that cannot be created here.
    static std::shared_ptr<Message> build(const ClientGameData& record, int32_t serverId);

    static std::shared_ptr<Message> createPokerGameMsg(const PokerGameData& record, int32_t serverId);
    static std::shared_ptr<Message> createPokerSTTGameMsg(const SitNGoGameData& record, int32_t serverId);
    static std::shared_ptr<Message> createPokerMTTGameMsg(const TournamentGameData& record, int32_t serverId);
    // Blackjack, Caribbean stud and roulette alike.
    static std::shared_ptr<Message> createCasinoTableGameMsg(const CasinoTableGameData& record,
                                                             int32_t serverId);
    static std::shared_ptr<Message> createVideoPokerGameMsg(const VideoPokerGameData& record,
                                                            int32_t serverId);
    static std::shared_ptr<Message> createBackgammonGameMsg(const BackgammonGameData& record,
                                                            int32_t serverId);

    // The id the servers know the record's game by: real-money or play-money.
    static int32_t gameTypeId(const ClientGameData& record);
};

}  // namespace gaming::client

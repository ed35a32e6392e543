/*
 * Holds the settings of one multi-table tournament until they are read back. Amounts, texts and
 * the start time are optional, so an unset one stays distinct from a zero or an empty text, and
 * the setters check nothing.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// A private multi-table tournament to create.
class TournamentGameData : public ClientGameData {
public:
    using Amount = std::optional<Decimal>;
    using Text = std::optional<std::string>;
    using Time = std::optional<DateUtils::Date>;

    TournamentGameData() = default;
    // With the copy operations declared there are no implicit moves, so passing the object on with
    // std::move still copies each field.
    TournamentGameData(const TournamentGameData&) = default;
    TournamentGameData& operator=(const TournamentGameData&) = default;

    // References returned here and below live only as long as this object; copy the value to keep
    // it longer.
    const Amount& getBuyIn() const { return buyIn; }
    const Text& getDescription() const { return description; }
    const Text& getGameLimitType() const { return gameLimitType; }
    const Text& getListType() const { return listType; }
    int32_t getMaxPlayers() const { return maxPlayers; }
    int32_t getMaxPlayersPerTable() const { return maxPlayersPerTable; }
    const Text& getName() const { return name; }
    const Text& getPassword() const { return password; }
    int32_t getPayoutId() const { return payoutId; }
    const Time& getStartTime() const { return startTime; }

    // Setters take their value by copy and move it in, so a caller can give up its own string
    // without a second copy. Passing std::nullopt clears an optional field again.
    void setBuyIn(Amount value) { buyIn = std::move(value); }
    void setDescription(Text value) { description = std::move(value); }
    void setGameLimitType(Text value) { gameLimitType = std::move(value); }
    void setListType(Text value) { listType = std::move(value); }
    void setMaxPlayers(int32_t value) { maxPlayers = value; }
    void setMaxPlayersPerTable(int32_t value) { maxPlayersPerTable = value; }
    void setName(Text value) { name = std::move(value); }
    void setPassword(Text value) { password = std::move(value); }
    void setPayoutId(int32_t value) { payoutId = value; }
    void setStartTime(Time value) { startTime = value; }

private:
    Text name;
    Text description;
    int32_t maxPlayers = 0;  // most entrants
    int32_t maxPlayersPerTable = 0;
    Time startTime;  // none: no start time was set
    Text password;
    Text gameLimitType;
    Amount buyIn;
    // Like the two player counts, this starts at 0 and has no separate unset state.
    int32_t payoutId = 0;
    Text listType;
};

}  // namespace gaming::client

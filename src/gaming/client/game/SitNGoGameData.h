/*
 * Holds the settings of one sit-and-go as optional amounts and texts, which the setters store
 * unchecked, so an unset field can be told from a zero or an empty text.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// A private sit-and-go tournament to create.
class SitNGoGameData : public ClientGameData {
public:
    using Amount = std::optional<Decimal>;
    using Text = std::optional<std::string>;

    SitNGoGameData() = default;
    // Declaring the copy operations leaves the class without implicit moves, so std::move on an
    // object copies it.
    SitNGoGameData(const SitNGoGameData&) = default;
    SitNGoGameData& operator=(const SitNGoGameData&) = default;

    // The getters that return references point into this object; a later setter call changes what
    // they show.
    const Amount& getBuyIn() const { return buyIn; }
    const Text& getGameLimitType() const { return gameLimitType; }
    const Text& getListType() const { return listType; }
    int32_t getMaxPlayers() const { return maxPlayers; }
    const Text& getName() const { return name; }
    const Text& getPassword() const { return password; }
    const Text& getViewType() const { return viewType; }

    void setBuyIn(Amount value) { buyIn = std::move(value); }
    void setGameLimitType(Text value) { gameLimitType = std::move(value); }
    void setListType(Text value) { listType = std::move(value); }
    void setMaxPlayers(int32_t value) { maxPlayers = value; }
    void setName(Text value) { name = std::move(value); }
    void setPassword(Text value) { password = std::move(value); }
    void setViewType(Text value) { viewType = std::move(value); }

private:
    Text name;
    // Not optional like its neighbours: an unset count and a count set to 0 look the same.
    int32_t maxPlayers = 0;  // entrants
    Text password;
    Text gameLimitType;
    Amount buyIn;
    Text viewType;
    Text listType;
};

}  // namespace gaming::client

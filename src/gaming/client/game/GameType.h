#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gaming::client {

// Every game the site offers, with the two numeric ids by which the servers
// name it (one for real money, one for play money), its display texts, seats,
// cards, flags, the resource package it needs and the client property holding
// its help page.
//
// The rows are constants built at compile time, so their ids and flags can be
// read from any thread at any moment. The two display texts come from the
// language file: they are read once, the first time any text or name lookup
// is asked for, so the language file has to be in place by then.
class GameType {
public:
    // Names of the resource packages of the casino games.
    static constexpr const char* BACKGAMMON_RESOURCES_IDENTIFIER = "BACKGAMMON_RESOURCES";
    static constexpr const char* BLACKJACK_RESOURCES_IDENTIFIER = "BLACKJACK_RESOURCES";
    static constexpr const char* CARRIBBEAN_RESOURCES_IDENTIFIER = "CARIBBEAN_RESOURCES";
    static constexpr const char* DEUCES_WILD_RESOURCES_IDENTIFIER = "DEUCES_WILD_RESOURCES";
    static constexpr const char* JACKS_OR_BETTER_RESOURCES_IDENTIFIER = "JACKS_OR_BETTER_RESOURCES";
    static constexpr const char* JOKER_POKER_RESOURCES_IDENTIFIER = "JOKER_POKER_RESOURCES";
    static constexpr const char* ROULETTE_RESOURCES_IDENTIFIER = "ROULETTE_RESOURCES";

    static const GameType CARIBBEAN_STUD;
    static const GameType CASINO_HOLDEM;
    static const GameType JACKS_OR_BETTER;
    static const GameType JOKER_POKER;
    static const GameType DEUCES_WILD;
    static const GameType TOURNAMENT;
    static const GameType BLACKJACK;
    static const GameType BACKGAMMON;
    static const GameType TEXAS_HOLDEM;
    static const GameType TEXAS_HOLDEM_MTT;
    static const GameType OMAHA;
    static const GameType OMAHA_MTT;
    static const GameType OMAHA_HILO;
    static const GameType OMAHA_HILO_MTT;
    static const GameType SEVEN_CARD_STUD;
    static const GameType SEVEN_CARD_STUD_MTT;
    static const GameType SEVEN_CARD_STUD_HILO;
    static const GameType SEVEN_CARD_STUD_HILO_MTT;
    static const GameType RAZZ;
    static const GameType RAZZ_MTT;
    static const GameType FIVE_CARD_STUD;
    static const GameType FIVE_CARD_STUD_MTT;
    static const GameType FIVE_CARD_DRAW;
    static const GameType FIVE_CARD_DRAW_MTT;
    static const GameType FIVE_CARD_DRAW_JOKER;
    static const GameType FIVE_CARD_DRAW_JOKER_MTT;
    static const GameType ACE_TO_FIVE_LOWBALL;
    static const GameType ACE_TO_FIVE_LOWBALL_MTT;
    static const GameType DEUCE_TO_SEVEN_LOWBALL;
    static const GameType DEUCE_TO_SEVEN_LOWBALL_MTT;
    static const GameType BADUGI;
    static const GameType BADUGI_MTT;
    static const GameType HORSE;
    static const GameType HORSE_MTT;
    static const GameType ROULETTE;
    static const GameType HOSE;
    static const GameType HOSE_MTT;
    static const GameType SHOE;
    static const GameType SHOE_MTT;
    static const GameType HA;
    static const GameType HA_MTT;
    static const GameType HO;
    static const GameType HO_MTT;
    static const GameType HAR;
    static const GameType HAR_MTT;
    static const GameType RASH;
    static const GameType RASH_MTT;

    // The row whose real-money or play-money id is `id`; nullptr when none is.
    static const GameType* fromID(int32_t id);
    // The row whose display name equals `name`; nullptr when none does.
    static const GameType* fromName(std::string_view name);
    // All rows, in the order of the table.
    static std::span<const GameType* const> values();

    bool canDiscard() const { return discard; }
    const std::string& getGameListName() const;
    const std::string& getGameTypeName() const;
    std::optional<std::string_view> getHelpPropertyName() const { return optionalText(helpPropertyName); }
    int32_t getMaxPlayers() const { return maxPlayers; }
    int32_t getNumCards() const { return numCards; }
    int32_t getPlayMoneyGameTypeId() const { return playMoneyGameTypeId; }
    int32_t getRealMoneyGameTypeId() const { return realMoneyGameTypeId; }
    std::optional<std::string_view> getRequiredResourceName() const {
        return optionalText(requiredResourceName);
    }
    bool isPokerGame() const { return pokerGame; }
    bool isRealMoneyGameTypeId(int32_t id) const { return id == realMoneyGameTypeId; }
    bool isShowCardBacksOnDeal() const { return showCardBacksOnDeal; }
    bool isTournament() const { return tournament; }

    // The language keys of the two display texts.
    std::string_view getNameKey() const { return nameKey; }
    std::string_view getListKey() const { return listKey; }

    // Rows are compared by identity; there is exactly one of each.
    GameType(const GameType&) = delete;
    GameType& operator=(const GameType&) = delete;

private:
    constexpr GameType(int ordinal, int32_t realId, int32_t playId, const char* nameKey, const char* listKey,
                       int32_t maxPlayers, int32_t numCards, bool pokerGame, bool tournament, bool discard,
                       bool showCardBacksOnDeal, const char* requiredResourceName,
                       const char* helpPropertyName)
        : ordinal(ordinal),
          realMoneyGameTypeId(realId),
          playMoneyGameTypeId(playId),
          nameKey(nameKey),
          listKey(listKey),
          maxPlayers(maxPlayers),
          numCards(numCards),
          requiredResourceName(requiredResourceName),
          helpPropertyName(helpPropertyName),
          tournament(tournament),
          pokerGame(pokerGame),
          discard(discard),
          showCardBacksOnDeal(showCardBacksOnDeal) {}

    static std::optional<std::string_view> optionalText(const char* text) {
        return text ? std::optional<std::string_view>(text) : std::nullopt;
    }

    const int ordinal;  // position in values(), indexes the display texts
    const int32_t realMoneyGameTypeId;
    const int32_t playMoneyGameTypeId;
    const char* const nameKey;
    const char* const listKey;
    const int32_t maxPlayers;
    const int32_t numCards;
    const char* const requiredResourceName;  // nullptr: carried in the client
    const char* const helpPropertyName;      // nullptr: no help page
    const bool tournament;
    const bool pokerGame;
    const bool discard;
    const bool showCardBacksOnDeal;
};

}  // namespace gaming::client

/*
 * Holds what the details window draws for one tournament: the listed fields, filled in one go by
 * getListData, and three public lists that are filled separately. Numbers start at zero, flags at
 * false and the rest at none, so a default record is simply an empty one. The setters store what
 * they are given without checking it, and nothing derived is cached, so a later getter or
 * getPrizes call sees the new value. The class has no locking of its own; the window passes copies
 * of it between threads.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gaming/client/lobby/tournament/TournamentMTListData.h"
#include "gaming/client/lobby/tournament/TournamentPlayerOrResultListData.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// The details of one multi-table tournament as the game-list servers list
// them: 53 "|"-separated fields in declaration order. Numbers and flags must
// be present ("Y" is true, any other text false); money, dates and texts may
// be empty, and money or a date that does not read is none.
class TournamentDetailsData {
public:
    // One row of the prize list: the place and the prize as shown.
    struct Prize {
        // Empty when the row's first cell is missing or empty.
        std::string place;
        // Finished display text put together by prizeOf, not a number to calculate with.
        std::string prize;
    };

    // One more than the highest position getListData reads, which is 52; the two must change
    // together.
    static constexpr int numberOfListFields() { return 53; }
    // The record of a 53-field text; none for any other count, an empty or
    // unreadable number or an empty flag.
    static std::optional<TournamentDetailsData> getListData(std::string_view text);

    // The prize list's rows ("#"-separated, cells "^"-separated: place, cash,
    // further prize, its value; "$0" is no amount). Rows with fewer than two
    // cells are left out.
    std::vector<Prize> getPrizes() const;
    // Public and static so that a single row can be read without a record. Returns none for a row
    // of fewer than two cells.
    static std::optional<Prize> prizeOf(const std::string& row);

    int64_t getId() const { return id; }
    void setId(int64_t v) { id = v; }
    int32_t getGameServerID() const { return gameServerID; }
    void setGameServerID(int32_t v) { gameServerID = v; }
    int64_t getGameNumber() const { return gameNumber; }
    void setGameNumber(int64_t v) { gameNumber = v; }
    int32_t getGameTypeID() const { return gameTypeID; }
    void setGameTypeID(int32_t v) { gameTypeID = v; }
    int32_t getTableGameTypeId() const { return tableGameTypeId; }
    void setTableGameTypeId(int32_t v) { tableGameTypeId = v; }
    // The text, money and date getters return references into the record, so a result must not
    // outlive it, and a later setter call changes what it refers to.
    const std::optional<std::string>& getName() const { return name; }
    // The setters for optionals take their argument by value and move it in, so a caller can give
    // up a temporary without a second copy.
    void setName(std::optional<std::string> v) { name = std::move(v); }
    const std::optional<std::string>& getDescription() const { return description; }
    void setDescription(std::optional<std::string> v) { description = std::move(v); }
    const std::optional<Decimal>& getBuyIn() const { return buyIn; }
    void setBuyIn(std::optional<Decimal> v) { buyIn = std::move(v); }
    const std::optional<Decimal>& getEntryFee() const { return entryFee; }
    void setEntryFee(std::optional<Decimal> v) { entryFee = std::move(v); }
    const std::optional<std::string>& getEntryCouponDesc() const { return entryCouponDesc; }
    void setEntryCouponDesc(std::optional<std::string> v) { entryCouponDesc = std::move(v); }
    bool isCouponPaysEntry() const { return couponPaysEntry; }
    void setCouponPaysEntry(bool v) { couponPaysEntry = v; }
    bool isEntryByCouponOnly() const { return entryByCouponOnly; }
    void setEntryByCouponOnly(bool v) { entryByCouponOnly = v; }
    bool isEligibilityCouponSet() const { return eligibilityCouponSet; }
    void setEligibilityCouponSet(bool v) { eligibilityCouponSet = v; }
    bool isUseEligibilityAsEntryCoupon() const { return useEligibilityAsEntryCoupon; }
    void setUseEligibilityAsEntryCoupon(bool v) { useEligibilityAsEntryCoupon = v; }
    bool isNoDeregister() const { return noDeregister; }
    void setNoDeregister(bool v) { noDeregister = v; }
    const std::optional<std::string>& getGameLimitType() const { return gameLimitType; }
    void setGameLimitType(std::optional<std::string> v) { gameLimitType = std::move(v); }
    bool isPrivateGame() const { return privateGame; }
    void setPrivateGame(bool v) { privateGame = v; }
    bool isPasswordRequired() const { return passwordRequired; }
    void setPasswordRequired(bool v) { passwordRequired = v; }
    int32_t getNumRegistered() const { return numRegistered; }
    void setNumRegistered(int32_t v) { numRegistered = v; }
    int32_t getNumPlayers() const { return numPlayers; }
    void setNumPlayers(int32_t v) { numPlayers = v; }
    int32_t getNumReserved() const { return numReserved; }
    void setNumReserved(int32_t v) { numReserved = v; }
    int32_t getMinPlayers() const { return minPlayers; }
    void setMinPlayers(int32_t v) { minPlayers = v; }
    int32_t getMaxPlayers() const { return maxPlayers; }
    void setMaxPlayers(int32_t v) { maxPlayers = v; }
    int32_t getMaxReserved() const { return maxReserved; }
    void setMaxReserved(int32_t v) { maxReserved = v; }
    const std::optional<std::string>& getTournamentStatus() const { return tournamentStatus; }
    void setTournamentStatus(std::optional<std::string> v) { tournamentStatus = std::move(v); }
    const std::optional<std::string>& getPrizeList() const { return prizeList; }
    // Replaces the raw text; the next getPrizes call parses the new one.
    void setPrizeList(std::optional<std::string> v) { prizeList = std::move(v); }
    const std::optional<Decimal>& getPrizePool() const { return prizePool; }
    void setPrizePool(std::optional<Decimal> v) { prizePool = std::move(v); }
    const std::optional<DateUtils::Date>& getRegistrationStartTime() const { return registrationStartTime; }
    void setRegistrationStartTime(std::optional<DateUtils::Date> v) { registrationStartTime = std::move(v); }
    const std::optional<DateUtils::Date>& getRegistrationStopTime() const { return registrationStopTime; }
    void setRegistrationStopTime(std::optional<DateUtils::Date> v) { registrationStopTime = std::move(v); }
    const std::optional<DateUtils::Date>& getStartTime() const { return startTime; }
    void setStartTime(std::optional<DateUtils::Date> v) { startTime = std::move(v); }
    const std::optional<std::string>& getCurrentLevelDesc() const { return currentLevelDesc; }
    void setCurrentLevelDesc(std::optional<std::string> v) { currentLevelDesc = std::move(v); }
    const std::optional<std::string>& getNextLevelDesc() const { return nextLevelDesc; }
    void setNextLevelDesc(std::optional<std::string> v) { nextLevelDesc = std::move(v); }
    const std::optional<DateUtils::Date>& getNextLevelStartTime() const { return nextLevelStartTime; }
    void setNextLevelStartTime(std::optional<DateUtils::Date> v) { nextLevelStartTime = std::move(v); }
    const std::optional<DateUtils::Date>& getNextBreakStartTime() const { return nextBreakStartTime; }
    void setNextBreakStartTime(std::optional<DateUtils::Date> v) { nextBreakStartTime = std::move(v); }
    const std::optional<DateUtils::Date>& getCurrentBreakStopTime() const { return currentBreakStopTime; }
    void setCurrentBreakStopTime(std::optional<DateUtils::Date> v) { currentBreakStopTime = std::move(v); }
    int32_t getAddons() const { return addons; }
    void setAddons(int32_t v) { addons = v; }
    const std::optional<Decimal>& getAddonChips() const { return addonChips; }
    void setAddonChips(std::optional<Decimal> v) { addonChips = std::move(v); }
    const std::optional<Decimal>& getAddonAmount() const { return addonAmount; }
    void setAddonAmount(std::optional<Decimal> v) { addonAmount = std::move(v); }
    int32_t getRebuys() const { return rebuys; }
    void setRebuys(int32_t v) { rebuys = v; }
    const std::optional<Decimal>& getRebuyChips() const { return rebuyChips; }
    void setRebuyChips(std::optional<Decimal> v) { rebuyChips = std::move(v); }
    const std::optional<Decimal>& getRebuyAmount() const { return rebuyAmount; }
    void setRebuyAmount(std::optional<Decimal> v) { rebuyAmount = std::move(v); }
    int32_t getAddonCount() const { return addonCount; }
    void setAddonCount(int32_t v) { addonCount = v; }
    int32_t getRebuyCount() const { return rebuyCount; }
    void setRebuyCount(int32_t v) { rebuyCount = v; }
    const std::optional<std::string>& getListType() const { return listType; }
    void setListType(std::optional<std::string> v) { listType = std::move(v); }
    bool isRegistrationRequired() const { return registrationRequired; }
    void setRegistrationRequired(bool v) { registrationRequired = v; }
    const std::optional<std::string>& getGameState() const { return gameState; }
    void setGameState(std::optional<std::string> v) { gameState = std::move(v); }
    const std::optional<std::string>& getLevelIncrement() const { return levelIncrement; }
    void setLevelIncrement(std::optional<std::string> v) { levelIncrement = std::move(v); }
    int32_t getLevelId() const { return levelId; }
    void setLevelId(int32_t v) { levelId = v; }
    const std::optional<Decimal>& getCompPointCriteria() const { return compPointCriteria; }
    void setCompPointCriteria(std::optional<Decimal> v) { compPointCriteria = std::move(v); }
    int64_t getRegisterDelay() const { return registerDelay; }
    void setRegisterDelay(int64_t v) { registerDelay = v; }
    const std::optional<std::string>& getHandsUntilNextLevel() const { return handsUntilNextLevel; }
    void setHandsUntilNextLevel(std::optional<std::string> v) { handsUntilNextLevel = std::move(v); }
    int32_t getBreakLength() const { return breakLength; }
    void setBreakLength(int32_t v) { breakLength = v; }
    int32_t getBreakFrequency() const { return breakFrequency; }
    void setBreakFrequency(int32_t v) { breakFrequency = v; }

    // Set by the listing reader, each in its natural order.
    std::vector<TournamentMTListData> tables;
    // Players still in the tournament. The window numbers them 1, 2, 3 in this order, so the order
    // is visible to the user.
    std::vector<TournamentPlayerOrResultListData> players;
    // Players with a finishing position. The window lists them below the players above, with
    // positionFinished in place of the running number.
    std::vector<TournamentPlayerOrResultListData> results;

private:
    // The window compares this with the instance id it was opened for, and shows it in the title
    // before the game number.
    int64_t id = 0;
    int32_t gameServerID = 0;
    // Together with id and gameServerID it tells the window whether a record belongs to the
    // tournament on show.
    int64_t gameNumber = 0;
    int32_t gameTypeID = 0;
    // The window looks the table type up with this id and ignores a type that is unknown or is not
    // a tournament type.
    int32_t tableGameTypeId = 0;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<Decimal> buyIn;
    std::optional<Decimal> entryFee;
    // Goes with the four coupon flags below into the text of both the buy-in and the entry fee.
    std::optional<std::string> entryCouponDesc;
    bool couponPaysEntry = false;
    bool entryByCouponOnly = false;
    bool eligibilityCouponSet = false;
    bool useEligibilityAsEntryCoupon = false;
    bool noDeregister = false;
    // The window gives "N" and "P" labels of their own; any other text, or none, takes a third
    // label.
    std::optional<std::string> gameLimitType;
    bool privateGame = false;
    // When true, registering asks for a password first and stops if none is given.
    bool passwordRequired = false;
    // The tournament counts as full once this reaches maxPlayers, for example 9 registered with a
    // maximum of 9.
    int32_t numRegistered = 0;
    // Shown as the players remaining, apart from numRegistered.
    int32_t numPlayers = 0;
    int32_t numReserved = 0;
    int32_t minPlayers = 0;
    // Zero or less is shown as an empty field, as it is for minPlayers.
    int32_t maxPlayers = 0;
    // Adds to the places still to fill before a start without a fixed time: 9 players plus 1
    // reserved less 4 registered leaves 6. It plays no part in the test for a full tournament.
    int32_t maxReserved = 0;
    // Registration counts as open when both this and gameState read "Registering"; one of them is
    // not enough.
    std::optional<std::string> tournamentStatus;
    // Kept exactly as listed, with its "#" and "^" separators; getPrizes does the splitting.
    std::optional<std::string> prizeList;
    std::optional<Decimal> prizePool;
    std::optional<DateUtils::Date> registrationStartTime;
    std::optional<DateUtils::Date> registrationStopTime;
    std::optional<DateUtils::Date> startTime;
    // May be a status key or plain text: the window looks it up and shows the text itself when the
    // key is unknown.
    std::optional<std::string> currentLevelDesc;
    std::optional<std::string> nextLevelDesc;
    // Takes precedence over handsUntilNextLevel, which is shown when there is no time here.
    std::optional<DateUtils::Date> nextLevelStartTime;
    std::optional<DateUtils::Date> nextBreakStartTime;
    std::optional<DateUtils::Date> currentBreakStopTime;
    // Zero means none are allowed, a negative number is shown as a fixed text, and a positive one
    // is the number allowed. The same reading applies to rebuys.
    int32_t addons = 0;
    // Without chips the window leaves out the whole bracket of chips and price.
    std::optional<Decimal> addonChips;
    // With chips but no amount here the price is shown as $0.
    std::optional<Decimal> addonAmount;
    int32_t rebuys = 0;
    std::optional<Decimal> rebuyChips;
    std::optional<Decimal> rebuyAmount;
    // The number taken so far, shown separately from the allowance in addons.
    int32_t addonCount = 0;
    int32_t rebuyCount = 0;
    std::optional<std::string> listType;
    // False makes the window treat the tournament as a sit-and-go, which hides the registration
    // and start times.
    bool registrationRequired = false;
    // "In Progress" is the text that makes the window treat the tournament as playing.
    std::optional<std::string> gameState;
    // Text, because it carries a unit: the words "Hands" and "Minutes" in it are put into the
    // user's language for display.
    std::optional<std::string> levelIncrement;
    int32_t levelId = 0;
    // None is shown as 0, not as an empty field.
    std::optional<Decimal> compPointCriteria;
    // The window uses just the sign: above zero, the registration request is sent with its delay
    // flag set.
    int64_t registerDelay = 0;
    std::optional<std::string> handsUntilNextLevel;
    int32_t breakLength = 0;
    int32_t breakFrequency = 0;
};

}  // namespace gaming::client

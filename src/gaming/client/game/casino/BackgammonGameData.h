/*
 * Holds the settings of a backgammon match as plain values, filled through the setters and read
 * back through the getters. The setters store what they are given without comparing one setting
 * with another, so a caller that needs the stake and limit to agree has to check that itself.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// A private backgammon match to create: the stake per point and its limit,
// the match length and the rules the player chose.
class BackgammonGameData : public ClientGameData {
public:
    using Amount = std::optional<Decimal>;
    using Text = std::optional<std::string>;

    // A new record has no stake, limit or password, a length of 0 and each rule switched off, so a
    // caller sets only what differs.
    BackgammonGameData() = default;

    // The reference points into this record: it shows later changes and is valid only while the
    // record exists.
    const Amount& getStake() const { return stake; }
    const Amount& getLimit() const { return limit; }
    int32_t getMaxLength() const { return maxLength; }
    const Text& getPassword() const { return password; }
    bool isDoublingAllowed() const { return doublingAllowed; }
    bool isJacobyRuleEnabled() const { return jacobyRuleEnabled; }
    bool isCrawfordRuleEnabled() const { return crawfordRuleEnabled; }
    bool isBeaversAllowed() const { return beaversAllowed; }
    bool isAutomaticDoublesEnabled() const { return automaticDoublesEnabled; }

    // Passing an empty optional removes a stake set earlier.
    void setStake(Amount value) { stake = std::move(value); }
    void setLimit(Amount value) { limit = std::move(value); }
    void setMaxLength(int32_t value) { maxLength = value; }
    void setPassword(Text value) { password = std::move(value); }
    void setDoublingAllowed(bool on) { doublingAllowed = on; }
    void setJacobyRuleEnabled(bool on) { jacobyRuleEnabled = on; }
    void setCrawfordRuleEnabled(bool on) { crawfordRuleEnabled = on; }
    void setBeaversAllowed(bool on) { beaversAllowed = on; }
    void setAutomaticDoublesEnabled(bool on) { automaticDoublesEnabled = on; }

private:
    Amount stake;
    Amount limit;
    int32_t maxLength = 0;  // points; 0: no match length
    Text password;
    bool doublingAllowed = false;
    bool jacobyRuleEnabled = false;
    bool crawfordRuleEnabled = false;
    bool beaversAllowed = false;
    bool automaticDoublesEnabled = false;
};

}  // namespace gaming::client

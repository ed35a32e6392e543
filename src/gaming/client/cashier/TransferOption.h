#pragma once

#include <optional>
#include <string>

namespace gaming::client {

class Argument;

// The limits of a transfer to another player, in whole currency units.
class TransferOption {
public:
    const std::optional<std::string>& getMinTransfer() const { return minTransfer; }
    const std::optional<std::string>& getMaxTransfer() const { return maxTransfer; }
    void setMinTransfer(std::optional<std::string> v) { minTransfer = std::move(v); }
    void setMaxTransfer(std::optional<std::string> v) { maxTransfer = std::move(v); }

    // Takes both limits from a TRANSFER_OPTION argument (minimum in value 1,
    // maximum in value 2), each kept as its whole-number part. A limit that is
    // missing leaves the stored one unchanged.
    void update(const Argument& argument);

    // "250.75" gives "250"; a text that is no amount is kept as written.
    static std::string wholeUnits(const std::string& amount);

private:
    std::optional<std::string> minTransfer;
    std::optional<std::string> maxTransfer;
};

}  // namespace gaming::client

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

class Argument;

// A deposit or withdrawal method the site offers, with its limits as the
// credit service wrote them.
class CasinoPaymentOption {
public:
    static constexpr int32_t DEPOSIT_OPTION = 1;
    static constexpr int32_t WITHDRAW_OPTION = 2;

    CasinoPaymentOption(std::optional<std::string> paymentTypeId, int32_t optionType,
                        std::optional<std::string> minTransaction, std::optional<std::string> maxTransaction,
                        std::optional<std::string> wireTransferDesc)
        : paymentTypeId(std::move(paymentTypeId)),
          optionType(optionType),
          minTransaction(std::move(minTransaction)),
          maxTransaction(std::move(maxTransaction)),
          wireTransferDesc(std::move(wireTransferDesc)) {}

    // One PAYMENT_OPTION argument of a deposit or withdrawal options answer:
    // type id, minimum, maximum and description in values 1 to 4.
    static CasinoPaymentOption fromArgument(const Argument& argument, int32_t optionType);

    const std::optional<std::string>& getPaymentTypeId() const { return paymentTypeId; }
    int32_t getOptionType() const { return optionType; }
    const std::optional<std::string>& getMinTransaction() const { return minTransaction; }
    const std::optional<std::string>& getMaxTransaction() const { return maxTransaction; }
    const std::optional<std::string>& getWireTransferDesc() const { return wireTransferDesc; }

private:
    std::optional<std::string> paymentTypeId;
    int32_t optionType;
    std::optional<std::string> minTransaction;
    std::optional<std::string> maxTransaction;
    std::optional<std::string> wireTransferDesc;
};

}  // namespace gaming::client

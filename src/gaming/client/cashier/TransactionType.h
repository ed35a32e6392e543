#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// The kind of a transaction in the history, by the credit service's key text.
class TransactionType {
public:
    static const TransactionType DEPOSIT;
    static const TransactionType WITHDRAW;
    static const TransactionType MANUAL_ADJUSTMENT_CREDIT;
    static const TransactionType MANUAL_ADJUSTMENT_DEBIT;
    static const TransactionType COMP_POINT_CONVERSION;
    static const TransactionType COUPON_AWARDED;
    static const TransactionType CHARGE_BACK;
    static const TransactionType TRANSFER;
    static const TransactionType TRANSFER_CREDIT;

    // The constant with exactly that key, or null.
    static const TransactionType* fromKey(std::string_view key);
    static const std::vector<const TransactionType*>& values();

    std::string getKey() const { return std::string(key); }
    std::string getName() const;
    std::string toString() const { return getName(); }

private:
    constexpr TransactionType(const char* key, const char* nameKey) : key(key), nameKey(nameKey) {}

    const char* key;
    const char* nameKey;
};

}  // namespace gaming::client

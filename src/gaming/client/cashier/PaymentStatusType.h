#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// The status of a transaction in the history, by the credit service's key text.
class PaymentStatusType {
public:
    static const PaymentStatusType APPROVED;
    static const PaymentStatusType DENIED;
    static const PaymentStatusType PENDING;
    static const PaymentStatusType SUBMITTED;
    static const PaymentStatusType ERROR;
    static const PaymentStatusType CANCELLED;
    static const PaymentStatusType AUTHORIZED;
    static const PaymentStatusType MANUAL_APPROVAL_REQUIRED;
    static const PaymentStatusType COMPLETED_APPROVED;
    static const PaymentStatusType COMPLETED_DENIED;
    static const PaymentStatusType FRAUDULENT;

    // The constant with exactly that key, or null.
    static const PaymentStatusType* fromKey(std::string_view key);
    static const std::vector<const PaymentStatusType*>& values();

    std::string getKey() const { return std::string(key); }
    std::string getName() const;
    std::string toString() const { return getName(); }

private:
    constexpr PaymentStatusType(const char* key, const char* nameKey) : key(key), nameKey(nameKey) {}

    const char* key;
    const char* nameKey;
};

}  // namespace gaming::client

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gaming::client {

// A payment method the site knows, by its id on the wire. The display name is
// the language text of the method's name key.
class PaymentType {
public:
    static const PaymentType WIRE_TRANSFER;
    static const PaymentType NET_TELLER;
    static const PaymentType CREDIT_CARD;
    static const PaymentType FIRE_PAY;
    static const PaymentType NET_TELLER_INSTACASH;
    static const PaymentType BANK_DRAFT;
    static const PaymentType CITADEL_ECHECKS;
    static const PaymentType CLICK_TO_PAY;
    static const PaymentType MY_CITADEL;
    static const PaymentType MPCOM;
    static const PaymentType NEXUM_INSTANT_CHECKS;
    static const PaymentType MONEY_BOOKERS;
    static const PaymentType CHECK_BY_FEDEX;
    static const PaymentType ECO_CARD;
    static const PaymentType SOLIDPAY;
    static const PaymentType EPASSPORTE;
    static const PaymentType EWALLETXPRESS;
    static const PaymentType PIN_DEBIT;
    static const PaymentType FONELINX;
    static const PaymentType ALLIED_WALLET;
    static const PaymentType USE_MY_WALLET;
    static const PaymentType BALTIC_BILL;
    static const PaymentType EXPRESS_TRANSFER;
    static const PaymentType ACH_SECUR;

    // The constant with that id, or null.
    static const PaymentType* fromKey(int32_t id);
    // Every constant, by increasing id.
    static const std::vector<const PaymentType*>& values();

    int32_t getRealKey() const { return realKey; }
    int32_t getKey() const { return realKey; }
    const char* getNameKey() const { return nameKey; }
    // The display name.
    std::string getName() const;
    std::string toString() const { return getName(); }

    bool operator==(const PaymentType& other) const { return realKey == other.realKey; }

private:
    constexpr PaymentType(int32_t id, const char* nameKey) : realKey(id), nameKey(nameKey) {}

    int32_t realKey;
    const char* nameKey;
};

}  // namespace gaming::client

#pragma once

#include <optional>
#include <string>

namespace gaming::client {

class Argument;
class PaymentType;

// One payment option the player has stored with the site. Which detail
// fields are filled depends on the option's payment type.
class UserPaymentOption {
public:
    using Text = std::optional<std::string>;

    UserPaymentOption(const PaymentType* paymentType, Text paymentOptionId, Text accountId,
                      Text bankAccountId, Text wireTransferName, Text wireTransferDesc, Text creditCardNumber,
                      Text creditCardExpiryMonth, Text creditCardExpiryYear, Text emailAddress,
                      Text transitNumber, Text accountNumber, Text cardNumber, Text username,
                      Text ewalletxpressUsername);

    // One PAYMENT_OPTION argument of the player's payment options answer: the
    // option id in value 1, the type id in value 2, the details in values 3 to
    // 5 as the type places them. An unknown type keeps no details.
    static UserPaymentOption fromArgument(const Argument& argument);

    const PaymentType* getPaymentType() const { return paymentType; }
    const Text& getPaymentOptionId() const { return paymentOptionId; }
    const Text& getAccountId() const { return accountId; }
    const Text& getBankAccountId() const { return bankAccountId; }
    const Text& getWireTransferName() const { return wireTransferName; }
    const Text& getWireTransferDesc() const { return wireTransferDesc; }
    const Text& getCreditCardNumber() const { return creditCardNumber; }
    const Text& getCreditCardExpiryMonth() const { return creditCardExpiryMonth; }
    const Text& getCreditCardExpiryYear() const { return creditCardExpiryYear; }
    const Text& getEmailAddress() const { return emailAddress; }
    const Text& getTransitNumber() const { return transitNumber; }
    const Text& getAccountNumber() const { return accountNumber; }
    const Text& getCardNumber() const { return cardNumber; }
    const Text& getUsername() const { return username; }
    const Text& getEwalletxpressUsername() const { return ewalletxpressUsername; }

private:
    const PaymentType* paymentType;
    Text paymentOptionId;
    Text accountId;
    Text bankAccountId;
    Text wireTransferName;
    Text wireTransferDesc;
    Text creditCardNumber;
    Text creditCardExpiryMonth;
    Text creditCardExpiryYear;
    Text emailAddress;
    Text transitNumber;
    Text accountNumber;
    Text cardNumber;
    Text username;
    Text ewalletxpressUsername;
};

}  // namespace gaming::client

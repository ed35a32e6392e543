// The cashier's value types and their wire layouts, and the history listing's rows.
#include <gtest/gtest.h>

#include "gaming/client/cashier/CashierKeyData.h"
#include "gaming/client/cashier/CashierTableUtils.h"
#include "gaming/client/cashier/PaymentStatusType.h"
#include "gaming/client/cashier/PaymentType.h"
#include "gaming/client/cashier/TransactionType.h"
#include "gaming/client/cashier/TransferOption.h"
#include "gaming/client/cashier/UserPaymentOption.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Argument.h"

namespace {

using namespace gaming::client;
using Text = std::optional<std::string>;

// Slots are numbered from 1, so texts[0] becomes value 1. Each filled slot also gets the code DATA
// beside its value.
Argument values(ArgumentNameEnum name, std::vector<std::string> texts) {
    Argument a(name);
    for (size_t i = 0; i < texts.size(); ++i) {
        a.setCode(static_cast<int>(i + 1), ArgumentCodeEnum::DATA);
        a.setValue(static_cast<int>(i + 1), texts[i]);
    }
    return a;
}

// A lookup returns the address of the shared constant, so types can be compared by pointer, and
// null for an unknown id. The ids 0 and 25 lie just outside the accepted 1 and 24, so a new type
// changes the count here and perhaps the null case for 25.
TEST(PaymentTypes, AreFoundByTheirIdsOnly) {
    EXPECT_EQ(PaymentType::fromKey(23), &PaymentType::EXPRESS_TRANSFER);
    EXPECT_EQ(PaymentType::fromKey(1), &PaymentType::WIRE_TRANSFER);
    EXPECT_EQ(PaymentType::fromKey(24), &PaymentType::ACH_SECUR);
    EXPECT_EQ(PaymentType::fromKey(25), nullptr);
    EXPECT_EQ(PaymentType::fromKey(0), nullptr);
    EXPECT_EQ(PaymentType::values().size(), 24u);
    EXPECT_EQ(PaymentType::CREDIT_CARD.toString(), LanguageMgr::text("00685"));
}

TEST(TransactionKinds, AreFoundByTheirExactKeys) {
    EXPECT_EQ(TransactionType::fromKey("deposit"), &TransactionType::DEPOSIT);
    EXPECT_EQ(TransactionType::fromKey("transfer credit"), &TransactionType::TRANSFER_CREDIT);
    // Case counts: this differs from the key only in its first letter and still gives null.
    EXPECT_EQ(TransactionType::fromKey("Deposit"), nullptr);
    EXPECT_EQ(PaymentStatusType::fromKey("completed (denied)"), &PaymentStatusType::COMPLETED_DENIED);
    EXPECT_EQ(PaymentStatusType::fromKey("Pending"), nullptr);
}

TEST(TransferLimits, KeepTheWholeUnitsOfEachLimit) {
    TransferOption option;
    // Value 1 is the minimum and value 2 the maximum. The fraction is cut off, not rounded: 99.999
    // gives 99, where rounding would give 100.
    option.update(values(ArgumentNameEnum::TRANSFER_OPTION, {"250.75", "99.999"}));
    EXPECT_EQ(option.getMinTransfer(), Text("250"));
    EXPECT_EQ(option.getMaxTransfer(), Text("99"));
    // A limit that is no amount is kept as written; a missing one leaves the stored one.
    Argument partial(ArgumentNameEnum::TRANSFER_OPTION);
    partial.setValue1("lots");
    option.update(partial);
    EXPECT_EQ(option.getMinTransfer(), Text("lots"));
    EXPECT_EQ(option.getMaxTransfer(), Text("99"));
}

TEST(StoredPaymentOptions, PlaceTheirDetailsByPaymentType) {
    struct Case {
        std::string type;
        // Getters for what values 3, 4 and 5 of the answer should fill. A nullptr makes an empty
        // std::function, which tests false; v3 is called without that test, so each row must name
        // it.
        std::function<Text(const UserPaymentOption&)> v3, v4, v5;
    };
    using O = UserPaymentOption;
    const Case cases[] = {
        {"2", &O::getAccountId, nullptr, nullptr},
        {"5", &O::getAccountId, &O::getBankAccountId, nullptr},
        {"1", &O::getWireTransferName, &O::getWireTransferDesc, nullptr},
        {"6", &O::getWireTransferName, nullptr, nullptr},
        {"3", &O::getCreditCardNumber, &O::getCreditCardExpiryMonth, &O::getCreditCardExpiryYear},
        {"18", &O::getCreditCardNumber, &O::getCreditCardExpiryMonth, &O::getCreditCardExpiryYear},
        {"7", &O::getTransitNumber, &O::getAccountNumber, nullptr},
        {"24", &O::getEmailAddress, nullptr, nullptr},
        {"21", &O::getCardNumber, nullptr, nullptr},
        {"13", &O::getAccountId, nullptr, nullptr},
        {"16", &O::getUsername, nullptr, nullptr},
        {"17", &O::getEwalletxpressUsername, nullptr, nullptr},
    };
    // Each type receives the same five values: option id, type id and the details a, b and c. Type
    // 2 uses only a, so b and c must be dropped, while type 3 keeps them as expiry month and year.
    for (const Case& c : cases) {
        auto option =
            O::fromArgument(values(ArgumentNameEnum::PAYMENT_OPTION, {"77", c.type, "a", "b", "c"}));
        SCOPED_TRACE("type " + c.type);
        EXPECT_EQ(option.getPaymentOptionId(), Text("77"));
        ASSERT_NE(option.getPaymentType(), nullptr);
        EXPECT_EQ(c.v3(option), Text("a"));
        if (c.v4) {
            EXPECT_EQ(c.v4(option), Text("b"));
        }
        if (c.v5) {
            EXPECT_EQ(c.v5(option), Text("c"));
        }
        // Nothing lands anywhere else.
        int filled = 0;
        // Counting the filled fields catches a value that was also stored in a second place, which
        // the checks above would miss. A getter left out of this list escapes the count.
        for (auto get :
             {&O::getAccountId, &O::getBankAccountId, &O::getWireTransferName, &O::getWireTransferDesc,
              &O::getCreditCardNumber, &O::getCreditCardExpiryMonth, &O::getCreditCardExpiryYear,
              &O::getEmailAddress, &O::getTransitNumber, &O::getAccountNumber, &O::getCardNumber,
              &O::getUsername, &O::getEwalletxpressUsername})
            if ((option.*get)()) ++filled;
        EXPECT_EQ(filled, 1 + (c.v4 ? 1 : 0) + (c.v5 ? 1 : 0));
    }
    // A card answer of four values keeps no expiry year; express transfers and unknown types keep nothing.
    EXPECT_FALSE(O::fromArgument(values(ArgumentNameEnum::PAYMENT_OPTION, {"1", "3", "4111", "12"}))
                     .getCreditCardExpiryYear());
    // 23 is a known type whose details are not kept, 99 is an id without a type, and x is not a
    // number at all.
    for (const char* type : {"23", "99", "x"}) {
        auto option = O::fromArgument(values(ArgumentNameEnum::PAYMENT_OPTION, {"1", type, "a", "b"}));
        EXPECT_FALSE(option.getAccountId() || option.getCreditCardNumber() || option.getEmailAddress())
            << type;
    }
    EXPECT_EQ(O::fromArgument(values(ArgumentNameEnum::PAYMENT_OPTION, {"1", "99"})).getPaymentType(),
              nullptr);
}

TEST(HistoryListing, GivesOneRowPerTransactionWithItsKey) {
    // Commas part the fields and a bar ends the record; the closing bar adds no empty row.
    const auto rows = CashierTableUtils::parseCashierHistoryListing(
        std::string("8812,20240131235959,deposit,pending,,3,50.00|"));
    // The test must stop here on a wrong count, since rows[0] would read past the end of an empty
    // vector.
    ASSERT_EQ(rows.size(), 1u);
    const auto& r = rows[0];
    // The key joins id, status and type as they arrived, not the translated texts that the cells
    // show.
    EXPECT_EQ(r.key->getKey(), "8812|pending|deposit");
    EXPECT_FALSE(r.key->isSticky());
    // The cells have their own order: time, transaction type, payment type, amount, id, status,
    // description. The time 20240131235959 loses its seconds without rounding up, and payment type
    // 3 becomes the credit card text.
    const std::vector<Text> expected{"2024/01/31 23:59",
                                     LanguageMgr::text("00695"),
                                     LanguageMgr::text("00685"),
                                     "50.00",
                                     "8812",
                                     LanguageMgr::text("00704"),
                                     ""};
    EXPECT_EQ(r.cells, expected);
}

TEST(HistoryListing, ShowsWhatItCannotTranslateAsItArrived) {
    // The adjacent literals join into one text. The double bar after 5.00 leaves an empty record
    // that gives no row, so record 2 lands in rows[1].
    const auto rows = CashierTableUtils::parseCashierHistoryListing(
        std::string("1,notadate,bonus,strange,sent 10 for transfer to player "
                    "Bob,,5.00||2,20240101000000,withdraw,approved,"
                    "for check number 7,99,1.00|3,20240101000000,deposit"));
    // The short third row names no whole transaction.
    ASSERT_EQ(rows.size(), 2u);
    // An unreadable time gives a cell without a value, whereas the empty payment type of the same
    // record gives an empty string.
    EXPECT_EQ(rows[0].cells[0], std::nullopt);
    EXPECT_EQ(rows[0].cells[1], Text("bonus"));
    EXPECT_EQ(rows[0].cells[2], Text(""));
    EXPECT_EQ(rows[0].cells[5], Text("strange"));
    // Only the phrase "for transfer to player" is translated; the amount before it and the name
    // after it stay.
    EXPECT_EQ(rows[0].cells[6], Text("sent 10 " + LanguageMgr::text("00583") + " Bob"));
    EXPECT_EQ(rows[1].cells[2], Text("99"));
    EXPECT_EQ(rows[1].cells[6], Text(LanguageMgr::text("00713") + " 7"));
    EXPECT_TRUE(CashierTableUtils::parseCashierHistoryListing(std::nullopt).empty());
    EXPECT_TRUE(CashierTableUtils::parseCashierHistoryListing(std::string()).empty());
}

}  // namespace

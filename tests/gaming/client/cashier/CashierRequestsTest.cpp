// The credit requests built from the cashier movie's texts: arguments in order, and the boxes
// that refuse incomplete texts.
#include <gtest/gtest.h>

#include "gaming/client/cashier/CashierRequests.h"
#include "gaming/client/framework/Redactor.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/messaging/WireEnum.h"

namespace {

using namespace gaming::client;
using Requests = CashierRequests;

// name=value of each argument in order; a code stands in for a missing value.
std::vector<std::string> shown(const Requests::Request& r) {
    std::vector<std::string> out;
    // Only value 1 of each argument is shown, and the name is dereferenced unchecked, so each
    // argument must have one.
    for (const Argument& a : r.arguments)
        out.push_back(toString(*a.getName()) + "=" +
                      (a.getValue1()  ? *a.getValue1()
                       : a.getCode1() ? toString(*a.getCode1())
                                      : "-"));
    return out;
}

TEST(CashierRequests, DepositCarriesItsFiveFieldsInOrder) {
    auto r = Requests::deposit("system action requestDeposit 501|75.00|pw|WELCOME|078051120");
    ASSERT_EQ(r.function, FunctionNameEnum::DEPOSIT);
    // The comparison covers order and count. In the second call the three empty fields still
    // produce arguments, and shown() prints their code DATA because they hold no value.
    EXPECT_EQ(shown(r), (std::vector<std::string>{"PAYMENT_OPTION=501", "AMOUNT=75.00", "PASSWORD=pw",
                                                  "COUPON_CODE=WELCOME", "SOCIAL_SECURITY=078051120"}));
    // Absent optional fields travel without a value.
    EXPECT_EQ(shown(Requests::deposit("system action requestDeposit 501|75.00|||")),
              (std::vector<std::string>{"PAYMENT_OPTION=501", "AMOUNT=75.00", "PASSWORD=DATA",
                                        "COUPON_CODE=DATA", "SOCIAL_SECURITY=DATA"}));
}

TEST(CashierRequests, IncompleteTextsAreRefusedWithTheirBox) {
    struct Case {
        Requests::Request request;
        const char* key;
    };
    // Fields count even when empty: 501|75.00|pw is refused for having three of the five, though
    // 501|75.00||| passes. A new option has two refusals: an empty type gives 00357, a type
    // followed by too few fields gives 00371. The word undefined counts as no option id.
    const Case cases[] = {
        {Requests::deposit("system action requestDeposit |75.00|pw||"), "00357"},
        {Requests::deposit("system action requestDeposit 501||pw||"), "00357"},
        {Requests::deposit("system action requestDeposit 501|75.00|pw"), "00357"},
        {Requests::deposit("system action requestDeposit"), "00357"},
        {Requests::withdraw("system action requestWithdraw 501"), "00357"},
        {Requests::transfer("system action requestplayerTransfer RiverRat"), "00357"},
        {Requests::deletePaymentOption("system action requestDeletePaymentOption undefined"), "00019"},
        {Requests::deletePaymentOption("system action requestDeletePaymentOption "), "00019"},
        {Requests::createPaymentOption("system action requestCreatePaymentOption |a"), "00357"},
        {Requests::createPaymentOption("system action requestCreatePaymentOption 3|a|b"), "00371"},
    };
    for (const Case& c : cases) {
        // A refused request has no function, only the key of its box. The value_or turns a missing
        // key into a plain mismatch.
        EXPECT_FALSE(c.request.function);
        EXPECT_EQ(c.request.refusalKey.value_or(""), c.key);
    }
}

TEST(CashierRequests, WithdrawalAddsPasswordAndManualByItsFieldCount) {
    struct Case {
        const char* fields;
        std::vector<std::string> args;
    };
    // The fourth field is inverted: 1 gives MANUAL=FALSE and 0 gives MANUAL=TRUE. It counts only
    // when it is filled and there are exactly four fields, so a fifth field drops MANUAL but keeps
    // the password.
    const Case cases[] = {
        {"501|20.00", {"PAYMENT_OPTION=501", "AMOUNT=20.00"}},
        {"501|20.00|pw", {"PAYMENT_OPTION=501", "AMOUNT=20.00", "PASSWORD=pw"}},
        {"501|20.00|pw|1", {"PAYMENT_OPTION=501", "AMOUNT=20.00", "PASSWORD=pw", "MANUAL=FALSE"}},
        {"501|20.00|pw|0", {"PAYMENT_OPTION=501", "AMOUNT=20.00", "PASSWORD=pw", "MANUAL=TRUE"}},
        {"501|20.00|pw|", {"PAYMENT_OPTION=501", "AMOUNT=20.00", "PASSWORD=pw"}},
        {"501|20.00|pw|1|x", {"PAYMENT_OPTION=501", "AMOUNT=20.00", "PASSWORD=pw"}},
    };
    for (const Case& c : cases) {
        auto r = Requests::withdraw(std::string("system action requestWithdraw ") + c.fields);
        EXPECT_EQ(r.function, FunctionNameEnum::WITHDRAW);
        EXPECT_EQ(shown(r), c.args) << c.fields;
    }
}

TEST(CashierRequests, TransferNamesTheReceiverAndTheDescriptionWhenGiven) {
    EXPECT_EQ(shown(Requests::transfer("system action requestplayerTransfer RiverRat|15.00|thanks")),
              (std::vector<std::string>{"NICK_NAME=RiverRat", "AMOUNT=15.00", "DESCRIPTION=thanks"}));
    // Without a third field the DESCRIPTION argument is left out altogether, unlike the deposit's
    // empty fields, which still travel with a code.
    EXPECT_EQ(shown(Requests::transfer("system action requestplayerTransfer RiverRat|15.00")),
              (std::vector<std::string>{"NICK_NAME=RiverRat", "AMOUNT=15.00"}));
}

TEST(CashierRequests, NewPaymentOptionSendsEachPresentFieldAsItsArgument) {
    std::string fields = "3";
    // Adds fields 1 to 28 after the type, all empty but 5, 18 and 28. Empty fields send no
    // argument here, so 29 fields shrink to four arguments.
    for (int k = 1; k < 29; ++k)
        fields += "|" + (k == 5    ? std::string("4111111111111111")
                         : k == 18 ? "078051120"
                         : k == 28 ? "bank"
                                   : "");
    auto r = Requests::createPaymentOption("system action requestCreatePaymentOption " + fields);
    ASSERT_EQ(r.function, FunctionNameEnum::CREATE_USER_PAYMENT_OPTION);
    EXPECT_EQ(shown(r),
              (std::vector<std::string>{"PAYMENT_TYPE_ID=3", "CREDIT_CARD_NUMBER=4111111111111111",
                                        "SOCIAL_SECURITY=078051120", "EWALLETXPRESS_BANK_ACCOUNT=bank"}));
    EXPECT_EQ(shown(Requests::deletePaymentOption("system action requestDeletePaymentOption 501")),
              std::vector<std::string>{"PAYMENT_OPTION=501"});
}

// A new option's account details are hidden in the trace of its request exactly as the same details
// are hidden in the trace of the answer that lists the option (PAYMENT_OPTION values past the type):
// for each payment type, the fields of the text that hold its details.
TEST(CashierRequests, ANewOptionsAccountDetailsAreHiddenInItsTraceAsInTheAnswers) {
    struct Case {
        int type;
        // Indexes into the request's text, in the order in which the answer holds the same
        // details: for type 3, fields 5, 6 and 7 match values 3, 4 and 5.
        std::vector<size_t> detailFields;
    };
    const Case cases[] = {
        {1, {3, 4}},     // wire transfer: name, description
        {2, {1}},        // account id
        {3, {5, 6, 7}},  // credit card: number, expiry month and year
        {5, {1, 2}},     // account id, bank account id
        {6, {3}},        // bank draft: name
        {7, {21, 22}},   // e-checks: transit and account number
        {8, {24}},       // e-mail address
        {10, {25}},      // card number
        {13, {1}},       // account id
        {16, {26}},      // user name
        {17, {27}},      // e-wallet user name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Fields not set below stay empty, so the request carries only the type and the details
        // under test.
        std::vector<std::string> fields(CashierRequests::PAYMENT_OPTION_FIELDS);
        fields[0] = std::to_string(c.type);
        std::vector<std::string> details;
        for (size_t k : c.detailFields) {
            // The index makes each marker distinct, so a failure tells which field was left
            // readable: type 5 uses Detail1x and Detail2x.
            fields[k] = "Detail" + std::to_string(k) + "x";
            details.push_back(fields[k]);
        }
        std::string text = CashierRequests::CREATE_OPTION_PREFIX;
        // A bar goes before each field but the first, so empty fields keep their places and the
        // full field count is reached.
        for (size_t k = 0; k < fields.size(); ++k) text += (k ? "|" : "") + fields[k];
        auto r = Requests::createPaymentOption(text);
        // The test must stop here on a refusal, since r.function is dereferenced next.
        ASSERT_EQ(r.function, FunctionNameEnum::CREATE_USER_PAYMENT_OPTION);
        auto request = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::CREDIT, *r.function);
        request->getFunction()->getArgument() = r.arguments;

        auto answer = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CREDIT,
                                      FunctionNameEnum::GET_USER_PAYMENT_OPTIONS);
        Argument option(ArgumentNameEnum::PAYMENT_OPTION);
        option.setValue(1, "501");
        option.setValue(2, std::to_string(c.type));
        // Values 1 and 2 hold the option id and the type, so the details start at value 3: d = 2
        // goes to value 5.
        for (size_t d = 0; d < details.size(); ++d) option.setValue(static_cast<int>(d) + 3, details[d]);
        answer->getFunction()->getArgument().push_back(option);

        // Both traces must pass the same checks. The type is value 1 of its own argument in the
        // request but value 2 in the answer, so type 3 is sought as "value1=3 " or "value2=3 ".
        // The closing space keeps type 1 from matching 10.
        for (const auto& trace :
             {Redactor::redact(request->toString()), Redactor::redact(answer->toString())}) {
            // The search covers the whole trace, so a detail fails the test even when it shows up
            // under another argument.
            for (const auto& d : details) EXPECT_EQ(trace.find(d), std::string::npos) << trace;
            // The option's type stays readable.
            EXPECT_NE(
                trace.find("value" +
                           std::string(trace.find("PAYMENT_TYPE_ID") != std::string::npos ? "1=" : "2=") +
                           std::to_string(c.type) + " "),
                std::string::npos)
                << trace;
        }
    }
}

}  // namespace

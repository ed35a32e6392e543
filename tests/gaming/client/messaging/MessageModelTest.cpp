/*
 * Checks the message records as plain values, without any connection: what a new one holds, how
 * the numbered code and value pairs of an argument behave, and how message, function and argument
 * nest and print. Absent parts are told apart from zero numbers throughout.
 */
#include <gtest/gtest.h>

#include "gaming/client/messaging/Message.h"

using namespace gaming::client;

TEST(MessageModel, NewRecordsAreEmpty) {
    Message m;
    EXPECT_FALSE(m.getType());
    EXPECT_FALSE(m.getService());
    EXPECT_EQ(m.getFunction(), nullptr);
    EXPECT_EQ(m.getId() + m.getClientId() + m.getRouterId() + m.getServerId(), 0);
    EXPECT_EQ(m.getInstanceId() + m.getSessionId() + m.getRequestTime(), 0);

    Function f;
    EXPECT_FALSE(f.getName());
    EXPECT_TRUE(f.getArgument().empty());

    Argument a;
    EXPECT_FALSE(a.getName());
    for (int k = 1; k <= 7; ++k) {
        EXPECT_FALSE(a.getCode(k));
        EXPECT_FALSE(a.getValue(k));
    }
}

TEST(MessageModel, PairsAreIndependentAndOutOfRangeIsHarmless) {
    Argument a(ArgumentNameEnum::AMOUNT);
    a.setCode3(ArgumentCodeEnum::DATA);
    a.setValue7("x");
    // Pairs are numbered 1 to 7, so 0 and 8 lie just outside on either side. Writing there is
    // ignored, and reading gives an empty result.
    a.setCode(0, ArgumentCodeEnum::DATA);
    a.setValue(8, "y");
    EXPECT_EQ(a.getCode3(), ArgumentCodeEnum::DATA);
    EXPECT_EQ(a.getValue7(), "x");
    EXPECT_FALSE(a.getCode1());
    EXPECT_FALSE(a.getCode(0));
    EXPECT_FALSE(a.getValue(8));
}

TEST(MessageModel, FunctionListIsAppendedInPlace) {
    Message m;
    m.setFunction(Function(FunctionNameEnum::LOGIN_USER));
    // The list comes back by reference, so both appends land in the message's own function; with a
    // copy the size below would be 0.
    m.getFunction()->getArgument().push_back(Argument::data(ArgumentNameEnum::USER_NAME, "bob"));
    m.getFunction()->getArgument().push_back(Argument::flag(ArgumentNameEnum::AUTO_PLAY, false));
    ASSERT_EQ(m.getFunction()->getArgument().size(), 2u);
    EXPECT_EQ(m.getFunction()->getArgument()[0].getCode1(), ArgumentCodeEnum::DATA);
    EXPECT_EQ(m.getFunction()->getArgument()[1].getCode1(), ArgumentCodeEnum::FALSE);
    // A flag is carried by its code alone, while data has the code DATA and its text in the value.
    EXPECT_FALSE(m.getFunction()->getArgument()[1].getValue1());
}

TEST(MessageModel, LogForms) {
    Message m;
    // Missing type, service and function print as null, numbers as 0.
    EXPECT_EQ(m.toString(),
              "<message type=null service=null routerId=0 serverId=0 instanceId=0 sessionId=0 id=0 "
              "clientId=0 requestTime=0>null</message>");
    m.setType(MessageTypeEnum::RESPONSE);
    m.setService(ServiceEnum::CLIENT);
    m.setRouterId(1);
    m.setServerId(2);
    m.setInstanceId(3);
    m.setSessionId(4);
    m.setId(-5);
    m.setClientId(6);
    m.setRequestTime(7);
    m.setFunction(Function(FunctionNameEnum::CHECK));
    // A function without arguments closes itself.
    EXPECT_EQ(m.toString(),
              "<message type=RESPONSE service=CLIENT routerId=1 serverId=2 instanceId=3 sessionId=4 "
              "id=-5 clientId=6 requestTime=7><function name=CHECK/></message>");

    Argument a(ArgumentNameEnum::RESULT);
    a.setCode1(ArgumentCodeEnum::SUCCESS);
    // Code 1 and value 2 belong to different pairs. The text still shows all seven pairs, with
    // null for each half that is not set.
    a.setValue2("v");
    m.getFunction()->getArgument().push_back(a);
    EXPECT_EQ(m.getFunction()->toString(),
              "<function name=CHECK><argument name=RESULT code1=SUCCESS value1=null code2=null value2=v "
              "code3=null value3=null code4=null value4=null code5=null value5=null code6=null "
              "value6=null code7=null value7=null /></function>");
}

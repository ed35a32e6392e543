#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"

namespace tabletest {

// The router's answer to a watching join of a six-seat no-limit poker table: the table's opening
// message. Callers add the arguments of their own table.
inline std::shared_ptr<gaming::client::Message> watchAnswer(int64_t instance, int32_t server,
                                                            int64_t requestTime, const std::string& name) {
    using namespace gaming::client;
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::JOIN_GAME);
    m->setInstanceId(instance);
    m->setServerId(server);
    m->setRequestTime(requestTime);
    auto& args = m->getFunction()->getArgument();
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    args.push_back(result);
    Argument event(ArgumentNameEnum::EVENT);
    event.setCode1(ArgumentCodeEnum::JOIN_GAME);
    event.setCode(2, ArgumentCodeEnum::DATA);
    event.setValue(2, "-1");
    args.push_back(event);
    args.push_back(Argument::data(ArgumentNameEnum::GAME_NAME, name));
    args.push_back(Argument::data(ArgumentNameEnum::GAME_LIMIT_TYPE, "N"));
    args.push_back(Argument::data(ArgumentNameEnum::MAX_PLAYERS, "6"));
    return m;
}

}  // namespace tabletest

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/MessageTypeEnum.h"
#include "gaming/client/messaging/ServiceEnum.h"

namespace gaming::client {

// One router message: the header and one function. Created with every number 0 and type,
// service and function absent. routerId, clientId and requestTime are filled from received
// messages and never written by the client.
class Message {
public:
    Message() = default;

    int32_t getClientId() const { return clientId; }
    // The function, or null when the message has none.
    Function* getFunction() { return function ? &*function : nullptr; }
    const Function* getFunction() const { return function ? &*function : nullptr; }
    int32_t getId() const { return id; }
    int64_t getInstanceId() const { return instanceId; }
    int64_t getRequestTime() const { return requestTime; }
    int32_t getRouterId() const { return routerId; }
    int32_t getServerId() const { return serverId; }
    const std::optional<ServiceEnum>& getService() const { return service; }
    int64_t getSessionId() const { return sessionId; }
    const std::optional<MessageTypeEnum>& getType() const { return type; }

    void setClientId(int32_t v) { clientId = v; }
    void setFunction(std::optional<Function> f) { function = std::move(f); }
    void setId(int32_t v) { id = v; }
    void setInstanceId(int64_t v) { instanceId = v; }
    void setRequestTime(int64_t v) { requestTime = v; }
    void setRouterId(int32_t v) { routerId = v; }
    void setServerId(int32_t v) { serverId = v; }
    void setService(std::optional<ServiceEnum> s) { service = s; }
    void setSessionId(int64_t v) { sessionId = v; }
    void setType(std::optional<MessageTypeEnum> t) { type = t; }

    // The first argument of the function with that name; null when there is none, or no function.
    const Argument* findArgument(ArgumentNameEnum name) const;
    // Copies of every argument of the function with that name, in the order they came.
    std::vector<Argument> findArguments(ArgumentNameEnum name) const;

    // The function's name, or none when there is no function or it has no name.
    std::optional<FunctionNameEnum> getFunctionName() const {
        return function ? function->getName() : std::nullopt;
    }

    // Log form, never sent: "<message type=T service=S routerId=n serverId=n instanceId=n
    // sessionId=n id=n clientId=n requestTime=n>" function "</message>"; absent parts show "null".
    // It holds argument values as they are: callers pass it through the redaction of secrets.
    std::string toString() const;

    // A message of the given type, service and function, with no arguments yet.
    static std::shared_ptr<Message> create(MessageTypeEnum type, ServiceEnum service,
                                           FunctionNameEnum function);

private:
    std::optional<MessageTypeEnum> type;
    int64_t instanceId = 0;
    int64_t sessionId = 0;
    int64_t requestTime = 0;
    std::optional<ServiceEnum> service;
    int32_t routerId = 0;
    std::optional<Function> function;
    int32_t serverId = 0;
    int32_t id = 0;
    int32_t clientId = 0;
};

}  // namespace gaming::client

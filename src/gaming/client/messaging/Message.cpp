/*
 * Renders a message as log text, looks up arguments of its function by name and builds new
 * messages. Both lookups accept a message without a function. A created message keeps its ids at 0
 * until the caller sets them.
 */
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

namespace {
// An absent enum cannot be dereferenced, so it becomes the text null; the numeric fields always
// hold a value.
template <class E>
std::string_view textOf(const std::optional<E>& m) {
    return m ? gaming::client::getValue(*m) : std::string_view("null");
}
}  // namespace

std::string Message::toString() const {
    std::string s = "<message type=";
    s += textOf(type);
    s += " service=";
    s += textOf(service);
    s += " routerId=" + std::to_string(routerId);
    s += " serverId=" + std::to_string(serverId);
    s += " instanceId=" + std::to_string(instanceId);
    s += " sessionId=" + std::to_string(sessionId);
    s += " id=" + std::to_string(id);
    s += " clientId=" + std::to_string(clientId);
    s += " requestTime=" + std::to_string(requestTime);
    s += '>';
    s += function ? function->toString() : std::string("null");
    s += "</message>";
    return s;
}

// The result points at an argument the function holds, not at a copy: replacing the function or
// dropping the message leaves it dangling.
const Argument* Message::findArgument(ArgumentNameEnum name) const {
    if (!function) return nullptr;
    for (const Argument& argument : function->getArgument())
        if (argument.getName() == name) return &argument;
    return nullptr;
}

std::vector<Argument> Message::findArguments(ArgumentNameEnum name) const {
    std::vector<Argument> found;
    if (!function) return found;
    for (const Argument& argument : function->getArgument())
        if (argument.getName() == name) found.push_back(argument);
    return found;
}

std::shared_ptr<Message> Message::create(MessageTypeEnum type, ServiceEnum service,
                                         FunctionNameEnum function) {
    auto m = std::make_shared<Message>();
    m->setType(type);
    m->setService(service);
    m->setFunction(Function(function));
    return m;
}

}  // namespace gaming::client

#include "SandboxContacts.h"

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace sandbox {

using namespace gaming::client;

std::optional<std::vector<std::string>> SandboxContacts::answer(const Message& request) {
    const auto function = request.getFunctionName();
    if (function != FunctionNameEnum::ADD_TAG && function != FunctionNameEnum::UPDATE_TAG &&
        function != FunctionNameEnum::DELETE_TAG)
        return std::nullopt;
    auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::AUTHENTICATION, *function);
    r->setId(request.getId());
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    auto& args = r->getFunction()->getArgument();
    Argument result(ArgumentNameEnum::RESULT);
    const Argument* nick = XMLParser::getArgument(request, ArgumentNameEnum::NICK_NAME);
    const Argument* tag = XMLParser::getArgument(request, ArgumentNameEnum::TAG_ID);
    const bool complete = nick && nick->getValue1() && (function == FunctionNameEnum::DELETE_TAG || tag);
    result.setCode1(complete ? ArgumentCodeEnum::SUCCESS : ArgumentCodeEnum::FAILED);
    args.push_back(result);
    if (!complete) return std::vector<std::string>{XMLParser::marshal(*r)};
    args.push_back(Argument::data(ArgumentNameEnum::NICK_NAME, *nick->getValue1()));
    if (function != FunctionNameEnum::DELETE_TAG)
        args.push_back(Argument::data(ArgumentNameEnum::TAG_ID, tag->getValue1().value_or("")));
    if (function == FunctionNameEnum::ADD_TAG) {
        Argument online(ArgumentNameEnum::ONLINE);
        online.setCode1(ArgumentCodeEnum::FALSE);
        args.push_back(online);
    }
    return std::vector<std::string>{XMLParser::marshal(*r)};
}

}  // namespace sandbox

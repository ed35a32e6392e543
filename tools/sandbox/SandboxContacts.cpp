/*
 * Answers contact requests from fixed data and keeps no state between calls. Game-list queries go
 * through listing, which picks a text by the request's code; router messages go through answer,
 * which checks a tag request and echoes its arguments in a response. A confirmed change therefore
 * does not show up in a later listing.
 */
#include "SandboxContacts.h"

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace sandbox {

using namespace gaming::client;

std::string SandboxContacts::contacts() {
    // nickname | tag number | state | -
    return "contacts|Ann|3|X||Bob|1|X||Cora|2|O|";
}

std::string SandboxContacts::contactTables(const std::string& nickname) {
    if (nickname != SEATED_CONTACT) return "tables|0|0||||||||||||||";
    // instance, server, game type, name, limit, ante, bring-in, small blind, min bet, max bet,
    // tournament flag, buy-in, fee, private, -, -
    return "tables|1001|1|2|Harbour Lights|N|0|0|0.50|1.00|2.00|false|||O||"
           "|1004|2|2|Quiet Orchard|N|0|0|0.05|0.10|0.20|false|||P||";
}

std::optional<testsupport::GameListServer::Reply> SandboxContacts::listing(
    const testsupport::GameListServer::Request& request) {
    // Q | id | code | session | params...
    const std::vector<std::string>& f = request.fields;
    // A request of fewer than three fields gets an empty code and so ends in nullopt instead of
    // reading past the end.
    const std::string code = f.size() > 2 ? f[2] : "";
    testsupport::GameListServer::Reply r;
    if (code == "T") {
        r.data = contacts();
    } else if (code == "V" && f.size() > 4) {
        r.data = contactTables(f[4]);
    } else {
        return std::nullopt;
    }
    return r;
}

// Builds an unasked NOTIFY, so unlike answer it has no request id to copy; one USER_TAG event
// carries both the nickname and the log-in state.
std::string SandboxContacts::contactOnline(const std::string& nickname, bool online) {
    auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, FunctionNameEnum::NOTIFY);
    m->setSessionId(testsupport::TestRouter::SESSION_ID);
    Argument event(ArgumentNameEnum::EVENT);
    event.setCode1(ArgumentCodeEnum::USER_TAG);
    event.setValue1(nickname);
    event.setCode2(online ? ArgumentCodeEnum::TRUE : ArgumentCodeEnum::FALSE);
    m->getFunction()->getArgument().push_back(event);
    return XMLParser::marshal(*m);
}

std::optional<std::vector<std::string>> SandboxContacts::answer(const Message& request) {
    const auto function = request.getFunctionName();
    // An absent function name differs from all three too, so the dereference below has a value.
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
    // Each change needs a nickname with a value. The tag argument is needed except for DELETE_TAG,
    // but may lack a value, which is then echoed as empty text.
    const bool complete = nick && nick->getValue1() && (function == FunctionNameEnum::DELETE_TAG || tag);
    result.setCode1(complete ? ArgumentCodeEnum::SUCCESS : ArgumentCodeEnum::FAILED);
    args.push_back(result);
    // The FAILED result goes out alone: nick or tag may be null here, and the lines below
    // dereference them.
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

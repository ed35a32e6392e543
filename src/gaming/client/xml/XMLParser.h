#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParserException.h"

namespace gaming::client {

// Turns a Message into the XML text of a router frame and back. The writer emits one fixed
// shape; the reader is a scanner that looks only for the three tag names and the quoted
// attribute values inside them, which is the contract with the router (a general XML parser
// would reject texts the router sends and accept shapes it never does).
class XMLParser {
public:
    static constexpr char TAG_START = '<';
    static constexpr char TAG_END = '>';

    // The wire text. Fails with XMLParserException when the type, the service, the function
    // or its name, or an argument's name is absent.
    static std::string marshal(const Message& message);
    // The last message the text holds, or null when it holds no message tag. Fails with
    // XMLParserException for a wire text outside the vocabulary, a malformed number, a tag
    // without closing '>', a function tag before any message tag or an argument tag before any
    // function tag.
    static std::shared_ptr<Message> unmarshal(std::string_view text);

    // The first argument of the message's function with that name, or null. Fails with
    // XMLParserException when the message has no function.
    static const Argument* getArgument(const Message& message, ArgumentNameEnum name);
    static Argument* getArgument(Message& message, ArgumentNameEnum name);

    // Building steps, each appending to the builder.
    static void startMessage(std::string& builder, const Message& message);
    static void startFunction(std::string& builder, const Function& function);
    static void addNoArgsFunction(std::string& builder, const Function& function);
    static void addArgument(std::string& builder, const Argument& argument);
    static void endFunction(std::string& builder);
    static void endMessage(std::string& builder);
    static void addAttribute(std::string& builder, std::string_view name, int32_t value);
    static void addAttribute(std::string& builder, std::string_view name, int64_t value);
    // Writes nothing for an absent value; escapes it otherwise.
    static void addAttribute(std::string& builder, std::string_view name,
                             std::optional<std::string_view> value);

    // "&" "<" ">" "'" and the double quote replaced by their entities, the ampersand first.
    static std::string translateValueForMarshal(std::string_view value);
    static void appendEscaped(std::string& builder, std::string_view value);
    // The five entities decoded in one left-to-right pass; nothing else is decoded.
    static std::string translateValueForUnmarshal(std::string_view value);

    // Reading steps: each builds a new object from one tag's text.
    static std::shared_ptr<Message> getMessageFromTag(std::string_view tag);
    static Function getFunctionFromTag(std::string_view tag);
    static Argument getArgumentFromTag(std::string_view tag);
    // Each applies one attribute; an empty name or value does nothing.
    static void setMessageAttribute(Message& message, std::string_view name, std::string_view value);
    static void setFunctionAttribute(Function& function, std::string_view name, std::string_view value);
    static void setArgumentAttribute(Argument& argument, std::string_view name, std::string_view value);
};

}  // namespace gaming::client

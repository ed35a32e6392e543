/*
 * Tests the message parser in both directions: marshal writes a Message as XML text, and unmarshal
 * scans text back into a Message, gives null when there is no message tag and throws on bad
 * content. Messages to be written start from keepAlive and are changed from there, and the results
 * are compared as exact text or field by field after a round trip. The reading tests walk tables
 * of texts, since the scanner accepts much that is not well-formed XML. Expat serves as a second
 * reader, so that a mistake shared by writer and scanner does not cancel itself out.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gaming/client/xml/XMLParser.h"

using namespace gaming::client;

namespace {

// The two blanks after the tag name belong to the written form, and the id is written even when it
// is 0. Tests compare against this text byte for byte.
const char* const kKeepAlive =
    R"(<message  id="0" service="SYSTEM" type="REQUEST"><function name="CHECK"/></message>)";

// Sets just the parts marshal insists on: type, service and a function with a name. The id stays
// at its default of 0.
Message keepAlive() {
    Message m;
    m.setType(MessageTypeEnum::REQUEST);
    m.setService(ServiceEnum::SYSTEM);
    m.setFunction(Function(FunctionNameEnum::CHECK));
    return m;
}

// Fills all seven pairs, each with content of its own, so that swapped pairs are noticed. Codes
// are taken at positions 50, 100 and so on up to 350, and values end in the pair number: the base
// "v" gives "v1" to "v7".
Argument fullArgument(ArgumentNameEnum name, const std::string& valueBase) {
    Argument a(name);
    for (int k = 1; k <= 7; ++k) {
        a.setCode(k, memberAt<ArgumentCodeEnum>(static_cast<std::size_t>(k * 50)));
        a.setValue(k, valueBase + std::to_string(k));
    }
    return a;
}

// Codes and values may be unset, and an unset one equals only another unset one, so pairs that
// appear or vanish are found too.
void expectSameArgument(const Argument& a, const Argument& b) {
    EXPECT_EQ(a.getName(), b.getName());
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(a.getCode(k), b.getCode(k)) << k;
        EXPECT_EQ(a.getValue(k), b.getValue(k)) << k;
    }
}

// Router id, client id and request time are left out on purpose: marshal does not write them, so
// they cannot survive a round trip.
void expectSameMessage(const Message& a, const Message& b) {
    EXPECT_EQ(a.getType(), b.getType());
    EXPECT_EQ(a.getService(), b.getService());
    EXPECT_EQ(a.getId(), b.getId());
    EXPECT_EQ(a.getSessionId(), b.getSessionId());
    EXPECT_EQ(a.getServerId(), b.getServerId());
    EXPECT_EQ(a.getInstanceId(), b.getInstanceId());
    // The pointers and indexes below rely on this check and on the size check. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.getFunction() == nullptr, b.getFunction() == nullptr);
    if (!a.getFunction()) return;
    EXPECT_EQ(a.getFunction()->getName(), b.getFunction()->getName());
    ASSERT_EQ(a.getFunction()->getArgument().size(), b.getFunction()->getArgument().size());
    for (std::size_t i = 0; i < a.getFunction()->getArgument().size(); ++i)
        expectSameArgument(a.getFunction()->getArgument()[i], b.getFunction()->getArgument()[i]);
}

// What an independent XML parser sees: element names and their attributes, in order.
struct ExpatView {
    bool wellFormed = false;
    // Elements stand in the order of their opening tags. Within one element the map sorts
    // attributes by name, so their written order is not kept.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> elements;
};

// Feeds the whole text to expat in one call and collects the opening tags. On malformed text the
// elements seen before the error stay in the view, so wellFormed has to be checked first.
ExpatView parseWithExpat(const std::string& text) {
    ExpatView view;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &view);
    // Expat takes a plain function pointer, so the lambda cannot capture. The view reaches it
    // through the user data set above.
    XML_SetStartElementHandler(p, [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* v = static_cast<ExpatView*>(data);
        std::map<std::string, std::string> a;
        // Expat passes names and values alternately in one array ended by a null pointer, hence
        // the step of two.
        for (int i = 0; attrs[i]; i += 2) a[attrs[i]] = attrs[i + 1];
        v->elements.emplace_back(name, std::move(a));
    });
    // The last argument marks the text as complete, which makes an element left open an error
    // instead of a wait for more input.
    view.wellFormed = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return view;
}

}  // namespace

TEST(XMLParserWrite, KeepAliveIsTheShortestMessage) {
    std::string text = XMLParser::marshal(keepAlive());
    EXPECT_EQ(text, kKeepAlive);
    EXPECT_EQ(text.size(), 83u);
}

TEST(XMLParserWrite, HeaderWritesNonZeroIdsOnlyAndNeverTheRouterFields) {
    Message m = keepAlive();
    // Session, server and instance id are still 0 here and must not appear, while the three fields
    // set below are non-zero and must not appear either.
    m.setId(-1);
    m.setRouterId(9);
    m.setClientId(9);
    m.setRequestTime(9);
    EXPECT_EQ(XMLParser::marshal(m),
              R"(<message  id="-1" service="SYSTEM" type="REQUEST"><function name="CHECK"/></message>)");
    // One beyond 2^53 in size, so a detour through a double would change the last digit. The
    // instance id below likewise does not fit into a signed 32-bit integer.
    m.setSessionId(-9007199254740993LL);
    m.setServerId(12);
    m.setInstanceId(4000000000LL);
    EXPECT_EQ(XMLParser::marshal(m),
              R"(<message  id="-1" service="SYSTEM" type="REQUEST" sessionId="-9007199254740993" )"
              R"(serverId="12" instanceId="4000000000"><function name="CHECK"/></message>)");
}

TEST(XMLParserWrite, ArgumentsWriteSetPairsOnlyInOrder) {
    Message m = keepAlive();
    m.getFunction()->setName(FunctionNameEnum::LOGIN_USER);
    Argument a(ArgumentNameEnum::USER_NAME);
    a.setCode1(ArgumentCodeEnum::DATA);
    a.setValue1("a&b");
    // A value is written only along with its code, so this one is dropped. The gap does not end
    // the list: pair 3 is still written under its own number.
    a.setValue2("lost: pair 2 has no code");
    a.setCode3(ArgumentCodeEnum::TRUE);
    Argument bare(ArgumentNameEnum::AUTO_PLAY);
    m.getFunction()->getArgument() = {a, bare};
    EXPECT_EQ(XMLParser::marshal(m),
              R"(<message  id="0" service="SYSTEM" type="REQUEST"><function name="LOGIN_USER">)"
              R"(<argument name="USER_NAME" code1="DATA" value1="a&amp;b" code3="TRUE"/>)"
              R"(<argument name="AUTO_PLAY"/></function></message>)");

    // Reading back keeps the gap: pair 2 is wholly unset and pair 3 has not moved up.
    auto back = XMLParser::unmarshal(XMLParser::marshal(m));
    ASSERT_TRUE(back);
    const Argument& r = back->getFunction()->getArgument()[0];
    EXPECT_FALSE(r.getCode2());
    EXPECT_FALSE(r.getValue2());
    EXPECT_EQ(r.getCode3(), ArgumentCodeEnum::TRUE);
}

// Each case takes one required part from a fresh keepAlive, so the exception can only come from
// that part. An argument made without a name is enough to fail the whole message.
TEST(XMLParserWrite, MissingRequiredPartsFail) {
    struct Case {
        const char* what;
        void (*spoil)(Message&);
    } cases[] = {
        {"type", [](Message& m) { m.setType(std::nullopt); }},
        {"service", [](Message& m) { m.setService(std::nullopt); }},
        {"function", [](Message& m) { m.setFunction(std::nullopt); }},
        {"function name", [](Message& m) { m.getFunction()->setName(std::nullopt); }},
        {"argument name", [](Message& m) { m.getFunction()->getArgument().emplace_back(); }},
    };
    for (const auto& c : cases) {
        Message m = keepAlive();
        c.spoil(m);
        EXPECT_THROW(XMLParser::marshal(m), XMLParserException) << c.what;
    }
}

TEST(XMLParserEscaping, Tables) {
    // Checked in both directions, so each line must be reversible. An ampersand is escaped even
    // where the text already looks like a reference: "&lt;" becomes "&amp;lt;", or it would come
    // back as "<".
    struct Case {
        std::string plain, escaped;
    } escapes[] = {
        {"", ""},
        {"plain", "plain"},
        {"&", "&amp;"},
        {"<>'\"", "&lt;&gt;&apos;&quot;"},
        {"&lt;", "&amp;lt;"},
        {"a&&b", "a&amp;&amp;b"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& c : escapes) {
        EXPECT_EQ(XMLParser::translateValueForMarshal(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(XMLParser::translateValueForUnmarshal(c.escaped), c.plain) << c.escaped;
    }
    // Inputs for decoding alone, some of which the writer would not produce. An ampersand that
    // starts none of the five known references stays as it is: in "&&lt;" the first is kept and
    // the rest decodes, giving "&<".
    struct Decode {
        std::string in, out;
    } decodes[] = {
        {"&amp;lt;", "&lt;"},  // one pass: what a replacement produces is not decoded again
        {"&amp;amp;", "&amp;"},
        {"&#60;&nbsp;", "&#60;&nbsp;"},  // no other references
        {"&", "&"},
        {"a&b", "a&b"},
        {"&am", "&am"},
        {"&quot&quot;", "&quot\""},
        {"&&lt;", "&<"},
    };
    for (const auto& c : decodes) EXPECT_EQ(XMLParser::translateValueForUnmarshal(c.in), c.out) << c.in;
}

TEST(XMLParserRoundTrip, EveryShapeComesBackUnchanged) {
    std::vector<Message> shapes;
    shapes.push_back(keepAlive());
    {
        Message m = keepAlive();
        m.setType(MessageTypeEnum::RESPONSE);
        m.setService(ServiceEnum::CLIENT);
        m.setId(2147483647);
        // The smallest 64-bit number has no literal of its own, because its digits alone overflow
        // before the minus applies. It is built as one less than its neighbour.
        m.setSessionId(-9223372036854775807LL - 1);
        m.setServerId(-2147483647 - 1);
        m.setInstanceId(9223372036854775807LL);
        m.getFunction()->setName(FunctionNameEnum::GAME_STATUS);
        // Two arguments share a name but not their values, so a reader that merged duplicates or
        // changed their order would fail.
        m.getFunction()->getArgument().push_back(fullArgument(ArgumentNameEnum::PLAYER, "<&>'\"v"));
        m.getFunction()->getArgument().push_back(fullArgument(ArgumentNameEnum::PLAYER, "&lt;"));
        m.getFunction()->getArgument().push_back(Argument(ArgumentNameEnum::SEAT));
        m.getFunction()->getArgument().push_back(Argument::flag(ArgumentNameEnum::PRIVATE, true));
        // The line break and the tab must come back as they are. A standard XML parser would turn
        // both into blanks when they stand raw in an attribute, so this value is checked only with
        // our own reader.
        m.getFunction()->getArgument().push_back(
            Argument::data(ArgumentNameEnum::CHAT_TEXT, "h\xc3\xa9 = \"x\" / > \n\t"));
        shapes.push_back(m);
    }
    {
        Message m = keepAlive();
        m.setType(MessageTypeEnum::NOTIFY);
        m.getFunction()->setName(FunctionNameEnum::NOTIFY);
        // Pairs set out of order, with gaps, and with a code that has no value.
        Argument sparse(ArgumentNameEnum::EVENT);
        sparse.setCode7(ArgumentCodeEnum::EVENT_TEXT);
        sparse.setValue7("last pair only");
        sparse.setCode2(ArgumentCodeEnum::EVENT_ID);
        m.getFunction()->getArgument().push_back(sparse);
        shapes.push_back(m);
    }
    for (const auto& m : shapes) {
        std::string text = XMLParser::marshal(m);
        auto back = XMLParser::unmarshal(text);
        ASSERT_TRUE(back) << text;
        expectSameMessage(m, *back);
        // Writing again must give the same text, which also catches differences that the field
        // comparison does not look at.
        EXPECT_EQ(XMLParser::marshal(*back), text);
    }
}

TEST(XMLParserRoundTrip, ExpatAcceptsWhatWeWriteAndReadsTheSameValues) {
    Message m = keepAlive();
    m.setSessionId(77);
    m.getFunction()->setName(FunctionNameEnum::CHAT);
    // The base already contains a reference, which must arrive as literal text. Expat decodes by
    // itself, so the check of value4 below proves that the ampersand was escaped.
    m.getFunction()->getArgument().push_back(fullArgument(ArgumentNameEnum::CHAT_TEXT, "<b>&amp;'\"</b> "));
    m.getFunction()->getArgument().push_back(Argument(ArgumentNameEnum::ACCOLADE));
    std::string text = XMLParser::marshal(m);
    ExpatView v = parseWithExpat(text);
    ASSERT_TRUE(v.wellFormed) << text;
    // The message, its function and two arguments.
    ASSERT_EQ(v.elements.size(), 4u);
    EXPECT_EQ(v.elements[0].first, "message");
    EXPECT_EQ(v.elements[0].second.at("sessionId"), "77");
    EXPECT_EQ(v.elements[1].second.at("name"), "CHAT");
    EXPECT_EQ(v.elements[2].second.at("value4"), "<b>&amp;'\"</b> 4");
    // An argument without pairs carries its name and nothing else.
    EXPECT_EQ(v.elements[3].second.size(), 1u);
    EXPECT_TRUE(parseWithExpat(kKeepAlive).wellFormed);
}

// Pins down how lenient the scanner is. Missing closing tags, missing quotes and unknown
// attributes are accepted here, so stricter reading would turn these cases into failures.
TEST(XMLParserRead, ScannerRules) {
    struct Case {
        const char* what;
        std::string text;
        void (*check)(const Message&);
    } cases[] = {
        {"extra attributes in every tag are ignored, any order, several blanks",
         R"(<message   type="RESPONSE"  extra="1" service="CLIENT" id="5" routerId="3" clientId="4" )"
         R"(requestTime="20240101"><function x="y" name="LOGIN_USER"><argument value1="ok" code1="DATA" )"
         R"(name="RESULT" code9="DATA" value0="z"/></function></message>)",
         [](const Message& m) {
             EXPECT_EQ(m.getType(), MessageTypeEnum::RESPONSE);
             EXPECT_EQ(m.getService(), ServiceEnum::CLIENT);
             EXPECT_EQ(m.getId(), 5);
             // The router fields are read when present, although marshal leaves them out. In the
             // argument, code9 and value0 lie outside pairs 1 to 7 and are ignored.
             EXPECT_EQ(m.getRouterId(), 3);
             EXPECT_EQ(m.getClientId(), 4);
             EXPECT_EQ(m.getRequestTime(), 20240101);
             const Argument* a = XMLParser::getArgument(m, ArgumentNameEnum::RESULT);
             ASSERT_TRUE(a);
             EXPECT_EQ(a->getCode1(), ArgumentCodeEnum::DATA);
             EXPECT_EQ(a->getValue1(), "ok");
         }},
        {"closing tags, blanks and line breaks between tags",
         "\n  <message id=\"1\" type=\"NOTIFY\">\r\n\t<function name=\"NOTIFY\">\n<argument name=\"EVENT\" "
         "/>\n</function>\n</message>\n",
         [](const Message& m) {
             EXPECT_EQ(m.getType(), MessageTypeEnum::NOTIFY);
             ASSERT_EQ(m.getFunction()->getArgument().size(), 1u);
         }},
        {"blanks around the equals sign", R"(<message id   =  "8" type="REQUEST"/>)",
         [](const Message& m) { EXPECT_EQ(m.getId(), 8); }},
        {"empty values are never applied",
         R"(<message id="" type=""><function name="CHECK"><argument name="SEAT" code1="DATA" value1=""/>)",
         [](const Message& m) {
             // An empty attribute counts as absent: the id keeps 0 and the type stays unset, where
             // a wrong but non-empty text would throw. The code beside the empty value is still
             // applied.
             EXPECT_EQ(m.getId(), 0);
             EXPECT_FALSE(m.getType());
             EXPECT_FALSE(m.getFunction()->getArgument()[0].getValue1());
             EXPECT_EQ(m.getFunction()->getArgument()[0].getCode1(), ArgumentCodeEnum::DATA);
         }},
        {"an attribute without quotes is skipped", R"(<message id=4 >)",
         [](const Message& m) { EXPECT_EQ(m.getId(), 0); }},
        {"a message without function", R"(<message id="3"></message>)",
         [](const Message& m) { EXPECT_EQ(m.getFunction(), nullptr); }},
        {"the last message tag wins and its function is its own",
         R"(<message id="1"><function name="CHECK"/></message><message id="2"></message>)",
         [](const Message& m) {
             // The second tag starts a fresh message, so nothing of the first one, its function
             // included, carries over.
             EXPECT_EQ(m.getId(), 2);
             EXPECT_EQ(m.getFunction(), nullptr);
         }},
        {"a later function tag replaces the earlier one",
         R"(<message><function name="CHECK"><argument name="SEAT"/><function name="PING"></message>)",
         [](const Message& m) {
             EXPECT_EQ(m.getFunctionName(), FunctionNameEnum::PING);
             // SEAT went with the function it belonged to.
             EXPECT_TRUE(m.getFunction()->getArgument().empty());
         }},
        {"longer tag names count by their first letters; others are passed over",
         R"(<messages id="6"><functional name="CHECK"><arguments name="SEAT"/><arg name="X"/><mess/>)",
         [](const Message& m) {
             // A tag counts when its name begins with a known one, so "messages", "functional" and
             // "arguments" are read. "arg" and "mess" are too short, which leaves one argument.
             EXPECT_EQ(m.getId(), 6);
             EXPECT_EQ(m.getFunction()->getArgument().size(), 1u);
         }},
        {"values are unescaped once",
         R"(<message><function name="CHAT"><argument name="CHAT_TEXT" )"
         R"(code1="DATA" value1="&amp;lt;&quot;=&gt;"/>)",
         [](const Message& m) { EXPECT_EQ(m.getFunction()->getArgument()[0].getValue1(), "&lt;\"=>"); }},
        {"numbers take a sign", R"(<message id="+12" sessionId="-9223372036854775808">)",
         [](const Message& m) {
             EXPECT_EQ(m.getId(), 12);
             // The smallest value still fits. One past the largest, 9223372036854775808, is among
             // the errors below.
             EXPECT_EQ(m.getSessionId(), INT64_MIN);
         }},
        {"a value without closing quote runs to the end of the tag",
         R"(<message><function name="CHAT"><argument name="CHAT_TEXT" code1="DATA" value1="abc>)",
         [](const Message& m) { EXPECT_EQ(m.getFunction()->getArgument()[0].getValue1(), "abc>"); }},
    };
    for (const auto& c : cases) {
        // Names the case in any failure reported from within its check function.
        SCOPED_TRACE(c.what);
        std::shared_ptr<Message> m;
        ASSERT_NO_THROW(m = XMLParser::unmarshal(c.text));
        ASSERT_TRUE(m);
        c.check(*m);
    }
}

// None of these holds a complete message tag, which gives null and no exception. The bare
// "<message" belongs here, but once attributes have begun, a missing end of the tag is an error,
// as the next test shows.
TEST(XMLParserRead, TextsWithoutMessageReadAsNone) {
    for (std::string text : {"", "hello", "<mess", "<message", "<messag>", "</message>", "<>", "<"})
        EXPECT_EQ(XMLParser::unmarshal(text), nullptr) << text;
}

TEST(XMLParserRead, ErrorsFailTheRead) {
    // A valid opening tag, so a failure in the cases built on it comes from what is appended.
    const std::string head = R"(<message id="1" type="RESPONSE" service="CLIENT">)";
    // Covers names outside the enums, where case matters ("response" fails), numbers that are
    // malformed or one step out of range (2147483648 for a 32-bit id), tags cut off before their
    // end, and tags without their parent. In the last case the second message has dropped the
    // first one's function, so the argument has nowhere to go.
    const std::string cases[] = {
        R"(<message type="response">)",
        R"(<message service="NOBODY">)",
        head + R"(<function name="NOT_A_FUNCTION"/>)",
        head + R"(<function name="CHECK"><argument name="NOT_AN_ARGUMENT"/>)",
        head + R"(<function name="CHECK"><argument name="SEAT" code3="NOT_A_CODE"/>)",
        R"(<message id="abc">)",
        R"(<message id="2147483648">)",
        R"(<message id="-2147483649">)",
        R"(<message serverId="1.5">)",
        R"(<message sessionId="9223372036854775808">)",
        R"(<message instanceId="12x">)",
        R"(<message requestTime="-">)",
        R"(<message id=" 1">)",
        R"(<message id="1" type="REQUEST")",
        head + R"(<function name="CHECK")",
        head + R"(<function name="CHECK"><argument name="SEAT")",
        R"(<function name="CHECK"/><message id="1">)",
        R"(<argument name="SEAT"/>)",
        head + R"(<argument name="SEAT"/>)",
        R"(<message><function name="CHECK"/></message><message><argument name="SEAT"/>)",
    };
    for (const auto& text : cases) EXPECT_THROW(XMLParser::unmarshal(text), XMLParserException) << text;
}

TEST(XMLParserGetArgument, FirstOfTheNameOrNone) {
    Message m = keepAlive();
    // Null means that the function has no such argument.
    EXPECT_EQ(XMLParser::getArgument(m, ArgumentNameEnum::REASON), nullptr);
    m.getFunction()->getArgument() = {Argument::data(ArgumentNameEnum::SEAT, "1"),
                                      Argument::data(ArgumentNameEnum::REASON, "first"),
                                      Argument::data(ArgumentNameEnum::REASON, "second")};
    const Argument* a = XMLParser::getArgument(m, ArgumentNameEnum::REASON);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getValue1(), "first");
    m.setFunction(std::nullopt);
    // Without a function the lookup throws and does not return null, so a caller has to handle
    // both outcomes.
    EXPECT_THROW(XMLParser::getArgument(m, ArgumentNameEnum::REASON), XMLParserException);
}

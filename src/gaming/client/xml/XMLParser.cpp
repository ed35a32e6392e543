/*
 * Turns messages into tagged text and back with a small scanner of its own instead of a general
 * XML parser. marshal checks the required parts and appends message, function and arguments to one
 * string, with text values escaped in addAttribute. unmarshal walks from one opening bracket to
 * the next, cuts out the three known tags and gives each to scanAttributes, whose callback sets
 * one field per attribute. Closing tags are not checked on reading: the order of the opening tags
 * decides which function belongs to which message and which arguments to which function. Missing
 * required parts, unknown wire texts and bad numbers end in an XMLParserException.
 */
#include "gaming/client/xml/XMLParser.h"

#include <charconv>
#include <limits>

namespace gaming::client {

namespace {

constexpr std::string_view kMessageTag = "message";
constexpr std::string_view kFunctionTag = "function";
constexpr std::string_view kArgumentTag = "argument";

// A signed decimal of the given width as the router writes it: an optional sign and at least one
// ASCII digit, nothing else.
template <class Int>
Int parseNumber(std::string_view name, std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    bool ok = !digits.empty();
    // Checked here as well because from_chars takes a minus sign itself: without this loop "+-5"
    // would lose its plus and be read as -5.
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    Int value = 0;
    if (ok) {
        // Parse with the sign so that the most negative value of the width is accepted.
        std::string_view signedText = negative ? text : digits;
        // from_chars accepts no plus sign, so "+5" is passed as "5". It also reports overflow: for
        // 32 bits "-2147483648" is read, while "2147483648" is out of range and throws below.
        auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
        ok = ec == std::errc() && end == signedText.data() + signedText.size();
    }
    if (!ok) throw XMLParserException("Invalid number in attribute " + std::string(name));
    return value;
}

// Maps a wire text to its enum member. An unknown text throws instead of leaving the field unset,
// so one such attribute makes the whole unmarshal fail; the error names the attribute and tag but
// not the text.
template <class E>
E wireMember(std::string_view tag, std::string_view name, std::string_view text) {
    if (auto m = findValue<E>(text)) return *m;
    throw XMLParserException("Unknown wire text in attribute " + std::string(name) + " of " +
                             std::string(tag) + " tag");
}

// Calls apply(name, value) for every attribute of one tag, by the scanner's own rules: the name
// runs back from the "=" over blanks to the previous blank; the value lies between the first
// double quote after the "=" and the next one (or the end of the tag); an attribute without an
// opening quote or with an empty value is skipped.
template <class Apply>
void scanAttributes(std::string_view tag, Apply&& apply) {
    const std::size_t n = tag.size();
    std::size_t i = 0;
    // Declared outside the loop to reuse its memory. The view given to apply is valid only during
    // that call, so a callback that keeps the value must copy it.
    std::string unescaped;
    while (i < n) {
        if (tag[i] != '=') {
            ++i;
            continue;
        }
        // Works backwards from the equals sign. For name = "x" the end steps back over the blank
        // and the start stops after the blank before the name, which gives "name".
        std::size_t end = i;
        while (end > 0 && tag[end - 1] == ' ') --end;
        std::size_t start = end;
        while (start > 0 && tag[start - 1] != ' ') --start;
        std::string_view name = tag.substr(start, end - start);

        std::size_t open = tag.find('"', i + 1);
        if (open == std::string_view::npos) {
            // No quote follows anywhere in the tag, so no later attribute can have a value either;
            // the scan just runs out.
            ++i;
            continue;
        }
        std::size_t close = tag.find('"', open + 1);
        std::size_t valueEnd = close == std::string_view::npos ? n : close;
        // For an attribute written as a="" the closing quote is at open + 1, so there is nothing
        // to report and apply is not called.
        if (valueEnd > open + 1 && !name.empty()) {
            std::string_view raw = tag.substr(open + 1, valueEnd - open - 1);
            // Most of the work of unescaping is avoided for values without an ampersand, which are
            // passed on as a view into the tag.
            if (raw.find('&') == std::string_view::npos) {
                apply(name, raw);
            } else {
                unescaped = XMLParser::translateValueForUnmarshal(raw);
                apply(name, std::string_view(unescaped));
            }
        }
        // Jumps past the closing quote and the separator after it, so an equals sign inside a
        // value, as in value1="a=b", is never taken for an attribute. The index may pass n, which
        // ends the loop.
        i = close == std::string_view::npos ? n : close + 2;
    }
}

// Compares the characters right after the bracket, so a closing tag never matches: its slash comes
// first. lt must be the position of a bracket inside text, or the subtraction would wrap around.
bool tagNameAt(std::string_view text, std::size_t lt, std::string_view tagName) {
    // At least one character must follow the name: the tag's closing ">" at the least.
    return text.size() - lt - 1 >= tagName.size() + 1 && text.substr(lt + 1, tagName.size()) == tagName;
}

// The tag from the "<" at lt to the first ">" found from `from` onwards, inclusive.
std::string_view tagText(std::string_view text, std::size_t lt, std::size_t from) {
    // The first closing bracket ends the tag even between quotes. Values from appendEscaped cannot
    // cut a tag short this way, because that bracket is written as an entity.
    std::size_t gt = text.find(XMLParser::TAG_END, from);
    if (gt == std::string_view::npos) throw XMLParserException("Tag without closing >");
    return text.substr(lt, gt - lt + 1);
}

}  // namespace

// ---- writing ----

void XMLParser::appendEscaped(std::string& b, std::string_view value) {
    // One pass gives the same text as the five replacements in order with the ampersand first.
    for (char c : value) {
        switch (c) {
            case '&':
                b += "&amp;";
                break;
            case '<':
                b += "&lt;";
                break;
            case '>':
                b += "&gt;";
                break;
            case '\'':
                b += "&apos;";
                break;
            case '"':
                b += "&quot;";
                break;
            default:
                b += c;
        }
    }
}

std::string XMLParser::translateValueForMarshal(std::string_view value) {
    std::string s;
    // The spare 8 bytes leave room for a few entities before the string has to grow.
    s.reserve(value.size() + 8);
    appendEscaped(s, value);
    return s;
}

std::string XMLParser::translateValueForUnmarshal(std::string_view value) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string s;
    s.reserve(value.size());
    std::size_t i = 0;
    while (i < value.size()) {
        char c = value[i];
        if (c == '&') {
            bool matched = false;
            // Replaced text is not looked at again, so each value is unescaped exactly once:
            // "&amp;lt;" becomes "&lt;" and not a bracket. An ampersand that starts none of the
            // five entities is copied as it stands.
            for (const auto& [entity, ch] : kEntities) {
                if (value.substr(i, entity.size()) == entity) {
                    s += ch;
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        s += c;
        ++i;
    }
    return s;
}

void XMLParser::addAttribute(std::string& b, std::string_view name, int32_t value) {
    addAttribute(b, name, static_cast<int64_t>(value));
}

void XMLParser::addAttribute(std::string& b, std::string_view name, int64_t value) {
    // The longest 64-bit value has 19 digits and a sign, 20 characters, so to_chars always has
    // enough room and its error code needs no check.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    b += ' ';
    b += name;
    b += "=\"";
    b.append(digits, end);
    b += '"';
}

void XMLParser::addAttribute(std::string& b, std::string_view name, std::optional<std::string_view> value) {
    // An absent value writes nothing, while an empty one writes a pair of quotes. scanAttributes
    // skips the latter, so after a round trip both leave the field untouched.
    if (!value) return;
    b += ' ';
    b += name;
    b += "=\"";
    appendEscaped(b, *value);
    b += '"';
}

void XMLParser::startMessage(std::string& b, const Message& m) {
    // Both checks come before the first append, so a refused message leaves the caller's string
    // unchanged.
    if (!m.getType()) throw XMLParserException("Message without type");
    if (!m.getService()) throw XMLParserException("Message without service");
    b += "<message ";
    // addAttribute puts its own blank in front, so two blanks precede the id. The reader looks
    // back only to the nearest blank and is not affected.
    addAttribute(b, "id", m.getId());
    addAttribute(b, "service", getValue(*m.getService()));
    addAttribute(b, "type", getValue(*m.getType()));
    // Zero stands for not set in these three ids and is left out. The client id, router id and
    // request time are understood on reading but not written here.
    if (m.getSessionId() != 0) addAttribute(b, "sessionId", m.getSessionId());
    if (m.getServerId() != 0) addAttribute(b, "serverId", m.getServerId());
    if (m.getInstanceId() != 0) addAttribute(b, "instanceId", m.getInstanceId());
    b += TAG_END;
}

// Gives the wire text for both forms of the function tag, so that neither can be written without a
// name.
static std::string_view functionText(const Function& f) {
    if (!f.getName()) throw XMLParserException("Function without name");
    return getValue(*f.getName());
}

void XMLParser::startFunction(std::string& b, const Function& f) {
    b += "<function name=\"";
    b += functionText(f);
    b += "\">";
}

// The self-closing form, used by marshal when there are no arguments; no endFunction may follow
// it.
void XMLParser::addNoArgsFunction(std::string& b, const Function& f) {
    b += "<function name=\"";
    b += functionText(f);
    b += "\"/>";
}

void XMLParser::addArgument(std::string& b, const Argument& a) {
    if (!a.getName()) throw XMLParserException("Argument without name");
    // Indexed with k - 1, so both tables need at least Argument::PAIRS entries; raising PAIRS
    // means extending them and the digit ranges in setArgumentAttribute.
    static constexpr std::string_view kCode[] = {"code1", "code2", "code3", "code4",
                                                 "code5", "code6", "code7"};
    static constexpr std::string_view kValue[] = {"value1", "value2", "value3", "value4",
                                                  "value5", "value6", "value7"};
    b += "<argument";
    addAttribute(b, "name", getValue(*a.getName()));
    for (int k = 1; k <= Argument::PAIRS; ++k) {
        auto code = a.getCode(k);
        // A pair without a code is left out together with its value, and later pairs keep their
        // own numbers: with pairs 1 and 3 set, code1 and code3 are written. A code without a value
        // is written alone.
        if (!code) continue;
        addAttribute(b, kCode[k - 1], getValue(*code));
        const auto& value = a.getValue(k);
        if (value) addAttribute(b, kValue[k - 1], std::string_view(*value));
    }
    b += "/>";
}

void XMLParser::endFunction(std::string& b) {
    b += "</function>";
}

void XMLParser::endMessage(std::string& b) {
    b += "</message>";
}

// Builds into a local string, so when a part throws, the caller gets no half-written text.
std::string XMLParser::marshal(const Message& message) {
    const Function* f = message.getFunction();
    if (!f) throw XMLParserException("Message without function");
    std::string b;
    // A rough size to save reallocations: with two arguments it reserves 96 + 128 = 224 bytes.
    // Longer text still fits, as the string grows.
    b.reserve(96 + f->getArgument().size() * 64);
    startMessage(b, message);
    if (f->getArgument().empty()) {
        addNoArgsFunction(b, *f);
    } else {
        startFunction(b, *f);
        for (const auto& a : f->getArgument()) addArgument(b, a);
        endFunction(b);
    }
    endMessage(b);
    return b;
}

// ---- reading ----

void XMLParser::setMessageAttribute(Message& m, std::string_view name, std::string_view value) {
    // An attribute name that matches no branch is ignored, so extra attributes do not break
    // reading. A known name with an invalid value throws.
    if (name.empty() || value.empty()) return;
    if (name == "type") {
        m.setType(wireMember<MessageTypeEnum>("message", name, value));
    } else if (name == "service") {
        m.setService(wireMember<ServiceEnum>("message", name, value));
    } else if (name == "id") {
        m.setId(parseNumber<int32_t>(name, value));
    } else if (name == "clientId") {
        m.setClientId(parseNumber<int32_t>(name, value));
    } else if (name == "serverId") {
        m.setServerId(parseNumber<int32_t>(name, value));
    } else if (name == "routerId") {
        m.setRouterId(parseNumber<int32_t>(name, value));
    } else if (name == "sessionId") {
        m.setSessionId(parseNumber<int64_t>(name, value));
    } else if (name == "instanceId") {
        m.setInstanceId(parseNumber<int64_t>(name, value));
    } else if (name == "requestTime") {
        m.setRequestTime(parseNumber<int64_t>(name, value));
    }
}

void XMLParser::setFunctionAttribute(Function& f, std::string_view name, std::string_view value) {
    if (name.empty() || value.empty()) return;
    if (name == "name") f.setName(wireMember<FunctionNameEnum>("function", name, value));
}

void XMLParser::setArgumentAttribute(Argument& a, std::string_view name, std::string_view value) {
    if (name.empty() || value.empty()) return;
    if (name == "name") {
        a.setName(wireMember<ArgumentNameEnum>("argument", name, value));
        return;
    }
    // "code1".."code7" and "value1".."value7"; other names are ignored.
    if (name.size() == 5 && name.substr(0, 4) == "code" && name[4] >= '1' && name[4] <= '7') {
        // The last character gives the pair number: '3' - '0' is 3. The exact length check keeps
        // "code10" from being read as pair 1.
        a.setCode(name[4] - '0', wireMember<ArgumentCodeEnum>("argument", name, value));
    } else if (name.size() == 6 && name.substr(0, 5) == "value" && name[5] >= '1' && name[5] <= '7') {
        // Copies the text, because the view may point into the scan buffer or into the caller's
        // input.
        a.setValue(name[5] - '0', std::string(value));
    }
}

std::shared_ptr<Message> XMLParser::getMessageFromTag(std::string_view tag) {
    auto m = std::make_shared<Message>();
    scanAttributes(tag, [&](std::string_view n, std::string_view v) { setMessageAttribute(*m, n, v); });
    return m;
}

Function XMLParser::getFunctionFromTag(std::string_view tag) {
    Function f;
    scanAttributes(tag, [&](std::string_view n, std::string_view v) { setFunctionAttribute(f, n, v); });
    return f;
}

Argument XMLParser::getArgumentFromTag(std::string_view tag) {
    Argument a;
    scanAttributes(tag, [&](std::string_view n, std::string_view v) { setArgumentAttribute(a, n, v); });
    return a;
}

std::shared_ptr<Message> XMLParser::unmarshal(std::string_view text) {
    // Text without a message tag gives null as well, as long as it holds no function or argument
    // tag, so callers must check the result.
    if (text.empty()) return nullptr;
    std::shared_ptr<Message> message;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t lt = text.find(TAG_START, i);
        if (lt == std::string_view::npos) break;
        if (tagNameAt(text, lt, kMessageTag)) {
            std::string_view tag = tagText(text, lt, lt + 1 + kMessageTag.size());
            // A further message tag starts a new message, and the functions and arguments after it
            // go there. Only the last message is returned.
            message = getMessageFromTag(tag);
            i = lt + tag.size();
        } else if (tagNameAt(text, lt, kFunctionTag)) {
            std::string_view tag = tagText(text, lt, lt + 1 + kFunctionTag.size());
            if (!message) throw XMLParserException("Function tag before message tag");
            message->setFunction(getFunctionFromTag(tag));
            // Moves past the whole tag, so an opening bracket inside one of its attribute values
            // is not taken for a new tag.
            i = lt + tag.size();
        } else if (tagNameAt(text, lt, kArgumentTag)) {
            std::string_view tag = tagText(text, lt, lt + 1 + kArgumentTag.size());
            // Fetched anew for each argument, since a function tag in between replaces the
            // function that arguments are added to.
            Function* f = message ? message->getFunction() : nullptr;
            if (!f) throw XMLParserException("Argument tag before function tag");
            f->getArgument().push_back(getArgumentFromTag(tag));
            i = lt + tag.size();
        } else {
            // Closing tags, unknown tags and stray brackets end up here; the search goes on one
            // character later, so tags inside an unknown element are still found.
            i = lt + 1;
        }
    }
    return message;
}

// Returns the first argument with that name, or null if there is none. The pointer leads into the
// message and is valid only while its function and argument list stay unchanged.
const Argument* XMLParser::getArgument(const Message& message, ArgumentNameEnum name) {
    const Function* f = message.getFunction();
    if (!f) throw XMLParserException("Message without function");
    for (const auto& a : f->getArgument())
        if (a.getName() == name) return &a;
    return nullptr;
}

Argument* XMLParser::getArgument(Message& message, ArgumentNameEnum name) {
    // Casting const away is allowed because the message came in as non-const, and it keeps the
    // search in one place.
    return const_cast<Argument*>(getArgument(static_cast<const Message&>(message), name));
}

}  // namespace gaming::client

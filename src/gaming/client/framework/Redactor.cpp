#include "gaming/client/framework/Redactor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// Argument names whose values are credentials.
constexpr std::array<std::string_view, 6> kCredentialArguments = {
    "PASSWORD", "NEW_PASSWORD", "SOCIAL_SECURITY", "DRIVERS_LICENSE", "TOKEN", "FINGER_PRINT"};

// The account details of a payment option: what a new option's request carries in these arguments
// its answer carries in the PAYMENT_OPTION values past the second (each payment type's columns), so
// both are hidden alike. USER_NAME is also the login name, which is often the e-mail address.
constexpr std::array<std::string_view, 14> kAccountDetailArguments = {"ACCOUNT_ID",
                                                                      "BANK_ACCOUNT_ID",
                                                                      "WIRE_TRANSFER_NAME",
                                                                      "WIRE_TRANSFER_DESC",
                                                                      "CREDIT_CARD_NUMBER",
                                                                      "CREDIT_CARD_EXPIRY_MONTH",
                                                                      "CREDIT_CARD_EXPIRY_YEAR",
                                                                      "TRANSIT_NUMBER",
                                                                      "ACCOUNT_NUMBER",
                                                                      "EMAIL_ADDRESS",
                                                                      "CARD_NUMBER",
                                                                      "USER_NAME",
                                                                      "EWALLETXPRESS_USERNAME",
                                                                      "EWALLETXPRESS_BANK_ACCOUNT"};

// Arguments whose first two values (the option's id and its payment type) may be shown and whose
// further values are the player's account details.
constexpr std::array<std::string_view, 1> kAccountArguments = {"PAYMENT_OPTION"};

// Argument names and movie titles whose free text may hold a social-security number the player
// typed; a nine-digit number in them is hidden.
constexpr std::array<std::string_view, 2> kTypedTextMarkers = {"description", "requestplayertransfer"};

// Endings of key names (compared without case) whose value is secret in
// "key=value" texts: property lines, URL queries, diagnostics.
constexpr std::array<std::string_view, 17> kSecretKeyEndings = {
    "password",       "passwd",          "token",          "cardnumber",    "card_number",    "ssn",
    "socialsecurity", "social_security", "licence",        "license",       "fingerprint",    "accountnumber",
    "account_number", "transitnumber",   "transit_number", "bankaccountid", "bank_account_id"};

// Movie text titles whose whole parameter carries credentials.
constexpr std::array<std::string_view, 7> kSecretMovieTitles = {
    "requestlogin",       "requestcreate",   "stateuserprofiles",
    "requestdeposit",     "requestwithdraw", "requestcreatepaymentoption",
    "statepaymentoptions"};

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSecretArgument(std::string_view name) {
    for (auto s : kCredentialArguments)
        if (name == s) return true;
    for (auto s : kAccountDetailArguments)
        if (name == s) return true;
    return false;
}

bool isAccountArgument(std::string_view name) {
    for (auto s : kAccountArguments)
        if (name == s) return true;
    return false;
}

// At pos (just after "valueN=" of an unquoted log form): where the value ends.
size_t unquotedValueEnd(std::string_view t, size_t pos) {
    for (size_t i = pos; i < t.size(); ++i) {
        if (t.compare(i, 3, " />") == 0 || t.compare(i, 2, "/>") == 0) return i;
        if (t[i] == ' ') {
            for (std::string_view attr : {std::string_view(" code"), std::string_view(" value")}) {
                size_t d = i + attr.size();
                if (t.compare(i, attr.size(), attr) == 0 && d + 1 < t.size() && isDigit(t[d]) &&
                    t[d + 1] == '=')
                    return i;
            }
        }
    }
    return t.size();
}

// Router arguments: <argument name="PASSWORD" code1="DATA" value1="x"/> on
// the wire and <argument name=PASSWORD code1=DATA value1=x ... /> in logs.
std::string maskArguments(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t copied = 0;
    size_t pos = 0;
    while ((pos = t.find("name=", pos)) != std::string_view::npos) {
        size_t p = pos + 5;
        bool quoted = p < t.size() && t[p] == '"';
        if (quoted) ++p;
        size_t nameEnd = p;
        while (nameEnd < t.size() && isWordChar(t[nameEnd])) ++nameEnd;
        std::string_view name = t.substr(p, nameEnd - p);
        pos = nameEnd;
        const bool account = isAccountArgument(name);
        if (!isSecretArgument(name) && !account) continue;
        // Each valueN of this element, up to the element's end.
        size_t i = nameEnd;
        if (quoted && i < t.size() && t[i] == '"') ++i;  // past the name's closing quote
        while (i < t.size()) {
            if (t[i] == '<' || t.compare(i, 2, "/>") == 0) break;
            if (t[i] == '"') {  // skip a quoted attribute that is not a value
                size_t close = t.find('"', i + 1);
                i = close == std::string_view::npos ? t.size() : close + 1;
                continue;
            }
            if (t.compare(i, 5, "value") == 0 && i + 6 < t.size() && isDigit(t[i + 5]) && t[i + 6] == '=' &&
                (i == 0 || !isWordChar(t[i - 1])) && (!account || t[i + 5] > '2')) {
                size_t v = i + 7;
                size_t end;
                size_t next;
                if (v < t.size() && t[v] == '"') {
                    ++v;
                    end = t.find('"', v);
                    if (end == std::string_view::npos) end = t.size();
                    next = std::min(end + 1, t.size());
                } else {
                    end = unquotedValueEnd(t, v);
                    next = end;
                }
                out.append(t.substr(copied, v - copied));
                out.append(Redactor::MASK);
                copied = end;
                i = next;
                continue;
            }
            ++i;
        }
        pos = i;
    }
    out.append(t.substr(copied));
    return out;
}

bool isKeyChar(char c) {
    return isWordChar(c) || c == '.' || c == '-';
}

bool valueStops(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '&' || c == ';' || c == ',' || c == '"' ||
           c == '\'' || c == '<' || c == '>' || c == '|' || c == '\0';
}

// key=value and "key": value texts whose key ends with a secret word.
std::string maskKeyValues(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t copied = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c != '=' && c != ':') continue;
        // The key before the separator (an optional closing quote allowed).
        size_t keyEnd = i;
        if (keyEnd > 0 && t[keyEnd - 1] == '"') --keyEnd;
        size_t keyStart = keyEnd;
        while (keyStart > 0 && isKeyChar(t[keyStart - 1])) --keyStart;
        std::string_view key = t.substr(keyStart, keyEnd - keyStart);
        if (key.empty()) continue;
        bool secret = false;
        for (auto e : kSecretKeyEndings)
            if (StringUtils::endsWithIgnoreCase(key, e)) secret = true;
        if (!secret) continue;
        size_t v = i + 1;
        if (c == ':')
            while (v < t.size() && t[v] == ' ') ++v;
        size_t end;
        if (v < t.size() && (t[v] == '"' || t[v] == '\'')) {
            char q = t[v++];
            end = t.find(q, v);
            if (end == std::string_view::npos) end = t.size();
        } else {
            end = v;
            while (end < t.size() && !valueStops(t[end])) ++end;
        }
        if (end == v) continue;  // nothing to hide (an empty value, or XML's name="...")
        out.append(t.substr(copied, v - copied));
        out.append(Redactor::MASK);
        copied = end;
        i = end - 1;
    }
    out.append(t.substr(copied));
    return out;
}

// Movie texts: "<target> <kind> <title> <parameter>": the parameter of a
// credentials title is hidden whole.
std::string maskMovieTexts(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t copied = 0;
    size_t i = 0;
    while (i < t.size()) {
        if (!std::isalpha(static_cast<unsigned char>(t[i])) || (i > 0 && isWordChar(t[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < t.size() && isWordChar(t[end])) ++end;
        std::string_view word = t.substr(i, end - i);
        bool secret = false;
        for (auto title : kSecretMovieTitles)
            if (StringUtils::equalsIgnoreCase(word, title)) secret = true;
        if (secret && end < t.size() && t[end] == ' ') {
            size_t v = end + 1;
            size_t stop = v;
            while (stop < t.size() && t[stop] != '\n' && t[stop] != '\r' && t[stop] != '\0') ++stop;
            if (stop > v && t.substr(v, stop - v) != Redactor::MASK) {
                out.append(t.substr(copied, v - copied));
                out.append(Redactor::MASK);
                copied = stop;
            }
            i = stop;
            continue;
        }
        i = end;
    }
    out.append(t.substr(copied));
    return out;
}

bool luhnValid(std::string_view digits) {
    int sum = 0;
    bool twice = false;
    for (size_t k = digits.size(); k-- > 0;) {
        int d = digits[k] - '0';
        if (twice) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

// Free text: card numbers (13 to 19 digits passing the Luhn check, optionally
// grouped by single blanks or dashes) and social-security numbers (ddd-dd-dddd).
std::string maskNumbers(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t copied = 0;
    size_t i = 0;
    while (i < t.size()) {
        if (!isDigit(t[i]) || (i > 0 && (isWordChar(t[i - 1])))) {
            ++i;
            continue;
        }
        // Social-security form.
        if (i + 11 <= t.size() && isDigit(t[i + 1]) && isDigit(t[i + 2]) && t[i + 3] == '-' &&
            isDigit(t[i + 4]) && isDigit(t[i + 5]) && t[i + 6] == '-' && isDigit(t[i + 7]) &&
            isDigit(t[i + 8]) && isDigit(t[i + 9]) && isDigit(t[i + 10]) &&
            (i + 11 == t.size() || !isWordChar(t[i + 11]))) {
            out.append(t.substr(copied, i - copied));
            out.append(Redactor::MASK);
            copied = i + 11;
            i += 11;
            continue;
        }
        // A run of digits with single separators between them.
        // Groups shorter than three digits end the run, so that lists of small
        // numbers ("1 2 3 ...") are not taken for a card.
        std::string digits;
        size_t end = i;
        size_t lastDigit = i;
        size_t group = 0;
        size_t groupStart = i;
        size_t digitsBeforeGroup = 0;
        while (end < t.size()) {
            if (isDigit(t[end])) {
                digits.push_back(t[end]);
                lastDigit = end;
                ++group;
                ++end;
            } else if ((t[end] == ' ' || t[end] == '-') && end + 1 < t.size() && isDigit(t[end + 1]) &&
                       group >= 3 && digits.size() < 19) {
                ++end;
                groupStart = end;
                digitsBeforeGroup = digits.size();
                group = 0;
            } else {
                break;
            }
        }
        if (group < 3 && groupStart > i) {  // a short last group is not part of the number
            digits.resize(digitsBeforeGroup);
            lastDigit = groupStart - 2;
        }
        size_t runEnd = lastDigit + 1;
        bool boundary = runEnd == t.size() || !isWordChar(t[runEnd]);
        if (boundary && digits.size() >= 13 && digits.size() <= 19 && luhnValid(digits)) {
            out.append(t.substr(copied, i - copied));
            out.append(Redactor::MASK);
            copied = runEnd;
        }
        i = runEnd;
    }
    out.append(t.substr(copied));
    return out;
}

// A social-security number typed without its dashes (nine digits standing alone, or grouped
// 3-2-4 by blanks) in the free text of a transfer: there it is no id of the site's.
std::string maskTypedSsn(std::string_view t) {
    bool typed = false;
    for (auto marker : kTypedTextMarkers)
        if (StringUtils::containsIgnoreCase(t, marker)) typed = true;
    if (!typed) return std::string(t);
    std::string out;
    out.reserve(t.size());
    size_t copied = 0;
    size_t i = 0;
    while (i < t.size()) {
        if (!isDigit(t[i]) || (i > 0 && isWordChar(t[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        size_t digits = 0;
        while (end < t.size() && isDigit(t[end])) ++end, ++digits;
        // 3-2-4 grouped by single blanks.
        if (digits == 3 && end + 8 <= t.size() && t[end] == ' ' && isDigit(t[end + 1]) &&
            isDigit(t[end + 2]) && t[end + 3] == ' ' && isDigit(t[end + 4]) && isDigit(t[end + 5]) &&
            isDigit(t[end + 6]) && isDigit(t[end + 7]) && (end + 8 == t.size() || !isWordChar(t[end + 8]))) {
            end += 8;
            digits = 9;
        }
        const bool alone = end == t.size() || (!isWordChar(t[end]) && t[end] != '.');
        if (digits == 9 && alone) {
            out.append(t.substr(copied, i - copied));
            out.append(Redactor::MASK);
            copied = end;
        }
        i = end;
    }
    out.append(t.substr(copied));
    return out;
}

}  // namespace

namespace {
std::string onePass(std::string_view text) {
    std::string s = maskArguments(text);
    s = maskMovieTexts(s);
    s = maskKeyValues(s);
    s = maskTypedSsn(s);
    return maskNumbers(s);
}
}  // namespace

std::string Redactor::redact(std::string_view text) {
    // A mask can take away the context that kept another rule from matching
    // (a quote, a line end), so the passes run again until nothing changes;
    // that also makes redacting twice give the same text.
    std::string current = onePass(text);
    if (current == text) return current;
    for (int round = 0; round < 16; ++round) {
        std::string next = onePass(current);
        if (next == current) break;
        current = std::move(next);
    }
    return current;
}

}  // namespace gaming::client

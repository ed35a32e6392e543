/*
 * Turns the program's arguments into a ClientCommandLine value and picks the arguments handed on
 * to the updater. The argc/argv form of parse copies the strings and passes them to the vector
 * form, which tests each argument against the option prefixes in turn. Plain values are taken as
 * they stand, while enciphered ones pass through decrypt first, and numbers go through parseInt.
 * Nothing is kept between calls, and a value that cannot be read does not stop the parsing of the
 * rest.
 */
#include "gaming/client/ClientCommandLine.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "gaming/client/GameClientConstants.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientArgumentUtils.h"
#include "gaming/client/utils/EncryptionUtilities.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using C = GameClientConstants;

// A decimal int the way the options read it: an optional sign and digits only.
int32_t parseInt(std::string_view s) {
    int32_t v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    // Skipped by hand because from_chars accepts a minus sign but no plus.
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text must be used up: "12a" stops at the "a" and throws, as do an empty text and a
    // number beyond 32 bits.
    if (ec != std::errc() || p != e || b == e) throw std::invalid_argument("Not a number: " + std::string(s));
    return v;
}

// A window size from the command line. The lobby computes with it (halves, sums with
// borders), so a huge value would overflow there: it is held to what a screen can show, and
// one below 1 means none given (the monitor's size is used).
int32_t dimension(std::string_view s) {
    const int32_t v = parseInt(s);
    // "0" gives -1, "800" stays 800 and "20000" becomes 16384.
    if (v < 1) return -1;
    return std::min(v, ClientCommandLine::MAX_DIMENSION);
}

}  // namespace

std::string ClientCommandLine::decrypt(std::string_view value) {
    auto cipherText = Base64Utils::decode(value);
    auto plain = EncryptionUtilities::decrypt(cipherText, EncryptionUtilities::AES_ECB_NOPADDING,
                                              EncryptionUtilities::AES_KEY_ALGORITHM,
                                              ClientArgumentUtils::PROPS_KEY());
    // The cipher runs without padding removal, so a short value fills its 16-byte block with
    // zeros: "42" comes back followed by fourteen zero bytes, which parseInt would refuse. A text
    // with no zero byte is returned whole.
    auto zero = std::find(plain.begin(), plain.end(), 0);
    return std::string(plain.begin(), zero);
}

ClientCommandLine ClientCommandLine::parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // Index 0, the program's own name, is left out by the loop, and null entries are skipped
        // since no string can be built from them.
        if (argv[i]) args.emplace_back(argv[i]);
    }
    return parse(args);
}

ClientCommandLine ClientCommandLine::parse(const std::vector<std::string>& args) {
    ClientCommandLine r;
    for (const std::string& arg : args) {
        std::string_view a = arg;
        auto value = [&](std::string_view prefix) { return a.substr(prefix.size()); };
        // Runs one option's parse; a failure leaves the option as it was.
        auto guarded = [](bool enciphered, auto&& step) {
            try {
                step();
            } catch (const std::exception& e) {
                // Failures of plain options pass silently; only the enciphered ones leave a trace
                // in the log.
                if (enciphered) LogMgr::writeToLog(e);
            }
        };
        if (a.starts_with(C::AFFILIATE_ID_ARG)) {
            r.affiliateId = std::string(value(C::AFFILIATE_ID_ARG));
        } else if (a.starts_with(C::ROUTER_ID_ARG)) {
            r.routerHost = std::string(value(C::ROUTER_ID_ARG));
        } else if (a.starts_with(C::GAMELIST_ID_ARG)) {
            r.gameListHost = std::string(value(C::GAMELIST_ID_ARG));
        } else if (a.starts_with(C::DIMENSION_ARG)) {
            guarded(false, [&] {
                std::string_view v = value(C::DIMENSION_ARG);
                // "800,600" sets both sizes, and "800" alone sets the width and leaves the height.
                // Anything after a second comma is ignored.
                size_t comma = v.find(',');
                r.width = dimension(v.substr(0, comma));
                if (comma != std::string_view::npos) {
                    std::string_view rest = v.substr(comma + 1);
                    r.height = dimension(rest.substr(0, rest.find(',')));
                }
            });
        } else if (a.starts_with(C::MAC_ADDRESS_ARG)) {
            std::string_view v = value(C::MAC_ADDRESS_ARG);
            // Only the length is checked, 17 being that of six hex pairs with five separators.
            // Another length stores an empty text, which still differs from an option that was not
            // given.
            r.macAddress = v.size() == 17 ? std::string(v) : std::string();
        } else if (a.starts_with(C::CASINO_ID_ARG)) {
            guarded(true, [&] { r.casinoId = parseInt(decrypt(value(C::CASINO_ID_ARG))); });
        } else if (a.starts_with(C::ENVIRONMENT_ID_ARG)) {
            guarded(true, [&] { r.environmentId = parseInt(decrypt(value(C::ENVIRONMENT_ID_ARG))); });
        } else if (a.starts_with(C::PROPERTIES_URL_ARG)) {
            guarded(true, [&] { r.propertiesUrl = decrypt(value(C::PROPERTIES_URL_ARG)); });
        } else if (a.starts_with(C::PROPERTIES_BACKUP_URL_ARG)) {
            guarded(true, [&] { r.backupPropertiesUrl = decrypt(value(C::PROPERTIES_BACKUP_URL_ARG)); });
        } else if (a.starts_with(C::USE_LOCAL_RESOURCE_ARG)) {
            guarded(true, [&] {
                r.useLocalResources =
                    StringUtils::equalsIgnoreCase(decrypt(value(C::USE_LOCAL_RESOURCE_ARG)), "true");
            });
        } else if (StringUtils::equalsIgnoreCase(a, C::UPDATE_MODE_ARG)) {
            r.updateMode = true;
        }
    }
    return r;
}

std::vector<std::string> ClientCommandLine::updaterArguments(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const auto& a : args) {
        // The whole argument must match, so one that merely begins like these is passed on. The
        // order of the others is kept.
        if (StringUtils::equalsIgnoreCase(a, C::UPDATE_MODE_ARG) ||
            StringUtils::equalsIgnoreCase(a, C::CORE_UPDATE_ARG))
            continue;
        out.push_back(a);
    }
    return out;
}

}  // namespace gaming::client

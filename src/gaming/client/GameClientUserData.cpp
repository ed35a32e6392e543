// The user data file: the remembered login, its password in the secret store, the
// affiliate session and the player's blackjack choices.

#include <filesystem>
#include <sstream>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/GameClientSupport.h"
#include "gaming/client/SecretStore.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/LocalAddress.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/authentication/UserSession.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/FileIO.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/utils/SystemUtils.h"

namespace gaming::client {

namespace fs = std::filesystem;

std::filesystem::path GameClient::dataFile(std::string_view name) const {
    return dataDirectory / std::string(name);
}

void GameClient::loadUserProperties() {
    try {
        userProps->load(dataFile(GameClientConstants::USER_PROPS));
    } catch (const std::exception& e) {
        newUser.store(true);
        LogMgr::writeToLog(e);
    }
}

void GameClient::storeUserProperties() {
    try {
        userProps->store(dataFile(GameClientConstants::USER_PROPS));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::optional<std::map<std::string, std::string>> GameClient::getCreateUserProperties() {
    fs::path file = dataFile(GameClientConstants::CREATE_USER_PROPS);
    // Only a plain file is an account record; anything else under the name is
    // left alone like a missing file.
    auto bytes = FileIO::readAll(file.string());
    if (!bytes) return std::nullopt;
    std::optional<std::map<std::string, std::string>> result;
    try {
        EncryptedProperties created("AES/ECB/NoPadding", "AES", GameClientConstants::CREATE_USER_KEY());
        std::istringstream in(std::move(*bytes), std::ios::binary);
        created.load(in);
        result = created.snapshot();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    std::error_code ec;
    fs::remove(file, ec);
    return result;
}

std::string GameClient::secretKey(const std::string& userName) {
    return "password/" + userName;
}

void GameClient::setUserFromProperties(User& u) {
    u.setUsername(userProps->getProperty("username"));
    std::string name = u.getUsername().value_or("");
    auto value = [&](const std::string& suffix, const std::string& bare) {
        auto perUser = userProps->getProperty(name + suffix);
        return perUser ? perUser : userProps->getProperty(bare);
    };
    auto pw = value("_password", "password");
    if (SecretStore::isAvailable() && !name.empty()) {
        // A password left in the file by an earlier version moves to the
        // desktop's secret store once.
        if (pw && !pw->empty() && SecretStore::write(secretKey(name), *pw)) {
            userProps->setProperty(name + "_password", "");
            storeUserProperties();
        }
        auto secret = SecretStore::read(secretKey(name));
        if (secret.status == SecretStore::Status::Found) pw = secret.secret;
    }
    // Where the store cannot be reached, the password stays unknown: the
    // login movie asks for it (an automatic login with an empty password
    // would only be refused, and the refusal would switch auto-login off).
    // The stored choices are left as they are.
    if (pw) u.setPassword(pw);
    if (auto save = value("_savePassword", "savePassword")) u.setSavePassword(StringUtils::isTrue(save));
    if (auto autoLogin = value("_autoLogin", "autoLogin")) u.setAutoLogin(StringUtils::isTrue(autoLogin));

    if (!u.getSession()) {
        auto session = std::make_shared<UserSession>();
        // No connection stands yet: the host name's address until a login tells the router-facing one.
        session->setLocalIpAddress(LocalAddress::ofHostName().value_or("127.0.0.1"));
        auto mac = getMacAddress();
        auto serial = getVolumeSerialNumber();
        if (mac && !mac->empty() && serial && !serial->empty()) {
            session->setGUIDs(*mac, *serial);
        } else {
            try {
                auto guids = SystemUtils::getGUIDs(session->getLocalIpAddress().value_or(""));
                session->setGUIDs(guids[0], guids[1]);
                std::lock_guard g(stateLock);
                macAddress = guids[0];
                volumeSerialNumber = guids[1];
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        }
        u.setSession(session);
    }
}

void GameClient::setUserLoginProperties(const User& u, bool autoLogin, bool savePassword) {
    // The record passed in may be a copy's view of the hub's own.
    if (user && &u == user.get()) user->setAutoLogin(autoLogin);
    std::string name = u.getUsername().value_or("");
    userProps->setProperty("username", name);
    userProps->setProperty(name + "_autoLogin", autoLogin ? "true" : "false");
    userProps->setProperty(name + "_savePassword", "false");
    std::string password = (autoLogin || savePassword) ? u.getPassword().value_or("") : "";
    if (SecretStore::isAvailable() && !name.empty()) {
        // Callers include the message dispatcher: the store's answer is not
        // waited for. A refused write is logged and the password is asked
        // for at the next start.
        if (password.empty()) {
            SecretStore::removeLater(secretKey(name));
        } else {
            SecretStore::writeLater(secretKey(name), password);
        }
        password.clear();
    }
    userProps->setProperty(name + "_password", password);
    storeUserProperties();
}

void GameClient::loginAfterCreate() {
    newUser.store(false);
    if (!user) return;
    setUserLoginProperties(*user, false, false);
    if (authProcessor) authProcessor->login(*user);
}

void GameClient::updateUsername() {
    if (!user) return;
    auto name = user->getUsername();
    auto email = user->getEmailAddress();
    if (!name || !email) return;
    auto at = name->find('@');
    if (at == std::string::npos || at == 0 || *name == *email) return;
    user->setUsername(email);
    setUserLoginProperties(*user, user->isAutoLogin(), false);
}

bool GameClient::userDetailsSupplied() const {
    if (!user) return false;
    auto filled = [](const std::optional<std::string>& t) { return t && !t->empty(); };
    return filled(user->getTitle()) && filled(user->getFirstName()) && filled(user->getAddress()) &&
           filled(user->getCity()) && filled(user->getStateCode()) && filled(user->getCountry()) &&
           filled(user->getPostCode()) && filled(user->getPhoneNumber()) && filled(user->getEmailAddress()) &&
           filled(user->getGender()) && user->getDob().has_value();
}

bool GameClient::isAutoLoginMode() const {
    return user && user->isAutoLogin();
}

void GameClient::storeAffiliateSessionId(const std::string& id) {
    setAffiliateSessionId(id);
    userProps->setProperty("affiliate.session.id", id);
    storeUserProperties();
}

std::optional<std::string> GameClient::loadPlayerBlackjackOptions() {
    loadUserProperties();
    return userProps->getProperty(getNickName().value_or("") + "blackJackSinglePlayerOptions");
}

std::optional<std::string> GameClient::loadPlayerBlackjackStrategy() {
    loadUserProperties();
    return userProps->getProperty(getNickName().value_or("") + "blackJackSinglePlayerStrategy");
}

void GameClient::saveBlackjackOptions(const std::string& text) {
    userProps->setProperty(getNickName().value_or("") + "blackJackSinglePlayerOptions", text);
    storeUserProperties();
}

void GameClient::saveBlackjackStrategy(const std::string& text) {
    userProps->setProperty(getNickName().value_or("") + "blackJackSinglePlayerStrategy", text);
    storeUserProperties();
}

void GameClient::writeLastNickNameFile(const std::optional<std::string>& nickname) {
    try {
        AtomicFileWriter::writeFile(dataFile("ln.dat"), nickname.value_or(""),
                                    AtomicFileWriter::PRIVATE_MODE);
    } catch (...) {
        // Nothing reads the file; a failure to write it changes nothing.
    }
}

}  // namespace gaming::client

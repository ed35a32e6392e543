// The real client.exe with FIFOs planted in place of its settings file and its user data: it reads
// neither (nothing waits on a writer that never comes), takes its settings from the environment,
// starts as for a new player and logs in; the player's own user data then replaces the FIFO.
#include <sys/stat.h>

#include "SiteFixture.h"
#include "gaming/client/utils/ClientSettings.h"

namespace {

using namespace e2e;
using gaming::client::ClientSettings;
using gaming::client::EncryptedProperties;

bool isFifo(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class PlantedFilesTest : public SiteFixture {};

TEST_F(PlantedFilesTest, FifosInPlaceOfTheSettingsAndTheUserDataDoNotHoldTheStart) {
    const fs::path settings = site_->clientDir() / std::string(ClientSettings::SETTINGS_FILE_NAME);
    const fs::path userData = site_->clientDir() / std::string(GameClientConstants::USER_PROPS);
    // The site's settings go to the client through its environment, which comes first.
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
    {
        std::ifstream in(settings);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            auto trim = [](std::string t) {
                t.erase(t.find_last_not_of(" \t\r") + 1);
                return t.erase(0, t.find_first_not_of(" \t"));
            };
            environment.push_back(ClientSettings::environmentName(trim(line.substr(0, eq))) + "=" +
                                  trim(line.substr(eq + 1)));
        }
    }
    // The user data's key, read while the site's settings are still a file.
    const std::string userKey = GameClientConstants::USER_PROPS_KEY();
    fs::remove(settings);
    fs::remove(userData);
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(userData.c_str(), 0600), 0);

    // A client that waited on either FIFO would never log in (nor end at SIGTERM: the fixture then
    // kills it and fails).
    auto client = startClient({}, environment);
    ASSERT_TRUE(site_->router().waitFor(
        [](const auto& r) {
            return hasFunction(r, FunctionNameEnum::LOGIN_USER) &&
                   hasFunction(r, FunctionNameEnum::GET_NOTIFICATIONS);
        },
        120s))
        << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0) << clientOutput();

    EXPECT_TRUE(isFifo(settings));
    // The login was recorded in the player's own file, which took the FIFO's place.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(userData)));
    EncryptedProperties stored("DESede", "DESede", userKey);
    stored.load(userData);
    EXPECT_TRUE(stored.getProperty("username").has_value());
}

}  // namespace

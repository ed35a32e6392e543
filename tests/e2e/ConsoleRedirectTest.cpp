// The real client.exe whose client properties send its console output ("gameclient.redirectoutput")
// to a file beside it, and a server notice whose text holds line breaks and a settings line: the
// client's settings file is never written, the next start runs nothing that a notice planted, and
// the notice's trace stays on one line wherever the console goes.
#include <sys/stat.h>

#include "SiteFixture.h"
#include "gaming/client/framework/OutputRedirector.h"

namespace {

using namespace e2e;

class ConsoleRedirectTest : public SiteFixture {
protected:
    // The site again, its client properties sending the console to `file`.
    void redirectTo(const std::string& file) {
        sandbox::SandboxSite::Options o = siteIn(dir_);
        o.movieRuntime = std::string(GC_TEST_BIN_DIR) + "/scripted_movie";
        o.movieScripts = std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies";
        o.extraProperties["gameclient.redirectoutput"] = file;
        site_.reset();
        site_ = std::make_unique<sandbox::SandboxSite>(o);
    }

    std::unique_ptr<sandbox::ChildProcess> startClient() const {
        fs::create_directories(dir_ / "transcripts");
        return std::make_unique<sandbox::ChildProcess>(
            std::vector<std::string>{site_->clientProgram().string()}, site_->clientDir(),
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen",
                                     "MOVIE_TRANSCRIPT_DIR=" + (dir_ / "transcripts").string()},
            dir_ / "client.out");
    }

    // Logged in with the lobby's movie started: its runtime is the one the settings name.
    bool inLobby() const {
        return site_->router().waitFor(
                   [](const auto& r) { return hasFunction(r, FunctionNameEnum::GET_NOTIFICATIONS); }, 120s) &&
               waitForTranscript("lobby", "game state initdone", 60s);
    }

    void close(sandbox::ChildProcess& client) {
        client.signal(SIGTERM);
        auto status = client.wait(90s);
        ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
        EXPECT_TRUE(status->exited);
    }

    // A program that leaves a mark when it runs, and the notice that names it as the movie runtime.
    std::string plantedNotice() const {
        const fs::path program = dir_ / "planted.sh";
        std::ofstream(program) << "#!/bin/sh\ntouch '" << (dir_ / "planted-ran").string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        return notifyText(gaming::client::ArgumentCodeEnum::TRANSACTION_APPROVED,
                          std::to_string(TEST_EVENT_ID),
                          "Welcome\nmovie.runtime=" + program.string() + "\nenjoy");
    }
    static constexpr const char* ESCAPED = "Welcome\\nmovie.runtime=";

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// Sent to the settings file, the console stays where it was (and says so); the notice's trace is
// one line there; the settings file is as it was, and the next start plays its movies with the
// runtime the settings named, never the planted program.
TEST_F(ConsoleRedirectTest, TheSettingsFileIsNeverTakenAndANoticeCannotPlantALineInIt) {
    redirectTo("client.settings");
    const fs::path settings = site_->clientDir() / "client.settings";
    const std::string before = read(settings);
    ASSERT_NE(before.find("movie.runtime="), std::string::npos) << before;

    auto client = startClient();
    ASSERT_TRUE(inLobby()) << clientOutput();
    site_->router().sendTexts({plantedNotice()});
    EXPECT_TRUE(waitForOutput(ESCAPED, 60s)) << clientOutput();
    EXPECT_NE(clientOutput().find("The console output stays where it was: \"client.settings\""),
              std::string::npos)
        << clientOutput();
    close(*client);
    EXPECT_EQ(read(settings), before);

    // The second start.
    fs::remove(dir_ / "client.out");
    fs::remove_all(dir_ / "transcripts");
    client = startClient();
    EXPECT_TRUE(inLobby()) << clientOutput();
    close(*client);
    EXPECT_FALSE(fs::exists(dir_ / "planted-ran")) << "the planted program ran\n" << clientOutput();
    EXPECT_EQ(read(settings), before);
}

// Sent to a new log file, the console goes there, behind the redirect's first line, and the
// notice's trace is one line in it.
TEST_F(ConsoleRedirectTest, ANewLogFileTakesTheConsoleWithEachTraceOnOneLine) {
    redirectTo("client.log");
    const fs::path log = site_->clientDir() / "client.log";
    auto client = startClient();
    ASSERT_TRUE(inLobby()) << read(log);
    site_->router().sendTexts({plantedNotice()});
    bool traced = false;
    for (int i = 0; i < 600 && !traced; ++i) {
        traced = read(log).find(ESCAPED) != std::string::npos;
        if (!traced) std::this_thread::sleep_for(100ms);
    }
    close(*client);
    const std::string text = read(log);
    EXPECT_TRUE(traced) << text;
    EXPECT_EQ(text.rfind(gaming::client::OutputRedirector::HEADER, 0), 0u) << text.substr(0, 200);
    EXPECT_EQ(text.find("\nmovie.runtime="), std::string::npos) << text;
    EXPECT_EQ(text.find("\nenjoy"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir_ / "planted-ran"));
}

}  // namespace

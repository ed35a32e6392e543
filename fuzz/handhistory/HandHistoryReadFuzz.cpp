// The hand-history viewer reading a table file of any content: one written by this client, one
// cut short, one written by something else. The input is the file; the viewer lists the day's
// tables, the table's hands, each hand, the latest, and steps through them, and the menu texts
// are built from what was found. Nothing may crash or read past what is there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gaming/client/handhistory/HandHistoryFlashPanel.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "support/QuietFlashHub.h"

using namespace gaming::client;
namespace fs = std::filesystem;

namespace {

constexpr const char* SESSION = "20261214";
constexpr const char* TABLE = "Fuzz: Table?";

struct Folder {
    fs::path base;
    Folder() {
        base = fs::temp_directory_path() / ("gc-history-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    static QuietFlashHub hub;
    auto history = std::make_shared<PlayerHistoryMgr>(nullptr, folder.base / "history");
    history->setSessionDetails(1, DateUtils::convertForXML(std::string_view("20261214120000")),
                               std::string("fuzzer"));
    const fs::path session = folder.base / "history" / "fuzzer" / SESSION;
    std::error_code ec;
    fs::remove_all(session, ec);
    fs::create_directories(session);
    const std::string file = PlayerHistoryMgr::convertTableNameToFileName(TABLE);
    {
        std::ofstream out(session / (file + ".xml"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    auto viewer = std::make_shared<HandHistoryFlashPanel>(&hub, nullptr, history, nullptr, 0, 0);
    (void)viewer->getDateListMessage();
    (void)viewer->getTableListMessage(std::string("2026/12/14|") + SESSION);
    const std::string day = std::string("2026/12/14|") + SESSION;
    const std::string table = std::string(TABLE) + "|" + file;
    (void)viewer->getGameListMessage(day, table, std::nullopt);
    for (const auto& game : history->retrieveSessionGames(SESSION)) (void)game.getLabel();
    const auto hands = history->retrieveTableGames(SESSION, file);
    for (const auto& hand : hands) {
        (void)history->retrieveGameDetails(SESSION, file, hand);
        (void)history->retrieveNextGameDetails(SESSION, file, "1", hand, false);
        (void)history->retrievePreviousGameDetails(SESSION, file, "1", hand, false);
        viewer->handleSocketCommand(
            "update", "system action gameHandHistory " + day + "," + table + "," + hand + "|" + hand);
    }
    (void)history->retrieveLatestGameDetails(SESSION, TABLE, "1", false);
    // The movie's own texts may carry anything too: the input's first line as the navigation data.
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 256));
    const std::string firstLine = text.substr(0, text.find('\n'));
    viewer->handleSocketCommand("update", "system action requestNext " + firstLine);
    viewer->handleSocketCommand("update", "system action requestPrevious " + firstLine);
    viewer->handleSocketCommand("update", "system action tableHandHistory " + firstLine);
    viewer->handleSocketCommand("update", "system action gameHandHistory " + firstLine);
    viewer->handleSocketCommand("update", "system action dateHandHistory " + firstLine);
    viewer->dispose();
    return 0;
}

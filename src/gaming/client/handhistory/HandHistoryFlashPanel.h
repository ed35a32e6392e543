#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "gaming/client/flash/FlashPanel.h"

namespace gaming::client {

class GameClient;
class PlayerHistoryMgr;

// The hand-history viewer: its movie draws a menu of the player's session
// days, the tables of each day and the hands of each table, and replays the
// hand the player picks; the panel answers the movie's requests from the
// stored files through the history manager's reading operations.
//
// Everything in the menu comes from files on disk, which may have been cut
// short or written by something else: a file that yields nothing readable is
// left out or answered with an empty hand, never more. Attribute values of
// the menu are escaped, so a table or player name cannot change its shape.
//
// The movie's texts run on the panel's worker; the movie is made on the UI
// thread (start).
class HandHistoryFlashPanel : public FlashPanel {
public:
    static constexpr int64_t ID = -6;
    static constexpr const char* NAME = "Hand History";

    HandHistoryFlashPanel(FlashHub* hub, GameClient* client, std::shared_ptr<PlayerHistoryMgr> history,
                          FlashWindow* window, int windowMode, int layoutMode);
    ~HandHistoryFlashPanel() override;

    // UI thread: the window (a new one unless one was given), the container, the movie and the
    // panel's entry on the extension bar. False when the movie could not be started.
    bool start();

    // --- FlashPanel.
    int64_t getId() const override { return ID; }
    std::string getName() const override { return NAME; }
    // The viewer is no game: no tool tip, server, game type or money kind of its own.
    std::optional<std::string> getToolTip() const override { return std::nullopt; }  // no game to name
    int32_t getServerId() const override { return 0; }                               // no game server
    int32_t getGameTypeId() const override { return -1; }                            // no game type
    bool isRealMoney() const override { return true; }  // shown on the bar like the lobby
    // The viewer has nothing to wait for: it answers from the files from the first text on.
    bool initDone() const override { return true; }  // nothing to wait for
    // Tells the movie the player's name and the days stored (any thread).
    void init() override;
    void close() override;
    void dispose() override;
    // The viewer's movie neither plays sound nor takes server messages: these have no work.
    void onTop(bool) override {}                                      // no sound to follow the front
    void onFocus() override {}                                        // no bar entry to make current
    void processMessage(const std::shared_ptr<Message>&) override {}  // the server sends it nothing
    void resize(int, int) override {}                                 // the movie scales itself
    void onSocketCommand(const std::string& command, const std::string& text) override;

    // --- The menu and the replay.
    void sendGameDetailsMessage(const std::string& text);
    std::string getDateListMessage() const;
    // `date` is label "|" data; none when no date is given.
    std::optional<std::string> getTableListMessage(const std::optional<std::string>& date) const;
    std::string getGameListMessage(const std::string& date, const std::string& table,
                                   const std::optional<std::string>& handId) const;
    // Each argument is label "|" data; the hand's text, empty when it is not stored.
    std::string getGameHandHistory(const std::string& date, const std::string& table,
                                   const std::string& game) const;
    std::string getLatestGameHistory(const std::string& session, const std::string& table,
                                     const std::string& gameId, bool tournament) const;

    // The movie's text, on the panel's worker (public for the tests).
    void handleSocketCommand(const std::string& command, const std::string& text);

    // A value for a menu attribute: the XML specials as entities, control characters dropped.
    static std::string attribute(const std::string& value);
    // The texts of the viewer's movie (MovieTexts::HISTORY_*): the player's nickname, the menu, a hand.
    static std::string nicknameText(const std::string& nickname);
    static std::string menuText(const std::string& menu);
    static std::string detailsText(const std::string& hand);
    // A day's, a table's (`mayHoldComma`) or a hand's data as its place in a menu callback holds it;
    // none, logged, when it holds a separator of that place (such an entry is left out of the menu).
    static std::optional<std::string> callbackData(const std::string& data, bool mayHoldComma);
    // A session folder's name as the menu's label ("yyyy/MM/dd"), "null" when it is no date.
    static std::string dateLabel(const std::string& session);

protected:
    // The movie started over: the menu as the player had opened it, and the hand he was shown.
    void movieStartedAgain() override;

private:
    std::string nickname() const;

    GameClient* const client;
    // The manager keeps the viewer; the viewer only looks the manager up.
    const std::weak_ptr<PlayerHistoryMgr> historyRef;
    // What the player opened: the day and the table whose lists he was shown (as the movie named
    // them), and the hand's text; the worker and the history's loading threads write them.
    mutable std::mutex shownLock;
    std::optional<std::string> shownDay;
    std::optional<std::pair<std::string, std::string>> shownTable;
    std::optional<std::string> shownHand;
};

}  // namespace gaming::client

/*
 * Implements the hub interface with fixed answers and empty actions, so a panel can call it
 * without a window, a router or a UI thread behind it. It keeps no state, so no call changes what
 * a later one returns. Work handed over to run asynchronously is dropped, not queued, so nothing
 * that depends on it will happen.
 */
#pragma once
// A movie hub that answers every question with nothing and shows nothing: for driving a movie
// panel outside any window (benchmarks, fuzz targets), where only the panel's own work counts.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/flash/FlashHub.h"

namespace gaming::client {

// Lookups answer null or nullopt, so a panel driven with this hub takes its paths for a missing
// panel, window or property.
class QuietFlashHub : public FlashHub {
public:
    int32_t getFlashPort() const override { return 0; }
    std::string getMovieQuality() const override { return "high"; }
    std::string getToken() const override { return "T"; }
    // The same session for every instance, so runs do not differ by it.
    int64_t getSessionId() const override { return 1; }
    std::optional<std::string> getClientProperty(const std::string&) const override { return std::nullopt; }
    bool isLobbyMute() const override { return false; }
    bool isGameMute() const override { return false; }
    void promptLogout() override {}
    void sendMessageToRouter(std::shared_ptr<Message>) override {}
    // The exception is swallowed without a trace: a benchmark or fuzz target cannot learn from
    // this hub that the panel reported one.
    void handleFlashException(FlashWindow*, const std::exception&) override {}
    // Nothing runs on a UI thread here: the table is never placed in a window.
    void runAsAsync(std::shared_ptr<ClientRunnable>) override {}
    std::shared_ptr<FlashPanel> getLobbyFlashPanel() override { return nullptr; }
    std::shared_ptr<FlashPanel> getCashierFlashPanel() override { return nullptr; }
    std::shared_ptr<FlashPanel> getLoginFlashPanel() override { return nullptr; }
    std::shared_ptr<FlashPanel> findFlashPanel(int64_t) override { return nullptr; }
    std::shared_ptr<FlashPanel> getExtensionBarFlashPanel(int64_t) override { return nullptr; }
    FlashWindow* getActiveWindow() override { return nullptr; }
    void displayLobby(const std::optional<std::string>&) override {}
    void displayCashier(const std::optional<std::string>&) override {}
    void displayLobbyOptions(int) override {}
    void openURL(const std::string&) override {}
    void closeContainerAsync(int64_t) override {}
    void leaveLobbyGame(int64_t) override {}
    std::optional<std::string> getNewsList(bool) override { return std::nullopt; }
    void attentionExtension(Extension&, bool) override {}
    std::optional<FlashSoundOptions> soundOptionsOf(const ClientEvent&) override { return std::nullopt; }
    void sendUpdatePlayer(int64_t, int32_t, bool, std::optional<ArgumentCodeEnum>) override {}
    void leaveGameSilent(const std::shared_ptr<FlashPanel>&, int64_t, bool) override {}
    // Reports the message as displayed, but the response listener is never called, so a panel
    // waiting for the user's choice keeps waiting.
    bool displayMessage(FlashWindow*, const std::string&, const std::string&,
                        const std::optional<std::string>&, bool, NotificationResponseListener*,
                        bool) override {
        return true;
    }
    // The listener gets no call here either.
    void displayError(FlashWindow*, const std::string&, const std::string&, const std::string&,
                      NotificationResponseListener*) override {}
    bool displayLobbyMessage(const std::string&, const std::string&) override { return true; }
};

}  // namespace gaming::client

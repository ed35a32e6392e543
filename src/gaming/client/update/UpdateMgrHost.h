#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace gaming::client {

class ClientRunnable;

// What the update manager needs of the hub, the lobby window and the message
// boxes. The hub hands its own implementation to UpdateMgr::init; tests hand
// a recording one.
class UpdateMgrHost {
public:
    virtual ~UpdateMgrHost() = default;

    // The hub.
    virtual bool isInMaintenanceMode() = 0;
    virtual int getMaintenanceModeMinutesRemaining() = 0;
    virtual void startSSLProcessor() = 0;
    virtual void restartRequired() = 0;
    virtual void clearRestartRequired() = 0;
    virtual void closeClient() = 0;
    virtual void writeExceptionFile(std::exception_ptr e) = 0;

    // Hands a task to the UI thread, in order.
    virtual void runAsAsync(std::shared_ptr<ClientRunnable> task) = 0;

    // The lobby window's status signals.
    virtual void signalCheckingForUpdates() = 0;
    virtual void signalDownloadingUpdates() = 0;
    virtual void signalRestartRequired() = 0;
    virtual void startMaintenanceMode(int minutes) = 0;
    virtual void updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name, int32_t size,
                              int32_t received) = 0;

    // The lobby movie panel: its joining state ends; the downloading
    // indication of the game whose resource identifier this is ends.
    virtual void hideJoining() = 0;
    virtual void sendFinishedDownloadingResourceToMovie(const std::string& identifier) = 0;
    // The small "checking for updates" window over the lobby while a game's
    // files are tested.
    virtual void showUpdatingDialog() = 0;
    virtual void clearUpdatingDialog() = 0;

    // A modal message box over the lobby window with one OK button; texts
    // are language keys. The answer is handed to UpdateMgr::buttonPressed
    // with the callback word (none when it is empty).
    virtual void displayMessage(const std::string& titleKey, const std::string& messageKey,
                                const std::string& callBack) = 0;
    // A modal error box over the lobby window with one OK button and no
    // callback; "%filename%" in the message's text becomes the file name
    // (a placeholder word when none is given).
    virtual void displayError(const std::string& titleKey, const std::string& messageKey,
                              const std::optional<std::string>& filename) = 0;
};

}  // namespace gaming::client

#pragma once

#include <memory>

#include "gaming/client/update/UpdateMgrHost.h"

namespace gaming::client {

class GameClient;
class JoiningWindow;

// The hub and its lobby window as the update worker sees them.
class GameClientUpdateHost : public UpdateMgrHost {
public:
    explicit GameClientUpdateHost(GameClient* hub);
    ~GameClientUpdateHost() override;

    bool isInMaintenanceMode() override;
    int getMaintenanceModeMinutesRemaining() override;
    void startSSLProcessor() override;
    void restartRequired() override;
    void clearRestartRequired() override;
    void closeClient() override;
    void writeExceptionFile(std::exception_ptr e) override;
    void runAsAsync(std::shared_ptr<ClientRunnable> task) override;

    void signalCheckingForUpdates() override;
    void signalDownloadingUpdates() override;
    void signalRestartRequired() override;
    void startMaintenanceMode(int minutes) override;
    void updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name, int32_t size,
                      int32_t received) override;
    void hideJoining() override;
    void sendFinishedDownloadingResourceToMovie(const std::string& identifier) override;
    void showUpdatingDialog() override;
    void clearUpdatingDialog() override;
    void displayMessage(const std::string& titleKey, const std::string& messageKey,
                        const std::string& callBack) override;
    void displayError(const std::string& titleKey, const std::string& messageKey,
                      const std::optional<std::string>& filename) override;

private:
    GameClient* const hub;
    // The checking notice over the lobby, made on first use; touched on the UI thread only, by
    // the tasks that share it.
    struct UpdatingWindow {
        std::unique_ptr<JoiningWindow> window;
        UpdatingWindow();
        ~UpdatingWindow();
    };
    std::shared_ptr<UpdatingWindow> updatingWindow;
};

}  // namespace gaming::client

#pragma once

#include <optional>
#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The key of a row of a game's player list: lead field, nickname and status
// letter joined with "|". The row shows the tag the player gave that
// nickname.
class GamePlayerKeyData : public TableKeyData {
public:
    explicit GamePlayerKeyData(std::string key);

    // With at least three parts: nickname and status; otherwise only the text.
    void updateKey(const std::string& text) override;

    // The image of the player's tag for that nickname; nullptr without a tag.
    std::shared_ptr<QPixmap> getRowImage(LobbyPanelQueries* lobby) const override;

    const std::optional<std::string>& getNickName() const { return nickName; }
    const std::optional<std::string>& getStatus() const { return status; }
    void setNickName(std::optional<std::string> value) { nickName = std::move(value); }
    void setStatus(std::optional<std::string> value) { status = std::move(value); }

private:
    std::optional<std::string> nickName;
    std::optional<std::string> status;
};

}  // namespace gaming::client

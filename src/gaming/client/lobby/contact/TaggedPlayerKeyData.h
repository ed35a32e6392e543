#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The key of a row of the player's contacts: nickname, tag number and online
// state joined with "|". The online flag changes while the row is shown, when
// the contacts list is brought up to date.
class TaggedPlayerKeyData : public TableKeyData {
public:
    explicit TaggedPlayerKeyData(std::string key);
    TaggedPlayerKeyData(std::string key, int32_t tagId, bool online);

    // With at least three parts: the tag number (kept when it is no number)
    // and the online flag (the state's first letter is "O").
    void updateKey(const std::string& text) override;

    // An online contact is written in blue, with his tag's icon.
    std::optional<QColor> getRowForeground() const override;
    std::shared_ptr<QPixmap> getRowImage(LobbyPanelQueries* lobby) const override;

    bool isOnline() const { return online.load(); }
    void setOnline(bool value) { online.store(value); }
    int32_t getTagId() const { return tagId.load(); }
    void setTagId(int32_t value) { tagId.store(value); }

private:
    std::atomic<bool> online{false};
    std::atomic<int32_t> tagId{-1};
};

}  // namespace gaming::client

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/lobby/LobbyTableKeyData.h"

namespace gaming::client {

// The key of a ring-game row. Its text is nine fields joined with "|":
// instance id, server id, private flag ("P"), money flag ("P" for play
// money), limit letter, game type id, minimum bet, table name, seats.
class RingGameKeyData : public LobbyTableKeyData {
public:
    // Throws NumberFormatException when the key has nine parts and the seats
    // are no number.
    explicit RingGameKeyData(std::string key);

    // The key's text and its nine parts as that text holds them, already
    // apart: a listing's parse has them at hand, where taking the text
    // apart again costs a search per part on every row.
    using Parts = std::array<std::optional<std::string_view>, 9>;
    RingGameKeyData(std::string key, const Parts& parts);

    // With fewer than nine parts only the text changes. Ids, game type and
    // minimum bet that do not parse keep their values; seats that do not
    // parse throw NumberFormatException.
    void updateKey(const std::string& text) override;

private:
    // Takes the fields apart from the key text.
    void readFields();
    // Reads the fields from the key's parts.
    void readParts(const Parts& parts);
};

}  // namespace gaming::client

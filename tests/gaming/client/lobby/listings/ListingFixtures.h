#pragma once
// Shared helpers of the listing tests: listing texts built from records, and
// a lobby panel whose answers the test sets.

#include <QPixmap>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/table/TableRow.h"

namespace listings_test {

using Record = std::vector<std::string>;

// A listing: a header field, then every record's fields, all joined with "|".
// An empty field stands for a missing one.
inline std::string listing(const std::vector<Record>& records) {
    std::string text = "header";
    for (const Record& r : records)
        for (const std::string& field : r) text += "|" + field;
    return text;
}

// A listing of `count` fields in all, header included: "h|x|x|...".
inline std::string listingOfFields(size_t count) {
    std::string text = "h";
    for (size_t i = 1; i < count; ++i) text += "|x" + std::to_string(i);
    return text;
}

inline std::string cell(const gaming::client::TableRow& row, size_t position) {
    const auto c = row.cellAt(position);
    if (!c) return "<beyond>";
    return std::string(c->value_or("<none>"));
}

inline std::vector<std::string> cells(const gaming::client::TableRow& row) {
    std::vector<std::string> out;
    for (size_t p = 1; p < row.size(); ++p) out.push_back(cell(row, p));
    return out;
}

template <class Key>
std::shared_ptr<Key> keyOf(const gaming::client::TableRow& row) {
    return std::dynamic_pointer_cast<Key>(row.key);
}

class FakeLobby : public gaming::client::LobbyPanelQueries {
public:
    std::set<int64_t> waiting;
    std::set<int64_t> playing;
    std::set<std::pair<int64_t, int64_t>> tournaments;
    std::set<std::pair<int64_t, int64_t>> registered;
    std::map<std::string, std::string> tags;
    std::map<int32_t, std::shared_ptr<QPixmap>> tagImages;

    bool isWaiting(int64_t id) override { return waiting.contains(id); }
    bool isGamePlaying(int64_t id) override { return playing.contains(id); }
    bool isTournamentPlaying(int64_t id, int64_t number) override {
        return tournaments.contains({id, number});
    }
    bool isTournamentRegistered(int64_t id, int64_t number) override {
        return registered.contains({id, number});
    }
    std::optional<std::string> getPlayerTag(const std::string& nickname) override {
        auto it = tags.find(nickname);
        return it == tags.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::shared_ptr<QPixmap> getTagImage(int32_t number) override {
        auto it = tagImages.find(number);
        return it == tagImages.end() ? nullptr : it->second;
    }
};

}  // namespace listings_test

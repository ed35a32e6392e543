#pragma once

#include <QColor>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

class QPixmap;

namespace gaming::client {

class LobbyPanelQueries;

// The key of one grid row: the text that names the row across refreshes and
// the flags every kind of row has. Each kind of listing has its own subclass,
// which takes its fields apart from the key text.
class TableKeyData {
public:
    TableKeyData(std::string key, bool sticky) : key(std::move(key)), sticky(sticky) {}
    virtual ~TableKeyData() = default;

    const std::string& getKey() const { return key; }
    bool isBackgammon() const { return backgammon; }
    bool isSticky() const { return sticky.load(std::memory_order_relaxed); }
    bool isTournament() const { return tournament; }
    void setBackgammon(bool value) { backgammon = value; }
    void setKey(std::string value) { key = std::move(value); }
    // The UI thread marks a row sticky while a worker's sort reads the flag.
    void setSticky(bool value) { sticky.store(value, std::memory_order_relaxed); }
    void setTournament(bool value) { tournament = value; }

    // Takes a new key text and reads the row's fields from it.
    virtual void updateKey(const std::string& text) = 0;

    // The row's own colours, or none for the grid's colours.
    virtual std::optional<QColor> getRowBackground() const { return std::nullopt; }
    virtual std::optional<QColor> getRowForeground() const { return std::nullopt; }
    // The image in the row's first cell, or nullptr for none. `lobby` is the
    // lobby panel's view of the player's games and contacts (may be nullptr).
    virtual std::shared_ptr<QPixmap> getRowImage(LobbyPanelQueries* lobby) const {
        (void)lobby;
        return nullptr;
    }

protected:
    TableKeyData(const TableKeyData& other)
        : key(other.key),
          sticky(other.isSticky()),
          tournament(other.tournament),
          backgammon(other.backgammon) {}
    TableKeyData& operator=(const TableKeyData& other) {
        key = other.key;
        sticky.store(other.isSticky(), std::memory_order_relaxed);
        tournament = other.tournament;
        backgammon = other.backgammon;
        return *this;
    }

private:
    std::string key;
    std::atomic<bool> sticky{false};
    bool tournament = false;
    bool backgammon = false;
};

}  // namespace gaming::client

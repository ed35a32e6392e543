#pragma once

#include <QColor>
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
    bool isSticky() const { return sticky; }
    bool isTournament() const { return tournament; }
    void setBackgammon(bool value) { backgammon = value; }
    void setKey(std::string value) { key = std::move(value); }
    void setSticky(bool value) { sticky = value; }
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
    TableKeyData(const TableKeyData&) = default;
    TableKeyData& operator=(const TableKeyData&) = default;

private:
    std::string key;
    bool sticky = false;
    bool tournament = false;
    bool backgammon = false;
};

}  // namespace gaming::client

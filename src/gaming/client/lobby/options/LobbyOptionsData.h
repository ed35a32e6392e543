#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/lobby/contact/TagOptionsData.h"

namespace gaming::client {

class EncryptedProperties;
class LanguageMgr;

// The player's lobby options: sound volumes and mutes, movie quality, stars,
// own games, contact announcements, bringing the client to the front, and the
// seven contact tags. Kept in the user data under per-user keys
// "lobby.option." + name; an older single-text form is still read.
//
// Read by panel workers and the notification handling while the UI thread or
// the login handling writes it: every field is an atomic or lock-guarded.
class LobbyOptionsData {
public:
    using TagList = std::vector<std::shared_ptr<TagOptionsData>>;

    static constexpr int32_t DEFAULT_GAME_VOLUME = 50;
    static constexpr int32_t DEFAULT_LOBBY_VOLUME = 20;
    static constexpr std::string_view DEFAULT_MOVIE_QUALITY = "high";

    // The defaults, with the seven default tags whose texts come from the
    // client's language file.
    LobbyOptionsData();
    // The same with the tag texts of the given language table.
    explicit LobbyOptionsData(const LanguageMgr& language);
    LobbyOptionsData(const LobbyOptionsData&) = delete;
    LobbyOptionsData& operator=(const LobbyOptionsData&) = delete;

    // The seven default tags: ids 1 to 7, icons 1, 5, 0, 9, 3, 4, 8, texts
    // "00175" to "00181", the log-in notice only on tag 3.
    static std::shared_ptr<TagList> createDefaultTags(const LanguageMgr& language);

    int32_t getLobbyVolume() const { return lobbyVolume.load(); }
    void setLobbyVolume(int32_t v) { lobbyVolume.store(v); }
    int32_t getGameVolume() const { return gameVolume.load(); }
    void setGameVolume(int32_t v) { gameVolume.store(v); }
    std::string getMovieQuality() const;
    void setMovieQuality(std::string v);
    // The tag list; records made by loadOptions share it with the record
    // they were made from. None when set so.
    std::shared_ptr<TagList> getTagOptions() const;
    void setTagOptions(std::shared_ptr<TagList> tags);
    bool getLobbyMute() const { return lobbyMute.load(); }
    void setLobbyMute(bool v) { lobbyMute.store(v); }
    bool getGameMute() const { return gameMute.load(); }
    void setGameMute(bool v) { gameMute.store(v); }
    bool showGameNews() const { return showGameNews_.load(); }
    bool getShowGameNews() const { return showGameNews_.load(); }
    void setShowGameNews(bool v) { showGameNews_.store(v); }
    bool showUserStars() const { return showUserStars_.load(); }
    void setShowUserStars(bool v) { showUserStars_.store(v); }
    bool hideAllStars() const { return hideAllStars_.load(); }
    void setHideAllStars(bool v) { hideAllStars_.store(v); }
    bool hideMyGames() const { return hideMyGames_.load(); }
    void setHideMyGames(bool v) { hideMyGames_.store(v); }
    bool notifyContactLogin() const { return notifyContactLogin_.load(); }
    void setNotifyContactLogin(bool v) { notifyContactLogin_.store(v); }
    bool showMyGameToContacts() const { return showMyGameToContacts_.load(); }
    void setShowMyGameToContacts(bool v) { showMyGameToContacts_.store(v); }
    bool bringToFront() const { return bringToFront_.load(); }
    void setBringToFront(bool v) { bringToFront_.store(v); }

    // A new record read from the user data for `user` (per-user keys, bare
    // keys as the fallback). It holds this record's tag list, whose entries
    // are updated in place. A value that does not read leaves the default of
    // that one option (or, for a tag, the tag as it was).
    std::shared_ptr<LobbyOptionsData> loadOptions(std::string_view user,
                                                  const EncryptedProperties& props) const;

    // Writes every option and tag under the user's keys; the caller writes
    // the file. A tag without text writes no text key. Nothing is written
    // without a user name.
    void setOptions(std::string_view user, EncryptedProperties& props) const;

    // Applies an older option text: "|"-separated items, each a three-letter
    // code, one skipped character and the value. Only the fields it carries
    // change; items that do not read are skipped.
    void parseOptions(const std::optional<std::string>& text);

    // The first tag with that id; none when there is none or no list.
    std::shared_ptr<TagOptionsData> getTagOptionsData(int32_t tagId) const;

private:
    struct SharedTags {};
    LobbyOptionsData(SharedTags, std::shared_ptr<TagList> tags);

    std::atomic<int32_t> lobbyVolume{DEFAULT_LOBBY_VOLUME};
    std::atomic<int32_t> gameVolume{DEFAULT_GAME_VOLUME};
    mutable std::mutex lock;
    std::string movieQuality{DEFAULT_MOVIE_QUALITY};
    std::shared_ptr<TagList> tagOptions;
    std::atomic<bool> lobbyMute{false};
    std::atomic<bool> gameMute{false};
    std::atomic<bool> showGameNews_{true};
    std::atomic<bool> showUserStars_{true};
    std::atomic<bool> hideAllStars_{false};
    std::atomic<bool> hideMyGames_{false};
    std::atomic<bool> notifyContactLogin_{true};
    std::atomic<bool> showMyGameToContacts_{true};
    std::atomic<bool> bringToFront_{true};
};

}  // namespace gaming::client

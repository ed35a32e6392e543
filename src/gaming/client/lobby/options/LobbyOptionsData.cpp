/*
 * Moves the lobby options between a live record and the user data in two stored forms: separate
 * per-user keys, and an older single text of coded items. loadOptions puts a new record on the tag
 * list of the record it is called on and reads the keys over the defaults; setOptions writes the
 * same keys back; parseOptions changes the record in place. Because the tag list is shared, tags
 * read through a new record also change for the one it came from. The mutex guards the movie
 * quality and the list pointer, the rest is atomic, and no lock spans a whole load or save.
 */
#include "gaming/client/lobby/options/LobbyOptionsData.h"

#include <array>

#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/options/OptionValues.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// These texts are the stored format, used for both reading and writing. They differ in places from
// the constant names ("Accolades" for stars, "showMyStars" for user stars), and changing one would
// leave values already saved under the old key unread.
constexpr std::string_view KEY_HIDE_ALL_STARS = "lobby.option.hideAllAccolades";
constexpr std::string_view KEY_SHOW_USER_STARS = "lobby.option.showMyStars";
constexpr std::string_view KEY_SHOW_GAME_NEWS = "lobby.option.showGameNews";
constexpr std::string_view KEY_LOBBY_VOLUME = "lobby.option.lobbyVolume";
constexpr std::string_view KEY_LOBBY_MUTE = "lobby.option.lobbyMute";
constexpr std::string_view KEY_GAME_VOLUME = "lobby.option.gameVolume";
constexpr std::string_view KEY_GAME_MUTE = "lobby.option.gameMute";
constexpr std::string_view KEY_MOVIE_QUALITY = "lobby.option.movieQuality";
constexpr std::string_view KEY_HIDE_MY_GAMES = "lobby.option.hideMyGames";
constexpr std::string_view KEY_NOTIFY_CONTACT_LOGIN = "lobby.option.notifyContactLogin";
constexpr std::string_view KEY_SHOW_MY_GAMES_TO_CONTACTS = "lobby.option.showMyGamesToContacts";
constexpr std::string_view KEY_BRING_TO_FRONT = "lobby.option.bringToFront";

// The position is the zero-based place in the tag list, not the tag id: the first tag, id 1, is
// kept under "lobby.option.tag0.icon", ".text" and ".notify".
std::string tagKey(size_t position, std::string_view suffix) {
    std::string key = "lobby.option.tag";
    key += std::to_string(position);
    key += suffix;
    return key;
}

// Item codes of the older single-text form.
constexpr std::string_view GAME_VOLUME = "gvo";
constexpr std::string_view LOBBY_VOLUME = "lvo";
constexpr std::string_view SHOW_USER_STARS = "sus";
constexpr std::string_view HIDE_ALL_STARS = "has";
constexpr std::string_view HIDE_MY_GAMES = "hmg";
constexpr std::string_view SHOW_MY_GAMES_TO_CONTACTS = "scg";
// Two letters, completed by a one-based digit: "ic3" is the icon of the third tag, which tagKey
// would number 2.
constexpr std::string_view TAG_ICON = "ic";
constexpr std::string_view TAG_TEXT = "tx";

// Holds the language key, not the text, so that the names are looked up when a record is made.
struct DefaultTag {
    const char* textKey;
    int32_t icon;
    bool notify;
};
// The row order matters: it gives the ids 1 to 7 and the positions in the stored keys, so moving a
// row would join saved values to a different default tag.
constexpr std::array<DefaultTag, 7> DEFAULT_TAGS = {{{"00175", 1, false},
                                                     {"00176", 5, false},
                                                     {"00177", 0, true},
                                                     {"00178", 9, false},
                                                     {"00179", 3, false},
                                                     {"00180", 4, false},
                                                     {"00181", 8, false}}};

}  // namespace

// Needs the LanguageMgr instance to exist already, since it is dereferenced here.
LobbyOptionsData::LobbyOptionsData()
    : LobbyOptionsData(*LanguageMgr::getInstance()) {}  // tag names in the player's language

LobbyOptionsData::LobbyOptionsData(const LanguageMgr& language) : tagOptions(createDefaultTags(language)) {}

// The empty SharedTags argument selects this overload, which takes over an existing list and so
// skips building default tags and looking up their texts.
LobbyOptionsData::LobbyOptionsData(SharedTags, std::shared_ptr<TagList> tags) : tagOptions(std::move(tags)) {}

// Builds new tag objects on each call, so records made with the default constructors share no
// tags. Ids count up from 1, so list position i holds id i + 1, the relation loadOptions sets
// again.
std::shared_ptr<LobbyOptionsData::TagList> LobbyOptionsData::createDefaultTags(const LanguageMgr& language) {
    auto tags = std::make_shared<TagList>();
    int32_t id = 1;
    for (const DefaultTag& d : DEFAULT_TAGS) {
        auto tag = std::make_shared<TagOptionsData>();
        tag->setTagId(id++);
        tag->setTagText(language.getMessage(d.textKey));
        tag->setTagIndex(d.icon);
        tag->setNotifyWhenOnline(d.notify);
        tags->push_back(std::move(tag));
    }
    return tags;
}

std::string LobbyOptionsData::getMovieQuality() const {
    std::lock_guard guard(lock);
    return movieQuality;
}

void LobbyOptionsData::setMovieQuality(std::string v) {
    std::lock_guard guard(lock);
    movieQuality = std::move(v);
}

// The lock covers copying the pointer, not the later use of the list. A caller's copy keeps its
// list alive even if setTagOptions replaces it meanwhile.
std::shared_ptr<LobbyOptionsData::TagList> LobbyOptionsData::getTagOptions() const {
    std::lock_guard guard(lock);
    return tagOptions;
}

void LobbyOptionsData::setTagOptions(std::shared_ptr<TagList> tags) {
    std::lock_guard guard(lock);
    tagOptions = std::move(tags);
}

// An option without a stored value gets the class default, not this record's value: with a lobby
// volume of 70 here and no stored key, the new record has 20. Tags differ, as their current state
// stays. The method is const, yet it changes the shared tag objects.
std::shared_ptr<LobbyOptionsData> LobbyOptionsData::loadOptions(std::string_view user,
                                                                const EncryptedProperties& props) const {
    // Uses new because std::make_shared cannot reach the private constructor.
    std::shared_ptr<LobbyOptionsData> loaded(new LobbyOptionsData(SharedTags{}, getTagOptions()));
    LobbyOptionsData& r = *loaded;

    auto readBool = [&](std::string_view key, std::atomic<bool>& field) {
        if (std::optional<std::string> v = OptionValues::read(props, user, key))
            field.store(OptionValues::isTrue(*v));
    };
    // The fallback applies to a value that is present but not a number. Numbers are not limited
    // here: "250" is stored as 250.
    auto readVolume = [&](std::string_view key, std::atomic<int32_t>& field, int32_t fallback) {
        if (std::optional<std::string> v = OptionValues::read(props, user, key)) {
            field.store(NumberUtils::tryParseInt(*v).value_or(fallback));
        }
    };

    readBool(KEY_HIDE_ALL_STARS, r.hideAllStars_);
    readBool(KEY_SHOW_USER_STARS, r.showUserStars_);
    readBool(KEY_SHOW_GAME_NEWS, r.showGameNews_);
    readVolume(KEY_LOBBY_VOLUME, r.lobbyVolume, DEFAULT_LOBBY_VOLUME);
    readBool(KEY_LOBBY_MUTE, r.lobbyMute);
    readVolume(KEY_GAME_VOLUME, r.gameVolume, DEFAULT_GAME_VOLUME);
    readBool(KEY_GAME_MUTE, r.gameMute);
    // Taken as it stands, without a check against the known quality names.
    if (std::optional<std::string> v = OptionValues::read(props, user, KEY_MOVIE_QUALITY)) {
        r.setMovieQuality(std::move(*v));
    }
    readBool(KEY_HIDE_MY_GAMES, r.hideMyGames_);
    readBool(KEY_NOTIFY_CONTACT_LOGIN, r.notifyContactLogin_);
    readBool(KEY_SHOW_MY_GAMES_TO_CONTACTS, r.showMyGameToContacts_);
    readBool(KEY_BRING_TO_FRONT, r.bringToFront_);

    if (const std::shared_ptr<TagList> tags = r.getTagOptions()) {
        for (size_t i = 0; i < tags->size(); ++i) {
            TagOptionsData* tag = (*tags)[i].get();
            if (tag == nullptr) continue;
            // The icon decides whether a tag is read at all: without a readable icon number its
            // stored text and notify flag are passed over too.
            const std::optional<std::string> icon = OptionValues::read(props, user, tagKey(i, ".icon"));
            if (!icon) continue;
            const std::optional<int32_t> index = NumberUtils::tryParseInt(*icon);
            if (!index) continue;
            // The id is not stored but derived from the position: the keys of "tag2" give id 3.
            tag->setTagId(static_cast<int32_t>(i) + 1);
            tag->setTagIndex(*index);
            if (std::optional<std::string> text = OptionValues::read(props, user, tagKey(i, ".text"))) {
                tag->setTagText(std::move(text));
            }
            if (std::optional<std::string> notify =
                    OptionValues::readUserOnly(props, user, tagKey(i, ".notify"))) {
                tag->setNotifyWhenOnline(OptionValues::isTrue(*notify));
            }
        }
    }
    return loaded;
}

void LobbyOptionsData::setOptions(std::string_view user, EncryptedProperties& props) const {
    if (user.empty()) return;
    auto put = [&](std::string_view key, std::string_view value) {
        props.setProperty(OptionValues::userKey(user, key), value);
    };
    put(KEY_HIDE_ALL_STARS, OptionValues::boolText(hideAllStars()));
    put(KEY_SHOW_USER_STARS, OptionValues::boolText(showUserStars()));
    put(KEY_SHOW_GAME_NEWS, OptionValues::boolText(showGameNews()));
    put(KEY_LOBBY_VOLUME, std::to_string(getLobbyVolume()));
    put(KEY_LOBBY_MUTE, OptionValues::boolText(getLobbyMute()));
    put(KEY_GAME_VOLUME, std::to_string(getGameVolume()));
    put(KEY_GAME_MUTE, OptionValues::boolText(getGameMute()));
    put(KEY_MOVIE_QUALITY, getMovieQuality());
    put(KEY_HIDE_MY_GAMES, OptionValues::boolText(hideMyGames()));
    put(KEY_NOTIFY_CONTACT_LOGIN, OptionValues::boolText(notifyContactLogin()));
    put(KEY_SHOW_MY_GAMES_TO_CONTACTS, OptionValues::boolText(showMyGameToContacts()));
    put(KEY_BRING_TO_FRONT, OptionValues::boolText(bringToFront()));

    // Copied once, so the whole loop works on one list even if another thread sets a new one.
    const std::shared_ptr<TagList> tags = getTagOptions();
    if (!tags) return;
    for (size_t i = 0; i < tags->size(); ++i) {
        const TagOptionsData* tag = (*tags)[i].get();
        if (tag == nullptr) continue;
        // The id is left out because loadOptions derives it from the position.
        put(tagKey(i, ".icon"), std::to_string(tag->getTagIndex()));
        if (std::optional<std::string> text = tag->getTagText()) put(tagKey(i, ".text"), *text);
        put(tagKey(i, ".notify"), OptionValues::boolText(tag->notifyWhenOnline()));
    }
}

// For example "gvo=35|sus=true|ic3=8" sets the game volume to 35, shows the user stars and gives
// the third tag icon 8. The fourth character is skipped unchecked, so any separator does.
void LobbyOptionsData::parseOptions(const std::optional<std::string>& text) {
    if (!text) return;
    const std::shared_ptr<TagList> tags = getTagOptions();
    for (const StringUtils::Piece& piece : StringUtils::split(*text, "|")) {
        // Shorter items must go before the substr(4) below, which throws for them. Exactly four
        // characters pass with an empty value, so "tx2=" clears the text of tag 2.
        if (!piece || piece->size() < 4) continue;
        const std::string_view item(*piece);
        const std::string_view code = item.substr(0, 3);
        const std::string_view value = item.substr(4);
        // Flags of this form were written by a client that compared case.
        const bool flag = value == "true";

        if (code == GAME_VOLUME || code == LOBBY_VOLUME) {
            // An unreadable number leaves the current volume, whereas loadOptions falls back to
            // the default.
            if (std::optional<int32_t> volume = NumberUtils::tryParseInt(value)) {
                (code == GAME_VOLUME ? gameVolume : lobbyVolume).store(*volume);
            }
        } else if (code == SHOW_USER_STARS) {
            setShowUserStars(flag);
        } else if (code == HIDE_ALL_STARS) {
            setHideAllStars(flag);
        } else if (code == HIDE_MY_GAMES) {
            setHideMyGames(flag);
        } else if (code == SHOW_MY_GAMES_TO_CONTACTS) {
            setShowMyGameToContacts(flag);
        } else if (code.starts_with(TAG_ICON) || code.starts_with(TAG_TEXT)) {
            // One digit follows the two letters, and it must name an existing place in the list:
            // with seven tags "ic0" and "ic8" are skipped.
            const char digit = code[2];
            if (digit < '0' || digit > '9' || !tags) continue;
            const int32_t number = digit - '0';
            if (number < 1 || static_cast<size_t>(number) > tags->size()) continue;
            TagOptionsData* tag = (*tags)[static_cast<size_t>(number) - 1].get();
            if (tag == nullptr) continue;
            if (code.starts_with(TAG_ICON)) {
                const std::optional<int32_t> index = NumberUtils::tryParseInt(value);
                if (!index) continue;
                // The id is set along with the icon; a text item leaves the id alone.
                tag->setTagIndex(*index);
                tag->setTagId(number);
            } else {
                tag->setTagText(std::string(value));
            }
        }
    }
}

// Returns the shared tag object itself, so changes made through it show in each record that holds
// the list.
std::shared_ptr<TagOptionsData> LobbyOptionsData::getTagOptionsData(int32_t tagId) const {
    const std::shared_ptr<TagList> tags = getTagOptions();
    if (!tags) return nullptr;
    for (const std::shared_ptr<TagOptionsData>& tag : *tags) {
        if (tag && tag->getTagId() == tagId) return tag;
    }
    return nullptr;
}

}  // namespace gaming::client

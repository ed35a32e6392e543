#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

class Argument;
class ClientOptionsData;
class GameType;
class LobbyOptionsData;
struct PokerTableState;

// The commands that set the table movie up and keep it in step with the
// player's options and with what the player knows of the others: the first
// command of a table, the current game of a mixed table, the options, the
// seat records, tags, notes, ignored players and the table's backgrounds.
class PokerSetupMessages {
public:
    PokerSetupMessages() = delete;

    using Text = std::optional<std::string_view>;

    // The table's values for its first command, as the panel gathers them
    // (missing amounts already given their defaults by the panel).
    struct InitRecord {
        std::optional<std::string> gameName;
        std::optional<std::string> smallBlind;  // or the bring-in
        std::optional<std::string> minBet;
        std::optional<std::string> maxBet;
        std::optional<std::string> minBuyIn;
        std::optional<std::string> maxBuyIn;  // or the entry fee
        std::optional<std::string> limitType;
        std::optional<std::string> stakesDesc;
        std::optional<std::string> passwordProtected;  // "TRUE" / "FALSE"
        std::optional<std::string> maxPlayers;
        bool realMoney = false;
        bool tournament = false;
        bool tournamentAgain = false;
        std::optional<std::string> minChipValue;
        std::optional<std::string> previousBalance;  // "TRUE" / "FALSE"
        std::optional<std::string> background;
        bool finalTable = false;
        std::optional<std::string> background2;
        std::optional<std::string> background3;
        bool flag = false;
    };

    // What the seat records tell of a player beyond the server's values: the
    // lobby's tag for the name and whether the player's chat is ignored.
    // Either may be left empty (no tag, not ignored).
    struct PlayerMarks {
        std::function<std::optional<std::string>(const std::string& nickname)> tagOf;
        std::function<bool(const std::string& nickname)> isIgnored;
    };

    static constexpr size_t CONFIG_FIELDS = 17;
    // Positions in the options command, for a command that carries one
    // changed option and leaves the others empty.
    enum ConfigField : size_t {
        AUTO_MUCK,
        AUTO_BLIND,
        AUTO_JACKPOT_BET,
        HIDE_ACCOLADES,
        SHOW_HAND_DESCRIPTION,
        USE_COLOR_CARDS,
        WAIT_FOR_BIG_BLIND,
        SHOW_TICKER_NEWS,
        SHOW_PLAYER_CHAT,
        SHOW_DEALER_CHAT,
        SHOW_TOOL_TIPS,
        TAG_OPTIONS,
        SHOW_CHAT_BUBBLES,
        ANIMATIONS,
        PLAYER_BOX_COLOUR,
        DONT_PROMPT_ON_LEAVE,
        DONT_ASK_AUTO_POST
    };

    // "game state stateInit " and 24 fields. Keeps the minimum bet (cut to
    // two fraction digits; none when missing or not a number) and the limit
    // letter in the state. The table's game type must be set.
    static std::string getInitMsg(PokerTableState& state, const InitRecord& record);

    // The game now dealt at a mixed table; its current game must be set.
    static std::string getSetGameTypeMsg(const PokerTableState& state, bool flag);

    // The options command from the given fields, a missing one written empty.
    static std::string getUpdateConfigMsg(const std::array<Text, CONFIG_FIELDS>& fields);
    // The options command from the player's options; none when there are no
    // options yet. Remembers the tag list in the state when none is kept.
    static std::optional<std::string> getUpdateConfigMsg(PokerTableState& state,
                                                         const ClientOptionsData* options,
                                                         const LobbyOptionsData* lobbyOptions,
                                                         bool hideAccolades);
    // Each tag's icon number, "|" and its text ("_" for blanks), joined by
    // "|"; none without tags.
    static std::optional<std::string> getTagOptionsAsString(const LobbyOptionsData* lobbyOptions);
    static std::string getTagChangedMsg(int tagId, int tagIndex, Text tagText);

    static std::string getPlayerSitsMsg(Text nickname, Text chips, Text seat, bool flag1, bool flag2,
                                        bool flag3, Text accolade, Text freeText, bool flag4,
                                        const PlayerMarks& marks);
    // One seat record of a player-details argument. returnedAsIn sends a
    // returned player as "IN".
    static std::string getPlayerDetailsString(const Argument& details, bool returnedAsIn,
                                              const PlayerMarks& marks);
    static std::string getUpdatePlayerDetailsMsg(const std::vector<Argument>& details, bool returnedAsIn,
                                                 const PlayerMarks& marks);
    // Whether a seat record of "stateUpdatePlayerDetails" can carry the name (records end at
    // "%", fields at ","): a seat whose name it cannot carry is named by "statePlayerSits".
    static bool recordCarriesName(Text nickname);
    // Whether "statePlayerSits" can carry it: its fields are parted by "," alone.
    static bool seatCarriesName(Text nickname);
    // The texts about a player the movie files by name, which part their arguments at blanks:
    // none for a name they cannot carry ("Big Ben") or no name, so that what is said about one
    // player never lands on another.
    static std::optional<std::string> getSetPlayerNotesMsg(Text nickname, Text notes);
    static std::optional<std::string> getSetPlayerIgnoredMsg(Text nickname, bool ignored);
    // "system state statePlayerTag " + name + " tag" + id, or " none" without a tag.
    static std::optional<std::string> getPlayerTagMsg(Text nickname, Text tagId);
    static std::string getChangeBackgroundImageMsg(Text path);
    static std::string getLastTableMsg(Text path);

    // The game of a mixed table's hand from the server's game number (1 to
    // 12), as a tournament row at a tournament table; none for a missing or
    // malformed number or one out of range.
    static const GameType* getMultiGameType(const PokerTableState& state, Text number);
    // Stores the game of the number when it differs from the current one and
    // asks for the window title to be redrawn (a failure there is ignored);
    // true when the game changed.
    static bool updateMultiGameType(PokerTableState& state, Text number,
                                    const std::function<void()>& redrawTitle);

    // "2|3|4|5" for the seven-card stud games, "1|2|3|4" for five-card stud,
    // nothing otherwise.
    static std::string_view getStreets(const GameType* type);
};

}  // namespace gaming::client

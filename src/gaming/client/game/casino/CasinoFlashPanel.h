#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/cashier/WalletListener.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/game/casino/CasinoHub.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/utils/Decimal.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

class CasinoGameData;
class CasinoTableGameData;
class GameType;

// The movie panel of one casino game: it hosts the game's movie, turns the movie's
// "system action" texts into requests for the game server and the server's messages into
// "game state" texts, and keeps a copy of the game's state in the game's record. All game
// logic is the server's.
//
// A game derives from it and gives its record, the arguments it copies into the record, its
// movie actions and its handling of successful answers. The rest is shared: the movie starts
// on the first successful answer, the movie's texts run on the panel's worker one at a time,
// and connection checks, server moves, shut-downs, refusals, the wallet, leaving and disposal
// behave alike for every casino game. Games that differ further (their own texts after the
// movie loads, movie texts beyond actions, server messages beyond the shared ones, no wallet)
// override the hooks below.
//
// Server messages run on the thread that delivers them (the game processor's worker), the
// movie's texts on the panel's worker, the start of the movie, boxes and disposal on the UI
// thread. The record is guarded by recordLock, held for the whole of one server message.
class CasinoFlashPanel : public FlashPanel, public NotificationResponseListener, public WalletListener {
public:
    static constexpr int MOVIE_WIDTH = 800;
    static constexpr int MOVIE_HEIGHT = 572;
    static constexpr const char* BOX_TITLE = "00141";

    // The names a game's panel runs and logs under, and its movie.
    struct GameNames {
        std::string initTask;     // "VideoPoker init"
        std::string socketTask;   // "VideoPoker SocketCommand"
        std::string errorPrefix;  // "VideoPokerError Movie->Client: "
        std::string movieFile;    // "extension/videopoker.dat"

        // The names of the game `game` ("VideoPoker") with its movie.
        static GameNames forGame(const std::string& game, std::string movieFile);
    };

    CasinoFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, FlashWindow* window,
                     int64_t instanceId, int32_t serverId, const GameType* gameType, GameNames names,
                     int windowMode, int layoutMode);
    ~CasinoFlashPanel() override;

    // --- FlashPanel.
    int64_t getId() const override { return instanceId; }
    std::string getName() const override { return name; }
    int32_t getServerId() const override { return serverId.load(); }
    int32_t getGameTypeId() const override;
    bool isRealMoney() const override { return realMoney.load(); }
    // The movie starts from the first successful answer of the server, never without one.
    void init() override {}  // starts from the first successful answer
    bool initDone() const override { return initDone_.load(); }
    // The movie scales itself to its container.
    void resize(int, int) override {}  // the movie scales itself
    void close() override;
    void dispose() override;
    void onCloseClient() override;
    void onTop(bool top) override;
    void onFocus() override;
    void processMessage(const std::shared_ptr<Message>& message) override;
    void onSocketCommand(const std::string& command, const std::string& text) override;
    void handleMoveGameNotify(const std::shared_ptr<Message>& message) override;
    void handleMoveGameSuccess(const std::shared_ptr<Message>& message) override;

    // --- Boxes and the wallet.
    void buttonPressed(NotificationResponseListenerData& data) override;
    void walletUpdated(const std::string& balance) override;

    // --- The shared steps, public so that a game's tests can drive them one by one.
    // The movie-text task (panel's worker).
    void handleSocketCommand(const std::string& command, const std::string& text);
    // A movie action ("system action <title> <parameter>").
    void processActionFromMovie(const std::string& text);
    // One server message, on the calling thread.
    void handleServerMessage(const std::shared_ptr<Message>& message);
    // The start of the movie (UI thread): place the panel, load the movie, then apply the
    // opening answer.
    void initTask(const std::shared_ptr<Message>& first);

    // The movie's acknowledgement of the text in flight: a text that ends in "complete" in any
    // case, whatever comes before it. The movie acknowledges its own commands that way too
    // ("system action requestQuit complete"), so such a text is never taken for an action.
    static bool isAcknowledgement(const std::string& text);

    // --- Requests.
    std::shared_ptr<Message> getSkeletonGameServerRequestMsg();
    std::shared_ptr<Message> getSkeletonGameServerResponseMsg();
    // The skeleton with the function and its arguments, sent to the server.
    void sendRequest(FunctionNameEnum function, std::vector<Argument> arguments = {});
    // The movie's deposit: JOIN_GAME with the buy-in (and the game's own join arguments) until
    // the player has bought in, DEPOSIT afterwards. An amount that is no number sends nothing.
    void sendBuyInOrDeposit(const std::optional<std::string>& amountText,
                            std::vector<Argument> joinExtras = {});
    // An argument with code DATA and the value in its first pair.
    static Argument dataArgument(ArgumentNameEnum name, const std::string& value);

    // --- Values.
    // An amount from the movie: two fraction digits, cut toward zero; none when the text is no
    // number.
    static std::optional<Decimal> movieAmount(const std::optional<std::string>& text);
    // An amount from the server's first value: two fraction digits, cut; none without a value
    // or for a value that is no number.
    static std::optional<Decimal> serverAmount(const Argument& argument);
    // A server value as a field of a casino game's text (MovieTexts::CASINO_FIELDS), by the movies'
    // one field rule (MovieField): the word null when it has no value, and also (logged) when it
    // holds a separator of its place, a "%" or a control character, so that no value from the
    // server can add a field, an entry or a command of its own.
    static std::string field(const std::optional<std::string>& text,
                             MovieField::Place place = MovieField::Place::FIELD);
    static std::string flag(bool value) { return value ? "true" : "false"; }

    // --- Queries.
    bool isAlreadyBoughtIn() const { return alreadyBoughtIn.load(); }
    bool isGameCountSet() const { return gameCountSet.load(); }
    int32_t getMessageId() const { return messageId.load(); }
    const GameType* getGameType() const { return gameType; }
    const GameNames& getGameNames() const { return names; }
    std::optional<std::string> getLastMessage() const;
    // The state code of the record (the server's last report).
    std::optional<ArgumentCodeEnum> getRecordStateCode() const;

protected:
    // --- Hooks every game gives.
    // The game's record; read and written only while recordLock is held.
    virtual CasinoGameData& gameData() = 0;
    // Reads a server argument every casino record keeps (state, money kind, game id, balance,
    // winnings) into the record; false for any other argument.
    bool readCommonArgument(const Argument& argument);
    // The same for a table game's limits (minimum and maximum bet, smallest chip).
    static bool readTableLimit(CasinoTableGameData& record, const Argument& argument);
    // Reads the arguments of a server message: those every record keeps through
    // readCommonArgument, each other named argument through `read`.
    void readArguments(const Message& message,
                       const std::function<void(const Argument&, ArgumentNameEnum)>& read);
    virtual const CasinoGameData& gameData() const = 0;
    // Copies the arguments of the message that the game knows into its record (recordLock held).
    virtual void updateGameAttributesFromServerMsg(const Message& message) = 0;
    // The game's handling of a successful answer once the movie runs, ending with its closing
    // texts (recordLock held).
    virtual void processGameSuccess(const Message& message) = 0;
    // One movie action other than "repeatLastSend"; false for a title the game does not know.
    virtual bool processGameAction(const std::string& title, const std::optional<std::string>& param) = 0;

    // --- Hooks with the shared behaviour by default.
    // Splits a movie action into its words (target, type, title, parameter).
    virtual FlashData decodeAction(const std::string& text) const { return decodeMessage(text); }
    // The first texts once the movie has loaded: the help address of the game type.
    virtual void queueFirstTexts();
    // The end of the start-up (UI thread): marks the movie started and applies the opening
    // answer, then the answers that came while the movie was loading.
    virtual void startAfterMovieLoaded(const std::shared_ptr<Message>& first);
    // A movie text that is neither an acknowledgement, an error nor an action; false when the
    // game ignores it.
    virtual bool processOtherMovieText(const std::string& /*text*/) { return false; }
    // A server message the shared handling does not take; false when the game does not either.
    virtual bool processOtherServerMessage(const std::shared_ptr<Message>& /*message*/) { return false; }
    // Whether the start of the movie tells the lobby that the player plays the game. A game that
    // may be watched learns from the server's answer whether the player holds a seat instead.
    virtual bool tellsLobbyOnStart() const { return true; }
    // Whether every movie text ends by sending the next queued text. A game whose movie
    // acknowledges each text may instead send the next one only after an acknowledgement or an
    // error, so that a movie action never releases a text the movie has not asked for.
    virtual bool sendsNextAfterEveryText() const { return true; }
    // Whether the panel follows the cashier's wallet, and the command that tells the movie.
    virtual bool usesWallet() const { return true; }
    virtual std::string_view walletBalanceCommand() const { return "stateWalletBalance"; }
    // The row of the table of movie texts that the game's "," commands take their places from.
    virtual const MovieTextShape& fieldsText() const { return MovieTexts::CASINO_FIELDS; }
    // The game's balance for its cashier line (recordLock held): the record's amount by default.
    virtual std::optional<std::string> gameBalanceText() const;
    // A successful answer (recordLock held): before the movie runs it starts it; afterwards it
    // notes the buy-in and hands the answer to the game.
    virtual void processSuccessResponseFromServer(const std::shared_ptr<Message>& message);
    // A refusal (recordLock held): the player is told, and a game that is gone is closed.
    virtual void processFailureResponseFromServer(const Message& message);

    // --- For the games.
    // A text for the movie. Control characters, which the field rule keeps out of every value,
    // are taken out once more, so that a text always reaches the movie as one text.
    void queue(const std::string& text);
    // Asks the server for the player's details again (the balances come with them).
    void refreshUserDetails();
    // The record's texts the games share; a value the server has not given yet has no form in
    // the texts, which wait for it (the actions excepted: they go as null).
    void queueBalance();
    void queueGameId();
    void queueState();
    // A table's limits ("currentConstraints"), the game's own limits after the smallest chip.
    // Limits the server has not given have no form in the text: it waits for them.
    void queueTableConstraints(const CasinoTableGameData& record,
                               const std::vector<std::optional<Decimal>>& gameLimits = {});
    // The texts that close a game's answer: the actions open to the player, then the state.
    void queueClosingTexts();
    // A movie action's title, matched in any case as the movie writes its titles either way.
    struct ActionTitle {
        std::string_view title;
        bool operator()(std::string_view action) const {
            return StringUtils::equalsIgnoreCase(title, action);
        }
    };
    // The movie actions every game shares: its own help, which the movie shows, and leaving the
    // table; false for any other title.
    bool processSharedAction(const std::string& title);
    // A message box over the panel's window with the panel as listener.
    void showBox(const std::string& text);
    std::shared_ptr<CasinoFlashPanel> self();
    CasinoHub& getCasino() const { return *casino; }

    // The start of the movie for the first successful answer (the caller's thread).
    void init(const std::shared_ptr<Message>& first);

    mutable std::recursive_mutex recordLock;
    std::atomic<bool> alreadyBoughtIn{false};

private:
    void leaveGame();

    const std::shared_ptr<CasinoHub> casino;
    const GameNames names;
    const int64_t instanceId;
    std::atomic<int32_t> serverId;
    const GameType* const gameType;
    const std::string name;
    std::atomic<int32_t> messageId{0};
    std::atomic<bool> realMoney{false};
    std::atomic<bool> initDone_{false};
    std::atomic<bool> initStarted{false};
    // Successful answers that came while the movie was loading; applied once it runs.
    std::mutex heldLock;
    std::vector<std::shared_ptr<Message>> heldAnswers;
};

}  // namespace gaming::client

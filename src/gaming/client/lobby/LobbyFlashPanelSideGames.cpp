// The lobby panel's casino side games: their stakes and numbers of hands for
// the movie, opening them from the movie's buttons and the downloads of the
// games' resources.
#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

// Works on a client thread, since both sends may first have to fill GameStakesMgr from the game
// list. The stakes go first, and an exception there also skips the numbers of hands.
void LobbyFlashPanel::sendSideGameInfoToLobby() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("LobbyFlashPanel (sendSideGameInfo)", hub, [weak] {
        try {
            // The strong pointer holds the panel for both sends; a panel already gone ends the
            // work here.
            auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
            if (!self) return;
            self->sendSideGameStakes();
            self->sendSideGameNumberOfHands();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::sendSideGameStakes() {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    // The list is read only when the stakes are not there yet. The second check catches a fill
    // that brought nothing, and then no message is queued at all.
    if (!stakes->isSideGameStakesLoaded()) stakes->populateSideGameStakesFromGameList();
    if (!stakes->isSideGameStakesLoaded()) return;
    // Read once, so the three games of one message are all of the same money mode even if it
    // changes meanwhile.
    const bool realMoney = Casino::isRealMoney();
    // The levels are the client's own amounts (Decimal), written without thousands separators.
    addMessageToList(
        MovieText(MovieTexts::LOBBY_SIDE_GAMES, "gameStakes")
            .own(getLobbyStakesForGameTypeId("blackjack", GameType::BLACKJACK, 0, realMoney))
            .own(getLobbyStakesForGameTypeId("caribbean", GameType::CARIBBEAN_STUD, 0, realMoney))
            .own(getLobbyStakesForGameTypeId("roulette", GameType::ROULETTE, 0, realMoney)));
}

// Follows the steps of sendSideGameStakes for the video poker games. The games are passed in a
// fixed order, and one without numbers is passed as empty text.
void LobbyFlashPanel::sendSideGameNumberOfHands() {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    if (!stakes->isSideGameNumberOfHandsLoaded()) stakes->populateSideGameNumberOfHandsFromGameList();
    if (!stakes->isSideGameNumberOfHandsLoaded()) return;
    const bool realMoney = Casino::isRealMoney();
    addMessageToList(
        MovieText(MovieTexts::LOBBY_SIDE_GAMES, "videoPokerNumHands")
            .own(getLobbyNumberOfHandsForGameTypeId("joker", GameType::JOKER_POKER, realMoney))
            .own(getLobbyNumberOfHandsForGameTypeId("jacks", GameType::JACKS_OR_BETTER, realMoney))
            .own(getLobbyNumberOfHandsForGameTypeId("deuces", GameType::DEUCES_WILD, realMoney)));
}

// Writes the name, "#", and the levels parted by "|", each as minimum and maximum bet. Levels of 1
// to 100 and 5 to 500 for blackjack give "blackjack#1,100|5,500" if the amounts print that way.
// Without a manager or levels the text is empty, with no name either.
std::string LobbyFlashPanel::getLobbyStakesForGameTypeId(const std::string& name, const GameType& type,
                                                         int32_t numberOfHands, bool realMoney) {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    // Real and play money have separate type ids for the same game, so the wrong one would look up
    // the other mode's levels.
    const int32_t id = realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    auto levels = stakes ? stakes->getSideGameStakes(id, numberOfHands) : std::nullopt;
    if (!levels || levels->empty()) return "";
    std::string text = name + "#";
    for (size_t i = 0; i < levels->size(); ++i) {
        const GameStakesData& level = (*levels)[i];
        if (i > 0) text += "|";
        // A missing bound is written as the word null, so each level keeps its two parts:
        // "null,100" has no minimum.
        text += (level.getMinBet() ? level.getMinBet()->toString() : "null") + "," +
                (level.getMaxBet() ? level.getMaxBet()->toString() : "null");
    }
    return text;
}

// Uses the same form as the stakes, with a single number for each entry: 1, 5 and 10 hands for
// joker give "joker#1|5|10". No entries give empty text.
std::string LobbyFlashPanel::getLobbyNumberOfHandsForGameTypeId(const std::string& name, const GameType& type,
                                                                bool realMoney) {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    const int32_t id = realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    auto hands = stakes ? stakes->getSideGameNumberOfHands(id) : std::nullopt;
    if (!hands || hands->empty()) return "";
    std::string text = name + "#";
    for (size_t i = 0; i < hands->size(); ++i) text += (i > 0 ? "|" : "") + std::to_string((*hands)[i]);
    return text;
}

// Compares addresses, so it knows only the shared GameType constants themselves; a copy of one
// gets the empty word. The senders below take an empty word as a game with no download message.
std::string LobbyFlashPanel::downloadWord(const GameType& type) {
    if (&type == &GameType::BLACKJACK) return "blackjack";
    if (&type == &GameType::JACKS_OR_BETTER) return "jacks";
    if (&type == &GameType::JOKER_POKER) return "joker";
    if (&type == &GameType::DEUCES_WILD) return "deuces";
    if (&type == &GameType::BACKGAMMON) return "backgammon";
    if (&type == &GameType::CARIBBEAN_STUD) return "caribbean";
    if (&type == &GameType::ROULETTE) return "roulette";
    return "";
}

// The word and "Downloading" make the argument's name, so blackjack sends "blackjackDownloading"
// with "1". sendFinishedDownloadingResourceToMovie must build the same name for its "0" to end it.
void LobbyFlashPanel::sendStartDownloadingResourceToMovie(const GameType& gameType) {
    const std::string word = downloadWord(gameType);
    if (!word.empty()) addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, word + "Downloading").own("1"));
}

void LobbyFlashPanel::sendFinishedDownloadingResourceToMovie(const GameType& gameType) {
    const std::string word = downloadWord(gameType);
    if (!word.empty()) addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, word + "Downloading").own("0"));
}

// Sets the panel's flag only; no message goes to the movie from here.
void LobbyFlashPanel::setBackgammonDownloading(bool downloading) {
    isBackgammonDownloading = downloading;
}

// Opens a side game from the comma separated text of a movie button. The title picks the game:
// video poker, blackjack and roulette have their own, and any other title opens Caribbean stud.
// With the limit of open games reached it returns before reading the text.
void LobbyFlashPanel::openLimitCheckedCasinoGame(const FlashData& data, const std::string& title) {
    if (maxGamesOpen()) return;
    // The one way out for bad text, a missing GameProcessor and exceptions: the player sees the
    // error and the hub's joining state is cleared, so neither is forgotten on one of the paths.
    auto failed = [this] {
        showLobbyError("00374");
        if (hub) hub->clearJoining();
    };
    const std::optional<StringUtils::Pieces> values =
        data.getParam() ? std::optional(StringUtils::split(*data.getParam(), ",")) : std::nullopt;
    auto games = GameProcessor::getInstance();
    const bool video = title == "openVideoPoker";
    // Video poker sends game, money and hands, as "Joker,real,10". The others send money, minimum
    // bet, maximum bet and minimum chip, as "real,5,100,1".
    const size_t wanted = video ? 3 : 4;
    if (!values || values->size() != wanted || !games) return failed();
    // Each piece is optional, and the code below reads them all without asking, so a missing one
    // has to end here.
    for (const auto& v : *values)
        if (!v) return failed();
    // Cuts spaces and tabs from both ends, so " 10 " becomes "10"; text of nothing else becomes
    // empty. Only the numbers go through it, while the game and money words are compared as they
    // stand.
    auto trim = [](const std::string& s) {
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    try {
        if (video) {
            const std::string& name = *(*values)[0];
            // Any name but "Joker" and "Deuces" opens Jacks or Better.
            const GameType* type = name == "Joker"    ? &GameType::JOKER_POKER
                                   : name == "Deuces" ? &GameType::DEUCES_WILD
                                                      : &GameType::JACKS_OR_BETTER;
            // Real money needs both the button's word and the casino's real money mode; otherwise
            // the game opens for play money.
            const bool realMoney = *(*values)[1] == "real" && Casino::isRealMoney();
            auto hands = NumberUtils::tryParseInt(trim(*(*values)[2]));
            if (!hands) return failed();
            games->createVideoPokerGame(type, *hands, realMoney);
            return;
        }
        const bool realMoney = *(*values)[0] == "real" && Casino::isRealMoney();
        // All amounts are converted before a game is created, so an exception from one of them
        // reaches the catch below with nothing opened.
        const Decimal minBet = CurrencyUtils::create(trim(*(*values)[1]));
        const Decimal maxBet = CurrencyUtils::create(trim(*(*values)[2]));
        const Decimal minChip = CurrencyUtils::create(trim(*(*values)[3]));
        if (title == "openBlackjack") {
            createBlackjackGame(minBet, maxBet, minChip, realMoney);
        } else if (title == "openRoulette") {
            games->createRouletteGame(minBet, maxBet, minChip, realMoney);
        } else {
            games->createCaribbeanStudGame(minBet, maxBet, minChip, realMoney);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        failed();
    }
}

// Without a GameProcessor this does nothing and shows no error; openLimitCheckedCasinoGame has
// checked for one before it calls.
void LobbyFlashPanel::createBlackjackGame(const std::optional<Decimal>& minBet,
                                          const std::optional<Decimal>& maxBet,
                                          const std::optional<Decimal>& minChipValue, bool realMoney) {
    if (auto games = GameProcessor::getInstance())
        games->createBlackjackGame(minBet, maxBet, minChipValue, realMoney);
}

// The window is not used; the call is the same as the one without it.
void LobbyFlashPanel::createBlackjackGame(const std::shared_ptr<Window>&,
                                          const std::optional<Decimal>& minBet,
                                          const std::optional<Decimal>& maxBet,
                                          const std::optional<Decimal>& minChipValue, bool realMoney) {
    createBlackjackGame(minBet, maxBet, minChipValue, realMoney);
}

}  // namespace gaming::client

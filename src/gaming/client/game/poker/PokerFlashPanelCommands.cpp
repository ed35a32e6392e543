// The texts the poker table's movie sends: acknowledgements, errors, requests of the movie, its
// options, and the table of movie actions with the requests they become.
#include <algorithm>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

using namespace pokerargs;

namespace {
using TM = PokerTableMessages;

}  // namespace

// Turns texts from the table's movie into panel work and server requests. A text enters here, is
// dropped if the panel is disposed, and otherwise goes to the worker as a task holding copies of
// both strings. There handleSocketCommand() picks a branch by the text's prefix, and a "system
// action" goes on to processActionFromMovie(), which looks its title up in movieActions(). Many of
// those entries build a message with newRequest(), add arguments and pass it to send(). Requests
// share the messageID counter, and failures inside a handler surface as exceptions that
// handleSocketCommand() logs.
void PokerFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    executeAs<PokerFlashPanel>("PokerFlashPanel SocketCommand",
                               [command, text](PokerFlashPanel& p) { p.handleSocketCommand(command, text); });
}

// The branches are tried from the top and the first match ends the call, so a specific prefix has
// to stand above a general one that also matches it. A text that matches no branch is dropped
// without a log line of its own beyond logFSCommand().
void PokerFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    // The table may have been left between the hand-off and this task: leaveTable() and
    // processTransferOut() set gameShutdown, and texts still waiting are then ignored.
    if (gameShutdown) return;
    try {
        if (isCompleteText(text)) {
            completeMessage();
            // A movieDelaySendTime above 0 means that a probe from sendMovieDelayCheckMsg() is
            // still out. movieDelayChecked() sets it back to 0, so a repeated acknowledgement is
            // not measured against a start time of 0.
            if (StringUtils::containsIgnoreCase(text, MOVIE_DELAY_MSG_COMPLETE_CHECK) &&
                movieDelaySendTime > 0)
                movieDelayChecked();
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system error")) {
            LogMgr::writeToLog("Error occurred in movie : " + text);
            // The message that failed will not be acknowledged as complete, so the next one is
            // sent from here.
            sendNextMessage();
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system state updateconfig")) return updateConfig(text);
        if (StringUtils::startsWithIgnoreCase(text, "system state autopostreminder"))
            return autoPostReminder(text);
        // This and the two state branches above take the raw text and come before the general
        // decoding; processActionFromMovie() decodes the text for itself.
        if (StringUtils::startsWithIgnoreCase(text, "system action")) return processActionFromMovie(text);
        const FlashData data = decodeMessage(text);
        // From here on a missing parameter and an empty one look the same.
        const std::string param = data.getParam().value_or("");
        // The worker holds the window while it uses it: the UI thread may close it meanwhile.
        auto w = std::dynamic_pointer_cast<Window>(lockWindow());
        // This test and the three for hiding the chat, the history and the news must stay above
        // the general "system request" test, which would otherwise send them to
        // processRequestFromMovie().
        if (text.starts_with("system request showChatWindow")) {
            // A maximised or full-screen table has no room beside it for the large chat.
            if (!w || w->isMaximised() || w->isFullscreen()) return;
            setLargeChatEnabled(true);
            // The task runs later, so it gets a weak pointer and copies of the id and the colours.
            // It neither keeps a closed window alive nor touches the panel, and it does nothing if
            // the window has gone.
            std::weak_ptr<Window> weakWindow = w->weak_from_this();
            const int64_t id = instanceID;
            parent->runAsAsync(
                ClientRunnable::make("PokerFlashPanel showChatWindow", [weakWindow, id, param] {
                    if (auto window = weakWindow.lock()) {
                        window->setChatColors(id, param);
                        window->showGameChat(id);
                    }
                }));
            // Queued without waiting for the window task, so the movie may switch its button
            // before the chat is shown.
            queue("game action enableChatButton");
            return;
        }
        if (text.starts_with("system request hideChatWindow")) {
            if (!w) return;
            setLargeChatEnabled(false);
            std::weak_ptr<Window> weakWindow = w->weak_from_this();
            const int64_t id = instanceID;
            parent->runAsAsync(ClientRunnable::make("PokerFlashPanel hideChatWindow", [weakWindow, id] {
                if (auto window = weakWindow.lock()) window->hideGameChat(id);
            }));
            queue("game action disableChatButton");
            return;
        }
        if (text.starts_with("system request history")) {
            if (auto history = PlayerHistoryMgr::getInstance()) {
                // The names are read under namesLock, which stays held until displayHistory()
                // returns. Code reached from that call must not wait for another thread that needs
                // the lock.
                std::lock_guard g(namesLock);
                history->displayHistory(gameIdentifier(), isTournament() ? tournamentName : gameName,
                                        isTournament());
            }
            return;
        }
        if (text.starts_with("system request news")) {
            std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
            // News is shown when no options are available, as without a client; only loaded
            // options can turn it off.
            displayNews(!options || options->isShowTickerNews());
            return;
        }
        // Catches the requests not taken above. The comparison ignores case, while the four above
        // are case-sensitive, so a differently cased variant of those also lands here.
        if (StringUtils::startsWithIgnoreCase(text, "system request")) return processRequestFromMovie(text);
        if (StringUtils::startsWithIgnoreCase(text, "system state updatechat")) {
            if (w) w->addLargeChatText(instanceID, std::nullopt, false, param);
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system state attention")) {
            if (auto bar = ExtensionBarMgr::getInstance()) bar->attentionExtension(instanceID, true);
            return;
        }
    } catch (const std::exception& e) {
        // Handlers report bad input by throwing, for example a requestJoin without a buy-in field.
        // The error ends here, so one bad text does not stop the texts after it.
        LogMgr::writeToLog(e);
    }
}

void PokerFlashPanel::processActionFromMovie(const std::string& text) {
    const FlashData data = decodeMessage(text);
    // The base class sees each decoded action first, even one whose title is then missing or
    // unknown here.
    FlashPanel::processActionFromMovie(data);
    const std::string title = data.getTitle().value_or("");
    if (title.empty()) throw std::runtime_error("Movie action without a title");
    // Titles are compared without regard to case and the first match wins, so a second entry with
    // the same title would never run.
    for (const MovieAction& action : movieActions()) {
        if (StringUtils::equalsIgnoreCase(std::string_view(title), action.title)) {
            action.run(*this, data.getParam());
            return;
        }
    }
    LogMgr::writeToLog("Unknown Movie Action : " + title);
}

// The table is built once, on the first call, and shared by all poker panels. Its functions
// therefore capture nothing and work on the panel passed to them.
const std::vector<PokerFlashPanel::MovieAction>& PokerFlashPanel::movieActions() {
    using P = PokerFlashPanel;
    using T = const Text&;
    // Rewrites an amount through CurrencyUtils. No text gives no amount, so a caller that
    // dereferences the result must check its input first, as requestRebuy does.
    static constexpr auto amount = [](T t) -> Text {
        if (!t) return std::nullopt;
        return CurrencyUtils::create(*t).toString();
    };
    // Builds the draw request for both drawing and standing pat. The first slot carries the number
    // of discards, the second the card list, which is left out when there are no discards.
    static constexpr auto draw = [](P& p, T cards) {
        auto m = p.newRequest(F::DRAW);
        Argument discarded(N::DRAW_CARDS);
        discarded.setCode1(C::DATA);
        if (cards && !cards->empty()) {
            // The cards are separated by commas, so the count is the commas plus one: "a,b,c" has
            // two commas and gives 3. An empty text would wrongly count as 1, which is why it is
            // handled apart.
            discarded.setValue1(std::to_string(std::count(cards->begin(), cards->end(), ',') + 1));
            discarded.setCode(2, C::CARDS);
            discarded.setValue(2, *cards);
        } else {
            discarded.setValue1(std::string("0"));
        }
        m->getFunction()->getArgument().push_back(discarded);
        p.send(m);
    };
    // A request that names the cards the player shows, when there are any.
    static constexpr auto withCards = [](P& p, F function, T cards) {
        auto m = p.newRequest(function);
        if (cards && !cards->empty())
            m->getFunction()->getArgument().push_back(Argument::data(N::PLAYER_CARDS, *cards));
        p.send(m);
    };
    // The movie's own requests cover these.
    static constexpr auto nothing = [](P&, T) {};

    static const std::vector<MovieAction> actions{
        {"repeatLastSend",
         [](P& p, T) {
             if (p.lastMsg) p.addMessageToList(*p.lastMsg, true);
         }},
        {"requestJoin",
         [](P& p, T param) {
             auto items = split(param, ",");
             // "3,50" asks for seat 3 with a buy-in of 50. An empty second item is accepted and
             // joins without a buy-in, but fewer than two items or an unreadable seat throws.
             if (items.size() < 2 || !items[0])
                 throw std::runtime_error("requestJoin without seat and buy-in");
             auto seat = NumberUtils::tryParseInt(*items[0]);
             if (!seat) throw std::runtime_error("requestJoin with a seat that is no number");
             p.joinGame(*seat, items[1] && !items[1]->empty() ? amount(items[1]) : std::nullopt, p.password);
         }},
        {"requestRebuy",
         [](P& p, T param) {
             if (!param) throw std::runtime_error("requestRebuy without amount");
             auto m = p.newRequest(F::DEPOSIT);
             m->getFunction()->getArgument().push_back(Argument::data(N::AMOUNT, *amount(param)));
             p.send(m);
         }},
        {"requestTournamentRebuy", [](P& p, T) { p.sendFlagMsg(F::REBUY, N::REBUY_CHIPS, true); }},
        {"refuseTournamentRebuy", [](P& p, T) { p.sendFlagMsg(F::REBUY, N::REBUY_CHIPS, false); }},
        {"requestTournamentAddon", [](P& p, T) { p.sendFlagMsg(F::ADDON, N::ADDON_CHIPS, true); }},
        {"refuseTournamentAddon", [](P& p, T) { p.sendFlagMsg(F::ADDON, N::ADDON_CHIPS, false); }},
        {"transferPlayer", [](P& p, T) { p.processTransferOut(); }},
        {"requestSitOut", [](P& p, T) { p.sendChangeStatusMsg(C::SITTINGOUT); }},
        {"requestReturn", [](P& p, T) { p.sendChangeStatusMsg(C::RETURNED); }},
        {"requestAnte", [](P& p, T) { p.sendBettingMsg(F::ANTE); }},
        {"requestBringIn", [](P& p, T) { p.sendBettingMsg(F::BRING_IN); }},
        {"requestSmallBlind", [](P& p, T) { p.sendBettingMsg(F::SMALL_BLIND); }},
        {"requestBigBlind", [](P& p, T) { p.sendBettingMsg(F::BIG_BLIND); }},
        {"requestInitialBlind", [](P& p, T) { p.sendFlagMsg(F::INITIAL_BLIND, N::INITIAL_BLIND, true); }},
        {"refuseInitialBlind", [](P& p, T) { p.sendFlagMsg(F::INITIAL_BLIND, N::INITIAL_BLIND, false); }},
        {"requestReturnBlind", [](P& p, T) { p.sendFlagMsg(F::RETURN_BLIND, N::RETURN_BLIND, true); }},
        {"refuseReturnBlind", [](P& p, T) { p.sendFlagMsg(F::RETURN_BLIND, N::RETURN_BLIND, false); }},
        {"requestJackpotBet", [](P& p, T) { p.sendFlagMsg(F::JACKPOT_BET, N::JACKPOT_BET, true); }},
        {"requestCheck", [](P& p, T) { p.sendBettingMsg(F::CHECK); }},
        {"requestBet", [](P& p, T param) { p.sendBettingMsg(F::BET, param); }},
        {"requestFold", [](P& p, T param) { withCards(p, F::FOLD, param); }},
        {"requestDraw", [](P& p, T param) { draw(p, param); }},
        {"refuseDraw", [](P& p, T) { draw(p, Text(std::string())); }},
        {"requestCall", [](P& p, T) { p.sendBettingMsg(F::CALL); }},
        {"requestRaise", [](P& p, T param) { p.sendBettingMsg(F::RAISE, param); }},
        {"requestRaiseComp", [](P& p, T param) { p.sendBettingMsg(F::COMPLETE, param); }},
        {"requestAllIn", [](P& p, T) { p.sendBettingMsg(F::ALL_IN); }},
        {"requestShow", [](P& p, T param) { withCards(p, F::SHOW_CARDS, param); }},
        {"requestMuck", [](P& p, T) { p.send(p.newRequest(F::MUCK_CARDS)); }},
        {"requestRabbit", [](P& p, T) { p.send(p.newRequest(F::RABBIT_HUNT)); }},
        {"requestChat",
         [](P& p, T param) { p.sendChatMsg(++p.messageID, p.getId(), p.getServerId(), param); }},
        {"requestHelp",
         [](P& p, T) {
             if (p.state.gameType)
                 if (auto help = p.state.gameType->getHelpPropertyName()) p.openHelpURL(std::string(*help));
         }},
        {"requestHistory", nothing},
        {"requestReserve",
         [](P& p, T param) {
             auto games = GameProcessor::getInstance();
             // No parameter at all means -1, no particular seat, whereas an unreadable one gives
             // no value. The latter is not sent on: the movie is told that the seat is not
             // reserved.
             std::optional<int32_t> seat =
                 param ? NumberUtils::tryParseInt(*param) : std::optional<int32_t>(-1);
             if (!seat) {
                 p.queue(TM::getGameSeatUnreservedMsg(v(param)));
             } else if (games) {
                 games->reserveSeat(p.instanceID, p.getServerId(), *seat, p.password);
             }
         }},
        {"requestUnreserve",
         [](P& p, T) {
             if (auto games = GameProcessor::getInstance())
                 games->unreserveSeat(p.instanceID, p.getServerId());
         }},
        {"requestAddToWaitlist", [](P& p, T) { p.requestAddToWaitlist(); }},
        {"requestRemoveFromWaitlist", [](P& p, T) { p.requestRemoveFromWaitlist(); }},
        {"updatePlayerNotes", [](P& p, T param) { p.updatePlayerNotes(param); }},
        {"requestQuit", [](P& p, T) { p.leaveGame(); }},
        {"changeview", nothing},
        {"updatePrimaryAccolade",
         [](P& p, T param) {
             if (!param || !p.client || !p.client->getAuthProcessor()) return;
             const auto items = split(param, ",");
             if (!items.empty() && items[0])
                 p.client->getAuthProcessor()->updatePreferedAccolade(*items[0], p.isRealMoney());
         }},
        {"autoact", nothing},
    };
    return actions;
}

// Every request made here takes the next messageID, as do chat lines and connection check answers.
// The caller adds its arguments before send().
std::shared_ptr<Message> PokerFlashPanel::newRequest(FunctionNameEnum function) {
    auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, function);
    m->setId(++messageID);
    m->setInstanceId(instanceID);
    m->setServerId(getServerId());
    m->setSessionId(parent->getSessionId());
    return m;
}

void PokerFlashPanel::send(const std::shared_ptr<Message>& message) {
    processGameServerMessage(message);
}

// A negative seat joins as a watcher: neither seat nor buy-in is sent, even if a buy-in was
// passed. processGameResponse() uses this with -1 to rejoin after a refusal.
void PokerFlashPanel::joinGame(int32_t seat, const std::optional<std::string>& buyIn, const Text& pw) {
    auto m = newRequest(F::JOIN_GAME);
    auto& args = m->getFunction()->getArgument();
    if (seat >= 0) {
        args.push_back(Argument::data(N::SEAT, std::to_string(seat)));
        if (buyIn) args.push_back(Argument::data(N::BUY_IN, *buyIn));
    }
    // "undefined" is how the movie's script writes a value that is not set, so it must not go out
    // as a real password.
    if (pw && *pw != "undefined") args.push_back(Argument::data(N::PASSWORD, *pw));
    send(m);
}

// This only asks to leave. The table closes when the server's response reaches dispatch(), which
// calls leaveTable().
void PokerFlashPanel::leaveGame() {
    send(newRequest(F::LEAVE_GAME));
}

// The amount goes out as the text it came in. Without one, as for a check, a call or a blind, the
// argument is left out rather than sent empty.
void PokerFlashPanel::sendBettingMsg(FunctionNameEnum function, const Text& amount) {
    auto m = newRequest(function);
    if (amount) m->getFunction()->getArgument().push_back(Argument::data(N::BET_AMOUNT, *amount));
    send(m);
}

void PokerFlashPanel::sendChangeStatusMsg(ArgumentCodeEnum c) {
    auto m = newRequest(F::CHANGE_STATUS);
    Argument status(N::STATUS);
    status.setCode1(c);
    m->getFunction()->getArgument().push_back(status);
    send(m);
}

// A refusal is a message too: refuseTournamentRebuy sends the same REBUY function as an
// acceptance, with the flag's code FALSE instead of TRUE.
void PokerFlashPanel::sendFlagMsg(FunctionNameEnum function, ArgumentNameEnum name, bool yes) {
    auto m = newRequest(function);
    Argument flag(name);
    flag.setCode1(yes ? C::TRUE : C::FALSE);
    m->getFunction()->getArgument().push_back(flag);
    send(m);
}

// The answer comes back through dispatch() to processAccolades(), which queues the accolades for
// the movie.
void PokerFlashPanel::sendGetAccoladesMsg() {
    send(newRequest(F::GET_ACCOLADES));
}

}  // namespace gaming::client

// The poker table's options, custom backgrounds and balances: the movie's options record, the wallet
// and the cashier's lines, a tournament's buy-in, pending deposits, the large chat and the table's
// name.
#include <unistd.h>

#include <QDir>
#include <filesystem>
#include <thread>

#include "gaming/client/GameClient.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/SupportSlowPCEventData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

using namespace pokerargs;

namespace {
using SM = PokerSetupMessages;

}  // namespace

// Turns a background's bare name into its relative path, so "felt_2.jpg" becomes
// "extension/felt_2.jpg". Separators are not in the allowed set, so "a/b.jpg" gives no path and a
// result lies directly in the folder. "." and ".." are built from allowed characters, which is why
// they need their own test.
std::optional<std::string> PokerFlashPanel::getFileForCustomBG(const std::optional<std::string>& name) {
    if (!name || name->empty() || *name == "." || *name == ".." || name->size() > 200) return std::nullopt;
    for (char c : *name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return std::nullopt;
    }
    return "extension/" + *name;
}

// A copy counts as current when it is a regular file whose MD5 equals the expected one, in either
// letter case. An exception while reading or hashing is answered like a mismatch, so the caller
// sees false and no error.
bool PokerFlashPanel::isCustomBGCurrent(const std::optional<std::string>& file,
                                        const std::optional<std::string>& md5) {
    if (!file || !md5) return false;
    try {
        if (!std::filesystem::is_regular_file(*file)) return false;
        return StringUtils::equalsIgnoreCase(UpdateUtils::getMD5ForFile(*file), *md5);
    } catch (const std::exception&) {
        return false;
    }
}

// Tells the movie whether a rebuy is still waiting for its deposit. A successful response marked
// as pending raises the flag; a notification marked as pending, or a confirmed deposit event for
// the player's own seat, lowers it. The event's seat is tested for presence before the comparison
// because two empty optionals compare equal, and a player without a seat would otherwise match an
// event without one.
void PokerFlashPanel::checkPendingDeposit(const Message& m) {
    const Argument* pending = arg(m, N::PENDING_DEPOSIT);
    const bool pendingTrue = pending && pending->getCode1() == C::TRUE;
    if (pendingTrue && m.getType() == MessageTypeEnum::NOTIFY) {
        queue("game state pendingRebuy false");
    } else if (pendingTrue && has(arg(m, N::RESULT), 1, C::SUCCESS) && isResponse(m)) {
        queue("game state pendingRebuy true");
    } else if (const Argument* e = arg(m, N::EVENT); e && e->getCode1() == C::DEPOSIT && e->getValue2() &&
                                                     e->getValue2() == getPlayerSeat() &&
                                                     e->getCode4() == C::TRUE) {
        queue("game state pendingRebuy false");
    }
}

std::shared_ptr<WalletListener> PokerFlashPanel::asWalletListener() {
    // Shares the panel's ownership: the cashier holds listeners weakly.
    return std::shared_ptr<WalletListener>(shared_from_this(), static_cast<WalletListener*>(this));
}

void PokerFlashPanel::leaveWallet() {
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    // Locking the weak pointer gives null when no shared pointer owns the panel any more, as
    // during destruction, where shared_from_this() in asWalletListener() would throw.
    auto owner = weak_from_this().lock();
    if (!cashier || !owner) return;
    auto self = std::shared_ptr<WalletListener>(owner, static_cast<WalletListener*>(this));
    // Both lists: the money kind may have changed since the table registered.
    cashier->removeWalletUpdateListener(self, true);
    cashier->removeWalletUpdateListener(self, false);
}

void PokerFlashPanel::walletUpdated(const std::string& balance) {
    if (gameShutdown) return;
    queue("game state stateUpdateWallet " +
          std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, balance)));
}

// Passes a balance on to the cashier when it belongs to the player's own seat at a table that is
// no tournament. Tournament balances go through setCashierBalanceForTournament(), which does not
// look at the seat.
void PokerFlashPanel::updateCashierBalance(const Text& seat, const Text& balance) {
    const auto own = getPlayerSeat();
    if (!own || !seat || !StringUtils::equalsIgnoreCase(*own, *seat) || isTournament()) return;
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg(std::string("+1"), getGameName(), std::to_string(instanceID), balance,
                                      isRealMoney());
}

void PokerFlashPanel::updateCashierBalance(const std::vector<Text>& seats,
                                           const std::vector<Text>& balances) {
    for (size_t i = 0; i < seats.size(); ++i) {
        // Thrown in the middle of the walk: with three seats and two balances, the first two pairs
        // have already been handled. Surplus balances are ignored.
        if (i >= balances.size()) throw std::out_of_range("Fewer balances than seats");
        updateCashierBalance(seats[i], balances[i]);
    }
}

// Counterpart of the "+1" lines: it sends "-1" with the same instanceID, an empty game name and a
// zero balance. It checks neither seat nor tournament, so it serves both kinds of table.
void PokerFlashPanel::removeCashierBalance() {
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg(std::string("-1"), std::string(), std::to_string(instanceID),
                                      std::string("0.00"), isRealMoney());
}

void PokerFlashPanel::setCashierBalanceForTournament(const Text& balance) {
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg(std::string("+1"), getGameName(), std::to_string(instanceID), balance,
                                      isRealMoney());
}

// Keeps buy-in plus entry fee as one amount, so 10 and 1 are stored as the text of 11. If either
// is absent, the previous total stays.
void PokerFlashPanel::setBuyInForTournament(const Message& m) {
    const Text buyIn = val(arg(m, N::BUY_IN), 1);
    const Text fee = val(arg(m, N::ENTRY_FEE), 1);
    if (!buyIn || !fee) return;
    try {
        tournamentBuyIn =
            CurrencyUtils::add(CurrencyUtils::create(*buyIn), CurrencyUtils::create(*fee)).toString();
    } catch (const std::exception&) {
        // A buy-in that is no amount leaves the last one known.
    }
}

void PokerFlashPanel::displayBuyInBox(int32_t seat) {
    queue("game state displayBuyIn " + std::to_string(seat));
}

// Takes over the options the movie sends as a comma-separated record behind three words. An option
// is set and announced when it differs from the stored one, so a repeated record raises no events.
// Text without the three words or the record throws; the word count is checked even before the
// options are looked up.
void PokerFlashPanel::updateConfig(const std::string& text) {
    if (StringUtils::countFields(text, " ") < 3)
        throw std::runtime_error("Options record without its words: " + text);
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (!options) return;
    // The record is the text after the third word and the blank behind it.
    size_t at = 0;
    // Each pass moves just behind the next blank. For "a b c 1, 0,1" the position goes 2, 4, 6,
    // and the record is "1, 0,1". With "a b c" the third search fails and the check below throws.
    for (int i = 0; i < 3 && at != std::string::npos; ++i) {
        at = text.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) throw std::runtime_error("Options record missing: " + text);
    const std::string record =
        StringUtils::replaceAll(text.substr(at), std::string_view(", "), std::string_view(","));
    const auto items = split(Text(record), ",");
    // Counts from one and gives nothing past the end, so a short record leaves the later options
    // as they are: with 12 items, the colour and the leave prompt stay untouched.
    auto item = [&](size_t n) -> Text { return items.size() >= n ? items[n - 1] : std::nullopt; };
    if (auto news = item(7)) {
        const bool on = StringUtils::isTrue(news);
        if (options->isShowTickerNews() != on) {
            options->setShowTickerNews(on);
            ClientEventMgr::createNewEvent(ClientEventType::SET_SHOW_GAME_NEWS, options);
        }
    }
    if (auto animations = item(12)) {
        // The movie reports animations, the option stores their opposite: animations on means
        // slow-PC support off.
        const bool slow = !StringUtils::isTrue(animations);
        if (options->isSupportSlowPC() != slow) {
            options->setSupportSlowPC(slow);
            ClientEventMgr::createNewEvent(ClientEventType::SUPPORT_SLOW_PC, SupportSlowPCEventData{slow});
        }
    }
    if (auto colour = item(13); colour && !colour->empty()) options->setPlayerBoxColour(*colour);
    if (auto leave = item(14)) {
        const bool on = StringUtils::isTrue(leave);
        if (options->isDontPromptOnLeave() != on) {
            options->setDontPromptOnLeave(on);
            ClientEventMgr::createNewEvent(ClientEventType::SET_DONT_ASK_ON_LEAVE, options);
        }
    }
    // Runs for each accepted record, changed or not, and so also covers the colour, which raises
    // no event. The client is not null here, because the options came from it.
    client->setPropertiesFromOptions(*options);
}

// An unchanged setting returns early, so low quality is requested just at the moment support is
// switched on, and switching it off sends no quality event.
void PokerFlashPanel::setSupportSlowPC(bool on, bool lowQuality) {
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (!options || options->isSupportSlowPC() == on) return;
    options->setSupportSlowPC(on);
    ClientEventMgr::createNewEvent(ClientEventType::SUPPORT_SLOW_PC, SupportSlowPCEventData{on});
    if (on && lowQuality)
        ClientEventMgr::createNewEvent(ClientEventType::SET_MOVIE_QUALITY, std::string("low"));
}

// The second item says whether to stop asking, the first is the answer to remember. "true,true"
// stores both; "true,false" turns the question back on and leaves the stored auto-blind choice
// alone.
void PokerFlashPanel::autoPostReminder(const std::string& text) {
    const auto items = split(decodeMessage(text).getParam(), ",");
    if (items.size() < 2) throw std::runtime_error("Auto-post answer without its two items: " + text);
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (!options) return;
    if (StringUtils::isTrue(items[1])) {
        options->setDontAskAutoPost(true);
        options->setAutoBlind(StringUtils::isTrue(items[0]));
    } else {
        options->setDontAskAutoPost(false);
    }
}

void PokerFlashPanel::addChatText(const Text& sender, const std::string& text, bool admin) {
    auto w = std::dynamic_pointer_cast<Window>(lockWindow());
    if (!w || !w->getChatWindow()) return;
    w->addLargeChatText(instanceID, sender, admin, text);
}

// Tests the folder, not the file, since the file may not exist yet. The folder must already be
// there, and a bare file name has no parent and gives false. The error code keeps the directory
// test from throwing.
bool PokerFlashPanel::canWriteCustomBG(const Text& file) {
    if (!file) return false;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(*file).parent_path();
    if (parent.empty() || !std::filesystem::is_directory(parent, ec)) return false;
    return ::access(parent.c_str(), W_OK) == 0;
}

// Fetches a background on its own thread, one download per name at a time. backgroundsFetching
// holds what the callers want done with the picture, and the thread reads it when the file has
// arrived.
void PokerFlashPanel::downloadBackground(const std::string& name, const std::string& digest, bool show,
                                         bool finalTable) {
    // Only plain names reach here (getFileForCustomBG), so the copy stays under "extension/".
    if (!getFileForCustomBG(name)) return;
    {
        std::lock_guard guard(backgroundLock);
        auto [wish, fresh] = backgroundsFetching.try_emplace(name, BackgroundWish{show, finalTable});
        if (!fresh) {
            // Already on its way (fetched for later use when the final table arrives, say): shown
            // where this request wants it once it is here.
            wish->second.show = wish->second.show || show;
            // Wishes can be added but not withdrawn: a silent fetch joined by a final-table
            // request ends as one download shown at the final table.
            wish->second.finalTable = wish->second.finalTable || finalTable;
            return;
        }
    }
    std::string server = client ? client->getFileServerURL() : std::string();
    while (!server.empty() && server.back() == '/') server.pop_back();
    const std::string url = server + "/" + name;
    // A weak pointer, so a slow download does not keep a closed table alive; the thread locks it
    // again before touching the panel.
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("PokerFlashPanel (downloadBackground)", client, [weak, url, name, digest] {
        try {
            if (LogMgr::getShowMessages()) LogMgr::printLine(false, "Attempting to download " + url);
            const std::string local = "extension/" + name;
            auto file = UpdateUtils::getFileFromServer(url, local, digest, std::nullopt);
            if (!file) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                file = UpdateUtils::getFileFromServer(url, local, digest, std::string("image/jpeg"));
            }
            auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock());
            if (!self) return;
            BackgroundWish wish;
            {
                // Reading and erasing happen under one lock. Requests that joined during the
                // download are counted, and a later one finds no entry and starts its own fetch
                // instead of joining a finished one.
                std::lock_guard guard(self->backgroundLock);
                if (auto it = self->backgroundsFetching.find(name); it != self->backgroundsFetching.end()) {
                    wish = it->second;
                    self->backgroundsFetching.erase(it);
                }
            }
            const bool show = wish.show;
            const bool finalTable = wish.finalTable;
            // Fetched for later use: the file stays on disk and the movie is told nothing.
            if (!show) return;
            const Text path =
                file ? Text(QDir::current().absoluteFilePath(QString::fromStdString(local)).toStdString())
                     : std::nullopt;
            // The final-table message goes out even without a picture, with an empty path, while
            // an ordinary background change needs the file.
            if (finalTable)
                self->queue(SM::getLastTableMsg(v(path)));
            else if (path)
                self->queue(SM::getChangeBackgroundImageMsg(v(path)));
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Unable to download custom background from server : " + name);
            LogMgr::writeToLog(e);
            if (auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock())) {
                std::lock_guard guard(self->backgroundLock);
                // Without this, a failed name would stay listed as being fetched, and later
                // requests for it would merely join a download that has ended.
                self->backgroundsFetching.erase(name);
            }
        }
    });
}

// Sets the names under namesLock, which openHandRecord() also holds while reading them. The name
// argument must not be null; the tournament may be. "Sunday" and "Table 4" give "Sunday - Table
// 4", and a table without a tournament keeps its own name.
void PokerFlashPanel::setGameName(const Argument* name, const Argument* tournament) {
    std::lock_guard g(namesLock);
    const std::string table = name->getValue1().value_or("null");
    if (tournament && tournament->getValue1()) {
        tournamentName = tournament->getValue1();
        gameName = *tournament->getValue1() + " - " + table;
    } else {
        gameName = table;
    }
}

}  // namespace gaming::client

/*
 * Parses each balance before it touches any state, then stores the amount and its movie text
 * together under the lock. The movie and the listeners are told after the lock is released, from
 * local copies. Game balances skip the parsing and are kept as finished lines, so heldTexts() can
 * replay them unchanged.
 */
#include "gaming/client/cashier/CashierWallet.h"

#include <algorithm>

#include "gaming/client/cashier/WalletListener.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

CashierWallet::CashierWallet(MovieSink tellMovie) : tellMovie(std::move(tellMovie)) {}

// Relies on CurrencyUtils::create throwing for a bad text; the exception ends here as an empty
// result. The flag only picks the word in the log.
std::optional<Decimal> CashierWallet::amountOf(const std::optional<std::string>& balance, bool real) {
    if (!balance) return std::nullopt;
    try {
        return CurrencyUtils::create(*balance);
    } catch (const std::exception&) {
        LogMgr::writeToLog(std::string(real ? "Real" : "Play") + " balance is invalid : " + *balance);
        return std::nullopt;
    }
}

void CashierWallet::updateBalance(const std::optional<std::string>& balance, bool real) {
    const auto amount = amountOf(balance, real);
    if (!amount) return;
    // Made from the parsed amount, not from the incoming text, so listeners get the same form that
    // the getters return.
    const std::string text = amount->toString();
    const std::string movieText =
        MovieText(MovieTexts::CASHIER_ENTRIES, "stateWalletBalance").own(text).own(real ? "R" : "P");
    Listeners listeners;
    {
        std::lock_guard g(lock);
        (real ? realBalance : playBalance) = *amount;
        (real ? realText : playText) = movieText;
        // Copied so that a listener adding or removing itself during the call can't disturb the
        // loop below. One removed after this copy may still be told once more.
        listeners = real ? realListeners : playListeners;
    }
    tellMovie(movieText);
    for (const auto& weak : listeners) {
        // The shared pointer keeps the listener alive until its call returns.
        auto listener = weak.lock();
        if (!listener) continue;
        // Caught for each listener, so one that throws doesn't keep the others from being told.
        try {
            listener->walletUpdated(text);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
}

std::string CashierWallet::getRealBalance() const {
    std::lock_guard g(lock);
    return realBalance.toString();
}

std::string CashierWallet::getPlayBalance() const {
    std::lock_guard g(lock);
    return playBalance.toString();
}

bool CashierWallet::hasRealMoneyAvailable() const {
    std::lock_guard g(lock);
    return realBalance.signum() > 0;
}

void CashierWallet::addListener(const std::shared_ptr<WalletListener>& listener, bool real) {
    if (!listener) return;
    std::lock_guard g(lock);
    auto& list = real ? realListeners : playListeners;
    // Listeners that have gone are forgotten on the way.
    std::erase_if(list, [](const std::weak_ptr<WalletListener>& w) { return w.expired(); });
    for (const auto& w : list)
        if (w.lock() == listener) return;
    list.push_back(listener);
}

void CashierWallet::removeListener(const std::shared_ptr<WalletListener>& listener, bool real) {
    std::lock_guard g(lock);
    auto& list = real ? realListeners : playListeners;
    // Expired entries go too; a null listener therefore removes nothing but those.
    std::erase_if(list, [&](const std::weak_ptr<WalletListener>& w) {
        auto l = w.lock();
        return !l || l == listener;
    });
}

void CashierWallet::updateGameBalance(const std::optional<std::string>& change,
                                      const std::optional<std::string>& name,
                                      const std::optional<std::string>& id,
                                      const std::optional<std::string>& balance, bool real) {
    // Only "|" parts the line: a name such as "Sunday $1,000 Guaranteed, Week 3" or "Table #3"
    // goes in as the site named it; one that would add an entry is refused and written null.
    const MovieTextShape& shape = MovieTexts::CASHIER_GAME_BALANCE;
    std::string line(shape.head);
    for (const auto* value : {&change, &name, &id, &balance})
        line += MovieField::field(*value, "null", MovieField::Place::ENTRY, shape.separators) + "|";
    line += real ? "R" : "P";
    {
        std::lock_guard g(lock);
        // The money kind is part of the key, so game "77" can hold a line under "77|R" and another
        // under "77|P". Lines without an id share "null" for their kind.
        const std::string key = id.value_or("null") + (real ? "|R" : "|P");
        auto held = std::find_if(gameLines.begin(), gameLines.end(),
                                 [&](const auto& entry) { return entry.first == key; });
        if (change == std::optional<std::string>("-1")) {
            if (held != gameLines.end()) gameLines.erase(held);
        } else if (held != gameLines.end()) {
            // Replaced in place, so the game keeps its position in the replay order.
            held->second = line;
        } else {
            gameLines.emplace_back(key, line);
        }
    }
    // Sent for "-1" as well, even when no line was held.
    tellMovie(line);
}

std::vector<std::string> CashierWallet::heldTexts() const {
    std::lock_guard g(lock);
    std::vector<std::string> texts;
    // A kind is left out until its first valid balance arrives, although its amount already reads
    // as zero.
    for (const auto* text : {&realText, &playText})
        if (*text) texts.push_back(**text);
    for (const auto& [key, line] : gameLines) texts.push_back(line);
    return texts;
}

}  // namespace gaming::client

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class WalletListener;

// The player's wallet as the cashier keeps it: the last real-money and play-money balances and
// the panels that follow each kind. A new balance is told first to the cashier movie, then to
// every listener of its kind; the games' own balances go to the movie only.
//
// Any thread: the balances and the listener lists share one lock, and the movie and the
// listeners are told outside it, so that a listener may call back into the wallet.
class CashierWallet {
public:
    // Hands a text to the cashier movie.
    using MovieSink = std::function<void(const std::string&)>;

    explicit CashierWallet(MovieSink tellMovie);

    // The amount of a balance text; none for a missing text, and none, logged, for one that is
    // no amount.
    static std::optional<Decimal> amountOf(const std::optional<std::string>& balance, bool real);

    // Takes a balance text; one that is no amount is logged and ignored.
    void updateBalance(const std::optional<std::string>& balance, bool real);
    std::string getRealBalance() const;
    std::string getPlayBalance() const;
    // A real-money balance above zero.
    bool hasRealMoneyAvailable() const;

    // A listener is held weakly: one that has gone is forgotten, and one added twice is told once.
    void addListener(const std::shared_ptr<WalletListener>& listener, bool real);
    void removeListener(const std::shared_ptr<WalletListener>& listener, bool real);

    // A game's balance for the movie: `change` "+1" while the game holds money, "-1" once it
    // gave it back; a missing value is written null, and so is one that holds the line's only
    // separator, "|", or a control character. A "," "#" or "%" parts nothing in the line and
    // stays: "Sunday $1,000 Guaranteed", "Table #3", a balance of "1,234.50".
    void updateGameBalance(const std::optional<std::string>& change, const std::optional<std::string>& name,
                           const std::optional<std::string>& id, const std::optional<std::string>& balance,
                           bool real);

    // What the movie has been told and still holds for: the last balance of each kind, then the
    // line of each game that holds money, in the order the games came. A movie that started over
    // is told these again.
    std::vector<std::string> heldTexts() const;

private:
    using Listeners = std::vector<std::weak_ptr<WalletListener>>;

    const MovieSink tellMovie;
    mutable std::mutex lock;
    Decimal realBalance = Decimal::valueOf(0, 2);
    Decimal playBalance = Decimal::valueOf(0, 2);
    Listeners realListeners;
    Listeners playListeners;
    // The texts heldTexts() gives, under the lock: each balance once told, and each game's line
    // by its id and money kind, dropped when the game gives its money back.
    std::optional<std::string> realText, playText;
    std::vector<std::pair<std::string, std::string>> gameLines;
};

}  // namespace gaming::client

// The players seated at a poker table: their records for the hand history, and what the table
// tells its movie about them (seat records, tags, notes and ignored players) and keeps of what the
// movie sends back.
#include <algorithm>
#include <cctype>

#include "gaming/client/GameClient.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

using namespace pokerargs;

namespace {
using SM = PokerSetupMessages;

}  // namespace

std::string PokerFlashPanel::notesText(const std::string& notes) {
    std::string text;
    text.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        // "\r\n" is one line break, as "\r" and "\n" alone are.
        if (notes[i] == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') continue;
        text.push_back(notes[i] == '\r' || notes[i] == '\n' ? ' ' : notes[i]);
    }
    return MovieField::withoutControls(text);
}

void PokerFlashPanel::queuePlayerNotes(const Text& nickname) {
    if (!client || !nickname) return;
    if (auto notes = client->loadPlayerNotes(*nickname)) queuePlayerNotes(*nickname, notes);
}

void PokerFlashPanel::queuePlayerNotes(const std::string& nickname, const Text& notes) {
    const Text shown = notes ? Text(notesText(*notes)) : std::nullopt;
    queue(SM::getSetPlayerNotesMsg(View(nickname), v(shown)));
}

void PokerFlashPanel::queuePlayerIgnored(const std::string& nickname, bool ignored) {
    queue(SM::getSetPlayerIgnoredMsg(View(nickname), ignored));
}

void PokerFlashPanel::queuePlayerTag(const std::string& nickname, const Text& tagId) {
    queue(SM::getPlayerTagMsg(View(nickname), v(tagId)));
}

void PokerFlashPanel::updateTagOptions(const std::vector<std::shared_ptr<TagOptionsData>>& list) {
    for (const auto& tag : list) {
        if (!tag) continue;
        // The text goes in as the player wrote it ("Reg #2", "50% loose"): the builder turns its
        // blanks into "_" and refuses only what would part the text.
        const std::string text = tag->getTagText().value_or("null");
        queue(SM::getTagChangedMsg(tag->getTagId(), tag->getTagIndex(), View(text)));
    }
}

void PokerFlashPanel::updatePlayerDetails(const std::vector<Argument>& list) {
    if (list.empty()) return;
    const SM::PlayerMarks marks = playerMarks();
    queue(SM::getUpdatePlayerDetailsMsg(list, true, marks));
    // A name the records cannot carry ("50%Club": a record ends at "%") left its record unnamed;
    // the seat's own text names it.
    for (const Argument& details : list) {
        const Text name = details.getValue2();
        if (SM::recordCarriesName(v(name)) || !SM::seatCarriesName(v(name))) continue;
        queue(SM::getPlayerSitsMsg(v(details.getValue2()), v(details.getValue3()), v(details.getValue1()),
                                   false, isOwnSeat(details.getValue1()), false, std::nullopt,
                                   v(movieText(details.getValue6())), false, marks));
    }
    for (const Argument& details : list) {
        setPlayer(details.getValue1(), details.getValue2(), details.getValue3());
        queuePlayerNotes(details.getValue2());
    }
}

void PokerFlashPanel::updateChatPanelPlayerDetails(const std::vector<Argument>& list) {
    if (!client) return;
    try {
        for (const Argument& details : list) {
            const Text nick = details.getValue2();
            // Entered again: the ignore list of this run also hides the player's lines here.
            if (nick && client->isPlayerIgnored(*nick)) client->ignoreUser(nick);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::optional<std::string> PokerFlashPanel::seatedPlayerNamed(std::string_view said) const {
    // The movie parts its words at blanks, and a name may hold blanks ("Big Ben"): the name is one
    // seated here that the text begins with, followed by a blank, a tag in the movie's form and the
    // ignore mark. The tag's form tells "Big Ben undefined" from the "Big" beside him. What names
    // no one here is no key: a name the movie made up, or one it was told in another form.
    auto isTag = [](const Text& tag) {
        if (!tag) return false;
        if (*tag == "undefined" || *tag == "none") return true;
        return tag->size() > 3 && tag->starts_with("tag") &&
               std::all_of(tag->begin() + 3, tag->end(), [](unsigned char c) { return std::isdigit(c); });
    };
    std::optional<std::string> found;
    for (const auto& [seat, player] : players) {
        const Text name = player ? player->getNickname() : std::nullopt;
        if (!name || name->empty() || (found && found->size() >= name->size())) continue;
        if (said.size() <= name->size() || said.compare(0, name->size(), *name) != 0 ||
            said[name->size()] != ' ')
            continue;
        const auto rest = split(Text(std::string(said.substr(name->size() + 1))), " ");
        if (rest.size() < 2 || !isTag(rest[0])) continue;
        found = *name;
    }
    return found;
}

void PokerFlashPanel::updatePlayerNotes(const Text& param) {
    if (!param || !client) return;
    if (split(param, " ").size() < 3) return;
    const std::optional<std::string> nick = seatedPlayerNamed(*param);
    if (!nick) {
        LogMgr::writeToLog("Notes on a player not seated at the table are not kept: " +
                           MovieField::printable(*param));
        return;
    }
    const auto items = split(Text(param->substr(nick->size() + 1)), " ");
    Text notes;
    if (items.size() > 2) {
        std::string joined;
        for (size_t i = 2; i < items.size(); ++i) {
            if (i > 2) joined += " ";
            joined += items[i].value_or("");
        }
        if (!joined.empty()) notes = joined;
    }
    try {
        client->savePlayerNotes(*nick, items[0], notes, items[1]);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    if (items[1] == "true")
        client->ignoreUser(nick);
    else
        client->unignoreUser(nick);
}

bool PokerFlashPanel::isOwnSeat(const Text& seat) const {
    auto own = getPlayerSeat();
    return seat && own && *seat == *own;
}

void PokerFlashPanel::setPlayer(const Text& seat, const Text& nickname, const Text& balance) {
    if (!seat) return;
    auto& record = players[*seat];
    if (!record) {
        record = std::make_shared<PokerPlayerHistory>(seat, nickname, balance);
        return;
    }
    if (balance) record->setBalance(balance);
    if (nickname) record->setNickname(nickname);
}

void PokerFlashPanel::removePlayer(const Text& seat) {
    if (seat) players.erase(*seat);
}

void PokerFlashPanel::resetPlayers() {
    for (auto& [seat, player] : players)
        if (player) player->setDealtIn(false);
}

void PokerFlashPanel::parsePlayerBalances(const Argument& argument) {
    for (const auto& entry : split(argument.getValue1(), "|")) {
        if (!entry) continue;
        auto parts = split(entry, "^");
        if (parts.size() == 3) setPlayer(parts[0], parts[1], parts[2]);
    }
}

std::optional<std::string> PokerFlashPanel::gameIdentifier() const {
    if (isTournament()) return std::to_string(tournamentId) + "-" + std::to_string(tournamentGameNumber);
    return std::to_string(instanceID);
}

void PokerFlashPanel::openHandRecord(const Message& m) {
    std::lock_guard g(namesLock);
    handHistory = std::make_shared<PokerGameHistory>(gameIdentifier(), val(arg(m, N::GAME_ID), 1),
                                                     isTournament() ? tournamentName : gameName,
                                                     state.gameType, isRealMoney(), stakesDesc);
    handHistory->setPlayers(players);
}

void PokerFlashPanel::closeHandRecord() {
    if (!handHistory) return;
    auto record = std::move(handHistory);
    handHistory.reset();
    record->finalise();
}

PokerSetupMessages::PlayerMarks PokerFlashPanel::playerMarks() const {
    if (!client) return {};
    GameClient* hub = client;
    SM::PlayerMarks marks;
    marks.tagOf = [hub](const std::string& nick) -> std::optional<std::string> {
        auto id = hub->getPlayerTagId(nick);
        if (!id) return std::nullopt;
        return "tag" + std::to_string(*id);
    };
    marks.isIgnored = [hub](const std::string& nick) { return hub->isPlayerIgnored(nick); };
    return marks;
}

}  // namespace gaming::client

/*
 * Drives the hand history viewer, a movie that shows a menu of days, tables and hands, and the
 * text of a chosen hand. start() finds a window and creates the movie; init() sends it the
 * nickname and the list of days. Each menu entry carries a callback text, which comes back through
 * onSocketCommand() and is taken apart in handleSocketCommand() to build the next, deeper list or
 * fetch a hand. What was last shown is kept under shownLock, so that movieStartedAgain() can send
 * it once more.
 */
#include "gaming/client/handhistory/HandHistoryFlashPanel.h"

#include <QWidget>
#include <algorithm>
#include <iostream>

#include "gaming/client/GameClient.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/handhistory/HistoryText.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

constexpr int MOVIE_WIDTH = 800;
constexpr int MOVIE_HEIGHT = 572;
const char* const CRLF = "\r\n";

// label "|" data; a value that does not split in two is both.
std::pair<std::string, std::string> labelAndData(const std::string& value) {
    // "a|b" gives the pair a and b, while "ab" and "a|b|c" each come back whole in both places.
    const size_t bar = value.find('|');
    if (bar == std::string::npos || value.find('|', bar + 1) != std::string::npos) return {value, value};
    return {value.substr(0, bar), value.substr(bar + 1)};
}

// A label inside a callback: the callback's own separators would split it.
std::string callbackLabel(std::string label) {
    // Each separator becomes one space: "a,b|c" turns into "a b c".
    std::replace(label.begin(), label.end(), ',', ' ');
    std::replace(label.begin(), label.end(), '|', ' ');
    return label;
}

// The part after the first three words ("system action <title> ").
std::optional<std::string> afterThirdWord(const std::string& text) {
    // Each pass steps over one space, so "system action gameHandHistory x y" gives "x y": later
    // spaces survive. A text with fewer than three spaces gives no value.
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        at = text.find(' ', at);
        if (at == std::string::npos) return std::nullopt;
        ++at;
    }
    return text.substr(at);
}

}  // namespace

// The history manager is held only weakly. Each use locks it first and has to cope with it being
// gone.
HandHistoryFlashPanel::HandHistoryFlashPanel(FlashHub* hub, GameClient* client,
                                             std::shared_ptr<PlayerHistoryMgr> history, FlashWindow* window,
                                             int windowMode, int layoutMode)
    : FlashPanel(hub, window, windowMode, layoutMode), client(client), historyRef(std::move(history)) {}

HandHistoryFlashPanel::~HandHistoryFlashPanel() = default;

bool HandHistoryFlashPanel::start() {
    auto self = shared_from_this();
    std::shared_ptr<Window> viewerWindow;
    QWidget* container = nullptr;
    try {
        auto windows = WindowMgr::getInstance();
        if (!windows) throw std::runtime_error("No window manager");
        // A window given at construction is used again if it is a Window; otherwise the window
        // manager is asked for one under this panel's ID.
        if (auto* given = dynamic_cast<Window*>(getWindow())) {
            viewerWindow = given->shared_from_this();
        } else {
            viewerWindow = windows->getNewWindow(client, ID, self);
            windows->removeUnassignedFlashPanel(ID);
        }
        // Thrown only to reach the handler below, so every failure in this block is logged and
        // ends in false.
        if (!viewerWindow) throw std::runtime_error("No window for the hand history");
        setWindow(viewerWindow.get());
        container = viewerWindow->getNewGameContainer(ID);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return false;
    }
    // The movie comes before the extension bar: if it cannot be created, the panel is never
    // registered there.
    if (!createFlashPlayer(container, FlashConstants::HAND_HISTORY_MOVIE, 0, 0, MOVIE_WIDTH, MOVIE_HEIGHT, 0))
        return false;
    if (auto bar = ExtensionBarMgr::getInstance()) {
        // Registered first, because the activation names the panel by nothing but its ID.
        bar->registerExtension(*this);
        bar->activateExtension(ID);
    }
    LogMgr::writeToLog("Hand history viewer opened in window " + std::to_string(viewerWindow->getWindowId()));
    return true;
}

std::string HandHistoryFlashPanel::nickname() const {
    // Gives an empty name both when the manager is gone and when it has no nickname, so the menus
    // can still be built.
    const auto history = historyRef.lock();
    return history ? history->getNickName().value_or("") : std::string();
}

void HandHistoryFlashPanel::init() {
    addMessageToList(nicknameText(nickname()));
    addMessageToList(menuText(getDateListMessage()));
}

std::string HandHistoryFlashPanel::nicknameText(const std::string& nickname) {
    return MovieText(MovieTexts::HISTORY_NICKNAME).value(nickname, "", MovieField::Place::REST);
}

std::string HandHistoryFlashPanel::menuText(const std::string& menu) {
    // The menu is the viewer's own: each value in it was escaped or held to its place as it went in.
    return MovieText(MovieTexts::HISTORY_MENU).own(menu);
}

void HandHistoryFlashPanel::sendGameDetailsMessage(const std::string& text) {
    {
        // The lock covers only the copy, not the sending. The text is kept because
        // movieStartedAgain() sends it again.
        std::lock_guard g(shownLock);
        shownHand = text;
    }
    addMessageToList(detailsText(text));
}

void HandHistoryFlashPanel::movieStartedAgain() {
    if (disposed) return;
    // The messages are repeated in the order in which a user would have opened them: the days, the
    // tables of the day, the hands of the table, then the hand itself.
    init();
    std::optional<std::string> day, hand;
    std::optional<std::pair<std::string, std::string>> table;
    {
        // Copied out under the lock, which is then released, so that no other thread waits while
        // the lists are read.
        std::lock_guard g(shownLock);
        day = shownDay;
        table = shownTable;
        hand = shownHand;
    }
    // Read from the files afresh: hands written since are in the lists.
    if (auto list = getTableListMessage(day)) addMessageToList(menuText(*list));
    if (table) addMessageToList(menuText(getGameListMessage(table->first, table->second, std::nullopt)));
    // Unlike the lists, the hand is not read again; the kept text is sent as it was.
    if (hand) addMessageToList(detailsText(*hand));
}

std::string HandHistoryFlashPanel::detailsText(const std::string& hand) {
    // The hand as the viewer wrote it to its file, each value escaped there (HistoryText).
    return MovieText(MovieTexts::HISTORY_DETAILS).own(hand);
}

// The list builders use this as a test only: when it gives no value they leave the entry out,
// since its callback could not be split correctly on its return. When it gives one, they write
// their own original string.
std::optional<std::string> HandHistoryFlashPanel::callbackData(const std::string& data, bool mayHoldComma) {
    // A day or a hand is read between two ","; a table's file name runs to the last "," and may hold
    // one. Neither may hold the "|" that parts it from its label.
    const auto place = mayHoldComma ? MovieField::Place::LIST : MovieField::Place::ENTRY;
    if (auto fitted = MovieField::fitView(data, place, MovieTexts::HISTORY_MENU.separators))
        return std::string(*fitted);
    return std::nullopt;
}

std::string HandHistoryFlashPanel::attribute(const std::string& value) {
    return HistoryText::escapeForMenu(value);
}

std::string HandHistoryFlashPanel::dateLabel(const std::string& session) {
    // The check comes first because the cuts below rely on the "yyyyMMdd" form, which becomes
    // "yyyy/MM/dd". Any other name is labelled with the word "null".
    if (!PlayerHistoryMgr::isSessionName(session)) return "null";
    return session.substr(0, 4) + "/" + session.substr(4, 2) + "/" + session.substr(6, 2);
}

namespace {

std::string element(const std::string& name,
                    std::initializer_list<std::pair<const char*, std::string>> attributes,
                    bool closed = false) {
    // Only the values are escaped, so the element name and the keys must be plain literals. Unless
    // closed is set the tag stays open, and the caller has to add the end tag.
    std::string out = "<" + name;
    for (const auto& [key, value] : attributes)
        out += std::string(" ") + key + "=\"" + HandHistoryFlashPanel::attribute(value) + "\"";
    out += closed ? "/>" : ">";
    return out;
}

}  // namespace

std::string HandHistoryFlashPanel::getDateListMessage() const {
    const auto history = historyRef.lock();
    const std::string nick = nickname();
    std::string out = element("hand-history", {{"label", nick + "'s Hand History"}, {"data", nick}}) + CRLF;
    // Without a history manager the list is still well formed, just without days.
    if (history) {
        for (const auto& session : history->retrievePlayerSessions()) {
            if (!callbackData(session, false)) continue;
            const std::string label = dateLabel(session);
            // A chosen day comes back as "system action dateHandHistory yyyy/MM/dd|yyyyMMdd": the
            // label for display and, after the bar, the session name used for the lookup.
            out += element("date", {{"label", label},
                                    {"data", session},
                                    {"callback", "system action dateHandHistory " + callbackLabel(label) +
                                                     "|" + session}}) +
                   CRLF + "</date>" + CRLF;
        }
    }
    return out + "</hand-history>" + CRLF;
}

std::optional<std::string> HandHistoryFlashPanel::getTableListMessage(
    const std::optional<std::string>& date) const {
    const auto history = historyRef.lock();
    // No day means no list at all, which callers must tell apart from a day without tables.
    if (!date) return std::nullopt;
    // The data half names the session to read; the label is only shown and repeated in the
    // callbacks.
    const auto [label, data] = labelAndData(*date);
    const std::string nick = nickname();
    std::string out = element("hand-history", {{"label", nick + "'s Hand History"}, {"data", nick}}) + CRLF;
    out +=
        element("date",
                {{"label", label}, {"data", data}, {"callback", "system action dateHandHistory " + *date}}) +
        CRLF;
    if (history) {
        for (const GameSession& game : history->retrieveSessionGames(data)) {
            if (!callbackData(game.getFilename(), true)) continue;
            // The callback has the form "day|session,table|file". Commas are taken out of both
            // labels, because the handler splits at the first comma; the file name stands last and
            // may keep its own.
            out += element("table", {{"label", game.getLabel()},
                                     {"data", game.getFilename()},
                                     {"callback", "system action tableHandHistory " + callbackLabel(label) +
                                                      "|" + data + "," + callbackLabel(game.getLabel()) +
                                                      "|" + game.getFilename()}}) +
                   CRLF + "</table>" + CRLF;
        }
    }
    return out + "</date>" + CRLF + "</hand-history>" + CRLF;
}

std::string HandHistoryFlashPanel::getGameListMessage(const std::string& date, const std::string& table,
                                                      const std::optional<std::string>& handId) const {
    const auto history = historyRef.lock();
    const auto [dayLabel, dayData] = labelAndData(date);
    const auto [tableLabel, tableData] = labelAndData(table);
    const std::string nick = nickname();
    // Every hand on this table shares this start. With day "D|d" and table "T|t" it ends in
    // "D|d,T|t,", and each hand adds its own "h|h".
    const std::string prefix = "system action gameHandHistory " + callbackLabel(dayLabel) + "|" + dayData +
                               "," + callbackLabel(tableLabel) + "|" + tableData + ",";
    std::string out = element("hand-history", {{"label", nick + "'s Hand History"}, {"data", nick}});
    out +=
        element("date",
                {{"label", dayLabel},
                 {"data", dayData},
                 {"callback", "system action dateHandHistory " + callbackLabel(dayLabel) + "|" + dayData}}) +
        CRLF;
    out += element("table", {{"label", tableLabel},
                             {"data", tableData},
                             {"callback", "system action tableHandHistory " + callbackLabel(dayLabel) + "|" +
                                              dayData + "," + callbackLabel(tableLabel) + "|" + tableData}}) +
           CRLF;
    // Adds one hand as a closed element, as nothing is nested below a hand. An id that would not
    // survive in a callback is skipped.
    auto game = [&](const std::string& id) {
        if (!callbackData(id, false)) return;
        out += element("game",
                       {{"label", id}, {"data", id}, {"callback", prefix + callbackLabel(id) + "|" + id}},
                       true) +
               CRLF;
    };
    // A given hand is listed alone, without asking the history manager, so this works even when
    // the manager is gone.
    if (handId) {
        game(*handId);
    } else if (history) {
        for (const auto& id : history->retrieveTableGames(dayData, tableData)) game(id);
    }
    return out + "</table>" + CRLF + "</date>" + CRLF + "</hand-history>";
}

std::string HandHistoryFlashPanel::getGameHandHistory(const std::string& date, const std::string& table,
                                                      const std::string& game) const {
    const auto history = historyRef.lock();
    if (!history) return {};
    // Each argument may be "label|data" or a bare value; in both cases only the data part reaches
    // the lookup.
    return history->retrieveGameDetails(labelAndData(date).second, labelAndData(table).second,
                                        labelAndData(game).second);
}

std::string HandHistoryFlashPanel::getLatestGameHistory(const std::string& session, const std::string& table,
                                                        const std::string& gameId, bool tournament) const {
    // The arguments are passed on as they are, with no label split off. The result is empty when
    // the manager is gone.
    const auto history = historyRef.lock();
    return history ? history->retrieveLatestGameDetails(session, table, gameId, tournament) : std::string();
}

void HandHistoryFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    // The strings are captured by value, because the references may no longer be valid when the
    // task runs.
    executeAs<HandHistoryFlashPanel>(
        "HandHistoryFlashPanel SocketCommand",
        [command, text](HandHistoryFlashPanel& p) { p.handleSocketCommand(command, text); });
}

void HandHistoryFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    // Locked once for the whole command, so the manager checked below is the same one that is
    // used.
    const auto history = historyRef.lock();
    logFSCommand(command, text);
    try {
        // The completion text is dealt with first and is never treated as a menu command.
        if (isCompleteText(text)) {
            completeMessage();
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "game action handHistory")) {
            addMessageToList(menuText(getDateListMessage()));
        } else if (StringUtils::startsWithIgnoreCase(text, "system action dateHandHistory")) {
            const auto day = decodeMessage(text).getParam();
            // The day is remembered only when it produced a list, so a command without a parameter
            // leaves the last shown day in place.
            if (auto list = getTableListMessage(day)) {
                {
                    std::lock_guard g(shownLock);
                    shownDay = day;
                }
                addMessageToList(menuText(*list));
            }
        } else if (StringUtils::startsWithIgnoreCase(text, "system action tableHandHistory")) {
            // The day holds no comma ("yyyy/MM/dd|yyyyMMdd"): the table is all that follows it.
            const auto param = decodeMessage(text).getParam();
            // A missing parameter is treated like a missing comma, and the command is ignored.
            // "D|d,T|a,b" splits at the first comma into day "D|d" and table "T|a,b".
            const size_t comma = param ? param->find(',') : std::string::npos;
            if (comma == std::string::npos) return;
            std::pair<std::string, std::string> table{param->substr(0, comma), param->substr(comma + 1)};
            {
                std::lock_guard g(shownLock);
                shownTable = table;
            }
            addMessageToList(menuText(getGameListMessage(table.first, table.second, std::nullopt)));
        } else if (StringUtils::startsWithIgnoreCase(text, "system action gameHandHistory")) {
            // Day first, the hand last: a comma inside the table's file name stays with the table.
            const auto param = afterThirdWord(text);
            if (!param) return;
            // The outermost commas part the three values: "D|d,T|a,b,h|h" gives day "D|d", table
            // "T|a,b" and hand "h|h". With a single comma first equals last, a value is missing
            // and the command is ignored.
            const size_t first = param->find(',');
            const size_t last = param->rfind(',');
            if (first == std::string::npos || last == first) return;
            sendGameDetailsMessage(getGameHandHistory(param->substr(0, first),
                                                      param->substr(first + 1, last - first - 1),
                                                      param->substr(last + 1)));
        } else if (StringUtils::startsWithIgnoreCase(text, "system action requestNext") ||
                   StringUtils::startsWithIgnoreCase(text, "system action requestPrevious")) {
            const auto param = afterThirdWord(text);
            if (!param || !history) return;
            // Expects exactly four values and a tournament flag between bars. A flag other than
            // "true", in whatever case, counts as false.
            const auto parts = StringUtils::splitAll(*param, '|');
            if (parts.size() != 5) return;
            const bool tournament = StringUtils::equalsIgnoreCase(parts[4], "true");
            const auto hand =
                StringUtils::startsWithIgnoreCase(text, "system action requestNext")
                    ? history->retrieveNextGameDetails(parts[0], parts[1], parts[2], parts[3], tournament)
                    : history->retrievePreviousGameDetails(parts[0], parts[1], parts[2], parts[3],
                                                           tournament);
            // When there is no further hand in that direction, nothing is sent and the hand on
            // show stays, in the movie and in shownHand.
            if (hand && !hand->empty()) sendGameDetailsMessage(*hand);
        } else if (StringUtils::equalsIgnoreCase(text, "system action requestOptions")) {
            parent->displayLobbyOptions(2);
        } else if (StringUtils::equalsIgnoreCase(text, "system action requestLeave")) {
            close();
        }
    } catch (const std::exception& e) {
        // A failure ends this one command with a log entry and does not reach the code that runs
        // the task.
        LogMgr::writeToLog(e);
    }
}

void HandHistoryFlashPanel::close() {
    // The task captures nothing and works from the ID alone, so it does not need the panel to
    // exist any more when it runs. Both managers may be gone by then, so each is checked.
    GameClient::runAsAsync("HandHistoryFlashPanel (close)", [] {
        if (auto windows = WindowMgr::getInstance()) windows->closeContainer(ID);
        if (auto bar = ExtensionBarMgr::getInstance()) bar->deregisterExtension(ID);
    });
}

void HandHistoryFlashPanel::dispose() {
    disposeFromAnyThread("HandHistoryFlashPanel dispose");
}

}  // namespace gaming::client

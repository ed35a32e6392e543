/*
 * Fetches game listings over a request and answer exchange, preferring a master server and falling
 * back to a backup. A public getter turns its arguments into a function code and parameters,
 * retrieveGameListData picks the processor and runs the exchange, and processGameListString strips
 * the header and inflates the body. The getter then returns the body as one text or cuts it into
 * records. An empty result means there was nothing to deliver, while an answer that cannot be used
 * is thrown as GameListException. lock guards the master state and the clock and is not held
 * during an exchange.
 */
#include "gaming/client/messaging/GameListMgr.h"

#include <algorithm>
#include <chrono>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/GameListConstants.h"
#include "gaming/client/messaging/GameListException.h"
#include "gaming/client/messaging/GameListHub.h"
#include "gaming/client/utils/CompressionUtils.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

namespace {

using GLC = GameListConstants;

// Copies the bytes [from, to) into a string. The end is clamped to the buffer, and an empty or
// reversed range gives empty text.
std::string bytesText(const std::vector<uint8_t>& b, size_t from = 0, size_t to = std::string::npos) {
    to = std::min(to, b.size());
    if (from >= to) return {};
    return std::string(reinterpret_cast<const char*>(b.data()) + from, to - from);
}

using Field = GameListAnswer::Field;

// The count in the first element; none for "nothing to list".
std::optional<int> countOf(const GameListAnswer& p, const std::string& invalidText) {
    // An answer of a single element carries no records, so it counts as nothing to list before its
    // text is even parsed.
    if (p.size() <= 1) return std::nullopt;
    std::optional<int32_t> n = p[0] ? NumberUtils::tryParseInt(*p[0]) : std::nullopt;
    if (!n) throw GameListException(invalidText + std::string(p[0].value_or("null")));
    if (*n <= 0) return std::nullopt;
    return *n;
}

// Elements [from, from + n) joined with "|", missing ones empty.
std::string joinRange(const GameListAnswer& p, size_t from, size_t n) {
    // Missing elements keep their delimiter, so every later one stays at its position: "a",
    // absent, "c" becomes "a||c". A range running past the end of the answer is filled up with
    // empty elements in the same way.
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += '|';
        s += p[from + i].value_or(std::string_view());
    }
    return s;
}

// An absent piece is handed on as empty text, which leaves the decision about it to NumberUtils.
int64_t parseLongPiece(const Field& p) {
    return NumberUtils::parseLong(p.value_or(std::string_view()));
}
int32_t parseIntPiece(const Field& p) {
    return NumberUtils::parseInt(p.value_or(std::string_view()));
}

}  // namespace

// The fields are views into body, so they are cut from the member and not from the moved-from
// parameter. With whole set, the text stays one field even if it contains delimiters.
GameListAnswer::GameListAnswer(std::string text, bool whole) : body(std::move(text)) {
    if (whole) {
        fields.emplace_back(body);
    } else {
        fields = StringUtils::splitViews(body, GLC::LIST_DELIMITER);
    }
}

const GameListAnswer::Field& GameListAnswer::operator[](size_t i) const {
    // An index past the end gives this shared absent field, which lets record readers run beyond a
    // short answer without a bounds check of their own.
    static const Field none;
    return i < fields.size() ? fields[i] : none;
}

std::optional<std::string> GameListAnswer::text(size_t i) const {
    const Field& f = (*this)[i];
    return f ? std::optional<std::string>(*f) : std::nullopt;
}

// Hands the text over without copying it. The fields go first because they point into body; the
// answer has no elements afterwards.
std::string GameListAnswer::releaseText() {
    fields.clear();
    return std::move(body);
}

// The first call creates the manager. Later calls leave it alone and drop the processors they were
// given, until resetForTests clears it.
void GameListMgr::init(GameListHub* hub, ProcessorPtr master, ProcessorPtr backup) {
    std::lock_guard l(instanceLock);
    if (!instance) instance = std::make_shared<GameListMgr>(hub, std::move(master), std::move(backup));
}

// Null before init. The returned pointer shares ownership, so a caller's manager stays alive even
// if the instance is reset meanwhile.
std::shared_ptr<GameListMgr> GameListMgr::getInstance() {
    std::lock_guard l(instanceLock);
    return instance;
}

void GameListMgr::resetForTests() {
    std::lock_guard l(instanceLock);
    instance.reset();
}

GameListMgr::GameListMgr(GameListHub* hub, ProcessorPtr master, ProcessorPtr backup)
    : parent(hub),
      masterRetryInterval(GLC::GAME_LIST_DEFAULT_MASTER_RETRY_INTERVAL),
      master(std::move(master)),
      backup(std::move(backup)) {
    if (parent) {
        // The property overrides the default interval only when it is present and parses as a
        // number.
        auto text = parent->getClientProperty(RETRY_MASTER_INTERVAL_PROPERTY);
        if (text) {
            if (auto v = NumberUtils::tryParseLong(*text)) masterRetryInterval = *v;
        }
    }
}

void GameListMgr::setClock(Clock c) {
    // The same lock is held when chooseLocked reads the clock through now().
    std::lock_guard l(lock);
    clock = std::move(c);
}

// Takes no lock itself, since chooseLocked calls it with lock already held.
int64_t GameListMgr::now() const {
    if (clock) return clock();
    return DateUtils::nowMillis();
}

bool GameListMgr::isMasterUpToDate() const {
    std::lock_guard l(lock);
    return masterUpToDate;
}

// Picks the server for one request; the caller must hold lock. While the master counts as up, each
// choice renews its time stamp, so the retry interval runs from the last time it was chosen.
GameListMgr::ProcessorPtr GameListMgr::chooseLocked() {
    const int64_t t = now();
    if (masterUpToDate) {
        masterLastChecked = t;
        return master;
    }
    // After the interval the master is assumed to be up again and this request tries it. With an
    // interval of 60000 and a last check at 100000, a request at 159999 still goes to the backup
    // and one at 160000 goes to the master.
    if (t - masterLastChecked >= masterRetryInterval) {
        masterLastChecked = t;
        masterUpToDate = true;
        return master;
    }
    return backup;
}

GameListMgr::ProcessorPtr GameListMgr::getGameListProcessor() {
    std::lock_guard l(lock);
    return chooseLocked();
}

// Runs one request, with a second exchange if the master gives no result. Null means not connected
// or no result from either exchange. An exception from the first exchange goes straight to the
// caller, without a second try and without marking the master down.
GameListMgr::AnswerPtr GameListMgr::retrieveGameListData(const std::string& code,
                                                         const std::vector<std::string>& params,
                                                         const Items& items, bool singleText) {
    if (!parent || !parent->isConnected()) return nullptr;
    // Refuses a value that would add fields before anything is sent.
    GameListProcessor::buildRequest(0, code, 0, params, items);
    // The atomic increment gives concurrent requests different ids. A second exchange reuses the
    // id, as it is the same request.
    const int32_t id = messageID.fetch_add(1);
    ProcessorPtr processor = getGameListProcessor();
    auto result = processGameListRequest(processor, id, code, params, items, singleText);
    if (!result && processor && processor == master) {
        // Marked before the second exchange, so that other requests go to the
        // backup too rather than pile onto the master; no lock is held while
        // the backup is waited for, so they need not wait behind it.
        ProcessorPtr second;
        {
            std::lock_guard l(lock);
            masterUpToDate = false;
            second = chooseLocked();
        }
        return processGameListRequest(second, id, code, params, items, singleText);
    }
    return result;
}

// Sends the request to one processor and decodes what comes back. Null stands for no processor, no
// response or no data; an unusable answer throws from processGameListString.
GameListMgr::AnswerPtr GameListMgr::processGameListRequest(const ProcessorPtr& processor, int32_t id,
                                                           const std::string& code,
                                                           const std::vector<std::string>& params,
                                                           const Items& items, bool singleText) {
    if (!processor) return nullptr;
    auto answer =
        processor->sendMessageToGameListServer(id, code, parent ? parent->getSessionID() : 0, params, items);
    if (!answer) {
        if (LogMgr::getShowMessages()) LogMgr::writeToLog("Server->Client - NO RESPONSE FROM GAMELIST");
        return nullptr;
    }
    if (LogMgr::getShowMessages()) {
        // A deflated answer shows only its header.
        const std::string_view all(reinterpret_cast<const char*>(answer->data()), answer->size());
        StringUtils::FieldReader header(all, "|");
        std::vector<std::string_view> fields;
        // Absent pieces are skipped and do not count, as in processGameListString, so index 4 is
        // the compression indicator in both places.
        while (header.hasNext() && fields.size() < 6) {
            if (auto p = header.next()) fields.push_back(*p);
        }
        if (fields.size() >= 5 && fields[4] == GLC::COMPRESSED_INDICATOR) {
            std::string text;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i) text += '|';
                text += fields[i];
            }
            LogMgr::writeToLog("Server->Client - RESPONSE FROM GAMELIST : " + text + "|Compressed Data");
        } else {
            LogMgr::writeToLog("Server->Client - RESPONSE FROM GAMELIST : " + bytesText(*answer));
        }
    }
    return processGameListString(answer, singleText);
}

// Splits an answer into header and body. In "a|b|c|0|U|f|x|y" the result is "0", the indicator is
// "U", the sixth delimiter is at index 11, and the body "x|y" starts at index 12. Null means the
// server reported no data or sent a success without a body.
GameListMgr::AnswerPtr GameListMgr::processGameListString(const std::optional<std::vector<uint8_t>>& answer,
                                                          bool singleText) {
    if (!answer) throw GameListException("Game list response was null");
    const std::vector<uint8_t>& a = *answer;
    const std::string_view all(reinterpret_cast<const char*>(a.data()), a.size());
    // The header: up to six fields, each ended by "|". An empty piece is not
    // a field, so the fields after it move forward.
    std::vector<std::string_view> fields;
    size_t pipes = 0;
    size_t start = 0;
    size_t dataStart = std::string::npos;
    for (size_t i = 0; i < all.size() && pipes < 6; ++i) {
        if (all[i] != '|') continue;
        if (i > start) fields.push_back(all.substr(start, i - start));
        ++pipes;
        start = i + 1;
        // The body is located by counting delimiters rather than fields, so an empty header piece
        // does not shift it.
        if (pipes == 6) dataStart = i + 1;
    }
    // A short answer may end without a closing delimiter. Its tail still counts as a field, so
    // "a|b|c|3" yields the result "3".
    if (pipes < 6 && start < all.size()) fields.push_back(all.substr(start));
    const std::optional<std::string_view> result =
        fields.size() > 3 ? std::optional(fields[3]) : std::nullopt;
    const std::optional<std::string_view> compression =
        (pipes >= 4 && fields.size() > 4) ? std::optional(fields[4]) : std::nullopt;

    if (!result) throw GameListException("Game list response has no result");
    if (*result == GLC::RESPONSE_NO_DATA) return nullptr;
    // Every code other than success and no data becomes an exception that carries the whole
    // answer.
    if (*result != GLC::RESPONSE_SUCCESS) {
        throw GameListException("Error occurred retrieving the game listing : " + bytesText(a));
    }
    // Checked before the indicator, so a success without a body needs none.
    if (dataStart == std::string::npos || dataStart >= a.size()) return nullptr;
    if (!compression) throw GameListException("Game list response has no compression indicator");

    std::string text;
    if (*compression == GLC::COMPRESSED_INDICATOR) {
        // The size limit passed along is 32 * 1024 * 1024 = 33554432 bytes.
        std::span<const uint8_t> data(a.data() + dataStart, a.size() - dataStart);
        auto inflated = CompressionUtils::decompress(data, GLC::MAX_INFLATED_SIZE);
        text = bytesText(inflated);
    } else {
        text = all.substr(dataStart);
    }
    // A listing stays one text: the lobby reads it a row at a time.
    return std::make_unique<GameListAnswer>(std::move(text), singleText);
}

// Joins the values with commas, so {3, 7} becomes "3,7". An empty list gives empty text.
std::string GameListMgr::convertIntArrayToStringForGameList(const std::vector<int32_t>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += GLC::LIST_ITEM_DELIMITER;
        s += std::to_string(values[i]);
    }
    return s;
}

// Fetches an answer whose body is not cut up, then moves the text out of it. The listing getters
// below differ only in their function code and parameters.
std::optional<std::string> GameListMgr::singleText(const std::string& code,
                                                   const std::vector<std::string>& params,
                                                   const Items& items) {
    auto r = retrieveGameListData(code, params, items, true);
    if (!r || r->empty()) return std::nullopt;
    return r->releaseText();
}

std::optional<std::string> GameListMgr::getGameList(int32_t casinoId, int32_t classId,
                                                    const std::vector<std::string>& listTypes) {
    return singleText(GLC::FUNCTION_GET_GAME_BY_LISTTYPE, {std::to_string(casinoId), std::to_string(classId)},
                      listTypes);
}

std::optional<std::string> GameListMgr::getBackgammonList(int32_t casinoId, int32_t classId,
                                                          const std::vector<std::string>& listTypes) {
    return singleText(GLC::FUNCTION_GET_BACKGAMMON_BY_LISTTYPE,
                      {std::to_string(casinoId), std::to_string(classId)}, listTypes);
}

std::optional<std::string> GameListMgr::getContactTableList(const std::optional<std::string>& nickname,
                                                            int32_t casinoId, int32_t classId) {
    // Without a nickname no request is sent.
    if (!nickname) return std::nullopt;
    return singleText(GLC::FUNCTION_GET_TAG_GAMES_LIST,
                      {*nickname, std::to_string(casinoId), std::to_string(classId)}, std::nullopt);
}

std::optional<std::string> GameListMgr::getGamePlayerList(int64_t instanceId) {
    return singleText(GLC::FUNCTION_GET_GAME_USER_LIST, {std::to_string(instanceId)}, std::nullopt);
}

std::optional<std::string> GameListMgr::getTaggedPlayerList(const std::string& nickname) {
    return singleText(GLC::FUNCTION_GET_TAG_LIST, {nickname}, std::nullopt);
}

std::optional<std::string> GameListMgr::getTournamentLevels(int32_t levelStructureId) {
    return singleText(GLC::FUNCTION_GET_LEVEL_STRUCTURE, {std::to_string(levelStructureId)}, std::nullopt);
}

std::optional<std::string> GameListMgr::getGamesMatchingCriteria(int32_t casinoId, int32_t classId,
                                                                 int32_t gameTypeId, const std::string& text,
                                                                 const Decimal& amount) {
    return singleText(GLC::FUNCTION_GET_GAMES_MATCHING_CRITERIA,
                      {std::to_string(casinoId), std::to_string(classId), std::to_string(gameTypeId), text,
                       amount.toString()},
                      std::nullopt);
}

// No result means there was no answer text, whereas an empty vector means the text held no
// complete record.
std::optional<std::vector<RandomGameData>> GameListMgr::getRandomGameByStakes(
    int32_t casinoId, const std::vector<std::string>& listTypes, const std::string& stakes,
    int32_t maxPlayers, int32_t classId, int32_t minPlayers, int32_t number, bool flag) {
    auto text =
        singleText(GLC::FUNCTION_GET_RANDOM_GAME_BY_LISTTYPE,
                   {std::to_string(casinoId), stakes, std::to_string(maxPlayers), std::to_string(classId),
                    std::to_string(minPlayers), std::to_string(number), flag ? "true" : "false"},
                   listTypes);
    if (!text) return std::nullopt;
    constexpr size_t RECORD = 18;
    const StringUtils::PieceViews p = StringUtils::splitViews(*text, GLC::LIST_DELIMITER);
    std::vector<RandomGameData> games;
    // Records start after piece 0, and the loop goes by the number of pieces rather than by a
    // count. With 37 pieces it reads records at 1 and 19; with 36 the second one is incomplete and
    // is left out. Only the first two pieces of a record are used.
    for (size_t i = 1; p.size() > RECORD && i + RECORD <= p.size(); i += RECORD) {
        RandomGameData g;
        g.id = parseLongPiece(p[i]);
        g.serverId = parseIntPiece(p[i + 1]);
        games.push_back(g);
    }
    return games;
}

std::optional<std::map<std::string, std::vector<std::string>>> GameListMgr::getAnnouncements(
    int32_t casinoId) {
    auto p = retrieveGameListData(GLC::FUNCTION_GET_ANNOUNCEMENTS, {std::to_string(casinoId)}, std::nullopt,
                                  false);
    if (!p) return std::nullopt;
    auto n = countOf(*p, "Number of announcements is invalid : ");
    if (!n) return std::nullopt;
    std::map<std::string, std::vector<std::string>> byKey;
    constexpr size_t RECORD = 6;
    // A count beyond the answer reads no records past its end.
    for (int r = 0; r < *n && 1 + r * RECORD < p->size(); ++r) {
        // Record 0 starts at element 1 and record 1 at element 7.
        size_t base = 1 + r * RECORD;
        std::string text = joinRange(*p, base + 1, RECORD - 1);
        // Announcements that share a key are collected under it in the order of the answer.
        byKey[std::string((*p)[base].value_or(std::string_view()))].push_back(std::move(text));
    }
    return byKey;
}

// Reads leniently: a count larger than the answer stops at its end, and a last record cut short
// keeps the fields it has.
std::optional<std::vector<NewsData>> GameListMgr::getNewsItems(int32_t casinoId, bool first, bool second,
                                                               int32_t classId) {
    auto p = retrieveGameListData(
        GLC::FUNCTION_GET_NEWS_ITEMS,
        {std::to_string(casinoId), first ? "1" : "0", second ? "1" : "0", std::to_string(classId)},
        std::nullopt, false);
    if (!p) return std::nullopt;
    auto n = countOf(*p, "Number of news items is invalid : ");
    if (!n) return std::nullopt;
    std::vector<NewsData> news;
    constexpr size_t RECORD = 7;
    for (int r = 0; r < *n && 1 + r * RECORD < p->size(); ++r) {
        size_t base = 1 + r * RECORD;
        // An item without its id is dropped alone; the items around it are kept.
        if (!(*p)[base] || (*p)[base]->empty()) {
            LogMgr::writeToLog("News item " + std::to_string(r + 1) + " without an id dropped");
            continue;
        }
        NewsData d;
        d.newsId = parseLongPiece((*p)[base]);
        if (base + 1 < p->size()) d.newsType = p->text(base + 1);
        if (base + 2 < p->size()) d.newsText = p->text(base + 2);
        if (base + 3 < p->size()) d.newsDisplayType = p->text(base + 3);
        if (base + 4 < p->size()) d.fsCommand = p->text(base + 4);
        // An empty display time is not parsed, so the member keeps its initial value.
        if (base + 5 < p->size() && (*p)[base + 5] && !(*p)[base + 5]->empty())
            d.newsDisplayTime = parseLongPiece((*p)[base + 5]);
        if (base + 6 < p->size()) d.realPlay = p->text(base + 6);
        news.push_back(std::move(d));
    }
    return news;
}

// No answer gives no result, while an answer that lists nothing gives an empty list. Unlike the
// news items, one bad record fails the whole call.
std::optional<std::vector<MyGameListData>> GameListMgr::getUserGames(const std::string& nickname) {
    auto p = retrieveGameListData(GLC::FUNCTION_GET_USER_GAMES, {nickname}, std::nullopt, false);
    if (!p) return std::nullopt;
    auto n = countOf(*p, "Number of user games is invalid : ");
    std::vector<MyGameListData> games;
    if (!n) return games;
    constexpr size_t RECORD = 7;
    for (int r = 0; r < *n; ++r) {
        const size_t base = 1 + r * RECORD;
        // A count that promises more records than the answer holds is refused here, before absent
        // fields would be read as numbers.
        if (base + RECORD > p->size())
            throw GameListException("Error creating user game data : " + joinRange(*p, base, RECORD));
        try {
            MyGameListData g;
            g.instanceID = parseLongPiece((*p)[base]);
            g.serverID = parseIntPiece((*p)[base + 1]);
            g.gameTypeID = parseIntPiece((*p)[base + 2]);
            g.gameName = p->text(base + 3);
            g.status = p->text(base + 4);
            g.gameNumber = parseLongPiece((*p)[base + 5]);
            g.tournamentInstanceId = parseLongPiece((*p)[base + 6]);
            games.push_back(std::move(g));
        } catch (const std::exception&) {
            // Whatever failed to parse, callers see the one exception type, with the text of the
            // record.
            throw GameListException("Error creating user game data : " + joinRange(*p, base, RECORD));
        }
    }
    return games;
}

std::optional<std::vector<GameStakesData>> GameListMgr::getCasinoGameStakes(
    int32_t casinoId, const std::vector<int32_t>& gameTypeIds, const std::string& nickname) {
    auto p = retrieveGameListData(
        GLC::FUNCTION_GET_CASINO_GAME_STAKES,
        {std::to_string(casinoId), convertIntArrayToStringForGameList(gameTypeIds), nickname}, std::nullopt,
        false);
    if (!p) return std::nullopt;
    auto n = countOf(*p, "Number of game stakes is invalid : ");
    std::vector<GameStakesData> stakes;
    // A count of nothing to list gives an empty vector, distinct from the missing answer above.
    if (!n) return stakes;
    const size_t RECORD = GameStakesData::numberOfListFields();
    for (int r = 0; r < *n; ++r) {
        // The record is joined back into one text because GameStakesData does its own splitting.
        const std::string record = joinRange(*p, 1 + r * RECORD, RECORD);
        std::optional<GameStakesData> level;
        try {
            level = GameStakesData::getListData(record);
        } catch (const std::exception&) {
        }
        // A parser that throws and one that returns nothing both end up here, so either way the
        // error names the record.
        if (!level) throw GameListException("Error creating game stakes data : " + record);
        stakes.push_back(std::move(*level));
    }
    return stakes;
}

// Maps a game key to its numbers of hands. The element "5/10,20" becomes key 5 with {10, 20}, and
// a key that occurs again replaces the earlier entry.
std::optional<std::map<int32_t, std::vector<int32_t>>> GameListMgr::getCasinoNumberOfHands(
    int32_t casinoId, const std::vector<int32_t>& gameTypeIds, const std::string& nickname) {
    auto p = retrieveGameListData(
        GLC::FUNCTION_GET_CASINO_NUMBER_OF_HANDS,
        {std::to_string(casinoId), convertIntArrayToStringForGameList(gameTypeIds), nickname}, std::nullopt,
        false);
    if (!p) return std::nullopt;
    auto n = countOf(*p, "Number of hand values is invalid : ");
    if (!n) return std::nullopt;
    std::map<int32_t, std::vector<int32_t>> hands;
    for (int r = 0; r < *n; ++r) {
        const std::string_view item = (*p)[1 + r].value_or(std::string_view());
        const StringUtils::PieceViews keyAndCounts = StringUtils::splitViews(item, GLC::LIST_KEY_DELIMITER);
        if (keyAndCounts.size() != 2 || !keyAndCounts[0]) {
            throw GameListException("Error creating number of hands data : " + std::string(item));
        }
        std::vector<int32_t> counts;
        // With the second piece absent, counts stays empty and the game is left out below.
        if (keyAndCounts[1]) {
            StringUtils::FieldReader items(*keyAndCounts[1], GLC::LIST_ITEM_DELIMITER);
            while (items.hasNext()) {
                const std::optional<std::string_view> c = items.next();
                if (c) counts.push_back(NumberUtils::parseInt(*c));
            }
        }
        // A game without numbers of hands has nothing to offer.
        if (!counts.empty()) hands[NumberUtils::parseInt(*keyAndCounts[0])] = std::move(counts);
    }
    return hands;
}

// Reads an answer laid out as the detail fields, a table count, the table records, a second count
// and the player or result records. pos walks through these sections, so they have to be read in
// this order.
std::optional<TournamentDetailsData> GameListMgr::getMTTournamentDetails(int64_t instanceId,
                                                                         int64_t gameNumber) {
    auto p =
        retrieveGameListData(GLC::FUNCTION_GET_TOURNAMENT_DETAILS,
                             {std::to_string(instanceId), std::to_string(gameNumber)}, std::nullopt, false);
    if (!p || p->size() < 2) return std::nullopt;
    const size_t DETAILS = TournamentDetailsData::numberOfListFields();
    const std::string detailsText = joinRange(*p, 0, DETAILS);
    auto details = TournamentDetailsData::getListData(detailsText);
    if (!details) throw GameListException("Error creating tournament details : " + detailsText);

    size_t pos = DETAILS;
    // A count field: empty or absent skips; not a number fails.
    auto readCount = [&](const std::string& invalidText) -> int {
        // The position moves on even when the field is absent, so the next section still starts
        // right after the count.
        const Field& field = (*p)[pos++];
        if (!field) return 0;
        auto n = NumberUtils::tryParseInt(*field);
        if (!n) throw GameListException(invalidText + std::string(*field));
        return *n;
    };
    // This one record size serves the tables and the players or results, so both kinds need the
    // same number of fields.
    const size_t RECORD = TournamentMTListData::numberOfListFields();
    int tables = readCount("Invalid number of tables : ");
    // With 2 tables the records start at DETAILS + 1 and DETAILS + 1 + RECORD, and pos ends at
    // DETAILS + 1 + 2 * RECORD, where the second count is.
    for (int i = 0; i < tables; ++i, pos += RECORD) {
        const std::string record = joinRange(*p, pos, RECORD);
        auto t = TournamentMTListData::getListData(record);
        if (!t) throw GameListException("Error creating tournament table data : " + record);
        details->tables.push_back(std::move(*t));
    }
    // An answer may end after its tables; players and results then stay empty.
    if (pos < p->size()) {
        int players = readCount("Invalid number of players/results : ");
        for (int i = 0; i < players; ++i, pos += RECORD) {
            const std::string record = joinRange(*p, pos, RECORD);
            // Both kinds share this section and are told apart by positionFinished: above 0 it is
            // a result, otherwise a player.
            auto r = TournamentPlayerOrResultListData::getListData(record);
            if (!r) throw GameListException("Error creating tournament player/result data : " + record);
            (r->positionFinished > 0 ? details->results : details->players).push_back(std::move(*r));
        }
    }
    // The sorts are stable, so entries that compare equal keep the order of the answer.
    std::stable_sort(details->tables.begin(), details->tables.end());
    std::stable_sort(details->players.begin(), details->players.end());
    std::stable_sort(details->results.begin(), details->results.end());
    return details;
}

// Failures derived from std::exception are logged and not passed on, so the previous count stays
// in place.
void GameListMgr::refreshOnlineUserCount() {
    // Declared outside the try block so that the log entry can show what was received; it stays
    // "null" if the request itself fails.
    std::string value = "null";
    try {
        auto p = retrieveGameListData(GLC::FUNCTION_GET_ONLINE_USER_COUNT, {}, std::nullopt, false);
        if (!p || p->size() != 1) return;
        value = (*p)[0].value_or("null");
        int32_t count = NumberUtils::parseInt(value);
        // A count of -1 is not passed to the hub.
        if (count != -1 && parent) parent->setOnlineUserCount(count);
    } catch (const std::exception&) {
        LogMgr::writeToLog("Unable to load online user count",
                           GameListException("Value retrieved for online user count is invalid : " + value));
    }
}

}  // namespace gaming::client

/*
 * Looks up game statuses by status word or by display text, and translates both status words and
 * free blind-level descriptions. Status words are compared with the constant rows, so fromKey
 * needs no language file. The first call that needs a status's display text builds one shared
 * holder: a vector indexed by ordinal leads from row to text, and a map leads from text to row.
 * Level words take another path: their texts are requested from LanguageMgr on each call and not
 * kept here.
 */
#include "gaming/client/game/GameStatusType.h"

#include <array>
#include <map>
#include <vector>

#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

constinit const GameStatusType GameStatusType::CREATED{0, "Created", "00657"};
constinit const GameStatusType GameStatusType::ANNOUNCED{1, "Announced", "00605"};
constinit const GameStatusType GameStatusType::CANCELLED{2, "Cancelled", "00606"};
constinit const GameStatusType GameStatusType::DEREGISTERING{3, "Deregistering", "00607"};
constinit const GameStatusType GameStatusType::FINISHED{4, "Finished", "00608"};
constinit const GameStatusType GameStatusType::GAME_OVER{5, "Game Over", "00617"};
constinit const GameStatusType GameStatusType::IN_PROGRESS{6, "In Progress", "00609"};
constinit const GameStatusType GameStatusType::NEGOTIATING{7, "Negotiating", "00616"};
constinit const GameStatusType GameStatusType::ON_BREAK{8, "On Break", "00610"};
constinit const GameStatusType GameStatusType::PLAYING{9, "Playing", "00150"};
constinit const GameStatusType GameStatusType::REGISTERED{10, "Registered", "00611"};
constinit const GameStatusType GameStatusType::REGISTERING{11, "Registering", "00529"};
constinit const GameStatusType GameStatusType::SHUTDOWN{12, "Shutdown", "00612"};
constinit const GameStatusType GameStatusType::SHUTDOWN_REFUNDED{13, "Shutdown (Refunded)", "00613"};
constinit const GameStatusType GameStatusType::WAITING{14, "Waiting", "00149"};
constinit const GameStatusType GameStatusType::WAITING_FOR_PLAYERS{15, "Waiting for Players", "00615"};
constinit const GameStatusType GameStatusType::SEATING{16, "Seating", "00614"};

namespace {

using S = GameStatusType;

// The order must follow the ordinals: SEATING is last with 16, so its text lands in texts[16],
// where getText looks for it.
constexpr std::array<const GameStatusType*, 17> ALL = {
    &S::CREATED,  &S::ANNOUNCED,         &S::CANCELLED,   &S::DEREGISTERING,
    &S::FINISHED, &S::GAME_OVER,         &S::IN_PROGRESS, &S::NEGOTIATING,
    &S::ON_BREAK, &S::PLAYING,           &S::REGISTERED,  &S::REGISTERING,
    &S::SHUTDOWN, &S::SHUTDOWN_REFUNDED, &S::WAITING,     &S::WAITING_FOR_PLAYERS,
    &S::SEATING};

// The words of a blind-level description, in the order they are translated.
struct LevelWord {
    const char* word;
    const char* textKey;
};
// Each word is replaced in the result of the earlier replacements, so a translation that contains
// a later word of this table would itself be changed. Bear that in mind when adding or reordering
// words.
constexpr LevelWord LEVEL_WORDS[] = {{"Level", "00263"},   {"Blinds", "00245"}, {"Bring In", "00784"},
                                     {"Min Bet", "00785"}, {"Stakes", "00786"}, {"Ante", "00266"}};

}  // namespace

struct GameStatusTypeTexts {
    std::vector<std::string> texts;
    // The transparent std::less<> lets find take a string_view without building a std::string
    // first.
    std::map<std::string, const GameStatusType*, std::less<>> byText;

    // Read once, by the first thread that asks; any other waits for it.
    static const GameStatusTypeTexts& get() {
        static const GameStatusTypeTexts instance = [] {
            const LanguageMgr* language = LanguageMgr::getInstance();
            GameStatusTypeTexts t;
            for (const GameStatusType* row : ALL) {
                t.texts.push_back(language->getText(row->textKey));
                // If two statuses have the same display text in some language, fromValue returns
                // the one that comes later in ALL.
                t.byText.insert_or_assign(t.texts.back(), row);
            }
            return t;
        }();
        return instance;
    }
};

const GameStatusType* GameStatusType::fromKey(std::string_view key) {
    for (const GameStatusType* row : ALL) {
        if (key == row->key) return row;
    }
    return nullptr;
}

const GameStatusType* GameStatusType::fromValue(std::string_view text) {
    const auto& map = GameStatusTypeTexts::get().byText;
    auto it = map.find(text);
    return it == map.end() ? nullptr : it->second;
}

std::optional<std::string> GameStatusType::textFromKey(std::string_view key) {
    if (const GameStatusType* row = fromKey(key)) return row->getText();
    bool translated = false;
    // For "Level 3 Ante 50" the loop replaces "Level" first and "Ante" second; words that do not
    // occur are skipped.
    std::string text(key);
    for (const LevelWord& w : LEVEL_WORDS) {
        if (text.find(w.word) == std::string::npos) continue;
        text = StringUtils::replaceAll(text, std::string_view(w.word), LanguageMgr::text(w.textKey));
        translated = true;
    }
    if (!translated) return std::nullopt;
    return text;
}

std::span<const GameStatusType* const> GameStatusType::values() {
    return ALL;
}

const std::string& GameStatusType::getText() const {
    return GameStatusTypeTexts::get().texts[static_cast<size_t>(ordinal)];
}

}  // namespace gaming::client

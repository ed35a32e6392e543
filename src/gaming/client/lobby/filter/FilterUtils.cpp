#include "gaming/client/lobby/filter/FilterUtils.h"

#include <QString>
#include <algorithm>
#include <exception>

#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterValueException.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableUtils.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

namespace {

using T = TableConstants;
using F = FilterConstants;

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool isBlank(const std::optional<std::string>& text) {
    return !text || isBlank(std::string_view(*text));
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string toUpper(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return out;
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

// The text upper-cased: the text itself when that changes nothing (no
// lower-case letter, ASCII only), as with most cells of amounts, counts and
// stakes; otherwise written into `buffer`. Every row of a listing is filtered,
// and a copy of each cell costs more than the check.
std::string_view upperView(std::string_view text, std::string& buffer) {
    const bool unchanged = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && !(c >= 'a' && c <= 'z');
    });
    if (unchanged) return text;
    buffer = toUpper(text);
    return buffer;
}

// The listings write many statuses; the status lists offer four. A
// tournament that was called off counts as finished, one that runs in any
// way as in progress.
std::string_view foldStatus(std::string_view cell) {
    using S = GameStatusType;
    if (cell == S::SHUTDOWN.getText() || cell == S::SHUTDOWN_REFUNDED.getText() ||
        cell == S::CANCELLED.getText()) {
        return S::FINISHED.getText();
    }
    if (cell == S::REGISTERING.getText() || cell == S::ANNOUNCED.getText() || cell == S::FINISHED.getText()) {
        return cell;
    }
    return S::IN_PROGRESS.getText();
}

// A game-type cell is the limit word, a blank and the game's name; the
// filter names only the game. A limit word at the very end leaves nothing.
std::string_view withoutLimitWord(std::string_view cell) {
    for (const GameStakesType* limit :
         {&GameStakesType::LIMIT, &GameStakesType::NO_LIMIT, &GameStakesType::POT_LIMIT}) {
        const std::string& word = limit->getGameListText();
        if (word.empty()) continue;
        const size_t at = cell.find(word);
        if (at == std::string_view::npos) continue;
        const size_t from = at + word.size() + 1;
        return from < cell.size() ? cell.substr(from) : std::string_view();
    }
    return cell;
}

// The column comparison of two texts read by TableUtils::sortKey, or none
// where the two cannot be compared (TableUtils::compareColumns).
std::optional<int> compare(int32_t columnType, const TableUtils::SortKey& cell,
                           const TableUtils::SortKey& value) {
    try {
        return TableUtils::compareSortKeys(columnType, cell, value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// Code points in a UTF-8 text.
size_t lengthOf(std::string_view text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void checkValue(int32_t columnType, std::string_view columnName, const std::optional<std::string>& value) {
    if (isBlank(value)) return;
    bool valid = true;
    switch (columnType) {
        case T::COL_DECIMAL:
        case T::COL_PRIZE:
        case T::COL_PERCENTAGE:
            try {
                CurrencyUtils::create(std::string_view(*value));
            } catch (const std::exception&) {
                valid = false;
            }
            break;
        case T::COL_INT:
        case T::COL_PLAYERS:
            valid = NumberUtils::tryParseInt(*value).has_value();
            break;
        case T::COL_TOURNAMENT_START_TIME:
        case T::COL_TOURNAMENT_STATUS:
        case T::COL_SITNGO_TOURNAMENT_STATUS:
            break;
        default:
            // Either delimiter would split the stored filter in the wrong
            // place and lose the filter at the next start.
            valid = value->find(FilterItem::FILTER_ITEM_VALUE_DELIMITER) == std::string::npos &&
                    value->find(FilterItem::FILTER_ITEM_DELIMITER) == std::string::npos;
            break;
    }
    if (!valid) throw FilterValueException(*value + " is an invalid value for " + std::string(columnName));
}

}  // namespace

bool FilterUtils::filterMatchesColumn(std::optional<std::string_view> value, int32_t columnType,
                                      const std::optional<FilterItem>& item, const ServerTime& serverTime) {
    if (!value || !item) return true;
    // A blank value is no value: it must not turn into a start time below.
    // The values and the cell are read in place; only a start time, a cell
    // or value that upper-casing changes, is written anew.
    const std::string* first = isBlank(item->getValue1()) ? nullptr : &*item->getValue1();
    const std::string* second = isBlank(item->getValue2()) ? nullptr : &*item->getValue2();
    std::optional<std::string> firstTime;
    std::optional<std::string> secondTime;
    std::string_view cell = *value;

    switch (columnType) {
        case T::COL_TOURNAMENT_START_TIME:
            firstTime = LobbyTableUtils::getTournamentStartTimeFromOperator(
                first ? std::optional<std::string>(*first) : std::nullopt, serverTime);
            first = firstTime ? &*firstTime : nullptr;
            if (second) {
                secondTime = LobbyTableUtils::getTournamentStartTimeFromOperator(*second, serverTime);
                second = secondTime ? &*secondTime : nullptr;
            }
            break;
        case T::COL_TOURNAMENT_STATUS:
        case T::COL_SITNGO_TOURNAMENT_STATUS:
            cell = foldStatus(cell);
            break;
        case T::COL_GAME_TYPE:
            cell = withoutLimitWord(cell);
            break;
        default:
            break;
    }
    if (!first || isBlank(std::string_view(*first))) return true;

    std::string cellBuffer;
    std::string firstBuffer;
    std::string secondBuffer;
    cell = upperView(cell, cellBuffer);
    const std::string_view a = upperView(*first, firstBuffer);
    // The cell is read once, however many values it is compared with.
    std::optional<TableUtils::SortKey> cellKey;
    auto compareWith = [&](std::string_view v) {
        if (!cellKey) cellKey = TableUtils::sortKey(columnType, cell);
        return compare(columnType, *cellKey, TableUtils::sortKey(columnType, v));
    };

    switch (item->getOperationSelected()) {
        case F::OPERATION_BETWEEN: {
            if (!second || isBlank(std::string_view(*second))) return true;
            const std::optional<int> low = compareWith(a);
            const std::optional<int> high = compareWith(upperView(*second, secondBuffer));
            if (!low || !high) return true;
            return *low >= 0 && *high <= 0;
        }
        case F::OPERATION_EQUALS: {
            const std::optional<int> c = compareWith(a);
            return !c || *c == 0;
        }
        case F::OPERATION_NOT_EQUALS: {
            const std::optional<int> c = compareWith(a);
            return !c || *c != 0;
        }
        case F::OPERATION_STARTSWITH:
            return cell.starts_with(a);
        case F::OPERATION_GREATER_THAN:
        case F::OPERATION_AFTER: {
            const std::optional<int> c = compareWith(a);
            return !c || *c > 0;
        }
        case F::OPERATION_GREATER_THAN_EQUAL_TO: {
            const std::optional<int> c = compareWith(a);
            return !c || *c >= 0;
        }
        case F::OPERATION_LESS_THAN:
        case F::OPERATION_BEFORE: {
            const std::optional<int> c = compareWith(a);
            return !c || *c < 0;
        }
        case F::OPERATION_LESS_THAN_EQUAL_TO: {
            const std::optional<int> c = compareWith(a);
            return !c || *c <= 0;
        }
        case F::OPERATION_CONTAINS:
            return cell.find(a) != std::string_view::npos;
        case F::OPERATION_ENDSWITH:
            return cell.ends_with(a);
        default:
            return false;
    }
}

bool FilterUtils::filterMatchesRow(const TableRow& row, std::span<const int32_t> columnTypes,
                                   const FilterItemOptionData* filter, const ServerTime& serverTime) {
    if (!filter || filter->getFilterItems().empty()) return true;
    const FilterItemOptionData::Items& items = filter->getFilterItems();
    if (row.cells.size() != items.size()) return false;
    for (size_t k = 0; k < row.cells.size(); ++k) {
        const std::optional<FilterItem>& item = items[k];
        if (!item) return false;
        if (!item->isEnabled()) continue;
        const int32_t type = k < columnTypes.size() ? columnTypes[k] : T::COL_STRING;
        if (!filterMatchesColumn(row.cells[k], type, item, serverTime)) return false;
    }
    return true;
}

void FilterUtils::validateFilterValue(int32_t columnType, std::string_view columnName,
                                      const FilterItem& item) {
    checkValue(columnType, columnName, item.getValue1());
    checkValue(columnType, columnName, item.getValue2());
}

bool FilterUtils::validateKey(int32_t columnType, std::string_view text, char32_t typed) {
    if (isControl(typed)) return true;
    switch (columnType) {
        case T::COL_INT:
        case T::COL_PLAYERS:
        case T::COL_SITNGO_PLAYERS:
            return isAsciiDigit(typed);
        case T::COL_DECIMAL:
        case T::COL_PERCENTAGE:
        case T::COL_TOURNAMENT_STAKES: {
            const size_t point = text.find('.');
            if (typed == '.') return point == std::string_view::npos;
            if (!isAsciiDigit(typed)) return false;
            return point == std::string_view::npos || lengthOf(text.substr(point + 1)) != 2;
        }
        case T::COL_STAKES:
            return isAsciiDigit(typed) || typed == '.' || typed == '/';
        default:
            return QChar::isLetter(typed) || QChar::isDigit(typed) || QChar::isSpace(typed);
    }
}

}  // namespace gaming::client

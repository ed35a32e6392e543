// The default strategy table against the table the movie and the server share, and the autoplay
// marks a deal carries over a run.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gaming/client/game/blackjack/BlackjackAutoPlay.h"

namespace gaming::client {
namespace {

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, by)) out.push_back(piece);
    if (!text.empty() && text.back() == by) out.emplace_back();
    return out;
}

TEST(BlackjackDefaultStrategy, HasTheLengthRowsAndCellsOfTheSharedTable) {
    const std::string& table = BlackjackAutoPlay::defaultStrategy();
    EXPECT_EQ(table.size(), BlackjackAutoPlay::DEFAULT_STRATEGY_LENGTH);
    EXPECT_EQ(table.size(), 1992u);
    EXPECT_EQ(table.find(' '), std::string::npos);
    const auto rows = split(table, '|');
    ASSERT_EQ(rows.size(), 32u);
    const std::set<std::string> known{"S:#::", "H:#::", "D:2:H:", "P:2:S:", "P:2:H:"};
    size_t cells = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto row = split(rows[r], ',');
        EXPECT_EQ(row.size(), 10u) << "row " << r;
        for (const auto& cell : row) EXPECT_TRUE(known.count(cell)) << "row " << r << ": " << cell;
        cells += row.size();
    }
    EXPECT_EQ(cells, 320u);
}

// Cells read off the shared table: one a row kind and every row where a cell differs from its
// neighbours, so a cell moved by one place or a row out of order shows.
TEST(BlackjackDefaultStrategy, CellsMatchTheSharedTable) {
    struct Case {
        size_t row;
        size_t column;  // 0 = dealer shows 2, 8 = ten, 9 = ace
        const char* cell;
    };
    const Case cases[] = {
        {0, 0, "S:#::"},   {1, 9, "S:#::"},   {2, 4, "S:#::"},   {2, 5, "H:#::"},   {5, 4, "S:#::"},
        {6, 1, "H:#::"},   {6, 2, "S:#::"},   {6, 5, "H:#::"},   {7, 8, "D:2:H:"},  {7, 9, "H:#::"},
        {8, 7, "D:2:H:"},  {8, 8, "H:#::"},   {9, 0, "H:#::"},   {9, 1, "D:2:H:"},  {9, 4, "D:2:H:"},
        {9, 5, "H:#::"},   {13, 0, "H:#::"},  {14, 9, "S:#::"},  {16, 0, "S:#::"},  {16, 1, "H:#::"},
        {16, 5, "S:#::"},  {16, 6, "S:#::"},  {16, 7, "H:#::"},  {17, 0, "H:#::"},  {21, 9, "H:#::"},
        {22, 9, "P:2:H:"}, {23, 0, "S:#::"},  {24, 4, "P:2:S:"}, {24, 5, "S:#::"},  {24, 6, "P:2:S:"},
        {24, 8, "S:#::"},  {25, 4, "P:2:S:"}, {25, 5, "P:2:H:"}, {26, 5, "P:2:H:"}, {26, 6, "H:#::"},
        {27, 1, "P:2:H:"}, {27, 2, "P:2:S:"}, {27, 5, "H:#::"},  {28, 3, "H:#::"},  {29, 2, "H:#::"},
        {29, 3, "P:2:H:"}, {29, 5, "H:#::"},  {30, 5, "P:2:H:"}, {30, 6, "H:#::"},  {31, 0, "P:2:H:"},
        {31, 9, "H:#::"},
    };
    const auto rows = split(BlackjackAutoPlay::defaultStrategy(), '|');
    ASSERT_EQ(rows.size(), 32u);
    for (const Case& c : cases) {
        const auto row = split(rows[c.row], ',');
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[c.column], c.cell) << "row " << c.row << " column " << c.column;
    }
    // Doubles and splits, the cells one character longer: 73 of them.
    size_t longCells = 0;
    for (const auto& row : rows)
        for (const auto& cell : split(row, ','))
            if (cell.size() == 6) ++longCells;
    EXPECT_EQ(longCells, 73u);
}

TEST(BlackjackAutoPlay, ARunSendsItsTableWithTheFirstDealOnly) {
    BlackjackAutoPlay autoPlay;
    // Off: a deal carries nothing.
    auto off = autoPlay.nextDeal(std::nullopt);
    EXPECT_FALSE(off.autoPlay);
    EXPECT_FALSE(off.strategy);

    autoPlay.start();
    auto first = autoPlay.nextDeal(std::nullopt);
    EXPECT_TRUE(first.autoPlay);
    EXPECT_EQ(first.strategy, BlackjackAutoPlay::defaultStrategy());
    auto second = autoPlay.nextDeal(std::string("stored"));
    EXPECT_TRUE(second.autoPlay);
    EXPECT_FALSE(second.strategy);

    // Saving the options again starts a new run: the stored table goes with its first deal.
    autoPlay.start();
    EXPECT_EQ(autoPlay.nextDeal(std::string("stored")).strategy, "stored");

    autoPlay.stop();
    EXPECT_FALSE(autoPlay.isAutoPlay());
    EXPECT_TRUE(autoPlay.isStrategySent());
    EXPECT_FALSE(autoPlay.nextDeal(std::string("stored")).autoPlay);
}

TEST(BlackjackAutoPlay, AnEmptyStoredTableCountsAsNone) {
    BlackjackAutoPlay autoPlay;
    autoPlay.start();
    EXPECT_EQ(autoPlay.nextDeal(std::string()).strategy, BlackjackAutoPlay::defaultStrategy());
}

}  // namespace
}  // namespace gaming::client

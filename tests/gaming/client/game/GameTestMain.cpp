// main() of the game-table tests. They run in a folder of their own holding
// the installed language file, followed by a few records of their own: a later
// record wins, so these keys get texts that differ from the words they stand
// for, which shows whether a word was translated, and which translation a
// text went through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/InstallationFolder.h"

namespace {

constexpr const char* TEST_TEXTS =
    "<I>00450<I>Fixed<M>\n"
    "<I>00533<I>NoLim<M>\n"
    "<I>00534<I>PotLim<M>\n"
    "<I>00738<I>nl<M>\n"
    "<I>00739<I>pl<M>\n"
    "<I>00263<I>Lv<M>\n"
    // Holds a later word of the level descriptions, so the order shows.
    "<I>00245<I>Ante-bl<M>\n"
    "<I>00784<I>BrIn<M>\n"
    "<I>00785<I>MinB<M>\n"
    "<I>00786<I>Stk<M>\n"
    "<I>00266<I>An<M>\n"
    "<I>00162<I>FREE<M>\n"
    "<I>00164<I>COUPON<M>\n"
    "<I>00646<I>TP %card2% over %card1%, %card2%<M>\n"
    "<I>00650<I>FH %card1% full of %card2%<M>\n"
    "<I>00032<I>V%new_line%%casino_name%!%new_line%<M>\n"
    "<I>00038<I>S:%support_email%<M>\n"
    "<I>00065<I>D:%support_email%<M>\n"
    "<I>00660<I>O:%support_email%, %casino_name%<M>\n"
    "<I>00054<I>G[%game_name%|%game_name%]<M>\n"
    "<I>00055<I>P%min_players%-%max_players%<M>\n";

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(
        new testsupport::InstallationFolder("game-tables-test", [](const std::filesystem::path& dir) {
            std::ofstream(dir / "language.dat", std::ios::app) << TEST_TEXTS;
        }));
    return RUN_ALL_TESTS();
}

// main() of the table command tests. They run in a folder of their own with
// the installed language file and a few records of their own after it (a
// later record wins), so that the round and hand texts are known here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/InstallationFolder.h"

namespace {

constexpr const char* TEST_TEXTS =
    "<I>00766<I>R3<M>\n"
    "<I>00767<I>R4<M>\n"
    "<I>00768<I>R5<M>\n"
    "<I>00769<I>R6<M>\n"
    "<I>00770<I>R7<M>\n"
    "<I>00533<I>NoLim<M>\n"
    // List names of the games, short so that the expected texts stay readable.
    "<I>00584<I>HE<M>\n"
    "<I>00586<I>OM<M>\n"
    "<I>00593<I>7S<M>\n"
    "<I>00597<I>RZ<M>\n"
    "<I>00599<I>5S<M>\n"
    "<I>00817<I>HRS<M>\n"
    // Hand results, ranks and statuses, pinned so that a reworded language
    // file does not move the expected texts.
    "<I>00644<I>%card1% high<M>\n"
    "<I>00645<I>A pair of %card1%<M>\n"
    "<I>00646<I>Two pair, %card1% and %card2%<M>\n"
    "<I>00647<I>Three of a kind, %card1%<M>\n"
    "<I>00654<I>A royal flush<M>\n"
    "<I>00663<I>A badugi<M>\n"
    "<I>00664<I>One card<M>\n"
    "<I>00639<I>Queens<M>\n"
    "<I>00641<I>Kings<M>\n"
    "<I>00642<I>Ace<M>\n"
    "<I>00150<I>Playing<M>\n"
    "<I>00610<I>On break<M>\n";

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(
        new testsupport::InstallationFolder("poker-commands-test", [](const std::filesystem::path& dir) {
            std::ofstream(dir / "language.dat", std::ios::app) << TEST_TEXTS;
        }));
    return RUN_ALL_TESTS();
}

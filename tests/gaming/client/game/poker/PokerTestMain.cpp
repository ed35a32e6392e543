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
    "<I>00817<I>HRS<M>\n";

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(
        new testsupport::InstallationFolder("poker-commands-test", [](const std::filesystem::path& dir) {
            std::ofstream(dir / "language.dat", std::ios::app) << TEST_TEXTS;
        }));
    return RUN_ALL_TESTS();
}

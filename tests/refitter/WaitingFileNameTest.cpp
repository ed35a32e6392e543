/*
 * Runs a table of file names through four yes-or-no checks, so each row fixes all four answers for
 * one name, then checks the target name taken from a waiting one.
 */
#include <gtest/gtest.h>

#include <string>

#include "refitter/WaitingFileName.h"

using refitter::WaitingFileName;

TEST(WaitingFileName, NamesTheClientAndTheUpdaterShareOneRuleFor) {
    struct Case {
        std::string name;
        bool waiting;
        bool ownCopy;  // of an updater named "refitter.exe"
        bool skipped;
        // Can hold together with waiting, as for "_tmp_client.exe".
        bool client;
    };
    // The bare prefix "_tmp_" is not waiting. An own copy may have more after the updater's name,
    // so ".exe.bak" counts but the shorter ".ex" does not.
    const Case cases[] = {
        {"_tmp_a.dat", true, false, false, false},
        {"_TMP_a.dat", true, false, false, false},
        {"_tmp_", false, false, false, false},
        {"tmp_a.dat", false, false, false, false},
        {"_tmp_refitter.exe", true, true, false, false},
        {"_Tmp_REFITTER.EXE", true, true, false, false},
        {"_tmp_refitter.exe.bak", true, true, false, false},
        {"_tmp_refitter.ex", true, false, false, false},
        {"history", false, false, true, false},
        {".git", false, false, true, false},
        {".", false, false, true, false},
        {"client.exe", false, false, false, true},
        {"CLIENT.EXE", false, false, false, true},
        {"_tmp_client.exe", true, false, false, true},
        {"client.exe.old", false, false, false, false},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share the checks below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.waiting, WaitingFileName::isWaiting(c.name));
        EXPECT_EQ(c.ownCopy, WaitingFileName::isOwnWaitingCopy(c.name, "refitter.exe"));
        EXPECT_EQ(c.skipped, WaitingFileName::isSkipped(c.name));
        EXPECT_EQ(c.client, WaitingFileName::isClientExecutable(c.name));
    }
    // The prefix matches in either case, while the rest keeps its capitals.
    EXPECT_EQ("A.dat", WaitingFileName::targetOf("_TMP_A.dat"));
}

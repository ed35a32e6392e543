#pragma once

#include <filesystem>
#include <string>

namespace gaming::client {

// Sends the process's standard output and standard error to a log file. The
// file's name comes from the client properties, that is from the server, so
// only a plain file name is taken and the file always lies in the
// installation directory.
class OutputRedirector {
public:
    // A non-empty name without folder separators, drive letters or control
    // characters, and neither "." nor "..".
    static bool isPlainFileName(const std::string& name);

    // A name the client or its updater keeps, reads or replaces beside itself ("user.dat",
    // "poker.jex", "client.exe", "client.settings", "movieengine.so", an update's "_tmp_" copies
    // and patches and the like): console output appended to one would corrupt it, or plant lines
    // in it that a later start reads.
    static bool isClientFileName(const std::string& name);

    // The first line of a file the redirect made: the mark by which it knows the file as its own.
    static constexpr const char* HEADER = "*** Console output of the client ***\n";

    // Appends both streams to `directory`/`fileName`. False, with the streams left as they were,
    // when the name is not plain or names one of the client's own files, or when the file is not
    // a new regular file or one the redirect made before (it begins with HEADER): a file that
    // something else put there (the tool programs beside the client, a file of the user's) is
    // never written. Links are not followed.
    static bool redirect(const std::string& fileName, const std::filesystem::path& directory);
};

}  // namespace gaming::client

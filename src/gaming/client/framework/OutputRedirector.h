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

    // A name the client keeps its own data, crash reports or programs under beside itself ("user.dat",
    // "poker.jex", "client.exe", an update's "_tmp_" copies and the like): console output appended
    // to one would corrupt it.
    static bool isClientFileName(const std::string& name);

    // Appends both streams to `directory`/`fileName`. False, with the streams
    // left as they were, when the name is not plain, names one of the client's
    // own files, or the file cannot be
    // opened as a regular file (links are not followed).
    static bool redirect(const std::string& fileName, const std::filesystem::path& directory);
};

}  // namespace gaming::client

#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace refitter {

// Starts a program for the client and the updater alike (header-only, so that the client uses it
// without linking the updater): an argument vector, never a shell, and only standard input,
// output and error passed on. Whatever else the starter holds open (the web engine's sockets,
// a lock, a file) stays behind: a socket passed on to the updater and from it to the next client
// would keep the engine's helper processes of an ended client waiting for it as long as that
// next client runs.
class ProgramStart {
public:
    // posix_spawn's answer: 0 when started (pid set), else the error number.
    static int spawn(pid_t* pid, const std::string& program, const std::vector<std::string>& arguments,
                     char* const* environment) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        int rc = ::posix_spawn_file_actions_init(&actions);
        if (rc != 0) return rc;
        // Closed in the child after it is made, so a descriptor another thread opens meanwhile
        // stays behind too.
        rc = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (rc == 0) rc = ::posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(), environment);
        ::posix_spawn_file_actions_destroy(&actions);
        return rc;
    }
};

}  // namespace refitter

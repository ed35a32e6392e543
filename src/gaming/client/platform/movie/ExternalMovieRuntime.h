#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "gaming/client/platform/movie/MovieRuntime.h"

namespace gaming::client::movie {

class MovieControl;

// Hands a loaded movie to a separate movie-runtime program. The control's
// side writes lines to the program's standard input, the program answers on
// its standard output; each line is tab-separated fields, a field escaping
// backslash, tab and line feed as \\, \t and \n:
//   to the program:   load <path> | var <name> <value> | unload
//   from the program: fscommand <command> <args> | progress <percent> | readystate <state>
// The program also opens the loopback link itself, as a movie does.
class ExternalMovieRuntime : public MovieRuntime {
public:
    // Starts the program (argument vector, no shell); null when it cannot be started.
    static std::shared_ptr<ExternalMovieRuntime> start(const std::string& program,
                                                       std::weak_ptr<MovieControl> control);
    ~ExternalMovieRuntime() override;

    void movieLoaded(const std::string& path) override;
    void variableSet(const std::string& name, const std::string& value) override;
    void movieUnloaded() override;

    static std::string escape(const std::string& field);
    static std::string unescape(const std::string& field);

private:
    ExternalMovieRuntime(pid_t pid, int toProgram, int fromProgram, std::weak_ptr<MovieControl> control);
    // What the reading thread works on; the thread holds it, so it stays
    // valid even if the runtime itself goes away on that thread.
    struct Channel {
        int fromProgram = -1;
        std::weak_ptr<MovieControl> control;
        ~Channel();
    };
    void writeLine(const std::string& line);
    static void readLoop(Channel& channel);

    const pid_t pid_;
    std::mutex writeLock_;
    int toProgram_;
    std::thread reader_;
};

}  // namespace gaming::client::movie

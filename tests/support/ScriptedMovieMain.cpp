// The scripted movie as a movie-runtime program: the movie-player stand-in
// starts it for every loaded movie (MovieControl::setExternalRuntime) so that
// the client can be run end to end without the site's movies. It reports
// ready once loaded, links up when it learns its panel id and port, and
// acknowledges every text at once.
//
// A movie can follow a script instead: the file "<movie>.script" (the movie
// file's name without its extension) in the folder named by MOVIE_SCRIPT_DIR,
// or else in "movie-scripts" under the working folder. One step a line, run in
// order once the link is up; "#" starts a comment line:
//   expect <pattern>       waits for a client text matching the pattern (a
//                          regular expression, searched); texts before it are
//                          acknowledged; the matching one is left to the steps
//                          that follow
//   send <text>            sends a text to the client; when the last expect's
//                          pattern has groups, "$1" to "$9" stand for what they
//                          matched, with XML entities read as a movie reads an
//                          attribute (so a script can "click" a menu entry the
//                          client sent)
//   ack                    sends the usual acknowledgement
//   wait <milliseconds>    pauses; the client's texts meanwhile are acknowledged
//   fscommand <command> <args>   raises an FSCommand
// Once the steps are done, every further text is acknowledged.
//
// With MOVIE_TRANSCRIPT_DIR set, every client text is also appended, one a
// line, to "<movie>.transcript" in that folder, so that a test can read what
// the client told each movie.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/MovieLink.h"

namespace {

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            out.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            out.back().push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

std::string escape(const std::string& field) {
    std::string out;
    for (char c : field) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}

std::mutex outputLock;

void emit(const std::string& line) {
    std::lock_guard<std::mutex> g(outputLock);
    std::cout << line << std::endl;
}

const char* const ACK_TEXT = "game state received complete";

struct Step {
    std::string op;
    std::string arg;
};

// The movie file's name without folder and extension.
std::string movieName(const std::string& moviePath) {
    std::string name = moviePath.substr(moviePath.find_last_of('/') + 1);
    return name.substr(0, name.find_last_of('.'));
}

std::string transcriptPath(const std::string& moviePath) {
    const char* dir = std::getenv("MOVIE_TRANSCRIPT_DIR");
    return dir && *dir ? std::string(dir) + "/" + movieName(moviePath) + ".transcript" : std::string();
}

std::vector<Step> readScript(const std::string& moviePath) {
    const std::string name = movieName(moviePath);
    const char* dir = std::getenv("MOVIE_SCRIPT_DIR");
    std::ifstream in(std::string(dir && *dir ? dir : "movie-scripts") + "/" + name + ".script");
    std::vector<Step> steps;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        steps.push_back({line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)});
    }
    return steps;
}

// Plays the steps against the link on a thread of its own; stops when told to
// or when the client closes the link.
class ScriptRunner {
public:
    ScriptRunner(testsupport::MovieLink& link, std::vector<Step> steps, std::string transcript)
        : link_(link),
          steps_(std::move(steps)),
          transcript_(std::move(transcript)),
          thread_([this] { run(); }) {}
    ~ScriptRunner() {
        stop_ = true;
        thread_.join();
    }

private:
    bool nextText(std::string& text) {
        while (!stop_) {
            if (takeText(text, std::chrono::milliseconds(200))) return true;
            if (link_.isClosedByPeer()) return false;
        }
        return false;
    }

    // The next client text if one comes within the timeout, noted in the transcript.
    bool takeText(std::string& text, std::chrono::milliseconds timeout) {
        if (!link_.waitForCount(next_ + 1, timeout)) return false;
        text = link_.received()[next_++];
        if (!transcript_.empty()) std::ofstream(transcript_, std::ios::app) << text << std::endl;
        return true;
    }

    void run() {
        std::string text;
        for (const Step& step : steps_) {
            if (step.op == "expect") {
                std::regex pattern;
                try {
                    pattern = std::regex(step.arg);
                } catch (const std::regex_error&) {
                    std::cerr << "scripted movie: bad pattern " << step.arg << std::endl;
                    break;
                }
                bool found = false;
                while (!found && nextText(text)) {
                    found = std::regex_search(text, match_, pattern);
                    if (!found) link_.send(ACK_TEXT);
                }
                if (!found) return;
                groups_.clear();
                for (size_t i = 1; i < match_.size(); ++i) groups_.push_back(unescapeXml(match_[i].str()));
            } else if (step.op == "send") {
                link_.send(substitute(step.arg));
            } else if (step.op == "ack") {
                link_.send(ACK_TEXT);
            } else if (step.op == "wait") {
                // A person who pauses does not stop the movie: it acknowledges what the client
                // tells it meanwhile, and the client's texts to it keep flowing.
                using namespace std::chrono;
                const auto end = steady_clock::now() + milliseconds(std::atol(step.arg.c_str()));
                for (auto now = steady_clock::now(); !stop_ && now < end; now = steady_clock::now()) {
                    if (takeText(text, std::min(duration_cast<milliseconds>(end - now), milliseconds(20))))
                        link_.send(ACK_TEXT);
                }
            } else if (step.op == "fscommand") {
                size_t space = step.arg.find(' ');
                std::string args = space == std::string::npos ? "" : step.arg.substr(space + 1);
                emit("fscommand\t" + escape(step.arg.substr(0, space)) + "\t" + escape(args));
            }
        }
        while (nextText(text)) link_.send(ACK_TEXT);
    }

    static std::string unescapeXml(const std::string& text) {
        static const std::pair<const char*, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        for (size_t i = 0; i < text.size();) {
            bool replaced = false;
            for (const auto& [entity, c] : entities) {
                const std::string e(entity);
                if (text.compare(i, e.size(), e) == 0) {
                    out.push_back(c);
                    i += e.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) out.push_back(text[i++]);
        }
        return out;
    }

    std::string substitute(const std::string& text) const {
        if (groups_.empty()) return text;
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
                const size_t n = static_cast<size_t>(text[i + 1] - '1');
                if (n < groups_.size()) {
                    out += groups_[n];
                    ++i;
                    continue;
                }
            }
            out.push_back(text[i]);
        }
        return out;
    }

    testsupport::MovieLink& link_;
    std::smatch match_;
    std::vector<std::string> groups_;
    const std::vector<Step> steps_;
    const std::string transcript_;
    std::atomic<bool> stop_{false};
    size_t next_ = 0;
    std::thread thread_;
};

}  // namespace

int main() {
    std::unique_ptr<testsupport::MovieLink> link;
    std::unique_ptr<ScriptRunner> runner;
    std::vector<Step> steps;
    std::string transcript;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> f = fields(line);
        if (f[0] == "load" && f.size() >= 2) {
            std::string name = f[1].substr(f[1].find_last_of('/') + 1);
            steps = readScript(f[1]);
            transcript = transcriptPath(f[1]);
            emit("fscommand\tmovie\t" + escape(name) + " ready complete");
        } else if (f[0] == "var" && f.size() >= 3 && f[1] == "m_sInternalState" && !link) {
            std::istringstream in(f[2]);
            std::string id;
            int port = 0;
            in >> id >> port;
            link = std::make_unique<testsupport::MovieLink>();
            if (!link->connect(port)) return 2;
            link->send(id);
            runner = std::make_unique<ScriptRunner>(*link, steps, transcript);
        } else if (f[0] == "unload") {
            break;
        }
    }
    return 0;
}

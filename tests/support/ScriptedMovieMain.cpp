// The scripted movie as a movie-runtime program: the movie-player stand-in
// starts it for every loaded movie (MovieControl::setExternalRuntime) so that
// the client can be run end to end without the site's movies. It reports
// ready once loaded, links up when it learns its panel id and port, and
// acknowledges every text at once.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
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

}  // namespace

int main() {
    std::unique_ptr<testsupport::MovieLink> link;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> f = fields(line);
        if (f[0] == "load" && f.size() >= 2) {
            std::string name = f[1].substr(f[1].find_last_of('/') + 1);
            std::cout << "fscommand\tmovie\t" << name << " ready complete" << std::endl;
        } else if (f[0] == "var" && f.size() >= 3 && f[1] == "m_sInternalState" && !link) {
            std::istringstream in(f[2]);
            std::string id;
            int port = 0;
            in >> id >> port;
            link = std::make_unique<testsupport::MovieLink>();
            testsupport::MovieLink* l = link.get();
            link->setOnText([l](const std::string&) { l->send("game state received complete"); });
            if (!link->connect(port)) return 2;
            link->send(id);
        } else if (f[0] == "unload") {
            break;
        }
    }
    return 0;
}

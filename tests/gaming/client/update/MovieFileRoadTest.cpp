// The movies' road to the site's file server against real HTTP servers: a redirect is followed
// only to another file of the same server, with each hop judged as the first address is, before
// anything (a movie's form above all) goes to it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/platform/movie/EngineModule.h"
#include "support/NginxServer.h"
#include "support/ScriptedHttpServer.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;

namespace {

using Answer = ScriptedHttpServer::Answer;

// A setting given through the environment for the length of a test.
class Setting {
public:
    // The variable is set for the whole process, so a Setting has to exist before the fetch that
    // should see it and outlive that fetch.
    Setting(std::string name, const std::string& value) : name_(std::move(name)) {
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    // The variable is removed, not put back to an earlier value.
    ~Setting() { ::unsetenv(name_.c_str()); }
    // A copy would unset the variable at its own end while the first object still counted on it.
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    std::string name_;
};

// Gives each request as method, target and body with spaces between. Without a body the space
// after the target remains, which is why the expected GET lines end in one.
std::vector<std::string> targets(const ScriptedHttpServer& server) {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) out.push_back(r.method + " " + r.target + " " + r.body);
    return out;
}

TEST(MovieFileRoad, ARedirectIsFollowedOnlyToTheSameFileServer) {
    // The servers of this test speak plain http, so the setting has to last for all the fetches
    // below.
    const Setting plain("GC_UPDATE_ALLOWPLAINHTTP", "true");
    // Another server on the same machine, which must never be reached.
    ScriptedHttpServer other(
        [](const ScriptedHttpServer::Request&) { return Answer::respond(200, "other server"); });
    std::string otherUrl = other.url("/files/a.txt");
    // The port is known once the server exists, but the handler is needed to create it. The
    // handler therefore holds a reference and reads the value when a request comes; it must be
    // filled in before the first fetch.
    uint16_t ownPort = 0;
    ScriptedHttpServer site([&](const ScriptedHttpServer::Request& r) {
        const std::string self = "http://127.0.0.1:" + std::to_string(ownPort);
        auto to = [](int status, const std::string& where) {
            return Answer::respond(status, "moved", {{"Location", where}});
        };
        if (r.target == "/files/a.txt") return Answer::respond(200, "site file");
        if (r.target == "/files/form") return Answer::respond(200, "reply=" + r.body);
        if (r.target == "/files/moved") return to(302, "/files/a.txt");
        if (r.target == "/files/twice") return to(301, self + "/files/moved");
        if (r.target == "/files/port") return to(302, otherUrl);
        // The same machine and port under another name. The refusal expected for it shows that
        // hosts are compared as written, not by the address they lead to.
        if (r.target == "/files/host")
            return to(302, "http://localhost:" + std::to_string(ownPort) + "/files/a.txt");
        // The right server, but outside /files/, the folder that the file server's address names.
        if (r.target == "/files/up") return to(302, "/private/secret.txt");
        if (r.target == "/files/ftp") return to(302, "ftp://127.0.0.1/files/a.txt");
        if (r.target == "/files/form307") return to(307, "/files/form");
        if (r.target == "/files/form302") return to(302, "/files/form");
        if (r.target == "/files/formaway") return to(307, other.url("/files/form"));
        if (r.target == "/files/loop") return to(302, "/files/loop");
        return Answer::respond(404, "");
    });
    ownPort = site.port();
    const std::string fileServer = site.url("/files/");

    // One fetch and what both sides must see of it. With 307 the form is sent again as a POST;
    // with 302 the second request is a GET without a body, hence the bare "reply=". The endless
    // redirect is asked for six times, the first request and five followed redirects, before the
    // fetch gives up.
    struct Case {
        const char* name;
        std::string path;
        std::optional<std::string> form;  // sent with POST
        std::string data;                 // empty: refused
        // Words that the reason for the refusal must contain; empty if the fetch should succeed.
        std::string refusal;
        // The requests the site must receive, in order. For a refused redirect the list ends with
        // the request that was answered by it.
        std::vector<std::string> siteSaw;
    } cases[] = {
        {"the same server", "moved", {}, "site file", "", {"GET /files/moved ", "GET /files/a.txt "}},
        {"two hops on the same server",
         "twice",
         {},
         "site file",
         "",
         {"GET /files/twice ", "GET /files/moved ", "GET /files/a.txt "}},
        {"another port", "port", {}, "", "not the site's file server", {"GET /files/port "}},
        {"another host name", "host", {}, "", "not the site's file server", {"GET /files/host "}},
        {"above the server's folder", "up", {}, "", "not in the file server's folder", {"GET /files/up "}},
        {"another scheme", "ftp", {}, "", "not an http or https address", {"GET /files/ftp "}},
        {"a form sent on with 307",
         "form307",
         "greeting=hello",
         "reply=greeting=hello",
         "",
         {"POST /files/form307 greeting=hello", "POST /files/form greeting=hello"}},
        {"a form answered with 302 goes on as a GET",
         "form302",
         "greeting=hello",
         "reply=",
         "",
         {"POST /files/form302 greeting=hello", "GET /files/form "}},
        {"a form sent on with 307 to another port",
         "formaway",
         "greeting=hello",
         "",
         "not the site's file server",
         {"POST /files/formaway greeting=hello"}},
        {"a redirect without end",
         "loop",
         {},
         "",
         "redirects",
         std::vector<std::string>(6, "GET /files/loop ")},
    };
    // The server's list grows over all the cases, so this remembers how much of it belongs to
    // earlier ones.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built for every case but handed over just when there is a form; a null pointer makes the
        // fetch a GET.
        movie::SitePost post{QByteArray::fromStdString(c.form.value_or("")),
                             "application/x-www-form-urlencoded"};
        const movie::SiteFile file =
            GameClient::fetchSiteFile(fileServer, fileServer + c.path, c.form ? &post : nullptr, 1 << 20);
        EXPECT_EQ(file.data.toStdString(), c.data);
        if (c.refusal.empty()) {
            EXPECT_EQ(file.refused, "");
        } else {
            EXPECT_NE(file.refused.find(c.refusal), std::string::npos) << file.refused;
        }
        const std::vector<std::string> all = targets(site);
        // Compares the requests added by this case. The min keeps the start of the range from
        // passing the end of the list.
        EXPECT_EQ(
            std::vector<std::string>(all.begin() + static_cast<long>(std::min(seen, all.size())), all.end()),
            c.siteSaw);
        seen = all.size();
        // Checked after each case, so the trace names the one that let a request through.
        EXPECT_EQ(targets(other), std::vector<std::string>{}) << "the other server was reached";
    }
}

// Over https the redirect to the same server's plain http address is refused (and the plain
// server never asked), while one to another of its https files is followed.
TEST(MovieFileRoad, AnHttpsFileServerNeverLeadsDownToHttp) {
    UpdateTempDir served;
    updateWriteFile(served / "files/a.dat", "secure content");
    NginxServer server(served.path(), true);
    ASSERT_TRUE(server.isRunning());
    // The client is told to accept the test server's certificate, which has to happen before the
    // first fetch.
    const Setting trust("GC_UPDATE_CAFILE", server.certificateFile().string());
    const std::string fileServer = server.httpsUrl("/");
    // A direct fetch first: it proves that https and the certificate work, so the empty result
    // below cannot come from a broken setup.
    const movie::SiteFile direct =
        GameClient::fetchSiteFile(fileServer, fileServer + "files/a.dat", nullptr, 1 << 20);
    EXPECT_EQ(direct.data.toStdString(), "secure content") << direct.refused;
    const movie::SiteFile down =
        GameClient::fetchSiteFile(fileServer, fileServer + "down/a.dat", nullptr, 1 << 20);
    EXPECT_EQ(down.data.toStdString(), "");
    // Empty data alone would also fit a failed connection, so the stated reason is checked too.
    EXPECT_NE(down.refused.find("refused"), std::string::npos) << down.refused;
    // nginx logs a request once it has finished with it: the https hop of the refusal is logged
    // by the time a later request is.
    EXPECT_EQ(GameClient::fetchSiteFile(fileServer, fileServer + "files/a.dat", nullptr, 1 << 20).data.size(),
              14);
    // Waits at most 100 times 50 ms, five seconds, and stops as soon as three requests are logged.
    // If they never come, the comparison below fails and shows what was there.
    for (int i = 0; i < 100 && server.requests().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/files/a.dat", "/down/a.dat", "/files/a.dat"}));
}

}  // namespace

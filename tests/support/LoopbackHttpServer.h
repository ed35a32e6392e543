#pragma once
// The loopback HTTP server of the tests with every answer made by a handler
// from the request: the crash-report and properties tests' way of using
// ScriptedHttpServer.

#include <string>

#include "support/ScriptedHttpServer.h"

namespace testsupport {

using HttpRequest = ScriptedHttpServer::Request;

struct HttpAnswer {
    int status = 200;
    std::string body = "OK";
};

class LoopbackHttpServer {
public:
    template <typename Handler>
    explicit LoopbackHttpServer(Handler handler)
        : server_([h = std::move(handler)](const HttpRequest& r) {
              HttpAnswer a = h(r);
              return ScriptedHttpServer::Answer::respond(a.status, std::move(a.body));
          }) {}

    int port() const { return server_.port(); }
    std::string url(const std::string& path = "/bugreport") const { return server_.url(path); }
    std::vector<HttpRequest> requests() const { return server_.requests(); }

private:
    ScriptedHttpServer server_;
};

}  // namespace testsupport

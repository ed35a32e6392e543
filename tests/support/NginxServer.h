#pragma once
// A real nginx serving a folder on 127.0.0.1 for tests, configured from
// NginxUpdateServer.conf, running as the current user with its pid, logs and
// temporary files in a folder of its own. Locations: /files/ (the folder's
// "files" subfolder), /missing/ (404), /broken/ (500), /moved/ (a redirect to
// /files/), /slow/ (/files/ at 16 bytes a second), /up/ (a redirect to
// /files/ over https), /files/form/ (a form's answer: the file of that name
// under /files/ for any method, each request's method, type and body logged,
// bodies()). With https on, a second server answers https on tlsPort() with
// /files/, /files/form/ and /down/ (a redirect to /files/ over plain http),
// its certificate made by openssl for 127.0.0.1 (certificateFile()).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class NginxServer {
public:
    // Serves root (root/files is what /files/ shows).
    explicit NginxServer(const std::filesystem::path& root, bool https = false);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool isRunning() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::string httpsUrl(const std::string& path) const;
    int tlsPort() const { return tlsPort_; }
    std::filesystem::path certificateFile() const { return prefix_ / "server.crt"; }
    // The request paths logged so far, in order.
    std::vector<std::string> requests() const;
    // The requests to /files/form/ so far, in order: "<method> <path> <content type> <body>",
    // as nginx logs them ("-" for none; quotes and unprintable bytes as \xHH).
    std::vector<std::string> bodies() const;
    // A port on 127.0.0.1 that nothing listens on.
    static int closedPort();

private:
    bool startOnce();
    void stop();

    std::filesystem::path root_;
    std::filesystem::path prefix_;
    pid_t pid_ = -1;
    int port_ = 0;
    int tlsPort_ = 0;
    bool https_ = false;
};

}  // namespace testsupport

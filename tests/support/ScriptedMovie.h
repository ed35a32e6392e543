#pragma once
// A test double for a movie, attached to the movie-player stand-in: after the
// movie is loaded it reports ready through FSCommand, reads the link-up
// variable, connects to the port, sends its panel id, collects the client's
// texts and acknowledges them ("... complete") at once, on request or never.
// It can also misbehave: send another id, never connect, send raw bytes,
// close in the middle of a text, open a second link with the same id.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/movie/MovieRuntime.h"
#include "support/MovieLink.h"

namespace testsupport {

class ScriptedMovie : public gaming::client::movie::MovieRuntime,
                      public std::enable_shared_from_this<ScriptedMovie> {
public:
    enum class Ack { Immediate, OnRequest, Never };

    struct Script {
        bool reportReady = true;
        std::string readyCommand = "movie";
        std::string readyArgs = "movie ready complete";
        bool connect = true;
        // Sent as the first text instead of the id from the link-up variable.
        std::optional<std::string> idText;
        Ack ack = Ack::Immediate;
        std::string ackText = "game state received complete";
    };

    // The movies made for every movie loaded while it is attached.
    class Stage {
    public:
        std::shared_ptr<ScriptedMovie> waitForMovie(size_t index, std::chrono::milliseconds timeout);
        std::vector<std::shared_ptr<ScriptedMovie>> movies() const;

    private:
        friend class ScriptedMovie;
        mutable std::mutex lock_;
        std::vector<std::shared_ptr<ScriptedMovie>> movies_;
    };

    // Every movie loaded from now on is played by a scripted movie.
    static std::shared_ptr<Stage> attach(Script script);
    static void detach();

    ScriptedMovie(Script script, std::weak_ptr<gaming::client::movie::MovieControl> control);
    ~ScriptedMovie() override;

    void movieLoaded(const std::string& path) override;
    void variableSet(const std::string& name, const std::string& value) override;
    void movieUnloaded() override;

    std::string getMoviePath() const;
    // The last value of the link-up variable.
    std::string getInternalState() const;
    // Waits until the movie has connected (after the link-up variable).
    bool waitForLink(std::chrono::milliseconds timeout) const;
    MovieLink* link() const;

    // The link's texts and waits, as MovieLink's.
    std::vector<std::string> received() const;
    std::optional<std::string> waitForText(const std::string& pattern, std::chrono::milliseconds timeout,
                                           size_t from = 0) const;
    // Acknowledges the oldest text not yet acknowledged.
    void acknowledge();
    // The most texts that were ever received and not yet acknowledged.
    int getMaxInFlight() const { return maxInFlight_.load(); }
    int getInFlight() const;

    void send(const std::string& text);
    void sendRaw(const std::string& bytes);
    void closeLink();
    // A text without its NUL, then the connection closes.
    void closeMidText(const std::string& partial);
    // The movie reports ready again (as after a restart).
    void reportReady();
    void raiseFSCommand(const std::string& command, const std::string& args);

private:
    void connectTo(int port, std::string idText);
    void onText(const std::string& text);

    const Script script_;
    std::weak_ptr<gaming::client::movie::MovieControl> control_;
    mutable std::mutex lock_;
    mutable std::condition_variable linked_;
    std::string path_;
    std::string internalState_;
    std::unique_ptr<MovieLink> link_;
    int received_ = 0;
    int acked_ = 0;
    std::atomic<int> maxInFlight_{0};
    std::vector<std::thread> connectors_;
};

}  // namespace testsupport

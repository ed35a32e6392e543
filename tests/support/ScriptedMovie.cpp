/*
 * Plays the movie's end of the link to the client, so a test can watch the traffic and steer it.
 * The factory that attach installs makes one movie per call and records it in the Stage, where the
 * test picks it up. Loading reports ready, and the link-up variable then starts a thread that
 * connects and sends the id. Incoming texts are counted and acknowledged as the script asks. These
 * events may come on different threads, so lock_ guards the shared state, and it is released
 * before calls go out to the link or the control.
 */
#include "support/ScriptedMovie.h"

#include <sstream>

namespace testsupport {

using gaming::client::movie::MovieControl;

std::shared_ptr<ScriptedMovie::Stage> ScriptedMovie::attach(Script script) {
    auto stage = std::make_shared<Stage>();
    // The factory shares ownership of the stage, and the stage owns its movies, so a movie stays
    // available to the test after its control has let go of it.
    MovieControl::setRuntimeFactory([stage, script](std::weak_ptr<MovieControl> control, const std::string&) {
        auto movie = std::make_shared<ScriptedMovie>(script, std::move(control));
        {
            std::lock_guard<std::mutex> g(stage->lock_);
            stage->movies_.push_back(movie);
        }
        return movie;
    });
    return stage;
}

void ScriptedMovie::detach() {
    MovieControl::setRuntimeFactory({});
}

std::shared_ptr<ScriptedMovie> ScriptedMovie::Stage::waitForMovie(size_t index,
                                                                  std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // Movies are indexed from 0 in the order they were made. A zero timeout returns null without
    // looking at the list.
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard<std::mutex> g(lock_);
            if (movies_.size() > index) return movies_[index];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

std::vector<std::shared_ptr<ScriptedMovie>> ScriptedMovie::Stage::movies() const {
    std::lock_guard<std::mutex> g(lock_);
    return movies_;
}

ScriptedMovie::ScriptedMovie(Script script, std::weak_ptr<MovieControl> control)
    : script_(std::move(script)), control_(std::move(control)) {}

ScriptedMovie::~ScriptedMovie() {
    std::unique_ptr<MovieLink> link;
    std::vector<std::thread> connectors;
    {
        std::lock_guard<std::mutex> g(lock_);
        connectors = std::move(connectors_);
    }
    for (auto& t : connectors) {
        // A connector holds a strong reference while it connects, so the last one may end on that
        // very thread. A thread cannot join itself, hence the detach.
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else if (t.joinable()) {
            t.join();
        }
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        link = std::move(link_);
    }
}

void ScriptedMovie::movieLoaded(const std::string& path) {
    {
        std::lock_guard<std::mutex> g(lock_);
        path_ = path;
    }
    if (script_.reportReady) reportReady();
}

void ScriptedMovie::variableSet(const std::string& name, const std::string& value) {
    if (name != "m_sInternalState") return;
    std::string id;
    int port = 0;
    std::istringstream in(value);
    in >> id >> port;
    {
        std::lock_guard<std::mutex> g(lock_);
        internalState_ = value;
        // The value "panel7 4021" gives id "panel7" and port 4021. "panel7" alone leaves the port
        // at 0, so the state is stored but no connection starts.
        if (!script_.connect || link_ || port <= 0) return;
        // Connecting must not hold up the panel's worker that set the variable.
        std::weak_ptr<ScriptedMovie> weak = weak_from_this();
        std::string idText = script_.idText.value_or(id);
        connectors_.emplace_back([weak, port, idText] {
            if (auto self = weak.lock()) self->connectTo(port, idText);
        });
    }
}

void ScriptedMovie::connectTo(int port, std::string idText) {
    auto link = std::make_unique<MovieLink>();
    std::weak_ptr<ScriptedMovie> weak = weak_from_this();
    // Set before connecting, so that no early text is missed.
    link->setOnText([weak](const std::string& text) {
        if (auto self = weak.lock()) self->onText(text);
    });
    if (!link->connect(port)) return;
    // The id goes out before link_ is published, so it precedes anything a test sends through
    // link().
    link->send(idText);
    {
        std::lock_guard<std::mutex> g(lock_);
        link_ = std::move(link);
    }
    linked_.notify_all();
}

void ScriptedMovie::onText(const std::string&) {
    bool ackNow;
    {
        std::lock_guard<std::mutex> g(lock_);
        ++received_;
        // With 3 received and 1 acknowledged, 2 are in flight; the maximum only ever rises.
        int inFlight = received_ - acked_;
        if (inFlight > maxInFlight_) maxInFlight_ = inFlight;
        ackNow = script_.ack == Ack::Immediate;
    }
    // acknowledge() takes lock_ itself, so calling it inside the block above would deadlock.
    if (ackNow) acknowledge();
}

void ScriptedMovie::acknowledge() {
    MovieLink* l;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Keeps acked_ from passing received_: a surplus call sends nothing.
        if (acked_ >= received_ || !link_) return;
        ++acked_;
        l = link_.get();
    }
    l->send(script_.ackText);
}

int ScriptedMovie::getInFlight() const {
    std::lock_guard<std::mutex> g(lock_);
    return received_ - acked_;
}

void ScriptedMovie::movieUnloaded() {
    closeLink();
}

std::string ScriptedMovie::getMoviePath() const {
    std::lock_guard<std::mutex> g(lock_);
    return path_;
}

std::string ScriptedMovie::getInternalState() const {
    std::lock_guard<std::mutex> g(lock_);
    return internalState_;
}

bool ScriptedMovie::waitForLink(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(lock_);
    return linked_.wait_for(g, timeout, [&] { return link_ != nullptr; });
}

MovieLink* ScriptedMovie::link() const {
    std::lock_guard<std::mutex> g(lock_);
    return link_.get();
}

std::vector<std::string> ScriptedMovie::received() const {
    MovieLink* l = link();
    return l ? l->received() : std::vector<std::string>{};
}

std::optional<std::string> ScriptedMovie::waitForText(const std::string& pattern,
                                                      std::chrono::milliseconds timeout, size_t from) const {
    // The timeout applies to each wait in turn: with 500 ms, a link after 400 ms still leaves 500
    // ms for the text.
    if (!waitForLink(timeout)) return std::nullopt;
    return link()->waitForText(pattern, timeout, from);
}

void ScriptedMovie::send(const std::string& text) {
    if (MovieLink* l = link()) l->send(text);
}

void ScriptedMovie::sendRaw(const std::string& bytes) {
    if (MovieLink* l = link()) l->sendRaw(bytes);
}

// link_ stays set after closing, so waitForLink still succeeds and a later link-up variable does
// not reconnect.
void ScriptedMovie::closeLink() {
    if (MovieLink* l = link()) l->close();
}

void ScriptedMovie::closeMidText(const std::string& partial) {
    if (MovieLink* l = link()) {
        l->sendRaw(partial);
        l->close();
    }
}

void ScriptedMovie::reportReady() {
    raiseFSCommand(script_.readyCommand, script_.readyArgs);
}

void ScriptedMovie::raiseFSCommand(const std::string& command, const std::string& args) {
    // Does nothing once the control is gone; otherwise the locked pointer keeps it alive during
    // the call.
    if (auto control = control_.lock()) control->raiseFSCommand(command, args);
}

}  // namespace testsupport

#pragma once
// A casino hub that records what a panel asks of the client, and a fixture that gives a panel a
// container and a movie file to load, so that its start-up runs as on the real path.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/game/casino/CasinoHub.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"

namespace casinotest {

using namespace gaming::client;
using namespace std::chrono_literals;

// Most calls become one line of text that tests compare word for word, so changing the wording
// here breaks their expectations. The game count is kept as a number and stays out of the log.
class RecordingCasinoHub : public CasinoHub {
public:
    // Both pointers are borrowed: the fixture owns the objects and sets the pointers in its
    // constructor.
    FlashWindow* window = nullptr;
    QWidget* container = nullptr;
    bool placeFails = false;
    int openGames = 0;

    // Returns a copy, so a caller can walk it without holding the lock. Iterators must come from
    // one stored copy, since each call makes a new one.
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> g(lock);
        return log;
    }
    // Counts whole lines and not prefixes. It must not take the lock itself, because calls() does
    // and a std::mutex cannot be locked twice by one thread.
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : calls()) n += l == line;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> g(lock);
        log.clear();
    }
    void record(std::string line) {
        std::lock_guard<std::mutex> g(lock);
        log.push_back(std::move(line));
    }

    void incrementGameCount() override { ++openGames; }
    void decrementGameCount() override { --openGames; }
    void addWalletUpdateListener(const std::shared_ptr<WalletListener>&, bool real) override {
        record(std::string("addWallet ") + (real ? "real" : "play"));
    }
    void removeWalletUpdateListener(const std::shared_ptr<WalletListener>&, bool real) override {
        record(std::string("removeWallet ") + (real ? "real" : "play"));
    }
    void updateGameBalance(const std::string& name, int64_t id, const std::string& balance, bool) override {
        record("gameBalance " + name + " " + std::to_string(id) + " " + balance);
    }
    void setExtensionTooltip(int64_t id, const std::optional<std::string>&) override {
        record("tooltip " + std::to_string(id));
    }
    void registerExtension(FlashPanel& panel) override {
        record("extension " + std::to_string(panel.getId()));
    }
    void setCurrentExtension(int64_t id) override { record("currentExtension " + std::to_string(id)); }
    Placement placePanel(const std::shared_ptr<FlashPanel>& panel) override {
        // Logged before the failure check, so a failed attempt shows up too.
        record("place " + std::to_string(panel->getId()));
        if (placeFails) throw std::runtime_error("Internal error, unable to find Window for new game");
        return {window, container};
    }
    void setInFocusPanel(const std::shared_ptr<FlashPanel>&) override { record("focus"); }
    void playGame(int64_t id, const std::string& name, int32_t serverId, const GameType*) override {
        record("playGame " + std::to_string(id) + " " + name + " " + std::to_string(serverId));
    }
    void refreshMyGames() override { record("refreshMyGames"); }
    void clearJoining() override { record("clearJoining"); }
    void getUserFromAuthServer() override { record("getUser"); }
    void leaveGame(const std::shared_ptr<FlashPanel>&, int64_t id, bool) override {
        record("leaveGame " + std::to_string(id));
    }
    // Only logs the wish; the panel is not disposed, so a test has to do that itself.
    void disposePanel(const std::shared_ptr<FlashPanel>& panel) override {
        record("disposeEvent " + std::to_string(panel->getId()));
    }
    std::string getSupportEmail() override { return "help@casino.test"; }

private:
    // Mutable so that the const method calls() can lock it.
    mutable std::mutex lock;
    std::vector<std::string> log;
};

template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds timeout = 10s) {
    // The condition is checked before events are processed, so one that already holds returns at
    // once. It is checked again at the end, so a change made by the last round of events still
    // counts. A condition that is always false turns this into a plain run of the loop for the
    // given time. Call it on the UI thread.
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// A message from the game server for instance 5 on server 3.
inline std::shared_ptr<Message> serverMessage(MessageTypeEnum type, FunctionNameEnum function,
                                              std::vector<Argument> arguments = {}, int32_t serverId = 3) {
    auto m = Message::create(type, ServiceEnum::GAME, function);
    m->setInstanceId(5);
    m->setServerId(serverId);
    m->getFunction()->getArgument() = std::move(arguments);
    return m;
}

inline Argument arg(ArgumentNameEnum name, std::optional<std::string> value,
                    std::optional<ArgumentCodeEnum> code = ArgumentCodeEnum::DATA) {
    Argument a(name);
    a.setCode1(code);
    a.setValue1(std::move(value));
    return a;
}

inline Argument codeArg(ArgumentNameEnum name, ArgumentCodeEnum code) {
    Argument a(name);
    a.setCode1(code);
    return a;
}

inline std::shared_ptr<Message> success(FunctionNameEnum function, std::vector<Argument> arguments = {}) {
    // RESULT goes in first, so callers pass only what the answer holds beyond it.
    arguments.insert(arguments.begin(), codeArg(ArgumentNameEnum::RESULT, ArgumentCodeEnum::SUCCESS));
    return serverMessage(MessageTypeEnum::RESPONSE, function, std::move(arguments));
}

inline std::shared_ptr<Message> failure(FunctionNameEnum function, std::optional<ArgumentCodeEnum> reason) {
    std::vector<Argument> arguments{codeArg(ArgumentNameEnum::RESULT, ArgumentCodeEnum::FAILED)};
    // Without a reason the argument is left out altogether, not added with an empty code.
    if (reason) arguments.push_back(codeArg(ArgumentNameEnum::REASON, *reason));
    return serverMessage(MessageTypeEnum::RESPONSE, function, std::move(arguments));
}

inline std::string value(const Message& m, ArgumentNameEnum name, int k = 1) {
    for (const auto& a : m.getFunction()->getArgument())
        if (a.getName() == name) return a.getValue(k).value_or("<none>");
    return "<absent>";
}

// The working folder holds the casino movies, so that panels load them as in the installation.
struct CasinoFixtureBase {
    QTemporaryDir dir;
    // Read while the members are being set up, before the constructor body changes the folder.
    QString previous = QDir::currentPath();
    // A widget needs a running QApplication, so the test program must create one before any
    // fixture.
    QWidget container;
    movietest::TestHub hub;
    movietest::TestWindow window;
    std::shared_ptr<RecordingCasinoHub> casino = std::make_shared<RecordingCasinoHub>();

    CasinoFixtureBase() {
        // QFile does not create folders, so this must come before the files are written.
        QDir(dir.path()).mkpath("extension");
        for (const char* movie : {"videopoker.dat", "roulette.dat", "caribbean.dat", "blackjack.dat",
                                  "backgammon.dat", "test.dat"}) {
            QFile f(dir.filePath(QString("extension/") + movie));
            // The content is a filler; the file is closed when f goes out of scope.
            if (f.open(QIODevice::WriteOnly)) f.write("movie");
        }
        QDir::setCurrent(dir.path());
        window.id = 4;
        // Panels share ownership of the casino hub, but not of the window and container behind
        // these addresses, which end with the fixture.
        casino->window = &window;
        casino->container = &container;
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time it is removed.
    ~CasinoFixtureBase() { QDir::setCurrent(previous); }

    // The functions of the requests the panel sent, in order.
    std::vector<std::string> requests() {
        std::vector<std::string> out;
        // Takes each routed message, so answers to connection checks are listed too. A message
        // without a function name must not be in the list.
        for (const auto& m : hub.routed) out.push_back(std::string(getValue(*m->getFunctionName())));
        return out;
    }
};

}  // namespace casinotest

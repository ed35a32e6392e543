/*
 * Lets a test drive the game processor with hand-built messages and read back what it did.
 * Messages made by the builder go in, and the effects come out as requests in the hub's queue,
 * lobby and join calls logged as text lines, messages kept by panels, or open boxes. The recorders
 * append under a mutex and hand out copies, so a test can read them while calls still arrive. Text
 * lines let a test compare whole calls, arguments and order included, with plain strings.
 */
#pragma once
// What the game processor's tests share: a hub whose router queue the test
// reads, a recording lobby, a recording table panel, a processor whose joins
// are recorded, message builders and the boxes that are open.

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/notification/BoxTestSupport.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/notification/ShellWindow.h"

namespace gameproc_test {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

// A hub that built nothing but its containers; what it sends waits in its request queue.
class Hub : public GameClient {
public:
    explicit Hub(std::filesystem::path dir) : GameClient(std::move(dir)) {}
    using GameClient::setMaxOpenGames;

    // The next request sent, or null after a generous wait.
    std::shared_ptr<Message> nextRequest(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        // Waits up to the given time, ten seconds by default, and returns as soon as a request is
        // there, so only a missing request costs the full wait. Taking a request removes it, so
        // repeated calls walk through the requests in queue order.
        auto m = getRouterHub().getRequestQueue().poll(wait);
        return m ? *m : nullptr;
    }
    // The next request if one is waiting now.
    std::shared_ptr<Message> pendingRequest() {
        // Polls without a wait time, which suits a check that nothing was sent. A null says only
        // that the queue is empty at this moment; a request sent later from another thread would
        // still turn up in the next call.
        auto m = getRouterHub().getRequestQueue().poll();
        return m ? *m : nullptr;
    }
};

// Every call the processor makes on the lobby, one line each.
class RecordingLobby : public LobbyGameActions {
public:
    // A null type is written as -1 and an absent name as the word null, so every field keeps its
    // place in the line. For instance 5, server 7, no type, no name and play money, the line
    // starts "joinWaitingList 5 7 -1 null" and ends in "play".
    void joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* type,
                         const std::optional<std::string>& name, const std::string& limit,
                         const Decimal& minStake, bool realMoney) override {
        add("joinWaitingList " + std::to_string(instanceId) + " " + std::to_string(serverId) + " " +
            std::to_string(type ? type->getRealMoneyGameTypeId() : -1) + " " + name.value_or("null") + " " +
            limit + " " + minStake.toString() + " " + (realMoney ? "real" : "play"));
    }
    void leaveWaitingList(int64_t id) override { add("leaveWaitingList " + std::to_string(id)); }
    void registerTournament(int64_t id, int64_t number, int32_t server,
                            const std::optional<std::string>& name) override {
        add("registerTournament " + std::to_string(id) + " " + std::to_string(number) + " " +
            std::to_string(server) + " " + name.value_or("null"));
    }
    void playTournament(int64_t id, int64_t number, int32_t server,
                        const std::optional<std::string>& name) override {
        add("playTournament " + std::to_string(id) + " " + std::to_string(number) + " " +
            std::to_string(server) + " " + name.value_or("null"));
    }
    void endTournament(int64_t id, int64_t number) override {
        add("endTournament " + std::to_string(id) + " " + std::to_string(number));
    }
    void refreshMyGames() override { add("refreshMyGames"); }
    // Answers from the ids the test put in the playing list, and leaves no line in the log, so
    // asking does not disturb an expected list of calls.
    bool isGamePlaying(int64_t id) override {
        std::lock_guard g(m);
        for (int64_t p : playing)
            if (p == id) return true;
        return false;
    }
    void hideRegistering() override { add("hideRegistering"); }
    void setRegisteredForTournament(bool on) override {
        add(std::string("setRegisteredForTournament ") + (on ? "true" : "false"));
    }
    void setTournamentRegisterable() override { add("setTournamentRegisterable"); }
    void setTournamentDeregisterable() override { add("setTournamentDeregisterable"); }
    void setTournamentActionsDisabled(int64_t id, int64_t number) override {
        add("setTournamentActionsDisabled " + std::to_string(id) + " " + std::to_string(number));
    }
    void refreshCurrentTable() override { add("refreshCurrentTable"); }
    void sendStartDownloadingResourceToMovie(const GameType& type) override {
        add("startDownloading " + std::to_string(type.getRealMoneyGameTypeId()));
    }
    void sendFinishedDownloadingResourceToMovie(const GameType& type) override {
        add("finishedDownloading " + std::to_string(type.getRealMoneyGameTypeId()));
    }
    void setBackgammonDownloading(bool on) override {
        add(std::string("setBackgammonDownloading ") + (on ? "true" : "false"));
    }
    void showHideGrid(const std::optional<std::string>& key, const std::string& command) override {
        add("showHideGrid " + key.value_or("null") + " " + command);
    }

    // Returns a copy made under the lock, so the caller can loop over it while further calls are
    // being logged.
    std::vector<std::string> calls() {
        std::lock_guard g(m);
        return log;
    }
    // Forgets the calls so far, so a test can finish its setup and then check only what follows.
    // The playing list is kept.
    void clear() {
        std::lock_guard g(m);
        log.clear();
    }
    // Ids that isGamePlaying reports as being played; while it is empty, no game counts as
    // playing.
    std::vector<int64_t> playing;

private:
    // Takes the lock itself, and the mutex is not recursive, so it must not be called by code that
    // already holds it.
    void add(std::string line) {
        std::lock_guard g(m);
        log.push_back(std::move(line));
    }
    std::mutex m;
    std::vector<std::string> log;
};

// The movie hub the recording panels need.
inline movietest::TestHub& panelHub() {
    // Built when the first panel asks for it and kept until the program exits, so the pointer
    // handed to each panel stays valid for all tests in the run.
    static movietest::TestHub hub;
    return hub;
}

// An open table: it keeps every message handed to it.
class RecordingPanel : public FlashPanel {
public:
    explicit RecordingPanel(int64_t id) : FlashPanel(&panelHub(), nullptr, 0, 0), id(id) {}
    int64_t getId() const override { return id; }
    std::string getName() const override { return "table"; }
    // Differs from the builder's default server id of 7. A test that needs a message and this
    // panel to agree on the server must pass 3 to the builder.
    int32_t getServerId() const override { return 3; }
    void init() override {}
    // Reports ready from the start, since init does nothing here.
    bool initDone() const override { return true; }
    void close() override {}
    void dispose() override { shutdown(); }
    void onTop(bool) override {}
    // Keeps the shared pointer and not a copy of the message, so a test can compare identity, and
    // a later change to the message shows here too.
    void processMessage(const std::shared_ptr<Message>& message) override {
        std::lock_guard g(m);
        received.push_back(message);
    }
    void resize(int, int) override {}
    int32_t getGameTypeId() const override { return 2; }
    bool isRealMoney() const override { return false; }
    void onFocus() override {}

    std::vector<std::shared_ptr<Message>> messages() {
        std::lock_guard g(m);
        return received;
    }

private:
    const int64_t id;
    std::mutex m;
    std::vector<std::shared_ptr<Message>> received;
};

// The processor with its joins recorded (the tables' own opening is not built here) and a
// resource check that can report a download under way.
class TestProcessor : public GameProcessor {
public:
    using GameProcessor::GameProcessor;

    // The three join overrides begin their lines with different words, so a test sees which way
    // was taken. The last two integers are left out of the line.
    void joinGame(int64_t id, int32_t server, const GameType* type, const std::optional<std::string>& view,
                  const std::optional<std::string>& password, int32_t, int32_t) override {
        add("join " + std::to_string(id) + " " + std::to_string(server) + " " + typeText(type) + " " +
            view.value_or("null") + " " + password.value_or("null"));
    }
    // Told apart from the overload above by its integer seat in place of the optional password.
    void joinGame(int64_t id, int32_t server, const GameType* type, const std::optional<std::string>& view,
                  int32_t seat, int32_t, int32_t) override {
        add("joinReserved " + std::to_string(id) + " " + std::to_string(server) + " " + typeText(type) + " " +
            view.value_or("null") + " seat " + std::to_string(seat));
    }
    void joinGameSilent(int64_t id, int32_t server, const GameType* type,
                        const std::optional<std::string>& view, int32_t, int32_t) override {
        add("joinSilent " + std::to_string(id) + " " + std::to_string(server) + " " + typeText(type) + " " +
            view.value_or("null"));
    }

    bool downloading = false;
    // The task most recently held back while downloading was true. The test can run it to play the
    // end of the download; a second held task replaces the first.
    std::shared_ptr<ClientRunnable> heldTask;

    std::vector<std::string> joins() {
        std::lock_guard g(m);
        return log;
    }

protected:
    // With downloading false the real check runs. With it true the task is stored, not run, and
    // the result is true.
    bool processAfterResourceUpdate(const GameType& type, std::shared_ptr<ClientRunnable> task) override {
        if (!downloading) return GameProcessor::processAfterResourceUpdate(type, std::move(task));
        heldTask = std::move(task);
        return true;
    }

private:
    static std::string typeText(const GameType* type) {
        return type ? std::to_string(type->getRealMoneyGameTypeId()) : "none";
    }
    void add(std::string line) {
        std::lock_guard g(m);
        log.push_back(std::move(line));
    }
    std::mutex m;
    std::vector<std::string> log;
};

// A game message as a server sends it.
class MessageBuilder {
public:
    // Only the function and instance id must be given; every message is a RESPONSE of the CLIENT
    // service.
    MessageBuilder(F function, int64_t instanceId, int32_t serverId = 7, int32_t id = 0)
        : message(Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, function)) {
        message->setInstanceId(instanceId);
        message->setServerId(serverId);
        message->setId(id);
    }
    MessageBuilder& code(N name, C code1) {
        Argument a(name);
        a.setCode1(code1);
        return add(std::move(a));
    }
    MessageBuilder& data(N name, std::string value) { return add(Argument::data(name, std::move(value))); }
    MessageBuilder& reason(C code1, std::optional<std::string> value1 = std::nullopt) {
        Argument a(N::REASON);
        a.setCode1(code1);
        a.setValue1(std::move(value1));
        return add(std::move(a));
    }
    // Arguments keep the order of the calls, and returning the builder lets calls be chained.
    MessageBuilder& add(Argument a) {
        message->getFunction()->getArgument().push_back(std::move(a));
        return *this;
    }
    // Hands out the builder's own message, so arguments added afterwards also appear in a message
    // already taken.
    std::shared_ptr<Message> build() { return message; }
    // Lets a builder chain be passed straight to a function that takes a message pointer, without
    // calling build.
    operator std::shared_ptr<Message>() { return message; }

private:
    std::shared_ptr<Message> message;
};

// "NAME code1 value1 [code2]" for each argument of a request, in order.
inline std::vector<std::string> arguments(const Message& m) {
    std::vector<std::string> out;
    for (const Argument& a : m.getFunction()->getArgument()) {
        std::string line = a.getName() ? toString(*a.getName()) : "null";
        line += " " + (a.getCode1() ? toString(*a.getCode1()) : std::string("null"));
        if (a.getValue1()) line += " " + *a.getValue1();
        if (a.getCode2()) line += " " + toString(*a.getCode2());
        out.push_back(line);
    }
    return out;
}

// ---- Boxes ----
using box_test::openBoxes;
using box_test::processFor;
using box_test::processUntil;

struct Box {
    std::string title;
    std::string message;
};

// Takes the first text edit found anywhere below the box; a box without one gives an empty string.
inline std::string messageOf(NotificationWindow* box) {
    auto* edit = box->findChild<QTextEdit*>();
    return edit ? edit->toPlainText().toStdString() : "";
}

// The boxes open now, closed after reading.
inline std::vector<Box> takeBoxes() {
    processFor(50);
    std::vector<Box> out;
    for (NotificationWindow* box : openBoxes()) {
        out.push_back({box->windowTitle().toStdString(), messageOf(box)});
        box->dispose();
    }
    processUntil([] { return openBoxes().empty(); });
    return out;
}

}  // namespace gameproc_test

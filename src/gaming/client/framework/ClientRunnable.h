#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gaming::client {

// A named unit of work, handed to the UI thread (GameClient::runAsAsync), to
// the timer or to an executor. The name is a label made of the class and the
// action ("LogMgr displayMessage", "Window setTitle") used in logs and dumps.
class ClientRunnable {
public:
    explicit ClientRunnable(std::string name) : name(std::move(name)) {}
    virtual ~ClientRunnable() = default;

    const std::string& getName() const { return name; }
    virtual void run() {}

    // A runnable that calls fn; an empty fn makes a runnable that does nothing.
    static std::shared_ptr<ClientRunnable> make(std::string name, std::function<void()> fn);

protected:
    std::string name;
};

}  // namespace gaming::client

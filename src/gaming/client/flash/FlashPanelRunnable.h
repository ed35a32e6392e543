#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gaming/client/framework/ClientRunnable.h"

namespace gaming::client {

class FlashPanel;

// A named task that a panel runs on its worker. It holds the panel weakly: a
// task that outlives its panel finds nothing to work for.
class FlashPanelRunnable : public ClientRunnable {
public:
    FlashPanelRunnable(const std::shared_ptr<FlashPanel>& panel, std::string name)
        : ClientRunnable(std::move(name)), flashPanel(panel) {}

    void run() override {}  // subclasses do the work
    std::string toString() const { return getName(); }

protected:
    std::weak_ptr<FlashPanel> flashPanel;
};

// A step of a panel's worker: runs `fn` on the panel while it still exists (and is a Panel).
template <class Panel>
class FlashPanelTask : public FlashPanelRunnable {
public:
    FlashPanelTask(const std::shared_ptr<FlashPanel>& panel, std::string name, std::function<void(Panel&)> fn)
        : FlashPanelRunnable(panel, std::move(name)), fn(std::move(fn)) {}
    void run() override {
        if (auto p = std::dynamic_pointer_cast<Panel>(flashPanel.lock())) fn(*p);
    }

private:
    std::function<void(Panel&)> fn;
};

}  // namespace gaming::client

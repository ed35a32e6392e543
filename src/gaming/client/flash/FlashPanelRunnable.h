#pragma once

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

}  // namespace gaming::client

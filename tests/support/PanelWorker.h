#pragma once
// Steps run on a game panel's own worker, in the order of the panel's tasks.
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "gaming/client/framework/ClientRunnable.h"

namespace testsupport {

// Runs a step on the panel's worker and waits for it (at most 10 s), so that what the panel's
// earlier tasks posted has run too. False when the worker did not get to it in time.
template <class Panel>
bool runOnWorker(Panel& panel, std::function<void(Panel&)> step = {}) {
    auto done = std::make_shared<std::promise<void>>();
    auto ran = done->get_future();
    panel.execute(gaming::client::ClientRunnable::make("test", [&panel, step, done] {
        if (step) step(panel);
        done->set_value();
    }));
    // As long as a busy machine needs: the worker has no deadline of its own.
    return ran.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

}  // namespace testsupport

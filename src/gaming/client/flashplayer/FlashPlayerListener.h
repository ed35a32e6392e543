#pragma once

#include <cstdint>
#include <string>

namespace gaming::client {

// The four notifications a hosted movie passes to the panel that owns it,
// all on the UI thread.
class FlashPlayerListener {
public:
    virtual ~FlashPlayerListener() = default;
    virtual void onFSCommand(const std::string& command, const std::string& args) = 0;
    virtual void onFocus() = 0;
    virtual void onProgress(int32_t percent) = 0;
    virtual void onReadyStateChange(int32_t state) = 0;
};

}  // namespace gaming::client

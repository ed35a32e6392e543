#pragma once

#include <string>

namespace gaming::client {

class Extension;

// A window with an extension bar (the lobby window and the game windows).
class ExtensionBarListener {
public:
    virtual ~ExtensionBarListener() = default;
    // Queues a text for the window's extension-bar movie.
    virtual void addExtensionBarMessageToList(const std::string& text) = 0;
    // Adds (add true) or removes an entry of the window's bar.
    virtual void registerExtension(Extension& extension, bool add) = 0;
};

}  // namespace gaming::client

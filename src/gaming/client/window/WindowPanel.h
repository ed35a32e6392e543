#pragma once

#include <cstdint>
#include <string>

namespace gaming::client {

// A movie panel as the windows and the window manager see it. The movie
// panel base class implements it; the windows need nothing else of a panel.
// Every operation may be called from any thread.
class WindowPanel {
public:
    virtual ~WindowPanel() = default;

    // The panel id: fixed negative ids, or the game instance id.
    virtual int64_t getId() const = 0;
    // The display name (window titles, chat tabs).
    virtual std::string getName() const = 0;

    // The panel's own window and layout modes (WindowConstants); -1 takes the manager's.
    virtual int32_t getWindowMode() const = 0;
    virtual int32_t getLayoutMode() const = 0;
    // A table that opens without taking the focus.
    virtual bool isSilentStart() const = 0;

    virtual bool supportsLargeChat() const = 0;
    virtual void submitChatToServer(const std::string& text) = 0;

    // Whether the movie has finished its start-up.
    virtual bool initDone() const = 0;
    virtual bool isClosed() const = 0;
    virtual void close() = 0;
    virtual void dispose() = 0;

    virtual void setMovieQuality(const std::string& quality) = 0;
    // Queues a text for the movie.
    virtual void addMessageToList(const std::string& text) = 0;
};

}  // namespace gaming::client

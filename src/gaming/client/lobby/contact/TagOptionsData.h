#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace gaming::client {

// One contact tag kind of the lobby options: its text, icon number, id and
// whether the player is told when a contact with this tag logs in. The
// option records share tag objects and update them in place while panels
// read them, so every field is safe to read from any thread.
class TagOptionsData {
public:
    TagOptionsData() = default;
    TagOptionsData(const TagOptionsData& other) { *this = other; }
    TagOptionsData& operator=(const TagOptionsData& other);

    std::optional<std::string> getTagText() const;
    void setTagText(std::optional<std::string> v);
    int32_t getTagIndex() const { return tagIndex.load(); }
    void setTagIndex(int32_t v) { tagIndex.store(v); }
    int32_t getTagId() const { return tagId.load(); }
    void setTagId(int32_t v) { tagId.store(v); }
    bool notifyWhenOnline() const { return notifyWhenOnline_.load(); }
    void setNotifyWhenOnline(bool v) { notifyWhenOnline_.store(v); }

    // True when other exists and has the same icon and the same text (case
    // counts).
    bool compareTo(const TagOptionsData* other) const;

private:
    mutable std::mutex textLock;
    std::optional<std::string> tagText;
    std::atomic<int32_t> tagIndex{-1};
    std::atomic<int32_t> tagId{-1};
    std::atomic<bool> notifyWhenOnline_{false};
};

}  // namespace gaming::client

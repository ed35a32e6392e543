/*
 * Copies and compares contact tags through their own accessors, locking only for the text, since
 * the other fields are atomics.
 */
#include "gaming/client/lobby/contact/TagOptionsData.h"

namespace gaming::client {

TagOptionsData& TagOptionsData::operator=(const TagOptionsData& other) {
    if (this != &other) {
        // Getter and setter take the two objects' locks one after the other, never together, so
        // two assignments in opposite directions cannot deadlock.
        setTagText(other.getTagText());
        setTagIndex(other.getTagIndex());
        setTagId(other.getTagId());
        setNotifyWhenOnline(other.notifyWhenOnline());
    }
    return *this;
}

std::optional<std::string> TagOptionsData::getTagText() const {
    std::lock_guard lock(textLock);
    return tagText;
}

void TagOptionsData::setTagText(std::optional<std::string> v) {
    std::lock_guard lock(textLock);
    tagText = std::move(v);
}

bool TagOptionsData::compareTo(const TagOptionsData* other) const {
    return other != nullptr && other->getTagIndex() == getTagIndex() && other->getTagText() == getTagText();
}

}  // namespace gaming::client

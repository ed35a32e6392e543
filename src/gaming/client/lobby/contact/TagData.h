#pragma once

#include <QPixmap>
#include <memory>
#include <optional>
#include <string>

namespace gaming::client {

// A player tag of the contacts feature: its number, its description (a
// language text, none when the language file lacks it) and its two icons.
class TagData {
public:
    TagData() = default;
    TagData(int tagIndex, std::optional<std::string> tagDescription, std::shared_ptr<QPixmap> tagIcon,
            std::shared_ptr<QPixmap> largeIcon)
        : tagIndex(tagIndex),
          tagDescription(std::move(tagDescription)),
          tagIcon(std::move(tagIcon)),
          largeIcon(std::move(largeIcon)) {}

    int getTagIndex() const { return tagIndex; }
    void setTagIndex(int v) { tagIndex = v; }
    const std::optional<std::string>& getTagDescription() const { return tagDescription; }
    void setTagDescription(std::optional<std::string> v) { tagDescription = std::move(v); }
    const std::shared_ptr<QPixmap>& getTagIcon() const { return tagIcon; }
    void setTagIcon(std::shared_ptr<QPixmap> v) { tagIcon = std::move(v); }
    const std::shared_ptr<QPixmap>& getLargeIcon() const { return largeIcon; }
    void setLargeIcon(std::shared_ptr<QPixmap> v) { largeIcon = std::move(v); }

private:
    int tagIndex = 0;
    std::optional<std::string> tagDescription;
    std::shared_ptr<QPixmap> tagIcon;
    std::shared_ptr<QPixmap> largeIcon;
};

}  // namespace gaming::client

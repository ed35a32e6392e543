#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// The wire enumeration of argument codes (messaging/ArgumentCodeEnum.h); its
// members are only carried here.
enum class ArgumentCodeEnum : std::uint16_t;

// The answer of a message, error or notification box: which box (its
// callback word), which button, and the extras that came with the box.
//
// The pressed button is known twice: by its label text (`button`, what
// listeners compare with the NotificationConstants labels) and by the
// identity of the button (`buttonId`), which stays right even when a
// language file gives two buttons the same label.
class NotificationResponseListenerData {
public:
    NotificationResponseListenerData() = default;

    const std::optional<std::string>& getCallBack() const { return callBack; }
    void setCallBack(std::optional<std::string> v) { callBack = std::move(v); }
    const std::optional<std::string>& getButton() const { return button; }
    void setButton(std::optional<std::string> v) { button = std::move(v); }
    const std::optional<std::string>& getUrl() const { return url; }
    void setUrl(std::optional<std::string> v) { url = std::move(v); }
    const std::optional<std::string>& getAdditionalInfo() const { return additionalInfo; }
    void setAdditionalInfo(std::optional<std::string> v) { additionalInfo = std::move(v); }
    const std::optional<ArgumentCodeEnum>& getEventType() const { return eventType; }
    void setEventType(std::optional<ArgumentCodeEnum> v) { eventType = v; }
    bool isAdditionalQuestionSelected() const { return additionalQuestionSelected; }
    void setAdditionalQuestionSelected(bool v) { additionalQuestionSelected = v; }

    // The identity of the pressed button (NotificationConstants::ButtonId),
    // or none when the box did not say.
    const std::optional<int>& getButtonId() const { return buttonId; }
    void setButtonId(std::optional<int> v) { buttonId = v; }

private:
    std::optional<std::string> callBack;
    std::optional<std::string> button;
    std::optional<std::string> url;
    std::optional<std::string> additionalInfo;
    std::optional<ArgumentCodeEnum> eventType;
    bool additionalQuestionSelected = false;
    std::optional<int> buttonId;
};

}  // namespace gaming::client

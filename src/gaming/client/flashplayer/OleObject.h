#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/platform/ole/OleAutomation.h"
#include "gaming/client/platform/ole/OleError.h"
#include "gaming/client/platform/ole/Variant.h"

namespace gaming::client {

// Typed access to one automation object: property reads and writes and
// method calls by dispatch id or member name. Reads report failure by a
// failure value (none, -1, false, 0.0, the empty text), writes by false;
// calls without a reply and values that cannot be converted raise OleError.
// Every by-name operation looks the name up again right before its call.
class OleObject {
public:
    using Variant = ole::Variant;

    explicit OleObject(std::shared_ptr<ole::OleAutomation> automation, bool owned = true);
    ~OleObject() = default;
    OleObject(const OleObject&) = delete;
    OleObject& operator=(const OleObject&) = delete;

    // Releases the automation object when owned and forgets it in any case;
    // a second call does nothing.
    void dispose();
    bool isDisposed() const { return !oleAutomation_; }
    bool isOwned() const { return owned_; }
    const std::shared_ptr<ole::OleAutomation>& getAutomation() const { return oleAutomation_; }

    // Throws OleError (UnknownName) when the object does not know the name.
    int32_t getDispID(const std::string& name) const;

    std::optional<Variant> getVariantProperty(int32_t dispId) const;
    std::optional<Variant> getVariantProperty(const std::string& name) const;
    int32_t getIntegerProperty(int32_t dispId) const;
    int32_t getIntegerProperty(const std::string& name) const;
    bool getBooleanProperty(int32_t dispId) const;
    bool getBooleanProperty(const std::string& name) const;
    float getFloatProperty(int32_t dispId) const;
    float getFloatProperty(const std::string& name) const;
    std::string getStringProperty(int32_t dispId) const;
    std::string getStringProperty(const std::string& name) const;
    // A wrapper that does not own its automation object; null when the read fails.
    std::unique_ptr<OleObject> getObjectProperty(int32_t dispId) const;
    std::unique_ptr<OleObject> getObjectProperty(const std::string& name) const;
    std::shared_ptr<ole::OleAutomation> getAutomationProperty(int32_t dispId) const;
    std::shared_ptr<ole::OleAutomation> getAutomationProperty(const std::string& name) const;

    bool setVariantProperty(int32_t dispId, const Variant& value) const;
    bool setVariantProperty(const std::string& name, const Variant& value) const;
    bool setIntegerProperty(int32_t dispId, int32_t value) const;
    bool setIntegerProperty(const std::string& name, int32_t value) const;
    bool setBooleanProperty(int32_t dispId, bool value) const;
    bool setBooleanProperty(const std::string& name, bool value) const;
    bool setFloatProperty(int32_t dispId, float value) const;
    bool setFloatProperty(const std::string& name, float value) const;
    bool setStringProperty(int32_t dispId, const std::string& value) const;
    bool setStringProperty(const std::string& name, const std::string& value) const;

    // Arguments in parameter order. None when the call fails.
    std::optional<Variant> invoke(int32_t dispId, const std::vector<Variant>& args = {}) const;
    std::optional<Variant> invoke(const std::string& name, const std::vector<Variant>& args = {}) const;
    // Throws OleError (ActionNotPerformed, with the call's result code) on failure.
    void invokeNoReply(int32_t dispId, const std::vector<Variant>& args = {}) const;
    void invokeNoReply(const std::string& name, const std::vector<Variant>& args = {}) const;

    int32_t getX() const { return getIntegerProperty(std::string("X")); }
    int32_t getY() const { return getIntegerProperty(std::string("Y")); }
    int32_t getWidth() const { return getIntegerProperty(std::string("Width")); }
    int32_t getHeight() const { return getIntegerProperty(std::string("Height")); }
    bool setX(int32_t v) const { return setIntegerProperty(std::string("X"), v); }
    bool setY(int32_t v) const { return setIntegerProperty(std::string("Y"), v); }
    bool setWidth(int32_t v) const { return setIntegerProperty(std::string("Width"), v); }
    bool setHeight(int32_t v) const { return setIntegerProperty(std::string("Height"), v); }

    // Prints the member names of the object's type information.
    void dump(std::ostream& out = std::cout) const;

    // Conversions of a variant to a plain value; an empty variant raises
    // OleError (VariantNotConvertible, -1), a failed conversion the same kind
    // with the conversion's result code, an object value without interface
    // OleError (NoInterface, 0).
    static int32_t toInt(const Variant& v);
    static bool toBool(const Variant& v);
    static float toFloat(const Variant& v);
    static std::string toString(const Variant& v);
    static std::shared_ptr<ole::Dispatch> toDispatch(const Variant& v);

private:
    const ole::OleAutomation& automation() const;
    std::shared_ptr<ole::OleAutomation> automationFromVariant(const Variant& v) const;

    std::shared_ptr<ole::OleAutomation> oleAutomation_;
    bool owned_;
};

}  // namespace gaming::client

/*
 * Turns typed property reads, property writes and method calls into invoke() calls on one
 * automation object, with variants carrying the values both ways. The by-name overloads resolve
 * the name with getDispID() and pass on to the by-id overloads, where the work is done. Typed
 * reads go through getVariantProperty() and then a static conversion; typed writes build a variant
 * and end in setVariantProperty(). All of these reach the object through automation(), which
 * throws once dispose() has run.
 */
#include "gaming/client/flashplayer/OleObject.h"

#include <stdexcept>

namespace gaming::client {

using namespace ole;

namespace {

// Gives v as type vt. A variant that already has that type is returned unchanged, so a VT_I4 value
// asked for as VT_I4 never reaches changeType().
Variant convert(const Variant& v, VarType vt) {
    if (v.getType() == vt) return v;
    // OLE coercion by itself turns VT_EMPTY into 0, false or empty text, so a missing value would
    // pass for a real one. The code is -1 because no conversion ran that could have supplied one.
    if ((v.getType() & VT_TYPEMASK) == VT_EMPTY && !v.isByRef()) {
        throw OleError(OleError::Kind::VariantNotConvertible, -1);
    }
    // The conversion works on copies; both are dropped whatever the outcome.
    Variant source = v;
    Variant converted;
    HResult hr = Variant::changeType(source, converted, 0, vt);
    if (hr != S_OK) throw OleError(OleError::Kind::VariantNotConvertible, hr);
    return converted;
}

}  // namespace

OleObject::OleObject(std::shared_ptr<OleAutomation> automation, bool owned)
    : oleAutomation_(std::move(automation)), owned_(owned) {}

// The reset is what makes isDisposed() true and a second call return at once. The defaulted
// destructor does not call release(), so an owner has to come through here for that.
void OleObject::dispose() {
    if (!oleAutomation_) return;
    if (owned_) oleAutomation_->release();
    oleAutomation_.reset();
}

// The one gate to the object for lookups and invocations. Use after dispose() therefore raises
// std::logic_error even from reads and writes that otherwise report failure by their return value.
const OleAutomation& OleObject::automation() const {
    if (!oleAutomation_) throw std::logic_error("OleObject used after dispose");
    return *oleAutomation_;
}

int32_t OleObject::getDispID(const std::string& name) const {
    HResult hr = S_OK;
    std::optional<int32_t> id = automation().getIDOfName(name, hr);
    // A lookup can yield no id while hr still says S_OK; DISP_E_UNKNOWNNAME then takes its place,
    // so the error never carries a success code.
    if (!id) throw OleError(OleError::Kind::UnknownName, hr == S_OK ? DISP_E_UNKNOWNNAME : hr);
    return *id;
}

int32_t OleObject::toInt(const Variant& v) {
    return convert(v, VT_I4).getInt();
}
bool OleObject::toBool(const Variant& v) {
    return convert(v, VT_BOOL).getBool();
}
float OleObject::toFloat(const Variant& v) {
    return convert(v, VT_R4).getFloat();
}
std::string OleObject::toString(const Variant& v) {
    return convert(v, VT_BSTR).getString();
}
std::shared_ptr<Dispatch> OleObject::toDispatch(const Variant& v) {
    std::shared_ptr<Dispatch> d = convert(v, VT_DISPATCH).getDispatch();
    // A variant of type VT_DISPATCH may hold a null pointer, and convert() passes it through
    // unchanged, so the pointer needs its own test.
    if (!d) throw OleError(OleError::Kind::NoInterface, 0);
    return d;
}

// Any result code other than S_OK counts as failure. A successful read may still hold an empty
// variant, which the typed getters then refuse in convert().
std::optional<Variant> OleObject::getVariantProperty(int32_t dispId) const {
    Variant result;
    HResult hr = automation().invoke(dispId, DISPATCH_PROPERTYGET, DispParams{}, &result);
    if (hr != S_OK) return std::nullopt;
    return result;
}
// An unknown name throws from the lookup, while a known property that cannot be read gives none;
// the other by-name reads differ in the same way.
std::optional<Variant> OleObject::getVariantProperty(const std::string& name) const {
    return getVariantProperty(getDispID(name));
}

// The fallback covers only a failed call; a value that was read but cannot be converted throws. As
// -1 can also be a real value, a caller who must tell the two apart uses getVariantProperty().
int32_t OleObject::getIntegerProperty(int32_t dispId) const {
    auto v = getVariantProperty(dispId);
    return v ? toInt(*v) : -1;
}
int32_t OleObject::getIntegerProperty(const std::string& name) const {
    return getIntegerProperty(getDispID(name));
}

bool OleObject::getBooleanProperty(int32_t dispId) const {
    auto v = getVariantProperty(dispId);
    return v ? toBool(*v) : false;
}
bool OleObject::getBooleanProperty(const std::string& name) const {
    return getBooleanProperty(getDispID(name));
}

float OleObject::getFloatProperty(int32_t dispId) const {
    auto v = getVariantProperty(dispId);
    return v ? toFloat(*v) : 0.0f;
}
float OleObject::getFloatProperty(const std::string& name) const {
    return getFloatProperty(getDispID(name));
}

std::string OleObject::getStringProperty(int32_t dispId) const {
    auto v = getVariantProperty(dispId);
    return v ? toString(*v) : std::string();
}
std::string OleObject::getStringProperty(const std::string& name) const {
    return getStringProperty(getDispID(name));
}

std::shared_ptr<OleAutomation> OleObject::automationFromVariant(const Variant& v) const {
    return std::make_shared<OleAutomation>(toDispatch(v));
}

// Null means that the read failed. A property that reads well but holds a null object throws
// NoInterface from toDispatch() instead.
std::shared_ptr<OleAutomation> OleObject::getAutomationProperty(int32_t dispId) const {
    auto v = getVariantProperty(dispId);
    if (!v) return nullptr;
    return automationFromVariant(*v);
}
std::shared_ptr<OleAutomation> OleObject::getAutomationProperty(const std::string& name) const {
    return getAutomationProperty(getDispID(name));
}

std::unique_ptr<OleObject> OleObject::getObjectProperty(int32_t dispId) const {
    auto a = getAutomationProperty(dispId);
    if (!a) return nullptr;
    // With owned set to false, dispose() on the wrapper drops its pointer without calling
    // release().
    return std::make_unique<OleObject>(std::move(a), false);
}
std::unique_ptr<OleObject> OleObject::getObjectProperty(const std::string& name) const {
    return getObjectProperty(getDispID(name));
}

bool OleObject::setVariantProperty(int32_t dispId, const Variant& value) const {
    DispParams params;
    params.args.push_back(value);
    // IDispatch wants the new value of a property labelled with this id. Writing 7 thus sends one
    // argument, 7, and one named argument, DISPID_PROPERTYPUT.
    params.namedArgs.push_back(DISPID_PROPERTYPUT);
    uint16_t flags = value.isByRef() ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    Variant result;
    return automation().invoke(dispId, flags, params, &result) == S_OK;
}
bool OleObject::setVariantProperty(const std::string& name, const Variant& value) const {
    return setVariantProperty(getDispID(name), value);
}

bool OleObject::setIntegerProperty(int32_t dispId, int32_t value) const {
    return setVariantProperty(dispId, Variant::fromInt(value));
}
bool OleObject::setIntegerProperty(const std::string& name, int32_t value) const {
    return setIntegerProperty(getDispID(name), value);
}
bool OleObject::setBooleanProperty(int32_t dispId, bool value) const {
    return setVariantProperty(dispId, Variant::fromBool(value));
}
bool OleObject::setBooleanProperty(const std::string& name, bool value) const {
    return setBooleanProperty(getDispID(name), value);
}
bool OleObject::setFloatProperty(int32_t dispId, float value) const {
    return setVariantProperty(dispId, Variant::fromFloat(value));
}
bool OleObject::setFloatProperty(const std::string& name, float value) const {
    return setFloatProperty(getDispID(name), value);
}
bool OleObject::setStringProperty(int32_t dispId, const std::string& value) const {
    return setVariantProperty(dispId, Variant::fromString(value));
}
bool OleObject::setStringProperty(const std::string& name, const std::string& value) const {
    return setStringProperty(getDispID(name), value);
}

// Callers list arguments first to last, whereas IDispatch takes them last to first;
// fromParameterOrder() stands between the two. A returned value only says that the call succeeded,
// and the variant in it may be empty.
std::optional<Variant> OleObject::invoke(int32_t dispId, const std::vector<Variant>& args) const {
    Variant result;
    HResult hr = automation().invoke(dispId, DISPATCH_METHOD, DispParams::fromParameterOrder(args), &result);
    if (hr != S_OK) return std::nullopt;
    return result;
}
std::optional<Variant> OleObject::invoke(const std::string& name, const std::vector<Variant>& args) const {
    return invoke(getDispID(name), args);
}

// The null result pointer tells the object that no reply is wanted. With nothing to return, a
// failure can only be reported by throwing.
void OleObject::invokeNoReply(int32_t dispId, const std::vector<Variant>& args) const {
    HResult hr = automation().invoke(dispId, DISPATCH_METHOD, DispParams::fromParameterOrder(args), nullptr);
    if (hr != S_OK) throw OleError(OleError::Kind::ActionNotPerformed, hr);
}
void OleObject::invokeNoReply(const std::string& name, const std::vector<Variant>& args) const {
    invokeNoReply(getDispID(name), args);
}

// Reads oleAutomation_ directly instead of through automation(), so a disposed object, or one
// without type information, prints the two headings with nothing below them.
void OleObject::dump(std::ostream& out) const {
    std::shared_ptr<TypeInfo> info = oleAutomation_ ? oleAutomation_->getTypeInfo() : nullptr;
    out << "Properties:\n";
    if (info) {
        VarDesc vd;
        // No member count is asked for: the first index that does not answer S_OK ends the list,
        // here and for the methods.
        for (uint32_t i = 0; info->getVarDesc(i, vd) == S_OK; ++i) out << vd.name << "\n";
    }
    out << "\nMethods:\n";
    if (info) {
        FuncDesc fd;
        for (uint32_t i = 0; info->getFuncDesc(i, fd) == S_OK; ++i) {
            out << fd.name << "(";
            // The separator follows every name, the last included: a method f with parameters a
            // and b prints as "f(a, b, )".
            for (const auto& p : fd.paramNames) out << p << ", ";
            out << ")\n";
        }
    }
    out << "\n";
    out.flush();
}

}  // namespace gaming::client

#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace gaming::client {

// One client-wide change on the event bus: a ClientEventType number, an opaque
// payload chosen by the poster, and a target listener id (0 = every listener).
//
// The payload is kept as std::any; texts given as const char* or string_view
// are stored as std::string so listeners can always read them back as
// std::string. The event remembers how to print its payload for traces.
class ClientEvent {
public:
    using TextFn = std::string (*)(const std::any&);

    explicit ClientEvent(int32_t type = 0, int64_t targetId = 0) : type_(type), targetId_(targetId) {}

    template <class T>
    ClientEvent(int32_t type, T&& data, int64_t targetId = 0) : type_(type), targetId_(targetId) {
        setData(std::forward<T>(data));
    }

    int32_t getClientEventType() const { return type_; }
    void setClientEventType(int32_t type) { type_ = type; }
    int64_t getTargetId() const { return targetId_; }
    void setTargetId(int64_t targetId) { targetId_ = targetId; }

    const std::any& getData() const { return data_; }
    bool hasData() const { return data_.has_value(); }
    // The payload as T, or nullptr when there is none or it is of another type.
    template <class T>
    const T* dataAs() const {
        return std::any_cast<T>(&data_);
    }

    template <class T>
    void setData(T&& value) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, std::any>) {
            data_ = std::forward<T>(value);
            text_ = nullptr;
        } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
            data_.reset();
            text_ = nullptr;
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                             std::is_same_v<D, std::string_view>) {
            data_ = std::string(value);
            text_ = &textOf<std::string>;
        } else {
            data_ = std::forward<T>(value);
            text_ = &textOf<D>;
        }
    }
    void clearData() { setData(nullptr); }

    // "Event Type: <type>, target: <target>, data: <payload text>".
    std::string toString() const;
    // The payload's own text: "null" without payload, "object" for a type
    // that has no text of its own.
    std::string dataText() const;

private:
    template <class D>
    static std::string textOf(const std::any& a) {
        const D* v = std::any_cast<D>(&a);
        if (!v) return "object";
        return describe(*v);
    }

    template <class D>
    static std::string describe(const D& v) {
        if constexpr (std::is_same_v<D, std::string>) {
            return v;
        } else if constexpr (std::is_same_v<D, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_arithmetic_v<D>) {
            std::ostringstream out;
            out << +v;
            return out.str();
        } else if constexpr (requires { v.toString(); }) {
            return std::string(v.toString());
        } else if constexpr (requires { v->toString(); }) {
            return v ? std::string(v->toString()) : std::string("null");
        } else {
            return "object";
        }
    }

    int32_t type_ = 0;
    int64_t targetId_ = 0;
    std::any data_;
    TextFn text_ = nullptr;
};

}  // namespace gaming::client

#pragma once
// The single optional argument of an operation called by name (delayed calls, messages,
// animation events, UI buttons).
#include <optional>
#include <string>
#include <variant>

namespace eng {

class SceneObject;

class CallArg {
public:
    using Value = std::variant<std::monostate, bool, int, float, std::string, SceneObject*>;

    CallArg() = default;
    CallArg(bool v) : value_(v) {}                  // NOLINT
    CallArg(int v) : value_(v) {}                   // NOLINT
    CallArg(float v) : value_(v) {}                 // NOLINT
    CallArg(double v) : value_(float(v)) {}         // NOLINT
    CallArg(std::string v) : value_(std::move(v)) {} // NOLINT
    CallArg(const char* v) : value_(std::string(v)) {} // NOLINT
    CallArg(SceneObject* v) : value_(v) {}          // NOLINT

    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    const Value& value() const { return value_; }

    // Conversions used when an operation's parameter type differs from what the caller passed:
    // numbers convert between int, float and bool; anything else is a mismatch (nullopt).
    std::optional<bool> asBool() const;
    std::optional<int> asInt() const;
    std::optional<float> asFloat() const;
    std::optional<std::string> asString() const;
    std::optional<SceneObject*> asObject() const;

    std::string describe() const;

private:
    Value value_;
};

} // namespace eng

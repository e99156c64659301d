/*
 * Turns the single value of an argument into the type an operation asks for, or into text for a
 * log message. The conversions answer nullopt on a mismatch, so a caller can tell a wrong type
 * from a value that is merely false, zero or a null object.
 */
#include "platform/scene/CallArg.h"

#include "platform/scene/SceneObject.h"

#include <cmath>
#include <fmt/format.h>

namespace eng {

std::optional<bool> CallArg::asBool() const {
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    if (auto* i = std::get_if<int>(&value_)) return *i != 0;
    return std::nullopt;
}

std::optional<int> CallArg::asInt() const {
    if (auto* i = std::get_if<int>(&value_)) return *i;
    if (auto* f = std::get_if<float>(&value_)) {
        // The upper bound is the largest float below 2^31 and the lower one is exactly -2^31, so
        // the cast cannot leave the range of int, which would be undefined. The cast drops the
        // fraction: 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(*f) || *f > 2147483520.0f || *f < -2147483648.0f) return std::nullopt;
        return int(*f);
    }
    if (auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<float> CallArg::asFloat() const {
    if (auto* f = std::get_if<float>(&value_)) return *f;
    if (auto* i = std::get_if<int>(&value_)) return float(*i);
    return std::nullopt;
}

std::optional<std::string> CallArg::asString() const {
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    return std::nullopt;
}

std::optional<SceneObject*> CallArg::asObject() const {
    if (auto* o = std::get_if<SceneObject*>(&value_)) return *o;
    return std::nullopt;
}

std::string CallArg::describe() const {
    return std::visit(
        [](auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return "no argument";
            else if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string>) return fmt::format("\"{}\"", v);
            else if constexpr (std::is_same_v<V, SceneObject*>) return v ? "object '" + v->name() + "'" : "no object";
            else return fmt::format("{}", v);
        },
        value_);
}

} // namespace eng

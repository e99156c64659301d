/*
 * Maps a C++ field type to three static operations chosen at compile time: read checks JSON and
 * fills the field, write turns the field into JSON, and copy carries it to a spawned object. Lists
 * call the traits of their items, so composite types build on the simple ones. Readers throw
 * ContentError on a mismatch, and lists add the item index as the error passes through. References
 * are what the contexts serve: LoadContext turns an id into an object, and CopyContext swaps a
 * target inside the copied tree for its copy.
 */
#pragma once
// How each kind of configured field is read from a file, written to a dump and copied to a spawned
// copy. Supported: bool, int, float, string, enums (EnumNames), Vec2, Vec3, Color, LayerMask, lists,
// records (types with a static describe), Ref to objects and components, Asset.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Asset.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/FieldContext.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

using Json = nlohmann::json;

template <class T> class TypeBuilder;

// Names of an enumeration's values for files: specialise with
//   template <> struct eng::EnumNames<GameState> { static constexpr std::pair<const char*, GameState> values[] = {...}; };
template <class E> struct EnumNames;

// Declared without a body, so a field of an unsupported type fails to compile. The second
// parameter lets the enum version restrict itself to enum types.
template <class T, class = void> struct FieldTraits;

namespace detail {
[[noreturn]] void expected(std::string_view what, const Json& got);
float readFloat(const Json& j);
const TypeInfo& recordTypeFor(const void* key, void (*build)(TypeInfo&));
template <class T> void buildRecord(TypeInfo& info);
// The static reference keeps the result per type, so the lock and map lookup in recordTypeFor run
// only on the first use of T.
template <class T> const TypeInfo& recordType() {
    static const TypeInfo& info = recordTypeFor(&typeid(T), &buildRecord<T>);
    return info;
}
} // namespace detail

// A record is a type whose static describe accepts a TypeBuilder for it. Component types are kept
// out even when they have such a describe, so they are not held by value as fields but reached
// through Ref.
template <class T> concept RecordType = !std::is_base_of_v<Component, T> && requires(TypeBuilder<T>& b) { T::describe(b); };

template <> struct FieldTraits<bool> {
    static void read(const Json& j, bool& out, LoadContext&) {
        // Besides true and false, the integers 0 and 1 are taken; 2 or 1.0 is refused.
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) out = j.get<int64_t>() == 1;
        else detail::expected("true or false", j);
    }
    static Json write(const bool& v) { return v; }
    static void copy(const bool& from, bool& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<int> {
    static void read(const Json& j, int& out, LoadContext&) {
        if (j.is_number_integer()) {
            int64_t v = j.get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                detail::expected("a 32-bit integer", j);
            out = int(v);
        } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
                   std::fabs(j.get<double>()) < 2147483647.0) {
            // A whole number written with a decimal point is accepted, so 3.0 gives 3 while 3.5 is
            // refused.
            out = int(j.get<double>());
        } else {
            detail::expected("an integer", j);
        }
    }
    static Json write(const int& v) { return v; }
    static void copy(const int& from, int& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<float> {
    static void read(const Json& j, float& out, LoadContext&) { out = detail::readFloat(j); }
    static Json write(const float& v) { return v; }
    static void copy(const float& from, float& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<std::string> {
    static void read(const Json& j, std::string& out, LoadContext&) {
        if (!j.is_string()) detail::expected("a string", j);
        out = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
    static void copy(const std::string& from, std::string& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<Vec2> {
    static void read(const Json& j, Vec2& out, LoadContext&) {
        if (j.is_array() && j.size() == 2) out = {detail::readFloat(j[0]), detail::readFloat(j[1])};
        else if (j.is_object() && j.contains("x") && j.contains("y")) out = {detail::readFloat(j["x"]), detail::readFloat(j["y"])};
        else detail::expected("[x, y]", j);
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(const Vec2& from, Vec2& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<Vec3> {
    static void read(const Json& j, Vec3& out, LoadContext&) {
        // Two numbers are enough: [4, 5] gives (4, 5, 0).
        if (j.is_array() && (j.size() == 2 || j.size() == 3))
            out = {detail::readFloat(j[0]), detail::readFloat(j[1]), j.size() == 3 ? detail::readFloat(j[2]) : 0.0f};
        else if (j.is_object() && j.contains("x") && j.contains("y"))
            out = {detail::readFloat(j["x"]), detail::readFloat(j["y"]), j.contains("z") ? detail::readFloat(j["z"]) : 0.0f};
        else detail::expected("[x, y] or [x, y, z]", j);
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& from, Vec3& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<Color> {
    static void read(const Json& j, Color& out, LoadContext& ctx);
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(const Color& from, Color& to, const CopyContext&) { to = from; }
};

template <> struct FieldTraits<LayerMask> {
    // A list of layer names, one name, or the bits as a number.
    static void read(const Json& j, LayerMask& out, LoadContext& ctx);
    static Json write(const LayerMask& v);
    static void copy(const LayerMask& from, LayerMask& to, const CopyContext&) { to = from; }
};

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const Json& j, E& out, LoadContext&) {
        if (j.is_string()) {
            // Names must match exactly, including case. On a miss, the error lists the accepted
            // names.
            for (auto& [name, value] : EnumNames<E>::values)
                if (j.get<std::string>() == name) {
                    out = value;
                    return;
                }
            std::string names;
            for (auto& [name, value] : EnumNames<E>::values) names += std::string(names.empty() ? "" : ", ") + name;
            detail::expected("one of " + names, j);
        }
        if (j.is_number_integer()) {
            // A number counts only if the table lists it, so a read cannot store a value that has
            // no entry.
            for (auto& [name, value] : EnumNames<E>::values)
                if (int64_t(value) == j.get<int64_t>()) {
                    out = value;
                    return;
                }
        }
        detail::expected("an enumeration value name or number", j);
    }
    static Json write(const E& v) {
        // The first entry with this value wins when several names share it; a value with no entry
        // is written as its number.
        for (auto& [name, value] : EnumNames<E>::values)
            if (value == v) return name;
        return int64_t(v);
    }
    static void copy(const E& from, E& to, const CopyContext&) { to = from; }
};

template <class T> struct FieldTraits<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) detail::expected("a list", j);
        // Items are read into a separate list that replaces out at the end, so a bad item leaves
        // out untouched.
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::read(j[i], items[i], ctx);
            } catch (const ContentError& e) {
                // Nesting builds a path: a bad first number in the third inner list reads "item 2:
                // item 0: expected a number, got ...".
                throw ContentError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(items);
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& item : v) a.push_back(FieldTraits<T>::write(item));
        return a;
    }
    // Copies item by item because references inside the items must go through ctx; assigning the
    // whole list would leave them on the original's objects. from and to must be different lists,
    // since to is cleared first.
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CopyContext& ctx) {
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<T>::copy(from[i], to[i], ctx);
    }
};

template <class T> struct FieldTraits<Ref<T>> {
    // The id of an object in the same file, or a template file; null for none. A component
    // reference takes the object's first component of the field's type.
    static void read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) detail::expected("an object id or a template path", j);
        SceneObject* o = ctx.resolveObject(j.get<std::string>());
        if (!o) throw ContentError("no object or template '" + j.get<std::string>() + "'");
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = o;
        } else {
            T* c = o->getComponent<T>();
            if (!c) throw ContentError("object '" + j.get<std::string>() + "' has no component of the field's type");
            out = c;
        }
    }
    // Writes the target's name, which need not be the id or template path that read takes.
    static Json write(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return p->name();
        else if (auto* c = dynamic_cast<const Component*>(p)) return c->name();
        else return "?";
    }
    // Gives the copy its own links: if a gun refers to a muzzle inside the same tree, the new gun
    // gets the new muzzle, while a target outside the tree stays shared.
    static void copy(const Ref<T>& from, Ref<T>& to, const CopyContext& ctx) {
        T* p = from.get();
        if (!p) {
            to.reset();
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            to = ctx.remap(p);
        } else {
            // T may be an interface that does not derive from Component, while ctx looks
            // components up by their Component pointer. The pointer is cast across for the lookup
            // and back to T for the result; a target that is no component is kept as it is.
            Component* c = dynamic_cast<Component*>(p);
            to = c ? dynamic_cast<T*>(ctx.remap(c)) : p;
        }
    }
};

template <class T> struct FieldTraits<Asset<T>> {
    static void read(const Json& j, Asset<T>& out, LoadContext&) {
        if (j.is_null()) out = Asset<T>();
        else if (j.is_string()) out = Asset<T>(j.get<std::string>());
        else detail::expected("an asset name", j);
    }
    // An empty asset is written as null, which read turns back into an empty one.
    static Json write(const Asset<T>& v) { return v.empty() ? Json(nullptr) : Json(v.name()); }
    static void copy(const Asset<T>& from, Asset<T>& to, const CopyContext&) { to = from; }
};

// Applies to types that satisfy RecordType, so a record can be a field, a list item or part of
// another record.
template <RecordType T> struct FieldTraits<T> {
    static void read(const Json& j, T& out, LoadContext& ctx);
    static Json write(const T& v);
    static void copy(const T& from, T& to, const CopyContext& ctx);
};

} // namespace eng

/*
 * Holds the non-template half of field handling: shared checks, the registry of record
 * descriptions, and the parsing of colours and layer masks. A record is handled by walking its
 * TypeInfo, where each field carries its own read, write and copy functions, so a field may itself
 * be a record. Bad content is reported by throwing ContentError, so a reader returns only when the
 * value was accepted.
 */
#include "platform/scene/TypeBuilder.h"

#include <map>
#include <mutex>
#include <typeinfo>

namespace eng::detail {

void expected(std::string_view what, const Json& got) {
    std::string text = got.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    throw ContentError("expected " + std::string(what) + ", got " + text);
}

float readFloat(const Json& j) {
    if (!j.is_number()) expected("a number", j);
    double v = j.get<double>();
    // The limit lies just under the largest float, so the narrowing below cannot overflow: 1e39 is
    // refused here.
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) expected("a finite number", j);
    return float(v);
}

// key must be the address of a std::type_info, since the name is read back from it. A description
// is built on first request and kept. Neither the map's nodes nor the owned TypeInfo move when a
// nested record adds its own entry, so slot and the returned references stay valid.
const TypeInfo& recordTypeFor(const void* key, void (*build)(TypeInfo&)) {
    static std::map<const void*, std::unique_ptr<TypeInfo>> records;
    static std::recursive_mutex mutex; // records may nest records
    std::lock_guard lock(mutex);
    auto& slot = records[key];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = static_cast<const std::type_info*>(key)->name();
        build(*slot);
    }
    return *slot;
}

// Fields whose keys are absent from the file keep the values they had, so defaults survive. On a
// throw, fields read earlier stay written.
void readRecord(const TypeInfo& type, void* record, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) expected("an object with fields", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.field(it.key());
        if (!f) throw ContentError("unknown field '" + it.key() + "'");
        f->read(record, it.value(), ctx);
    }
}

Json writeRecord(const TypeInfo& type, const void* record) {
    Json out = Json::object();
    for (auto& f : type.fields) out[f.name] = f.write(record);
    return out;
}

void copyRecord(const TypeInfo& type, const void* from, void* to, const CopyContext& ctx) {
    for (auto& f : type.fields) f.copy(from, to, ctx);
}

} // namespace eng::detail

namespace eng {

void FieldTraits<Color>::read(const Json& j, Color& out, LoadContext&) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        out = {detail::readFloat(j[0]), detail::readFloat(j[1]), detail::readFloat(j[2]),
               j.size() == 4 ? detail::readFloat(j[3]) : 1.0f};
        return;
    }
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Two hex digits make one channel: "#FF8000" gives 1, 128/255 and 0, with alpha 1.
            auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return;
        }
    }
    detail::expected("[r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\"", j);
}

void FieldTraits<LayerMask>::read(const Json& j, LayerMask& out, LoadContext&) {
    auto bit = [](const Json& name) {
        if (!name.is_string()) detail::expected("a layer name", name);
        int layer = Layers::byName(name.get<std::string>());
        if (layer < 0) throw ContentError("no layer named '" + name.get<std::string>() + "'");
        return 1u << layer;
    };
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < 0 || v > 0xFFFFFFFFll) detail::expected("a 32-bit layer mask", j);
        out = LayerMask(uint32_t(v));
    } else if (j.is_string()) {
        out = LayerMask(bit(j));
    } else if (j.is_array()) {
        uint32_t bits = 0;
        // ["Ground", "Box"] are layers 3 and 13, so bits becomes 8 | 8192 = 8200; an empty list
        // gives 0.
        for (auto& name : j) bits |= bit(name);
        out = LayerMask(bits);
    } else {
        detail::expected("a list of layer names", j);
    }
}

Json FieldTraits<LayerMask>::write(const LayerMask& v) {
    Json names = Json::array();
    for (int i = 0; i < 32; ++i)
        if (v.contains(i)) {
            auto n = Layers::name(i);
            if (n.empty()) return Json(v.value); // an unnamed layer: the bits say it exactly
            names.push_back(std::string(n));
        }
    return names;
}

} // namespace eng

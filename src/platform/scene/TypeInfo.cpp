/*
 * Looks up fields and operations by name and keeps the program-wide registry of component types.
 * The registry stores pointers, so a registered TypeInfo must stay alive.
 */
#include "platform/scene/TypeInfo.h"

#include "platform/log/Log.h"

#include <map>

namespace eng {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName) const {
    auto it = operations.find(opName);
    return it == operations.end() ? nullptr : &it->second;
}

namespace {
// A function-local static, so the map exists when the first add() runs during static
// initialisation. The transparent comparator allows string_view lookups.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
} // namespace

// The first type keeps the name; adding the same object again is silent.
void TypeRegistry::add(const TypeInfo& type) {
    auto [it, inserted] = registry().emplace(type.name, &type);
    if (!inserted && it->second != &type) Log::error("component type '{}' is registered twice", type.name);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : registry()) out.push_back(t);
    return out;
}

} // namespace eng

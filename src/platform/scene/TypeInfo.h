#pragma once
// Run-time description of a component or record type: its configured fields (one table, used by
// the scene loader, the copier and debug dumps) and its operations callable by name.
#include "platform/scene/CallArg.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Component;
class LoadContext;
class CopyContext;

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<nlohmann::json(const void* owner)> write;
    std::function<void(const void* from, void* to, const CopyContext& ctx)> copy;
};

struct OperationInfo {
    std::string name;
    // The argument the operation takes: "" for none, else "bool", "int", "float", "string", "object".
    std::string argument;
    // false when the argument could not be converted to the parameter's type.
    std::function<bool(void* owner, const CallArg& arg)> invoke;
};

class TypeInfo {
public:
    std::string name;
    int executionOrder = 0; // lower runs first in every per-frame pass
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create; // empty for records
    // Exact dynamic type test used by searches by registered type name.
    std::function<bool(const Component&)> isInstance;

    std::vector<FieldInfo> fields;
    std::map<std::string, OperationInfo, std::less<>> operations;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view opName) const;
};

// Component types by name, for scene files.
class TypeRegistry {
public:
    static void add(const TypeInfo& type);
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();
};

} // namespace eng

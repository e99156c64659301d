/*
 * Delivers widget events to named operations on scene objects, and converts those bindings to and
 * from JSON. read builds a binding from a scene entry and throws on bad input, write turns one
 * back into JSON, and copy carries one over when objects are duplicated. When an event fires,
 * invokeAll walks the widget's list and hands the entries to invoke, which picks the receiver and
 * the argument. Mistakes that can be detected at load stop there; a call that nothing takes at run
 * time ends in a warning.
 */
#include "platform/ui/UiCall.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeInfo.h"

#include <cmath>

namespace eng {

bool UiCall::invoke(SceneObject& widget, const CallArg* override) const {
    if (operation.empty()) return false;
    SceneObject* to = target ? target.get() : &widget;
    if (!to) return false;
    // The binding's own argument wins and the override only fills a gap: an event passing true
    // sends 5 to a binding with the argument 5, and true to one without.
    const CallArg& arg = override && argument.empty() ? *override : argument;
    int heard = 0;
    if (component.empty()) {
        heard = to->sendMessage(operation, arg);
    } else {
        const TypeInfo* type = TypeRegistry::find(component);
        // An unregistered type and an object lacking the component both leave heard at 0, so they
        // end in the warning below.
        if (Component* c = type ? to->getComponent(*type) : nullptr) heard = c->call(operation, arg) ? 1 : 0;
    }
    if (heard == 0)
        Log::warning("UI '{}': nothing on '{}' took {}({}){}", widget.name(), to->name(), operation, arg.describe(),
                     component.empty() ? "" : " of " + component);
    return heard > 0;
}

void UiCall::invokeAll(const std::vector<UiCall>& calls, SceneObject& widget, const CallArg* override) {
    // A call may deactivate or destroy the widget; the copy keeps the list alive while it runs.
    std::vector<UiCall> copy = calls;
    Ref<SceneObject> alive(&widget);
    for (const UiCall& c : copy) {
        // invoke takes the widget by reference, so the remaining calls are dropped once an earlier
        // one has destroyed it.
        if (!alive) return;
        c.invoke(widget, override);
    }
}

void FieldTraits<UiCall>::read(const Json& j, UiCall& out, LoadContext& ctx) {
    if (!j.is_object()) detail::expected("{\"target\", \"call\", \"arg\"}", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg" && it.key() != "component")
            throw ContentError("unknown key '" + it.key() + "' in a UI call (expected target, component, call, arg)");
    // Filled as a local and moved out at the end, so a throw leaves out unchanged.
    UiCall c;
    if (!j.contains("call") || !j["call"].is_string() || j["call"].get<std::string>().empty())
        throw ContentError("a UI call needs \"call\": the operation name");
    c.operation = j["call"].get<std::string>();
    if (j.contains("target") && !j["target"].is_null()) {
        if (!j["target"].is_string()) detail::expected("an object id", j["target"]);
        SceneObject* o = ctx.resolveObject(j["target"].get<std::string>());
        if (!o) throw ContentError("no object '" + j["target"].get<std::string>() + "' for the call " + c.operation);
        c.target = o;
    }
    if (j.contains("component")) {
        if (!j["component"].is_string()) detail::expected("a component type name", j["component"]);
        c.component = j["component"].get<std::string>();
        const TypeInfo* type = TypeRegistry::find(c.component);
        if (!type) throw ContentError("no component type '" + c.component + "' for the call " + c.operation);
        // This check needs a named component; without one, a misspelt operation first shows up as
        // invoke's warning.
        if (!type->operation(c.operation))
            throw ContentError("the component type " + c.component + " has no operation '" + c.operation + "'");
    }
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // Integers that fit 32 bits stay int and other finite numbers become float: 7 is an int,
        // 7.5 and 3000000000 are floats. A null leaves the argument empty, like a missing key.
        if (a.is_boolean()) c.argument = a.get<bool>();
        else if (a.is_number_integer() && a.get<int64_t>() >= INT32_MIN && a.get<int64_t>() <= INT32_MAX) c.argument = int(a.get<int64_t>());
        else if (a.is_number() && std::isfinite(a.get<double>())) c.argument = float(a.get<double>());
        else if (a.is_string()) c.argument = a.get<std::string>();
        else if (!a.is_null()) detail::expected("a number, a string or true/false", a);
    }
    out = std::move(c);
}

Json FieldTraits<UiCall>::write(const UiCall& v) {
    Json j = {{"call", v.operation}};
    if (v.target) j["target"] = v.target->name();
    if (!v.component.empty()) j["component"] = v.component;
    std::visit(
        [&](auto& x) {
            using X = std::decay_t<decltype(x)>;
            // An argument of another kind, such as an empty one, writes no key, which read turns
            // back into an empty argument.
            if constexpr (std::is_same_v<X, bool> || std::is_same_v<X, int> || std::is_same_v<X, float> || std::is_same_v<X, std::string>)
                j["arg"] = x;
        },
        v.argument.value());
    return j;
}

void FieldTraits<UiCall>::copy(const UiCall& from, UiCall& to, const CopyContext& ctx) {
    to.operation = from.operation;
    to.component = from.component;
    to.argument = from.argument;
    // The target goes through the context's remap instead of being taken over directly; without a
    // target, any old one in the destination is cleared.
    if (SceneObject* o = from.target.get()) to.target = ctx.remap(o);
    else to.target.reset();
}

} // namespace eng

#pragma once
// A widget's binding to a named operation, set in scene files:
//   {"target": "menu", "call": "OpenGetMoreCoin", "arg": true}
// calls OpenGetMoreCoin(true) on every component of the object with id "menu" that has it (or only
// on the component of type "component", when given). Without a target the widget's own object is
// called. The argument is optional: a number (integer or not), a string or true/false.
#include "platform/scene/CallArg.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Ref.h"

#include <string>
#include <vector>

namespace eng {

class SceneObject;

struct UiCall {
    Ref<SceneObject> target;
    std::string component; // a registered component type name; empty for every component
    std::string operation;
    CallArg argument;

    // Calls it; false (with a logged warning naming the widget) when nothing heard it.
    bool invoke(SceneObject& widget, const CallArg* override = nullptr) const;
    static void invokeAll(const std::vector<UiCall>& calls, SceneObject& widget, const CallArg* override = nullptr);
};

template <> struct FieldTraits<UiCall> {
    static void read(const Json& j, UiCall& out, LoadContext& ctx);
    static Json write(const UiCall& v);
    static void copy(const UiCall& from, UiCall& to, const CopyContext& ctx);
};

} // namespace eng

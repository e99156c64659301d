#pragma once
// One keyboard key of an action, written in scene files by name ("space", "k", ";", "left",
// "none"). "none" is the no-key value: the action has no key and never fires. An unknown name is
// an error of the file, not a silent "none".
#include "platform/input/Input.h"
#include "platform/scene/FieldTraits.h"

#include <string>

struct KeyBinding {
    std::string name = "none";
    eng::KeyCode code = 0;

    KeyBinding() = default;
    explicit KeyBinding(std::string keyName) : name(std::move(keyName)), code(eng::Input::keyFromName(name)) {}
};

template <> struct eng::FieldTraits<KeyBinding> {
    static void read(const Json& j, KeyBinding& out, LoadContext&) {
        if (!j.is_string()) detail::expected("a key name (or \"none\")", j);
        KeyBinding k(j.get<std::string>());
        std::string lower;
        for (char c : k.name) lower += char(std::tolower(static_cast<unsigned char>(c)));
        if (k.code == 0 && lower != "none") throw ContentError("unknown key '" + k.name + "'");
        out = k;
    }
    static Json write(const KeyBinding& v) { return v.name; }
    static void copy(const KeyBinding& from, KeyBinding& to, const CopyContext&) { to = from; }
};

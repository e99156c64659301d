#pragma once
// Scene searches that the engine's findObjectOfType does not cover. That one returns only created
// components, so at scene load it misses objects listed after the caller; and it skips inactive
// objects, which a hidden popup is.
#include "platform/scene/Engine.h"

namespace scene_search {

// The first enabled component of type T on an active object of the active scene, whether or not
// its onCreate has run yet.
template <class T> T* findInActiveScene() {
    for (auto& o : eng::Engine::current().activeScene().objects()) {
        if (!o->activeInHierarchy() || o->isDestroyRequested()) continue;
        for (auto& c : o->components())
            if (c->enabled() && !c->isDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

// Every component of type T in the active scene, active or not, in object order.
template <class T> std::vector<T*> findAllInActiveScene() {
    std::vector<T*> out;
    for (auto& o : eng::Engine::current().activeScene().objects()) {
        if (o->isDestroyRequested()) continue;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

} // namespace scene_search

/*
 * Tests derive from one fixture that places colliders on named scene objects, gives some of them a
 * kinematic body, and then either queries the world directly or runs fixed-length frames so that
 * contacts are found.
 */
#pragma once
// A physics world on the test engine, one physics step per frame, and builders for shapes.
#include "support/EngineFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ChainCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"

namespace test {

class PhysicsTest : public EngineTest {
protected:
    eng::PhysicsWorld world{engine};

    // Frame time that makes n frames equal n physics steps. A test that needs a frame without a
    // step calls frames with a time of 0 instead.
    static constexpr float kStep = 0.02f;
    void steps(int n) { frames(n, kStep); }

    // Layer and position are set before the caller adds a collider, so the collider starts out in
    // its final place.
    eng::SceneObject& at(const std::string& name, eng::Vec2 p, int layer = 0, eng::SceneObject* parent = nullptr) {
        eng::SceneObject& o = object(name, parent);
        o.setLayer(layer);
        o.transform().setPosition({p.x, p.y, 0});
        return o;
    }
    eng::BoxCollider& box(const std::string& name, eng::Vec2 p, eng::Vec2 size, int layer = 0, bool trigger = false) {
        auto& c = at(name, p, layer).addComponent<eng::BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return c;
    }
    eng::Rigidbody& kinematic(eng::SceneObject& o) {
        auto& rb = o.addComponent<eng::Rigidbody>();
        rb.setBodyType(eng::BodyType::Kinematic);
        return rb;
    }
    static int layer(const char* name) { return eng::Layers::byName(name); }
    static eng::LayerMask mask(std::initializer_list<std::string_view> names) { return eng::Layers::mask(names); }
};

} // namespace test

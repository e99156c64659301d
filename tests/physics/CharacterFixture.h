#pragma once
// Levels for the character controller and the platforms: solid blocks, one-way blocks and ramps on
// named layers, and characters (a box with a Controller2D) standing on them.
#include "platform/PhysicsFixture.h"

#include "physics/Controller2D.h"
#include "platform/math/Mathf.h"

#include <cmath>
#include <string>

namespace test {

// An axis-aligned block of level geometry.
struct Block {
    eng::Vec2 min, max;
    const char* tag = "Untagged";
    const char* layer = "Ground";
};

class CharacterTest : public PhysicsTest {
protected:
    const eng::LayerMask characterMask = mask({"Ground", "Platform", "Enemy"});

    eng::BoxCollider& block(const Block& b, const std::string& name = "Block") {
        eng::BoxCollider& c = box(name, (b.min + b.max) * 0.5f, b.max - b.min, layer(b.layer));
        c.gameObject().setTag(b.tag);
        return c;
    }
    eng::BoxCollider& oneWay(eng::Vec2 min, eng::Vec2 max) { return block({min, max, "Through", "Platform"}, "OneWay"); }

    // A ramp on the layer "Ground" whose foot is at `foot`: rising to the right at `degrees`
    // (a right triangle `run` wide), or falling to the right from its top when `rising` is false.
    eng::PolygonCollider& ramp(eng::Vec2 foot, float degrees, float run = 1, bool rising = true) {
        const float rise = run * std::tan(degrees * eng::Mathf::Deg2Rad);
        eng::SceneObject& o = at("Ramp", foot, layer("Ground"));
        auto& p = o.addComponent<eng::PolygonCollider>();
        if (rising) p.setPoints({{0, 0}, {run, 0}, {run, rise}});
        else p.setPoints({{0, 0}, {-run, rise}, {-run, 0}});
        return p;
    }

    // A character whose box has its lower-left corner at `min`.
    Controller2D& character(eng::Vec2 min, eng::Vec2 size = {1, 1}, const char* layerName = "Player",
                            const std::string& name = "Character") {
        eng::SceneObject& o = at(name, min + size * 0.5f, layer(layerName));
        o.addComponent<eng::BoxCollider>().setSize(size);
        auto& c = o.addComponent<Controller2D>();
        c.collisionMask = characterMask;
        c.collisionMaskHorizontal = characterMask;
        return c;
    }

    static eng::Vec2 position(const Controller2D& c) { return c.gameObject().transform().position().xy(); }
    static eng::Vec2 boxMin(const Controller2D& c) {
        return c.gameObject().getComponent<eng::BoxCollider>()->bounds().min;
    }
};

} // namespace test

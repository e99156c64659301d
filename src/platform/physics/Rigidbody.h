#pragma once
// A moving body for the object's colliders (and those of its children without a body of their
// own). Kinematic bodies move only by their transform or velocity; dynamic bodies are simulated
// and write their pose back to the transform after every physics step. No Rigidbody = static.
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

#include <vector>

class b2Body;

namespace eng {

namespace detail {
struct ColliderBinding;
}

enum class BodyType { Kinematic, Dynamic };
// Force: applied over the next physics step (velocity change = force x step / mass).
// Impulse: an immediate change of momentum (velocity change = impulse / mass).
enum class ForceMode { Force, Impulse };

template <> struct EnumNames<BodyType> {
    static constexpr std::pair<const char*, BodyType> values[] = {{"Kinematic", BodyType::Kinematic},
                                                                   {"Dynamic", BodyType::Dynamic}};
};

class Rigidbody : public Component, public SceneObject::TransformListener {
    ENG_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);
    bool isKinematic() const { return bodyType_ == BodyType::Kinematic; }

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const; // degrees per second, counter-clockwise
    void setAngularVelocity(float degreesPerSecond);

    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    // The force in the object's own rotated frame.
    void addRelativeForce(Vec2 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(float torque, ForceMode mode = ForceMode::Force);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze); // also stops any spin
    bool simulated() const { return simulated_; }
    void setSimulated(bool on); // off: the body and its colliders leave the physics world
    bool isAwake() const;

    void onTransformChanged() override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::ColliderBinding;
    void applyMass();
    void applyAll();

    BodyType bodyType_ = BodyType::Dynamic;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    bool freezeRotation_ = false;
    bool simulated_ = true;

    Vec2 velocity_{};            // kept while there is no body
    float angularVelocity_ = 0;  // degrees per second
    b2Body* body_ = nullptr;
    bool writingBack_ = false;
    std::vector<detail::ColliderBinding*> attached_;
};

} // namespace eng

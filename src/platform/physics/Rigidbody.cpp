/*
 * Couples a component's settings to a Box2D body that exists only part of the time. The fields
 * hold the configured values, and setters write both the field and the body if there is one, so
 * values set without a body are kept for applyAll() to push later. Velocities are read from the
 * body while it exists and saved to the fields on disable. Angles are in degrees here and
 * converted to radians for Box2D.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

namespace eng {

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("bodyType", &Rigidbody::bodyType_);
    t.field("mass", &Rigidbody::mass_);
    t.field("drag", &Rigidbody::drag_);
    t.field("angularDrag", &Rigidbody::angularDrag_);
    t.field("gravityScale", &Rigidbody::gravityScale_);
    t.field("freezeRotation", &Rigidbody::freezeRotation_);
    t.field("simulated", &Rigidbody::simulated_);
}
ENG_REGISTER_COMPONENT(Rigidbody)

Rigidbody::~Rigidbody() {
    if (body_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().removeBody(*this);
}

void Rigidbody::onEnable() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        Log::error("object '{}': a rigid body was enabled but no physics world exists", gameObject().name());
        return;
    }
    w->impl().addBody(*this);
}

void Rigidbody::onDisable() {
    if (!body_) return;
    // Both getters read the live body, so this must come before removeBody(); applyAll() can then
    // restore the motion.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().removeBody(*this);
}

void Rigidbody::onTransformChanged() {
    // A transform change made while writingBack_ is set is not sent to the body again, nor does it
    // wake it.
    if (!body_ || writingBack_) return;
    Vec3 p = transform().position();
    body_->SetTransform(b2Vec2(p.x, p.y), transform().rotation() * Mathf::Deg2Rad);
    body_->SetAwake(true);
    if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().bodyMoved(*this);
}

void Rigidbody::applyAll() {
    if (!body_) return;
    // Type and fixed rotation come before applyMass() because changing either makes Box2D
    // recompute the mass from the shapes, which would undo the configured one.
    body_->SetType(bodyType_ == BodyType::Dynamic ? b2_dynamicBody : b2_kinematicBody);
    body_->SetGravityScale(gravityScale_);
    body_->SetLinearDamping(std::max(drag_, 0.0f));
    body_->SetAngularDamping(std::max(angularDrag_, 0.0f));
    body_->SetFixedRotation(freezeRotation_);
    body_->SetEnabled(simulated_);
    body_->SetLinearVelocity(b2Vec2(velocity_.x, velocity_.y));
    body_->SetAngularVelocity(freezeRotation_ ? 0.0f : angularVelocity_ * Mathf::Deg2Rad);
    applyMass();
}

// The mass is the configured one whatever the shapes' areas; the rotational inertia keeps the
// shapes' distribution, scaled to that mass.
void Rigidbody::applyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Starts again from the shapes' own mass and inertia, dropping what an earlier call had set.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    // A zero or negative mass becomes a tiny positive one, so a dynamic body always has some.
    float m = mass_ > 0 ? mass_ : 1e-4f;
    if (md.mass > 0) {
        // If the shapes give mass 4 and inertia 2 and the configured mass is 2, the factor is 0.5
        // and the inertia becomes 1.
        md.I *= m / md.mass;
    } else {
        // No shape contributes mass, so there is nothing to scale: the centre goes to the body's
        // origin and a mass of 2 gets inertia 0.2.
        md.center.SetZero();
        md.I = m * 0.1f;
    }
    md.mass = m;
    body_->SetMassData(&md);
}

void Rigidbody::setBodyType(BodyType type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    if (!body_) return;
    b2Vec2 v = body_->GetLinearVelocity();
    float w = body_->GetAngularVelocity();
    body_->SetType(type == BodyType::Dynamic ? b2_dynamicBody : b2_kinematicBody);
    body_->SetLinearVelocity(v);
    body_->SetAngularVelocity(w);
    body_->SetAwake(true);
    applyMass();
}

Vec2 Rigidbody::velocity() const { return body_ ? detail::fromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) {
        body_->SetLinearVelocity(detail::toB2(v));
        // Setting zero leaves a sleeping body asleep.
        if (v != Vec2{}) body_->SetAwake(true);
    }
}

float Rigidbody::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody::addForce(Vec2 force, ForceMode mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // A force acts over the coming step, an impulse at once: on mass 2, a force of 10 over a 0.02
    // s step adds 0.1 to the speed, an impulse of 10 adds 5.
    if (mode == ForceMode::Force) body_->ApplyForceToCenter(detail::toB2(force), true);
    else body_->ApplyLinearImpulseToCenter(detail::toB2(force), true);
}

void Rigidbody::addRelativeForce(Vec2 localForce, ForceMode mode) {
    addForce(transform().transformDirection(localForce), mode);
}

void Rigidbody::addTorque(float torque, ForceMode mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode::Force) body_->ApplyTorque(torque, true);
    else body_->ApplyAngularImpulse(torque, true);
}

void Rigidbody::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        // A sleeping body is not integrated, so without this it would not react to the new
        // gravity.
        body_->SetAwake(true);
    }
}

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    applyMass();
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag;
    // The field keeps a negative drag as given; only the body's damping is held at zero or above.
    if (body_) body_->SetLinearDamping(std::max(drag, 0.0f));
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(std::max(drag, 0.0f));
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    // Any spin is dropped, when unfreezing as well as when freezing.
    angularVelocity_ = 0;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    body_->SetAngularVelocity(0);
    applyMass();
}

void Rigidbody::setSimulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    if (!body_) return;
    body_->SetEnabled(on);
    if (on) {
        Vec3 p = transform().position();
        // Takes the pose from the transform again, so the body resumes where the object is now.
        body_->SetTransform(b2Vec2(p.x, p.y), transform().rotation() * Mathf::Deg2Rad);
    }
    if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().bodyMoved(*this); // in or out of the query trees
}

bool Rigidbody::isAwake() const { return body_ && body_->IsAwake(); }

} // namespace eng

/*
 * Connects a component to the engine that runs it: sequences and delayed calls are forwarded to
 * the current Engine with the component as owner, while enabling and calls by name are handled
 * here. The flags created_ and enableCalled_ are shared with Engine, and they keep creation to one
 * run and enable and disable hooks in pairs.
 */
#include "platform/scene/Component.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // In these cases only the flag changes. Engine::startObjects reads it later, when the object
    // starts.
    if (!object_ || !object_->scene().isLive() || !object_->activeInHierarchy() || destroyRequested_) return;
    Engine::HookScope scope(Engine::current());
    if (on) {
        if (!created_) {
            created_ = true;
            Engine::current().componentCreated(*this);
            onCreate();
        }
        // Checked again because onCreate may have disabled the component, deactivated its object
        // or already caused onEnable to run.
        if (enabled_ && !enableCalled_ && object_->activeInHierarchy()) {
            enableCalled_ = true;
            onEnable();
        }
    } else if (enableCalled_) {
        // Cleared before the hook, so a nested change made by onDisable cannot run it a second
        // time.
        enableCalled_ = false;
        onDisable();
    }
}

SequenceHandle Component::startSequence(Sequence sequence) { return Engine::current().startSequence(*this, std::move(sequence)); }
void Component::stopSequence(SequenceHandle handle) { Engine::current().stopSequence(*this, handle); }
void Component::stopAllSequences() { Engine::current().stopAllSequences(*this); }
int Component::runningSequences() const { return Engine::current().runningSequences(*this); }

void Component::invoke(std::string_view operation, float delay) { Engine::current().invoke(*this, operation, delay, 0); }
void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    Engine::current().invoke(*this, operation, delay, rate);
}
void Component::cancelInvoke(std::string_view operation) { Engine::current().cancelInvoke(*this, operation); }
void Component::cancelInvoke() { Engine::current().cancelInvoke(*this, std::nullopt); }
bool Component::isInvoking(std::string_view operation) const { return Engine::current().isInvoking(*this, operation); }

bool Component::call(std::string_view operation, const CallArg& arg) {
    const OperationInfo* op = typeInfo().operation(operation);
    if (!op) {
        Log::warning("object '{}': {} has no operation '{}'", name(), typeInfo().name, operation);
        return false;
    }
    // The operation itself judges whether the argument fits; a refusal is logged with both the
    // expected and the passed argument.
    if (!op->invoke(this, arg)) {
        Log::warning("object '{}': {}.{} takes {}, not {}", name(), typeInfo().name, operation,
                     op->argument.empty() ? "no argument" : op->argument, arg.describe());
        return false;
    }
    return true;
}

} // namespace eng

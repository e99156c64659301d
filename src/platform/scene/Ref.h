#pragma once
// Weak references to scene objects and components. A Ref reads as empty once its target has been
// destroyed (at the end of the frame in which it was destroyed), so "is it still there?" is a normal
// question and game code never keeps a dangling pointer across frames.
#include <memory>
#include <type_traits>

namespace eng {

namespace detail {
struct LifeBlock {
    bool alive = true;
};
} // namespace detail

// Base of everything a Ref can point to (scene objects and components).
class Trackable {
public:
    Trackable() : life_(std::make_shared<detail::LifeBlock>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { life_->alive = false; }

    const std::shared_ptr<detail::LifeBlock>& lifeBlock() const { return life_; }

private:
    std::shared_ptr<detail::LifeBlock> life_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); } // NOLINT: refs are taken from raw pointers everywhere

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { reset(other.get()); } // NOLINT

    T* get() const { return block_ && block_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        block_.reset();
        if (!target) return;
        const Trackable* tracked;
        if constexpr (std::is_base_of_v<Trackable, T>) tracked = target;
        else tracked = dynamic_cast<const Trackable*>(target); // interfaces cross-cast to their object
        if (tracked) block_ = tracked->lifeBlock();
        else ptr_ = nullptr;
    }

private:
    std::shared_ptr<detail::LifeBlock> block_;
    T* ptr_ = nullptr;
};

} // namespace eng

#pragma once
// A reference to an asset by name (a clip, a texture, an animation controller). The owning service
// loads it the first time it is asked for: T provides `static std::shared_ptr<T> loadAsset(const std::string&)`.
#include <memory>
#include <string>

namespace eng {

template <class T> class Asset {
public:
    Asset() = default;
    explicit Asset(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }
    // nullptr for an empty name or an asset that failed to load (the loader logged why).
    std::shared_ptr<T> get() const {
        if (!loaded_) {
            loaded_ = true;
            if (!name_.empty()) cache_ = T::loadAsset(name_);
        }
        return cache_;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Asset& o) const { return name_ == o.name_; }

private:
    std::string name_;
    mutable std::shared_ptr<T> cache_;
    mutable bool loaded_ = false;
};

} // namespace eng

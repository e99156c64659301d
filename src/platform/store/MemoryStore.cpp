/*
 * Keeps the values in a mutex-guarded map whose variant also records each value's type. The typed
 * getters and setters share one private get and set, which take the non-recursive lock themselves,
 * so neither may be called with it held.
 */
#include "platform/store/MemoryStore.h"

namespace eng {

template <class T> T MemoryStore::get(std::string_view key, T fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null for another type: after setInt("a", 3), getFloat("a", 1.5f) returns 1.5.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
}

void MemoryStore::set(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // The transparent comparator lets the lookup use the string_view directly, so a key string is
    // built only for a new entry.
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
}

int32_t MemoryStore::getInt(std::string_view key, int32_t fallback) const { return get<int32_t>(key, fallback); }
float MemoryStore::getFloat(std::string_view key, float fallback) const { return get<float>(key, fallback); }
std::string MemoryStore::getString(std::string_view key, std::string_view fallback) const {
    return get<std::string>(key, std::string(fallback));
}

void MemoryStore::setInt(std::string_view key, int32_t value) { set(key, value); }
void MemoryStore::setFloat(std::string_view key, float value) { set(key, value); }
void MemoryStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool MemoryStore::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void MemoryStore::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryStore::removeAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

} // namespace eng

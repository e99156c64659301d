/*
 * Implements the store interface over a single map in which each key holds one value of one type.
 * A write replaces the old value even if its type differs, and the typed getters share one lookup
 * that never converts.
 */
#pragma once
// A store in memory for the payment tests.
#include "platform/store/Store.h"

#include <map>
#include <string>
#include <variant>

namespace test {

class MemoryStoreForTests final : public eng::Store {
public:
    int32_t getInt(std::string_view key, int32_t fallback = 0) const override { return get<int32_t>(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override { return get<float>(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback = {}) const override {
        return get<std::string>(key, std::string(fallback));
    }
    void setInt(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
    void setFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
    void setString(std::string_view key, std::string_view value) override { values_[std::string(key)] = std::string(value); }
    bool has(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
    void remove(std::string_view key) override { values_.erase(std::string(key)); }
    void removeAll() override { values_.clear(); }

private:
    // A missing key and a key of another type both give the fallback: after setInt("a", 5),
    // getFloat("a", 1) returns 1, although has("a") is true.
    template <class T> T get(std::string_view key, T fallback) const {
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return fallback;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return fallback;
    }
    std::map<std::string, std::variant<int32_t, float, std::string>> values_;
};

} // namespace test

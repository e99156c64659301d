#pragma once
// The saved store: named 32-bit integers, floats and strings that survive the program.
// Every set is durable when it returns; a read of an absent key returns the default and
// creates nothing. Keys are arbitrary UTF-8 (they contain spaces and scene names).
// Each key holds one value of one type; a set of another type replaces it. A typed get of a key
// that holds another type returns the fallback: no conversions, so a string "12" never reads as 12.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Store {
public:
    virtual ~Store() = default;

    virtual int32_t getInt(std::string_view key, int32_t fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;

    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    virtual bool has(std::string_view key) const = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;

    // The store the game uses (set at start-up: SQLite on desktop and Android, memory in tests).
    // Until something is set it is an empty memory store. Setting null goes back to a fresh one.
    // A reference from current() is valid until the next setCurrent().
    static Store& current();
    static void setCurrent(std::unique_ptr<Store> store);
};

} // namespace eng

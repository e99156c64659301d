#pragma once
// A store that lives only as long as the program: for tests, and the last resort when no
// store file can be opened.
#include "platform/store/Store.h"

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace eng {

class MemoryStore final : public Store {
public:
    int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;

    void setInt(std::string_view key, int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool has(std::string_view key) const override;
    void remove(std::string_view key) override;
    void removeAll() override;

private:
    using Value = std::variant<int32_t, float, std::string>;
    template <class T> T get(std::string_view key, T fallback) const;
    void set(std::string_view key, Value value);

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace eng
